#pragma once
// The small left/right selectors of the team settings (status and minimum join level), used by the
// create form of the team page and the team edit view. A selector holds its value and writes its
// label; the view decides what the arrows do. The template (UI_COMMON_HORIZON_SELECTOR and its light
// variant) holds "left_btn", "right_btn", "value_tmpu" and "bg_img" under its root.
#include <array>
#include <cstdint>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/view/ChildBinder.h"

class IHorizonSelector {
 public:
  virtual ~IHorizonSelector() = default;
  virtual void Init(bool loop) = 0;
  virtual void Reset() = 0;
  virtual void Localize() = 0;
  virtual int32_t GetValue() const = 0;
  virtual void SetValue(int32_t value) = 0;
  virtual bool Next() = 0;
  virtual bool Prev() = 0;
  virtual engine::GameObject* GetRightButton() = 0;
  virtual engine::GameObject* GetLeftButton() = 0;
};

// The children every selector template has; each found on first use.
class HorizonSelectorBinder : public engine::Component {
 public:
  static constexpr const char* kLeft = "left_btn";
  static constexpr const char* kRight = "right_btn";
  static constexpr const char* kValue = "value_tmpu";
  static constexpr const char* kBg = "bg_img";

  void BindRoot() { binder_.SetRoot(gameObject()); }
  engine::GameObject* left_btn() { return binder_.Object(kLeft); }
  engine::GameObject* right_btn() { return binder_.Object(kRight); }
  engine::RichText* value_tmpu() { return binder_.Get<engine::RichText>(kValue); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>(kBg); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

// Public or private; the value is the backend's team status (1 public, 2 private).
class TeamStatusOptions : public HorizonSelectorBinder, public IHorizonSelector {
 public:
  static constexpr std::array<const char*, 2> TeamTypes = {"TeamStatusPublic", "TeamStatusPrivate"};

  void Init(bool loop) override;
  void Reset() override;
  void Localize() override { WriteLabel(); }
  int32_t GetValue() const override { return index_ + 1; }
  void SetValue(int32_t value) override;
  bool Next() override { return Step(+1); }
  bool Prev() override { return Step(-1); }
  engine::GameObject* GetRightButton() override { return right_btn(); }
  engine::GameObject* GetLeftButton() override { return left_btn(); }

  bool Step(int delta);
  int32_t index() const { return index_; }

 private:
  void WriteLabel();
  int32_t index_ = 0;
  bool loop_ = true;
};

// The minimum player level to join, in steps of 50 up to the player's own level rounded down.
class TeamMinLevelOptions : public HorizonSelectorBinder, public IHorizonSelector {
 public:
  static constexpr int32_t MoveStep = 50;
  // The player's CurLevel rounded down to a multiple of MoveStep (read on every call).
  static int32_t GetMaxLevel();
  // The level at which the next step unlocks (the "TeamMinLevelReachMax" hint).
  static int32_t GetNextStepLevel() { return GetMaxLevel() + MoveStep; }

  void Init(bool loop) override;
  void Reset() override;
  void Localize() override {}
  int32_t GetValue() const override { return value_; }
  // Unclamped: a value above the maximum is shown as it is until the next step.
  void SetValue(int32_t value) override;
  bool Next() override { return Step(+MoveStep); }
  bool Prev() override { return Step(-MoveStep); }
  engine::GameObject* GetRightButton() override { return right_btn(); }
  engine::GameObject* GetLeftButton() override { return left_btn(); }

  bool Step(int32_t delta);

 private:
  void WriteLabel();
  int32_t value_ = 0;
  bool loop_ = false;
};
