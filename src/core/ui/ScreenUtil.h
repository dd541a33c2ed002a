#pragma once
// The app's view of the physical screen: frame rate and vertical sync at start, the cached screen size
// and safe rectangle, the bottom banner's height in interface units, the platform tests and the
// low-resolution mode of the debug panel.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

#include "engine/render/Geometry.h"

class ScreenUtil {
 public:
  static constexpr int DesignWidth = 1080;
  static constexpr int DesignHeight = 1920;
  static constexpr float DesignAspect = 1.7777778f;

  // What the screen and the engine report and accept; defaults talk to the current engine's window.
  struct Platform {
    std::function<glm::ivec2()> screenSize;
    std::function<engine::Rect()> safeArea;                    // the platform's safe area (pixels, origin bottom-left)
    std::function<void(int width, int height, bool fullScreen)> setResolution;
    std::function<void(int count)> setVSyncCount;
    std::function<void(int fps)> setTargetFrameRate;
    std::function<void(bool on)> setMultiTouch;
    std::function<bool()> disableShadowStored;                // PlayerDataKey DisableShadow
    std::function<glm::vec2()> viewRootHeights;               // heights of the view root's rect and middle canvas
  };
  static inline Platform platform{};

  static inline int ScreenWidth = 0, ScreenHeight = 0;
  static inline int initialWidth = 0, initialHeight = 0;
  static inline engine::Rect safeArea{};
  static inline int bannerHeightPx = 0;
  static inline int savedAntiAliasing = 0, savedShadows = 0;
  static inline bool lowResolution = false;

  // The quality settings that SetShadows switches (read by the renderer).
  static inline int antiAliasing = 2;
  static inline int shadows = 2;  // 0 off, 1 hard, 2 all
  // The values Init chose.
  static inline int vSyncCount = 0, targetFrameRate = 60;
  static inline bool multiTouchEnabled = true;

  static bool IsDesktop();
  static bool IsMobile();
  static void Init();
  static void RefreshSafeArea();
  static void RefreshScreen();
  static float TopInsetFactor();
  static float BottomInsetFactor();
  static void LoadBannerHeight(bool force);
  static int GetBannerHeight(bool middleUI);
  static void SetShadows(bool on);
  static void SetLowResolution(bool on);
  // The size low-resolution mode picks for a screen (pure).
  static glm::ivec2 LowResolutionSize(int width, int height);

  // Tests: back to the start state (platform hooks kept).
  static void ResetForTests();

 private:
  static glm::ivec2 QueryScreen();
};
