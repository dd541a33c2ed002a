#pragma once
// The game controller on a fresh engine with the packed levels, a player store in the harness's
// data folder, and helpers to start a starter level or to lay out a fixture board of boxes built by
// the controller itself (so its camera, screen tests and props see them).
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "src/core/ZEventSystem.h"
#include "tests/src/board/controller/ControllerFixture.h"

using controller_test::Level;

class LevelTest : public controller_test::ControllerTest {
 protected:
  // Starts the level of that kind as the HUD does (scene, whole screen, StartLevel) and lets its
  // start run.
  void Start(const levels::LevelData& level, LevelKind kind = LevelKind::Normal) {
    Start(LevelSession::Of(level, kind));
  }
  void Start(LevelSession session) {
    gc->SetSession(std::move(session));
    gc->CreateScene();
    gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
    gc->StartLevel();
    SettleBoard();
  }

  // Frames until every box of the controller is idle.
  bool SettleBoard(int maxFrames = 600) {
    return harness->StepUntil(
        [this] {
          for (GoodsBox* b : gc->Boxes)
            if (b && (b->IsBusy() || b->RunningRoutines() > 0 || !b->AreAllGoodsIdle())) return false;
          return true;
        },
        maxFrames);
  }

  // ---- fixture boards ----
  // A box of the controller at the grid place; its layers from rows of names, front first. A name
  // "gift:x" is a gift-wrapped x, "cov:x" an x under a cover, "" an empty slot.
  GoodsBox* AddBox(int serial, int column, int row, const std::vector<std::vector<std::string>>& layers,
                   BoxType type = BoxType::NormalBox) {
    levels::BoxPlacement p;
    p.Serial = serial;
    p.Type = static_cast<int>(type);
    p.Column = column;
    p.Row = row;
    bool drops = false;
    int maxSerial = 0;
    GoodsBox* box = gc->BuildBox(p, nullptr, drops, maxSerial, false);
    for (const auto& layer : layers)
      for (const std::string& name : layer) {
        if (name.empty()) {
          box->AppendGoods(nullptr);
          continue;
        }
        const bool gift = name.rfind("gift:", 0) == 0, covered = name.rfind("cov:", 0) == 0;
        Goods* g = MakeGoods(gift ? name.substr(5) : covered ? name.substr(4) : name, gift);
        if (covered) g->CoverCount = 1;
        box->AppendGoods(g);
      }
    return box;
  }
  // A fixture board's scene; the camera frames the grid columns [0, columns) and rows [0, rows).
  void FixtureScene(int columns = 18, int rows = 8) {
    gc->CreateScene();
    gc->SetSession(LevelSession::Of(Level(1)));
    framed_ = {columns, rows};
  }
  void FrameFixture() {
    gc->FitCamera(GameController::CameraFieldOfView, GameController::CameraPitch,
                  engine::Rect(0.f, 0.f, float(framed_.first) * GameController::CellWidth,
                               float(framed_.second) * GameController::RowHeight),
                  false);
    gc->State = GameState::Play;
  }

  // What the board holds: one (name, gift, hidden, gold, covered) per goods, sorted.
  using GoodsMark = std::tuple<std::string, bool, bool, int, bool>;
  std::vector<GoodsMark> BoardGoods() const {
    std::vector<GoodsMark> all;
    for (const GoodsBox* b : gc->Boxes)
      if (b)
        for (const GoodsLayer* l : b->GetLayers())
          if (l)
            for (const Goods* g : *l)
              if (g) all.emplace_back(g->EntityName, g->IsGift, g->IsHidden, g->GoldCoat, g->HasLockChain);
    std::sort(all.begin(), all.end());
    return all;
  }

 private:
  std::pair<int, int> framed_{18, 8};
};
