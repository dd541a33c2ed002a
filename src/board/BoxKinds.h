/*
 * Gives the box kinds as subclasses of GoodsBox that differ by what they answer to the board
 * (slots, layer limit, open or not, standing on the row base) and by how they react to its hooks.
 * Lock, closed, round, switch and drop boxes derive from NormalBox and share its answers; scroll,
 * move and single boxes start from GoodsBox itself. GameController::BuildBox creates a box, builds
 * it, then hands it its parameters and places it. State such as timers, rounds left and fall speed
 * lives in the box itself.
 */
#pragma once
// The ten box kinds: normal, lock, closed, round (counts eliminations down, then hands its layers
// over), switch (opens and closes on a timer), scroll and move (rows that step), drop (falls into
// gaps below it), single and single-2 (a column of single goods with a progress bar).
#include <utility>
#include <vector>

#include "src/board/BoxComponents.h"
#include "src/board/GoodsBox.h"

// A change to an override here reaches the lock, closed, round, switch and drop boxes too, unless
// they override the same method.
class NormalBox : public GoodsBox {
 public:
  BoxType GetBoxType() const override { return BoxType::NormalBox; }
  void BuildView(engine::Transform* parent) override;
  int GetSlotCount() const override { return 3; }
  int GetFixedGoodsCount() const override { return 0; }
  int GetLayerLimit() const override;
  std::optional<float> GetColliderPadX(int slot) const override;
  std::optional<float> GetColliderPadY(int slot) const override;
};

class LockBox : public NormalBox {
 public:
  BoxType GetBoxType() const override { return BoxType::LockBox; }
  void SetParams(const std::vector<int>& list) override;
};

class ClosedBox : public NormalBox {
 public:
  // The type is the sole difference from a normal box here, so code that treats a closed box
  // differently has to ask for the type.
  BoxType GetBoxType() const override { return BoxType::ClosedBox; }
};

class RoundBox : public NormalBox {
 public:
  BoxType GetBoxType() const override { return BoxType::RoundBox; }
  engine::Ref<RoundBoxComp> RoundView;
  int RoundsLeft = 1;

  // The box starts with one round, so it counts as open until SetParams or a counted elimination
  // changes that; at 0 it reports itself as not open.
  bool IsOpen() const override { return RoundsLeft > 0; }
  int GetLayerLimit() const override { return NormalBox::GetLayerLimit(); }
  void SetParams(const std::vector<int>& list) override;
  void OnEliminationNotice(const GoodsList* goods, bool byProp) override;
  void BuildView(engine::Transform* parent) override;
  void RefreshRoundView();
  void DistributeLayers();

 private:
  // The front layer whose own elimination counted the last round: it is being eliminated, so it
  // stays to be cleared instead of being handed over.
  const GoodsLayer* eliminating_ = nullptr;
};

class SwitchBox : public NormalBox {
 public:
  BoxType GetBoxType() const override { return BoxType::SwitchBox; }
  engine::Ref<SwitchBoxComp> SwitchView;
  bool Closed = false;
  float TimeLeft = 0.f;
  float LastTickTime = 0.f;
  float Period = 1.f;

  bool IsOpen() const override { return !Closed; }
  void Clear() override;
  void SetParams(const std::vector<int>& list) override;
  void Tick() override;
  void BuildView(engine::Transform* parent) override;
  void SetClosed(bool closed);
};

class DropBox : public NormalBox {
 public:
  // A fall that starts at 10 and gains 60 a second reaches the top of 50 after (50 - 10) / 60,
  // about 0.67 seconds.
  static constexpr float StartSpeed = 10.f;
  static constexpr float Acceleration = 60.f;
  static constexpr float TopSpeed = 50.f;
  BoxType GetBoxType() const override { return BoxType::DropBox; }
  float FallSpeed = 0.f;
  float TargetHeight = 0.f;
  bool Falling = false;
  float FallStartTime = 0.f;

  void StartFall(float targetHeight, float delay, bool immediate);
  void OnFilled() override;
  void Tick() override;
  void OnEmptied() override;
};

class ScrollBox : public GoodsBox {
 public:
  BoxType GetBoxType() const override { return BoxType::ScrollBox; }
  int GetSlotCount() const override { return 3; }
  int GetFixedGoodsCount() const override { return 0; }
  int GetLayerLimit() const override;
  // False makes the controller lift the box by RowLift when it measures the board's bounds, and is
  // passed on when it works out the box's centre.
  bool SitsOnRowBase() const override { return false; }
  void BuildView(engine::Transform* parent) override;
  // Left empty on purpose of the override: an emptied scroll box takes no action of its own,
  // whatever the base class does.
  void OnEmptied() override {}
};

class MoveBox : public GoodsBox {
 public:
  // Thirteen lights at a spacing of 0.12 span 12 * 0.12 = 1.44 from first to last. A run of 5 can
  // overlap them in 13 + 5 - 1 = 17 positions, fewer than the 21 steps of a cycle. At 0.1 a step,
  // a cycle lasts 2.1.
  static constexpr int LightCount = 13;
  static constexpr float LightSpacing = 0.12f;
  static constexpr int LitRun = 5;
  static constexpr int CycleSteps = 21;
  static constexpr float StepTime = 0.1f;
  BoxType GetBoxType() const override { return BoxType::MoveBox; }
  std::vector<engine::Ref<engine::GameObject>> LightsOff;
  std::vector<engine::Ref<engine::GameObject>> LightsOn;
  bool Forward = false;

  void Clear() override;
  int GetSlotCount() const override { return 3; }
  int GetFixedGoodsCount() const override { return 0; }
  int GetLayerLimit() const override;
  bool SitsOnRowBase() const override { return false; }
  void SetParams(const std::vector<int>& list) override;
  void Tick() override { UpdateLights(); }
  void BuildView(engine::Transform* parent) override;
  void OnEmptied() override {}
  void UpdateLights();
  // The lit light range's end k of the step at time t (k - 4 .. k are lit).
  static int LitEnd(float time, bool forward);
};

class SingleBox : public GoodsBox {
 public:
  BoxType GetBoxType() const override { return BoxType::SingleBox; }
  engine::Ref<SingleBoxPro> ProgressView;

  void Clear() override;
  int GetSlotCount() const override { return 1; }
  int GetFixedGoodsCount() const override;
  int GetLayerLimit() const override { return 0; }
  int GetShownLayerCount() const override { return 1; }
  bool SitsOnRowBase() const override { return false; }
  // Ties the bar to the layers: whatever changes them has to end in this hook, or the bar keeps
  // its old state.
  void OnLayersChanged() override { RefreshProgress(); }
  void OnFilled() override;
  void BuildView(engine::Transform* parent) override;
  float GetSlotWidth() const override { return 1.f; }
  void RefreshProgress();

 protected:
  void BuildSingleView(engine::Transform* parent, PrefabName name, int rows);
};

// Shares slots, fixed goods and progress with SingleBox; only the type and the view differ.
class SingleBox2 : public SingleBox {
 public:
  BoxType GetBoxType() const override { return BoxType::SingleBox2; }
  void BuildView(engine::Transform* parent) override;
};
