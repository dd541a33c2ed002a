#pragma once
// The game controller's test fixture: a fresh engine with the packed catalogue, the player layer
// and the strategy variables, the running events' handlers of a level's result, the controller as
// the board's host, and helpers that start a level as the HUD does and check that the camera
// frames its boxes.
#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

#include "src/board/BoardTouchInput.h"
#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/GraduateRoundLevels.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/events/lava/Install.h"
#include "src/events/progress/Install.h"
#include "src/events/races/Install.h"
#include "src/levels/EntityCatalog.h"
#include "src/levels/Install.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"
#include "src/teams/Install.h"
#include "tests/src/board/fill/fill_invariants.h"
#include "tests/support/SessionEdit.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace controller_test {

// Six graduate rounds over the starter levels 1 and 2, all super hard, their variants used up.
struct TwoRounds {
  static bool Has(int index) { return index >= 0 && index < 6; }
  struct Mgr : GraduateMgrPort {
    bool HasRoundLevel(int index) const override { return Has(index); }
    int GetRoundLevelKind(int index) const override { return 2; }
  } mgr;
  struct Levels : GraduateRoundLevels {
    std::optional<levels::LevelData> GetRoundLevelWithFlag(int index, bool& exhausted) const override {
      exhausted = true;
      return Has(index) ? levels::LevelRepository::LoadLevel(index % 2 + 1) : std::nullopt;
    }
    bool HasRoundLevel(int index) const override { return Has(index); }
    int GetRoundLevelKind(int) const override { return 2; }
  } levels;
  void Install() {
    Port<GraduateMgrPort>::Install(&mgr);
    Port<GraduateRoundLevels>::Install(&levels);
  }
};

class ControllerTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    UserSegmentCounters::Init();
    levels::InstallLookup();
    StrategyVariables::Register();
    FillRandom::Seed(11);
    // The screen the board's on-screen test reads, as the boot sets it.
    ScreenUtil::ScreenWidth() = GameController::ScreenSize().x;
    ScreenUtil::ScreenHeight() = GameController::ScreenSize().y;
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    PDS::SetInt(K::CurLevel, 1);
    PDS::SetInt(K::Life, 5);
    for (ItemId item : {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3}) UserDataMgr::AddItem(item, 3, ItemChangeReason::None, true, true);
    // The running events book a level's result as their folders' installs add them; they read
    // their managers through the ports, so a case's stand-in managers answer.
    events_progress::InstallLevelResults();
    events_races::InstallLevelResults();
    events_lava::InstallLevelResults();
    teams::InstallLevelResults();
  }
  void TearDown() override {
    gc->DestroyScene();
    ScreenUtil::ScreenWidth() = ScreenUtil::ScreenHeight() = 0;
    BoardTest::TearDown();
  }
  // A fresh engine of that screen size (with offscreen GL when asked), the controller's scene on it.
  void Screen(int width, int height, bool graphics = false) {
    gc->DestroyScene();
    board.ClearAll();
    engine::testing::HarnessOptions o;
    o.width = width;
    o.height = height;
    o.graphics = graphics;
    harness.reset();
    harness = std::make_unique<engine::testing::Harness>(o);
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    GameController::screenSizeOverride() = glm::ivec2(width, height);
    ScreenUtil::ScreenWidth() = width;
    ScreenUtil::ScreenHeight() = height;
  }
  // The session with one change, as a level entered that way would have it.
  void ChangeSession(const std::function<void(LevelSession&)>& change) { ::ChangeSession(*gc, change); }

  // Starts the level as the HUD does: the scene, the viewport, StartLevel.
  void Start(const levels::LevelData& level, engine::Rect viewport = {0.f, 0.f, 1.f, 1.f}) {
    gc->SetSession(LevelSession::Of(level));
    gc->CreateScene();
    gc->SetBoardViewport(viewport);
    gc->StartLevel();
  }
  // Faults of the framing: a box (not a copy) whose corner lies outside the viewport's pixels. The
  // fit places the viewport's band linearly on the board's plane, which the pitched camera sees in
  // perspective: an edge may land up to 1% of the screen beyond it. A board with drop boxes is
  // framed as three boxes across and six high, and its boxes lie inside that frame too.
  std::string FramingFaults(const engine::Rect& viewport, glm::ivec2 screen) const {
    std::string faults;
    engine::Camera* cam = gc->GetCamera();
    engine::Transform* root = gc->GetGameRoot();
    const float sx = 0.01f * float(screen.x), sy = 0.01f * float(screen.y);
    const float x0 = viewport.x * float(screen.x) - sx, x1 = viewport.xMax() * float(screen.x) + sx;
    const float y0 = viewport.y * float(screen.y) - sy, y1 = viewport.yMax() * float(screen.y) + sy;
    for (const GoodsBox* b : gc->Boxes) {
      if (b->AddedInPlay) continue;
      const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(b->GetBoxType()));
      const float left = float(b->Column) * GameController::CellWidth;
      const float bottom = float(b->Row) * GameController::RowHeight + (b->SitsOnRowBase() ? 0.f : GameController::RowLift);
      for (float dx : {0.f, 1.f})
        for (float dy : {0.f, 1.f}) {
          const glm::vec3 local{left + dx * float(meta->W) * GameController::CellWidth,
                                bottom + dy * float(meta->H) * GameController::RowHeight, 0.f};
          const glm::vec3 s = cam->WorldToScreenPoint(root->TransformPoint(local));
          if (s.x < x0 || s.x > x1 || s.y < y0 || s.y > y1)
            faults += "box " + std::to_string(b->Placement.Serial) + " corner at " + std::to_string(s.x) + "," +
                      std::to_string(s.y) + "\n";
        }
    }
    return faults;
  }

  GameController* gc = nullptr;
};

inline levels::LevelData Level(int id) { return *levels::LevelRepository::LoadLevel(id); }

}  // namespace controller_test
