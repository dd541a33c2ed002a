#include "src/startup/GameSubsystems.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Logger.h"
#include "platform/FirebaseMgr.h"
#include "platform/PlatformLog.h"
#include "platform/SDKInterface.h"
#include "src/board/FrameRateRecorder.h"
#include "src/board/GameController.h"
#include "src/board/GoodsBox.h"
#include "src/board/GoodsView.h"
#include "src/board/BoardGoldGoods.h"
#include "src/board/GraduateRoundLevels.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/core/Pools.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/view/UIConfigTable.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/races/GraduateMgr.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/tools/EditorBoxRegistry.h"
#include "src/tools/EntityPreviewGoods.h"
#include "src/tools/FpsCounter.h"
#include "src/ui/home/FestivalActivity.h"

namespace {

// A purchase's analytics name the wins and fails of the level kind being played.
class PlayingKind : public PlayingLevelKind {
 public:
  LevelKind Kind() override { return GameController::HasInstance() ? GameController::Instance().Session().Kind : LevelKind::Normal; }
};

// The weekend gift stays away while the home page's festival is open.
class Festival : public FestivalOpen {
 public:
  bool IsOpen() override { return FestivalActivity::Instance().IsOpen(); }
};

// The board builds a graduate round's level from the rounds' list.
class GraduateRounds : public GraduateRoundLevels {
 public:
  std::optional<levels::LevelData> GetRoundLevelWithFlag(int index, bool& variantExhausted) const override {
    return GraduateMgr::Instance().GetRoundLevelWithFlag(index, variantExhausted);
  }
  bool HasRoundLevel(int index) const override { return GraduateMgr::Instance().HasRoundLevel(index); }
  int GetRoundLevelKind(int index) const override { return GraduateMgr::Instance().GetRoundLevelKind(index); }
};

// The board lays the collect activity's gold triples while the activity runs.
class CollectGoldGoods : public BoardGoldGoods {
 public:
  bool LaysGoldTriples() const override { return Port<CollectActivityMgrPort>::Get().IsRunning(); }
};

// The editors read the box kinds' facts from the board's registry (its lookup logs a miss).
class BoardBoxRegistry : public EditorBoxRegistry {
 public:
  std::optional<EditorBoxFacts> Find(int boxType) const override {
    const GoodsBoxMeta* meta = GoodsBox::GetMetaWithType(boxType, nullptr);
    if (!meta) return std::nullopt;
    return EditorBoxFacts{meta->TypeId, meta->EditorBoxType, meta->EditorBoxSp, meta->BoxName, meta->W, meta->H};
  }
};

// The entity tool shows the hidden-goods symbol through one of the board's pooled goods views.
class BoardPreviewGoods : public EntityPreviewGoods {
 public:
  std::unique_ptr<PreviewGoodsView> Take(engine::GameObject* root, const std::string& entityName) override {
    if (!root) return nullptr;
    GoodsView* view = Pool<GoodsView>::Get();
    view->Bind(root, entityName);
    view->GetMaterials();
    return std::make_unique<Lent>(view);
  }

 private:
  class Lent : public PreviewGoodsView {
   public:
    explicit Lent(GoodsView* view) : view_(view) {}
    ~Lent() override { Pool<GoodsView>::Release(view_); }
    void SetHideSymbol(bool shown) override { view_->SetHideSymbol(shown); }
    void SetHideSymbolOffset(float x, float y) override { view_->SetHideSymbolOffset(x, y); }
    void SetHideSymbolScale(float s) override { view_->SetHideSymbolScale(s); }

   private:
    GoodsView* view_;
  };
};

// The board records a level's frame rates with the tools' counter.
class CounterRecorder : public FrameRateRecorder {
 public:
  void StartRecording() override { FpsCounter::Instance().StartRecording(); }
  std::array<int, 3> StopRecording() override { return FpsCounter::Instance().StopRecording(); }
};

// ---- slots of the lower layers that are not ports --------------------------------------------
// What a running game needs set below the game's ports: hooks of the platform layer and of the
// kernel that the layers above fill in. Each is checked by its name; the ports themselves come from
// the generated table (Ports()).
std::vector<std::pair<const char*, bool>> SlotChecks() {
  auto set = [](const auto& f) { return static_cast<bool>(f); };
  return {
      {"PlatformLog::enabled", PlatformLog::HasSwitch()},
      {"SDKInterface remote-configuration consumer", SDKInterface::HasRemoteConfigConsumer()},
      {"FirebaseMgr::defaultsSource", set(FirebaseMgr::Instance().defaultsSource)},
      {"GameUtil formatted-text writer", GameUtil::HasFormattedTextWriter()},
  };
}
// ---- end of the slots --------------------------------------------------------------------------

}  // namespace

const GameSubsystems::PortEntry* GameSubsystems::FindPort(const std::string& name) {
  for (const PortEntry& p : Ports())
    if (name == p.name) return &p;
  return nullptr;
}

void GameSubsystems::InstallAll(GameContext& game, const InstallOptions& options) {
  const PortEntry* skipped = nullptr;
  if (!options.skipPort.empty() && !(skipped = FindPort(options.skipPort)))
    throw std::invalid_argument("no port named " + options.skipPort);
  for (const Entry& e : All()) e.install(game);
  // Ports between subsystems that sit side by side.
  Port<PlayingLevelKind>::Install(&game.Get<PlayingKind>());
  Port<FestivalOpen>::Install(&game.Get<Festival>());
  Port<GraduateRoundLevels>::Install(&game.Get<GraduateRounds>());
  Port<BoardGoldGoods>::Install(&game.Get<CollectGoldGoods>());
  Port<EditorBoxRegistry>::Install(&game.Get<BoardBoxRegistry>());
  Port<EntityPreviewGoods>::Install(&game.Get<BoardPreviewGoods>());
  Port<FrameRateRecorder>::Install(&game.Get<CounterRecorder>());
  if (skipped) skipped->uninstall();
}

std::vector<std::string> GameSubsystems::Faults(const GameContext& game) {
  std::vector<std::string> faults;
  for (const Entry& e : All())
    if (!game.IsInstalled(e.folder)) faults.push_back(std::string("subsystem not installed: ") + e.folder);
  for (const PortEntry& p : Ports())
    if (p.required && !p.isInstalled())
      faults.push_back(std::string("port not implemented: ") + p.name + ", declared in " + p.header);
  for (const auto& [name, isSet] : SlotChecks())
    if (!isSet) faults.push_back(std::string("slot not set: ") + name);
  for (ViewId id : ViewRegistry::ControllerOrder())
    if (!ViewRegistry::Has(id)) faults.push_back(std::string("view without a controller: ") + std::string(ViewIdName(id)));
  // A button whose view cannot open does nothing for the player.
  for (const OpenedView& v : OpenedViews())
    if (!UIConfigTable::Get(v.id) || !ViewRegistry::Has(v.id))
      faults.push_back(std::string("view opened in ") + v.where + " has no " +
                       (UIConfigTable::Get(v.id) ? "controller: " : "registry row: ") + std::string(ViewIdName(v.id)));
  return faults;
}

bool GameSubsystems::CheckAtBoot(const GameContext& game, bool refuse) {
  const std::vector<std::string> faults = Faults(game);
  for (const std::string& f : faults) engine::Logger::Write(engine::LogLevel::Error, "[Boot] wiring fault: " + f);
  if (faults.empty()) return true;
  if (refuse) {
    engine::Logger::Write(engine::LogLevel::Error,
                          "[Boot] the game does not start with a wiring fault (a release build goes on)");
    return false;
  }
  return true;
}
