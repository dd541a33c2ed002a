#pragma once
// The app's view of the physical screen: frame rate and vertical sync at start, the cached screen size
// and safe rectangle, the bottom banner's height in interface units, the platform tests and the
// low-resolution mode of the debug panel.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

#include "engine/render/Geometry.h"
#include "src/core/GameContext.h"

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
  // The state below lives in the current GameContext; each accessor gives a reference to it.
  static Platform& platform() { return State().platform; }

  static int& ScreenWidth() { return State().ScreenWidth; }
  static int& ScreenHeight() { return State().ScreenHeight; }
  static int& initialWidth() { return State().initialWidth; }
  static int& initialHeight() { return State().initialHeight; }
  static engine::Rect& safeArea() { return State().safeArea; }
  static int& bannerHeightPx() { return State().bannerHeightPx; }
  static int& savedAntiAliasing() { return State().savedAntiAliasing; }
  static int& savedShadows() { return State().savedShadows; }
  static bool& lowResolution() { return State().lowResolution; }

  // The quality settings that SetShadows switches (read by the renderer).
  static int& antiAliasing() { return State().antiAliasing; }
  static int& shadows() { return State().shadows; }  // 0 off, 1 hard, 2 all
  // The values Init chose.
  static int& vSyncCount() { return State().vSyncCount; }
  static int& targetFrameRate() { return State().targetFrameRate; }
  static bool& multiTouchEnabled() { return State().multiTouchEnabled; }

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

 private:
  struct ScreenState {
    Platform platform{};
    int ScreenWidth = 0, ScreenHeight = 0;
    int initialWidth = 0, initialHeight = 0;
    engine::Rect safeArea{};
    int bannerHeightPx = 0;
    int savedAntiAliasing = 0, savedShadows = 0;
    bool lowResolution = false;
    int antiAliasing = 2;
    int shadows = 2;
    int vSyncCount = 0, targetFrameRate = 60;
    bool multiTouchEnabled = true;
  };
  static ScreenState& State() { return GameContext::Current().Get<ScreenState>(); }
  static glm::ivec2 QueryScreen();
};
