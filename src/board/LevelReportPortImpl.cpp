// The game controller as the level editor's report sees it (LevelReportPort), installed with the
// board.
#include "src/board/LevelReportPortImpl.h"

#include <algorithm>

#include "src/board/GameController.h"
#include "src/core/ids/view/Game.h"
#include "src/core/view/UIMgr.h"

namespace {

// Holds no state. Build is the one method that goes through Instance(); the others ask
// InstanceIfMade() and answer for a missing controller themselves: false, an empty list, null or
// no scene to destroy.
class ControllerReportPort final : public LevelReportPort {
 public:
  bool Build(const levels::LevelData& level, int variant) override {
    GameController& gc = GameController::Instance();
    gc.CreateScene();
    gc.EnterTryLevel(level, variant, false);
    // EnterTryLevel's outcome is read back from the session, so a session of another kind or
    // another level id counts as a failed build.
    return gc.HasSession() && gc.Session().Kind == LevelKind::Try && gc.Session().Level.Id == level.Id;
  }
  bool Ready() const override {
    GameController* gc = GameController::InstanceIfMade();
    return gc && gc->GetCamera() && !gc->Boxes.empty();
  }
  std::vector<int> CountEmptySlots() const override {
    std::vector<int> counts;
    GameController* gc = GameController::InstanceIfMade();
    if (!gc) return counts;
    // The deepest box sets the length of the result; null boxes are skipped.
    int layers = 0;
    for (GoodsBox* box : gc->Boxes)
      if (box) layers = std::max(layers, box->GetLayerCount());
    counts.assign(static_cast<size_t>(layers), 0);
    // Null slots are summed per layer index over the boxes, and a null layer adds nothing. Front
    // layers with 1 and 2 empty slots give counts[0] = 3.
    for (int i = 0; i < layers; ++i)
      for (GoodsBox* box : gc->Boxes)
        if (GoodsLayer* layer = box ? box->GetLayer(i) : nullptr)
          counts[static_cast<size_t>(i)] += static_cast<int>(std::count(layer->begin(), layer->end(), nullptr));
    return counts;
  }
  engine::Camera* BoardCamera() const override {
    GameController* gc = GameController::InstanceIfMade();
    return gc ? gc->GetCamera() : nullptr;
  }
  void TearDown() override {
    if (GameController* gc = GameController::InstanceIfMade()) gc->DestroyScene();
    // Closed even when there was no controller to destroy.
    if (UIMgr* ui = UIMgr::InstanceIfMade())
      if (ui->IsViewOpen(ViewIds::Game)) ui->CloseView(ViewIds::Game);
  }
};

}  // namespace

void InstallLevelReportPort(GameContext& game) { Port<LevelReportPort>::Install(&game.Get<ControllerReportPort>()); }
