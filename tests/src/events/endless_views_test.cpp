// The six-node endless treasure view over its real templates: the window of offers from several
// stages, the award grid, a free claim by tap and the window's move, a paid claim booked only for
// this view's own purchase and only once, the chain's end, and captures at 1080×1920.
#include <filesystem>
#include <string>

#include "engine/ui/UITesting.h"
#include "src/core/GameEvents.h"
#include "src/core/ViewId.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/UIEndlessTreasure2View.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

class EndlessViewTest : public ViewTest {
 protected:
  EndlessViewTest() : ViewTest({.graphics = true, .width = 1080, .height = 1920}) {}
  void SetUp() override {
    ViewTest::SetUp();
    events_progress::Install(GameContext::Current());
    PDS::SetInt(K::EndLessTreasureState, 1);
    PDS::SetInt(K::EndlessTreasureType, 0);
    PDS::SetDateTime(K::EndlessTreasureEndTime, harness->clock().UtcNow() + std::chrono::hours(50));
    Step();
  }
  UIEndlessTreasure2View* Open(int stage) {
    PDS::SetInt(K::EndlessTreasureStage, stage);
    EXPECT_TRUE(mgr().OpenView(ViewId::EndlessTreasure2));
    SettleView(ViewId::EndlessTreasure2);
    Step();
    return mgr().GetView<UIEndlessTreasure2View>(ViewId::EndlessTreasure2);
  }
  void Close() {
    mgr().CloseView(ViewId::EndlessTreasure2);
    SettleView(ViewId::EndlessTreasure2);
  }
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name;
    auto p = engine::uitest::CenterOf(go);
    ASSERT_TRUE(p.has_value()) << go->name;
    engine::uitest::Tap(*p, [this] { Step(); });
    Step();
  }
  void Capture(const std::string& name) {
    std::filesystem::create_directories(kArtifacts);
    ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + name));
  }
  static std::vector<int> Indices(UIEndlessTreasure2View* v) {
    std::vector<int> out;
    for (const auto& n : v->nodes()) out.push_back(n.GetAlive()->index());
    return out;
  }
};

TEST(EndlessAwardGrid, ColumnsAndScaleFollowTheCount) {
  const glm::vec2 size{140.f, 140.f};
  float d = 0.f;
  EXPECT_EQ(UIEndlessTreasure2Node::AwardPosition(0, 1, size, &d), glm::vec2(0.f, 0.f));
  EXPECT_FLOAT_EQ(d, 1.f);
  // Three in one row at 0.8: centred, 10 apart.
  EXPECT_FLOAT_EQ(UIEndlessTreasure2Node::AwardPosition(0, 3, size, &d).x, -(0.8f * 140.f + 10.f));
  EXPECT_FLOAT_EQ(d, 0.8f);
  // Four in two rows of two at 0.55; five as three over two, the short row centred.
  const glm::vec2 a = UIEndlessTreasure2Node::AwardPosition(3, 4, size, &d);
  EXPECT_FLOAT_EQ(d, 0.55f);
  EXPECT_FLOAT_EQ(a.x, (0.55f * 140.f + 10.f) / 2.f);
  EXPECT_FLOAT_EQ(a.y, -(0.55f * 140.f + 10.f) / 2.f);
  EXPECT_FLOAT_EQ(UIEndlessTreasure2Node::AwardPosition(3, 5, size, &d).x, -(0.55f * 140.f + 10.f) / 2.f);
}

TEST_F(EndlessViewTest, TheWindowStartsAtTheCurrentOfferAndStopsAtTheChainsEnd) {
  UIEndlessTreasure2View* v = Open(0);
  ASSERT_NE(v, nullptr);
  for (const std::string& p : UIEndlessTreasure2View::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_TRUE(v->missingBindings().empty());
  EXPECT_EQ(Indices(v), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  UIEndlessTreasure2Node* first = v->nodes()[0].GetAlive();
  EXPECT_TRUE(first->pay_btn()->activeSelf());
  EXPECT_FALSE(first->lock_go()->activeSelf());
  EXPECT_TRUE(first->free_tmpu()->gameObject()->activeSelf());
  UIEndlessTreasure2Node* paid = v->nodes()[3].GetAlive();  // the first paid bundle, three awards
  EXPECT_TRUE(paid->lock_go()->activeSelf());
  EXPECT_TRUE(paid->pay_tmpu()->gameObject()->activeSelf());
  EXPECT_FALSE(paid->free_tmpu()->gameObject()->activeSelf());
  EXPECT_NEAR(paid->awards()[0].GetAlive()->transform().localScale().x, 0.8f, 1e-5f);
  Capture("endless2_stage1.png");
  Close();

  const int count = EndlessTreasureConfig::GetOfferCount();
  v = Open(count - 2);
  EXPECT_EQ(Indices(v).front(), count - 6);  // the window no longer moves
  EXPECT_TRUE(v->nodes()[0].GetAlive()->complete_go()->activeSelf());
  Capture("endless2_end.png");
}

TEST_F(EndlessViewTest, AFreeClaimGrantsOnceAndMovesTheWindowOn) {
  const int props = UserDataMgr::GetItemCount(ItemId::Prop1);
  UIEndlessTreasure2View* v = Open(0);
  // A later offer is not the current one: nothing is granted.
  Tap(v->nodes()[1].GetAlive()->pay_btn());
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 0);
  Tap(v->nodes()[0].GetAlive()->pay_btn());
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
  EXPECT_TRUE(v->IsMoving());
  EXPECT_GT(root->GetBlockCount(), 0);
  Step(20);
  Capture("endless2_claim.png");
  harness->StepUntil([&] { return !v->IsMoving(); }, 60 * 4);
  Step();
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(Indices(v), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
}

TEST_F(EndlessViewTest, APaidOfferIsGrantedForThisViewsPurchaseOnly) {
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  UIEndlessTreasure2View* v = Open(3);
  const IapProductId product = EndlessTreasureConfig::GetCurrentChain()[3].Product;
  ASSERT_NE(product, IapProductId::None);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId() + 1000});
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::RemoveAds), v->sellerId()});
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 3);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 3000);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});  // the same order again
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 3000);
  // Closing mid-move releases the input block.
  Close();
  Step(2);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

}  // namespace
