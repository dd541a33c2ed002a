#pragma once
// What the two endless treasure views share: the seller id of the purchases a view starts (new at
// each open), the countdown refreshed at most once a second, the banner given back on the close,
// and the claim's motion (its sequence and the input block while it plays), ended on the close.
#include <optional>

#include "engine/tween/Tween.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"

class UIEndlessTreasureViewBase : public UIViewBase {
 public:
  void OnClose() override;
  void OnTick() override;

  bool IsMoving() const { return sequence_ && sequence_->IsActive(); }
  int sellerId() const { return seller_; }

 protected:
  // `timeLeftPath`: the countdown's text in the view's template.
  explicit UIEndlessTreasureViewBase(const char* timeLeftPath) : timeLeftPath_(timeLeftPath) {}
  // A new seller id; the countdown is due at the next tick.
  void BeginOpen();
  // Stops the claim's motion (the close and the cleanup call it).
  virtual void EndMotion() = 0;

  int seller_ = 0;
  engine::SequencePtr sequence_;
  std::optional<ScopedInputBlock> block_;

 private:
  const char* timeLeftPath_;
  float lastTimeRefresh_ = -1000.f;
};
