#pragma once
// A timed manager the activity ticker ticks about once per second.
class IActivity {
 public:
  virtual ~IActivity() = default;
  virtual void Tick() = 0;
};
