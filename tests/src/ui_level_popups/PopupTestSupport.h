#pragma once
// The level popups' tests: the main screen's fixture (offscreen GL, every view registered, the
// player layer reset) with a recording level behind LevelRevivePort, rewarded videos and
// interstitials on the simulated ad network, taps through the real input path, and the check that
// a template holds every path a view binds with its kind.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/ui/Graphic.h"
#include "src/core/res/ResMgr.h"
#include "src/levels/LevelRevivePort.h"
#include "src/ui/level/popups/PopupSupport.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "tests/support/SimulatedAds.h"

namespace popuptest {

// The level as the popups see it, recording what they ask of it.
struct RecordingLevel : LevelRevivePort {
  levels::LevelDifficulty difficulty = levels::LevelDifficulty::Normal;
  std::vector<LoseShowEntry> lose;
  int extra = 0, price = 900, paid = 0;
  std::vector<std::string> calls;
  std::vector<ReviveWay> counted;
  int offers = 0;

  levels::LevelDifficulty Difficulty() const override { return difficulty; }
  std::vector<LoseShowEntry> GetCollectShowList(bool) const override { return lose; }
  int GetReviveTime(int& e) const override {
    e = extra;
    return 120 + extra;
  }
  int GetRevivePrice() const override { return price; }
  int GetPaidReviveCount() const override { return paid; }
  void AddTime(float s) override { calls.push_back("AddTime " + std::to_string(int(s))); }
  void Shuffle() override { calls.push_back("Shuffle"); }
  void Revive() override { calls.push_back("Revive"); }
  void EndLevel(std::optional<bool> won) override { calls.push_back(won ? (*won ? "EndLevel won" : "EndLevel lost") : "EndLevel"); }
  void CountReviveOffer() override { ++offers; }
  void CountRevive(ReviveWay w) override { counted.push_back(w); }
  void FillReviveParams(TaProperties& p, std::string_view failType) const override { p.Add("fail_type", failType); }
};

// Every path of the list is below the template's root with the component its kind names.
inline void ExpectPathsInTemplate(PrefabName prefab, const std::vector<BindPath>& paths) {
  auto t = ResMgr::InstanceIfAlive()->GetPrefab(prefab);
  ASSERT_TRUE(t) << static_cast<int>(prefab);
  engine::GameObject* root = t->Instantiate();
  ASSERT_TRUE(root);
  for (const BindPath& p : paths) {
    engine::GameObject* go = root->Find(p.path);
    ASSERT_TRUE(go) << t->rootClass() << " " << p.path;
    switch (p.kind) {
      case BindKind::Rect: EXPECT_TRUE(dynamic_cast<engine::RectTransform*>(&go->transform())) << p.path; break;
      case BindKind::RichText: EXPECT_TRUE(go->GetComponent<engine::RichText>()) << p.path; break;
      case BindKind::Image: EXPECT_TRUE(go->GetComponent<engine::UIImage>()) << p.path; break;
      case BindKind::Skeleton: EXPECT_TRUE(go->GetComponent<engine::SkeletonAnimation>()) << p.path; break;
      case BindKind::Object: break;
    }
  }
  engine::GameObject::Destroy(root);
}

class PopupTest : public mainscreen::MainScreenTest {
 protected:
  explicit PopupTest(engine::testing::HarnessOptions options = {.graphics = true, .width = 540, .height = 960})
      : MainScreenTest(options) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    Port<LevelRevivePort>::Install(&level);
  }
  void TearDown() override {
    Port<LevelRevivePort>::Install(nullptr);
    MainScreenTest::TearDown();
  }
  // Rewarded videos (and interstitials) ready on the simulated network, each played to the end
  // unless scripted; the AdStrategy table has a row for each placement given.
  void ReadyAds(const std::vector<std::string>& placements) {
    std::vector<std::vector<std::string>> rows = {{"ad_load_video", "", ""}, {"ad_load_ngs", "", ""}};
    for (const std::string& p : placements) rows.push_back({p, "", ""});
    ReadySimulatedAds(playertest::TableText(rows));
  }
  template <class View>
  View* Open(ViewId id, const engine::Args& args = {}) {
    if (!mgr().OpenView(id, args)) return nullptr;
    harness->StepUntil([&] { return mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; }, 300);
    Step(5);
    return mgr().GetView<View>(id);
  }
  void CloseAndSettle(ViewId id) {
    mgr().CloseView(id);
    harness->StepUntil([&] { return !mgr().IsViewOpen(id); }, 300);
  }
  bool Active(engine::GameObject* go) const { return go && go->activeInHierarchy(); }
  // A tap on the object's centre through the injected mouse, then half a second.
  bool Tap(engine::GameObject* go) {
    if (!MainScreenTest::Tap(go)) return false;
    Step(29);
    return true;
  }
  int Coins() const { return UserDataMgr::GetItemCount(ItemId::Coin); }

  RecordingLevel level;
};

}  // namespace popuptest
