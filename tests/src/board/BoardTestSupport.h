/*
 * Surrounds each board test with a running engine, a game context and a current BoardHost, and
 * gives it helpers to build boxes, fill them and run frames. Calls made to the host end in
 * counters and lists that a test can read. SetUp creates the root object before any box is added,
 * since a box is built under that root. A test then adds and fills boxes, steps or settles the
 * frames, and checks counters, layer names and captured log lines. TearDown clears the boxes while
 * the host and the harness still exist.
 */
#pragma once
// A fresh engine with the packed catalogue and the board's classes, and a board host that owns its
// boxes and records what an elimination reports.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Logger.h"
#include "engine/testing/Harness.h"
#include "src/board/BoardHost.h"
#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/board/Goods.h"
#include "src/board/GoodsView.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"

class TestBoard : public BoardHost {
 public:
  std::vector<std::unique_ptr<GoodsBox>> owned;
  // Raw pointers to the same boxes as in owned, in the same order, because GetBoxes hands out a
  // vector of plain pointers. Change both lists together.
  std::vector<GoodsBox*> boxes;
  engine::Ref<engine::GameObject> root;
  int goodsLeftUpdates = 0, winChecks = 0, stars = 0, combos = 0, comboSounds = 0, deadEndRequests = 0;
  int notices = 0, collectPickups = 0, videosPlayed = 0;
  std::vector<int> shownComboCounts;
  std::vector<GoodsBox*> removedChainBoxes;
  // Set by a test to choose the answer of IsRewardedReady, whatever name is asked for.
  bool videoReady = false;
  // The running value that GetCombo returns, while combos counts the calls. With combo preset to
  // 4, one AddCombo leaves combo at 5 and combos at 1.
  int combo = 0;

  engine::Transform* GetGameRoot() const override {
    // The reference is checked at each call, so the result is null when no root is set or the
    // object is no longer alive.
    engine::GameObject* r = root.GetAlive();
    return r ? &r->transform() : nullptr;
  }
  const std::vector<GoodsBox*>* GetBoxes() const override { return &boxes; }
  int GetCombo() const override { return combo; }
  void UpdateGoodsLeft() override { ++goodsLeftUpdates; }
  void CheckWin() override { ++winChecks; }
  void FlyStar(glm::vec3) override { ++stars; }
  void AddCombo() override {
    ++combos;
    ++combo;
  }
  void PlayComboSound() override { ++comboSounds; }
  void ShowCombo(glm::vec3, int count) override { shownComboCounts.push_back(count); }
  // Counts the notice and still passes it to the base class, so the base behaviour runs as well;
  // most other overrides here only record.
  void NotifyBoxesOfElimination(const GoodsList* goods, bool byProp) override {
    ++notices;
    BoardHost::NotifyBoxesOfElimination(goods, byProp);
  }
  void RequestDeadEndCheck() override { ++deadEndRequests; }
  void AddCollectPickup(glm::vec3) override { ++collectPickups; }
  void RemoveLockChainBox(GoodsBox* box) override { removedChainBoxes.push_back(box); }
  bool IsRewardedReady(std::string_view) const override { return videoReady; }
  void PlayRewardedVideo(std::string_view) override { ++videosPlayed; }

  // A built box of the type at the grid place, serial = its index + 1.
  template <class T = NormalBox>
  T* Add(std::vector<int> params = {}, int column = 0, int row = 0) {
    auto box = std::make_unique<T>();
    // Taken before the box joins owned, so the first box gets serial 1 and the second 2.
    box->Placement.Serial = static_cast<int>(owned.size()) + 1;
    box->Placement.Type = static_cast<int>(box->GetBoxType());
    box->Placement.Column = box->Column = column;
    box->Placement.Row = box->Row = row;
    // Placement and grid place are filled in before Build, and the parameters follow after it.
    // Keep this order, so that Build finds the box's type and place already set.
    box->Build(GetGameRoot());
    box->SetParams(params);
    // Turns the grid place into a local position: column 1, row 2 gives x = 0.29066667 + 0.872 =
    // 1.16266667 and y = 0.607.
    box->SetLocalPosition(static_cast<float>(column) * 0.29066667f + 0.872f, static_cast<float>(row) * 0.3035f, 0.75f);
    T* raw = box.get();
    boxes.push_back(raw);
    owned.push_back(std::move(box));
    return raw;
  }
  // Clears every box while all of them still exist, then drops the raw pointers before their
  // owners destroy the boxes. Pointers returned by Add are dangling afterwards.
  void ClearAll() {
    for (GoodsBox* b : boxes) b->Clear();
    boxes.clear();
    owned.clear();
  }
};

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<engine::testing::Harness>();
    // The context is shared by the whole process, so it is emptied here and again in TearDown to
    // keep one test's state out of the next.
    GameContext::Current().Clear();
    RegisterFxComponents(ComponentRegistry::Instance());
    GameContext& game = GameContext::Current().WithEngine(nullptr);
    board::Install(game);
    Log::enabled() = true;
    // The sink captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    engine::Logger::SetSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    board.root = engine::GameObject::Create("GameRoot");
    BoardHost::SetCurrent(&board);
    goodsMade = 0;
  }
  void TearDown() override {
    // Comes first because the boxes are cleared while this board is still the current host and the
    // engine is still up; the harness goes last.
    board.ClearAll();
    BoardHost::SetCurrent(nullptr);
    engine::Logger::SetSink({});
    Log::enabled() = false;
    GameContext::Current().Clear();
    harness.reset();
  }

  // A goods fresh from the pool.
  Goods* MakeGoods(const std::string& name, bool gift = false) {
    Goods* g = Pool<Goods>::Get();
    g->EntityName = name;
    // Written even when false, so a goods reused from the pool cannot keep an earlier gift flag.
    g->IsGift = gift;
    ++goodsMade;
    return g;
  }
  // Fills a box's layers from rows of names ("" = empty entry), front layer first.
  void Fill(GoodsBox* box, const std::vector<std::vector<std::string>>& layers) {
    // Only the flat sequence reaches the box, not where a row ends. Pad a short row with "" up to
    // the layer's size, or the next row's names move forward into it.
    for (const auto& layer : layers)
      for (const std::string& name : layer) box->AppendGoods(name.empty() ? nullptr : MakeGoods(name));
  }
  // Names of a layer's entries ("-" for an empty entry).
  static std::string Names(const GoodsBox* box, int layer) {
    // A missing layer reads "none", which differs from a layer of empty entries. A goods named a,
    // an empty entry and a gift read "a,-,gift".
    const GoodsLayer* l = box->GetLayer(layer);
    if (!l) return "none";
    std::string out;
    for (Goods* g : *l) {
      if (!out.empty()) out += ",";
      out += g ? (g->IsGift ? "gift" : g->EntityName) : "-";
    }
    return out;
  }
  // Sixty frames make one second of game time, so Step(30) advances half a second.
  void Step(int frames = 1) { harness->Step(frames, 1.f / 60.f); }
  // Frames until every box is idle and nothing runs on them.
  bool Settle(int maxFrames = 600) {
    // All three conditions must hold for each box in the same frame. A board without boxes meets
    // them at once.
    return harness->StepUntil(
        [this] {
          for (GoodsBox* b : board.boxes)
            if (b->IsBusy() || b->RunningRoutines() > 0 || !b->AreAllGoodsIdle()) return false;
          return true;
        },
        maxFrames);
  }
  // Searches for a part of a line, among those logged since SetUp installed the sink.
  bool Logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<engine::testing::Harness> harness;
  TestBoard board;
  std::vector<std::string> lines;
  size_t goodsMade = 0;
};
