#pragma once
// The developer tools' frame-rate counter, made at the first step of the boot. Stand-in until the
// tools are built: it makes nothing.
class FpsCounter {
 public:
  FpsCounter() = delete;
  static void Create() {}
};
