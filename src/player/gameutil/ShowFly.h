#pragma once
// The fly-items effect's request and its handle. A view of any subsystem fills a ShowFlyParam and
// calls GameUtil::ShowFly; the open fly view (ViewIds::ShowFly) flies `count` copies of the item's
// icon from `startPos` to `endPos` and returns a FlyHandle that counts the icons still in flight.
//
//   ShowFlyParam p;
//   p.itemId = ItemId::Prop1; p.count = 3; p.flyType = ShowFlyParam::FlyType::ScaleAndMove;
//   p.interval = 0.2f; p.duration = 0.5f; p.startPos = {x0, y0, 0}; p.endPos = {x1, y1};
//   FlyHandle h = GameUtil::ShowFly(p);
//   while (h.RemainCount() > 0) co_yield engine::NextFrame{};
//
// Handles are generation-checked: a flight's handle reads 0 once its flight has ended, even after
// the handle's slot was taken by a later flight.
#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "src/player/items/ItemId.h"

struct ShowFlyParam {
  enum class FlyType { Bezier = 0, ScaleAndMove = 1 };

  ItemId itemId = ItemId::None;
  int count = 0;
  FlyType flyType = FlyType::Bezier;
  float delay = 0.f;     // start of the first icon within the flight, seconds
  float interval = 0.f;  // added to the start for each further icon
  float duration = 0.f;  // flight time of one icon
  glm::vec2 randomRange{0.f};  // half-extent of the start point's random offset (ScaleAndMove)
  bool reserved = false;
  glm::vec3 startPos{0.f};  // screen point (z ignored)
  glm::vec3 startScale{1.f};
  glm::vec2 endPos{0.f};  // screen point
  glm::vec3 endScale{1.f};
  std::function<void()> onArrive;    // once per icon, when it arrives
  std::function<void()> onComplete;  // once, when the whole flight has finished
};

// A weak, copyable handle of one flight: slot and generation in a table of flight records.
class FlyHandle {
 public:
  FlyHandle() = default;

  // Icons of the flight not yet arrived; 0 for an empty handle and once the flight has ended.
  int RemainCount() const;
  // True while the handle's flight runs.
  bool IsAlive() const;
  explicit operator bool() const { return IsAlive(); }

  // ---- used by the fly view ----
  // A record for a new flight (RemainCount 0), reusing a released slot with a new generation.
  static FlyHandle Acquire();
  void SetRemainCount(int count) const;
  // Ends the flight's record: RemainCount reads 0 for every copy of this handle from now on.
  void Release() const;
  // Records in use (tests).
  static int LiveCount();

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

 private:
  FlyHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0: empty
};
