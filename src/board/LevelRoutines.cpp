// The short routines around play (the pre-prop presentation, the guide of the level, the unlock
// step of a prop, the level screenshot) and the two counters that hold the level: pause and prop in
// use. Every hold a routine takes is given back when the routine ends, also when a reset stops it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Paths.h"

#include "engine/core/Format.h"
#include "engine/render/Texture.h"
#include "src/board/GameController.h"
#include "src/board/LevelHold.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/ids/view/GuideTime.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

using PDS = PlayerDataStore;

// ---------------------------------------------------------------- holds

LevelHold::LevelHold(GameController& gc, int flags) : gc_(&gc), flags_(flags), epoch_(gc.HoldEpoch()) {
  if (flags_ & Pause) gc.SetPaused(true);
  if (flags_ & PropInUse) gc.SetPropInUse(true);
  if (flags_ & InputBlock) {
    // Without a view root there is no block to take, and none to give back.
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
    else flags_ &= ~InputBlock;
  }
}

void LevelHold::Release() {
  if (!gc_) return;
  // Counters zeroed by a level start since: what this hold took is already gone.
  const bool sameLevel = gc_->HoldEpoch() == epoch_;
  if ((flags_ & Pause) && sameLevel) gc_->SetPaused(false);
  if ((flags_ & PropInUse) && sameLevel) gc_->SetPropInUse(false);
  if (flags_ & InputBlock) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
  }
  gc_ = nullptr;
  flags_ = 0;
}

// ---------------------------------------------------------------- start of play

engine::Routine GameController::CreatePrePropShow(std::optional<std::vector<PropRecord>> props) {
  if (!props) co_return;
  GameEvents::Send(GameEvents::OnHandlePreProp{props});
  // The HUD sets the flag in its first step and clears it after its last animation.
  while (PrePropShowActive) co_yield engine::NextFrame{};
}

engine::Routine GameController::CreateGuideRoutine() {
  const int levelId = Session().LevelId;
  if (Session().Kind == LevelKind::Normal) {
    switch (levelId) {
      case 1: Guide = GuideKind::BaseGuide; break;
      case 2: Guide = GuideKind::GuideTime; break;
      default: {
        Guide = GuideKind::None;
        const auto& unlocks = levels::GameConst::PropUnlockLevels();
        for (size_t i = 0; i < unlocks.size() && i < 4; ++i)
          if (levelId == unlocks[i]) Guide = static_cast<GuideKind>(static_cast<int>(GuideKind::GuideProp1) + int(i));
        const auto& preUnlocks = levels::GameConst::PrePropUnlockLevels();
        if (preUnlocks.size() > 0 && levelId == preUnlocks[0]) Guide = GuideKind::GuidePreProp1;
        if (preUnlocks.size() > 1 && levelId == preUnlocks[1]) Guide = GuideKind::GuidePreProp2;
      }
    }
    if (Guide == GuideKind::None) {
      GuideActive = false;
      co_return;
    }
  } else if (Guide == GuideKind::None) {
    co_return;
  }
  co_yield CreateGuideShow();
}

engine::Routine GameController::CreateGuideShow() {
  GuideActive = true;
  // Cleared at the end, and also when a reset cuts the show short.
  struct ClearOnExit {
    GameController* gc;
    ~ClearOnExit() { gc->GuideActive = false; }
  } clear{this};
  UIMgr& ui = UIMgr::Instance();
  switch (Guide) {
    case GuideKind::BaseGuide:
      // The goods in front slot 1 of box 1 goes to front slot 2 of box 0.
      ui.OpenView<UIViews::GuideEntity>({1, 1, 0, 2});
      co_yield GameUtil::WaitViewClosed(ViewIds::GuideEntity);
      break;
    case GuideKind::GuideTime:
      ui.OpenView<UIViews::GuideTime>();
      co_yield GameUtil::WaitViewClosed(ViewIds::GuideTime);
      break;
    case GuideKind::GuideProp1:
    case GuideKind::GuideProp2:
    case GuideKind::GuideProp3:
    case GuideKind::GuideProp4: {
      const ItemId item =
          static_cast<ItemId>(static_cast<int>(ItemId::Prop1) + static_cast<int>(Guide) - static_cast<int>(GuideKind::GuideProp1));
      co_yield CreateUnlockPropShow(item);
      ui.OpenView<UIViews::GuideProp>({item});
      co_yield GameUtil::WaitViewClosed(ViewIds::GuideProp);
      break;
    }
    default:
      // The pre-prop guides belong to the level-start popup.
      break;
  }
}

engine::Routine GameController::CreateUnlockPropShow(ItemId item) {
  const PlayerDataKey key = GameUtil::GetPropUnlockKey(item);
  if (key == PlayerDataKey::None || PDS::GetBool(key)) co_return;
  LevelHold hold(*this, LevelHold::Pause);
  auto done = std::make_shared<bool>(false);
  std::function<void()> callback = [done] { *done = true; };
  UIMgr& ui = UIMgr::Instance();
  ui.OpenView<UIViews::UnlockProp>({item, 3, callback});
  PDS::SetBool(key, true);
  // A popup that could not open never answers: the level does not wait for it.
  if (!ui.IsViewOpen(ViewIds::UnlockProp)) {
    Log::ErrorFormat("GameController: the unlock popup of {0} did not open", static_cast<int>(item));
    co_return;
  }
  co_yield GameUtil::WaitViewClosed(ViewIds::UnlockProp);
  while (!*done) co_yield engine::NextFrame{};
}

// ---------------------------------------------------------------- the level screenshot

namespace {

engine::Routine LevelScreenshot(GameController* gc) {
  LevelHold hold(*gc, LevelHold::Pause | LevelHold::InputBlock);
  std::vector<std::shared_ptr<engine::Texture2D>> shots;
  for (std::vector<GoodsLayer*>* layers = gc->GetFrontLayers(); layers; layers = gc->GetFrontLayers()) {
    co_yield GameUtil::CaptureScreen([&shots](std::shared_ptr<engine::Texture2D> t) { shots.push_back(std::move(t)); });
    // The front layers may have changed during the frame: take them again as they are now.
    if (!(layers = gc->GetFrontLayers())) break;
    gc->ReleaseGoodsLists(*layers);
    co_yield GameUtil::WaitMs(500);
  }
  std::shared_ptr<engine::Texture2D> joined = GameUtil::CombineTexturesHorizontally(shots);
  shots.clear();
  if (joined && gc->HasSession()) {
    const LevelSession& s = gc->Session();
    const int variant = UserDataMgr::GetLevelVariant(s.Kind);
    const std::string name = variant <= 0 ? std::to_string(s.Level.Id)
                                          : engine::FormatComposite("{0}_{1}", engine::Args{s.Level.Id, variant});
    const std::vector<uint8_t> png = joined->EncodeToPNG();
    try {
      // Into the player's data folder, never the working directory.
      const std::filesystem::path dir = std::filesystem::path(engine::Paths::DataDir()) / GameController::LevelCaptureFolder;
      std::filesystem::create_directories(dir);
      std::ofstream out(dir / (name + ".png"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      if (!out) throw std::runtime_error("cannot write " + (dir / (name + ".png")).string());
      Log::InfoFormat("GameController: level screenshot written to {0}", (dir / (name + ".png")).string());
    } catch (const std::exception& e) {
      Log::ErrorFormat("GameController: level screenshot {0} not written: {1}", name, std::string(e.what()));
    }
  }
}

}  // namespace

void GameController::CaptureLevelScreenshot() { StartBoardRoutine(LevelScreenshot(this)); }
