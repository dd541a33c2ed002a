/*
 * Keeps the screen's size, safe area, banner height and quality settings in one ScreenState per
 * GameContext. Init fills it, and RefreshScreen reads the size and safe area again later. Most
 * platform access prefers a function set in Platform and otherwise falls back to the current
 * engine, if there is one. The inset factors and the banner height are computed from the cached
 * values, so they are only as fresh as the last refresh.
 */
#include "src/core/ui/ScreenUtil.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "src/core/Log.h"
#include "platform/NativeBridge.h"
#include "platform/SDKInterface.h"
#include "engine/storage/EngineStore.h"

namespace {
std::string RectText(const engine::Rect& r) {
  return engine::FormatComposite("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", engine::Args{r.x, r.y, r.width, r.height});
}
}  // namespace

// This build runs on Linux desktops (and the authoring tools): desktop, never mobile.
bool ScreenUtil::IsDesktop() { return true; }
bool ScreenUtil::IsMobile() { return false; }

// Without a hook, an engine or a window the design size is reported, so the cached size is not
// left at 0 in tools.
glm::ivec2 ScreenUtil::QueryScreen() {
  ScreenState& st = State();
  if (st.platform.screenSize) return st.platform.screenSize();
  if (engine::Engine* e = engine::Engine::CurrentOrNull())
    if (e->window()) return e->window()->size();
  return {DesignWidth, DesignHeight};
}

// The order matters: the screen size must be cached before RefreshSafeArea, which may use it as
// the whole area, and the quality values must be saved before SetShadows.
void ScreenUtil::Init() {
  ScreenState& st = State();
  glm::ivec2 screen = QueryScreen();
  st.ScreenWidth = screen.x;
  st.ScreenHeight = screen.y;
  // SetLowResolution(false) returns to this size.
  st.initialWidth = st.ScreenWidth;
  st.initialHeight = st.ScreenHeight;
  st.vSyncCount = IsDesktop() ? 1 : 0;
  if (st.platform.setVSyncCount) st.platform.setVSyncCount(st.vSyncCount);
  else if (engine::Engine* e = engine::Engine::CurrentOrNull(); e && e->window()) SDL_GL_SetSwapInterval(st.vSyncCount);
  st.targetFrameRate = 60;
  if (st.platform.setTargetFrameRate) st.platform.setTargetFrameRate(st.targetFrameRate);
  st.multiTouchEnabled = false;
  if (st.platform.setMultiTouch) st.platform.setMultiTouch(false);
  else if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->Service<engine::Input>().multiTouchEnabled = false;
  RefreshSafeArea();
  // SetShadows(true) restores from these copies, so calling it before Init would set both values
  // to their initial 0.
  st.savedAntiAliasing = st.antiAliasing;
  st.savedShadows = st.shadows;
  // A hook decides alone. Otherwise the stored "DisableShadow" value does, where a missing entry
  // reads as 0 and leaves shadows on.
  bool disabled = st.platform.disableShadowStored ? st.platform.disableShadowStored() : false;
  if (!st.platform.disableShadowStored)
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) disabled = engine::StoreOf(*e).GetInt("DisableShadow", 0) != 0;
  SetShadows(!disabled);
}

void ScreenUtil::RefreshSafeArea() {
  ScreenState& st = State();
  bool multi = SDKInterface::GetMultiWindowStyle();
  Log::InfoFormat("IsMultiWIndow {0}", multi);
  // In multi-window mode the platform's safe area is ignored and the whole cached screen is used.
  if (multi || !st.platform.safeArea)
    st.safeArea = engine::Rect(0, 0, static_cast<float>(st.ScreenWidth), static_cast<float>(st.ScreenHeight));
  else st.safeArea = st.platform.safeArea();
  // The origin is at the bottom, so a smaller height lowers the top edge and leaves the bottom
  // inset unchanged.
  st.safeArea.height -= SDKInterface::GetStatusBarHeight();
}

void ScreenUtil::RefreshScreen() {
  ScreenState& st = State();
  glm::ivec2 screen = QueryScreen();
  st.ScreenWidth = screen.x;
  st.ScreenHeight = screen.y;
  RefreshSafeArea();
  Log::InfoFormat("ScreenSize {0}x{1} SafeArea {2}", st.ScreenWidth, st.ScreenHeight, RectText(st.safeArea));
}

// Share of the screen height above the safe area. On a screen 2400 high with a safe area from 60
// to 2280 this gives 1 - 2280 / 2400 = 0.05, and BottomInsetFactor gives 60 / 2400 = 0.025.
float ScreenUtil::TopInsetFactor() {
  ScreenState& st = State();
  if (st.ScreenHeight <= 0) return 0.f;
  return 1.f - st.safeArea.yMax() / static_cast<float>(st.ScreenHeight);
}

float ScreenUtil::BottomInsetFactor() {
  ScreenState& st = State();
  if (st.ScreenHeight <= 0) return 0.f;
  return st.safeArea.yMin() / static_cast<float>(st.ScreenHeight);
}

void ScreenUtil::LoadBannerHeight(bool force) {
  ScreenState& st = State();
  // A height of at least 1 is kept unless forced; 0 or less is asked for again on the next call.
  if (st.bannerHeightPx >= 1 && !force) return;
  st.bannerHeightPx = NativeBridge::GetBannerHeight();
  Log::InfoFormat("LoadBannerHeight {0}", st.bannerHeightPx);
}

// Converts the banner from device units to screen pixels and then to interface units. With a
// banner of 50, a device height of 1200, a screen height of 2400 and a root height of 1920, r is
// 2, the banner takes 100 pixels and the result is 1920 * 100 / 2400 = 80.
int ScreenUtil::GetBannerHeight(bool middleUI) {
  ScreenState& st = State();
  glm::vec2 heights = st.platform.viewRootHeights ? st.platform.viewRootHeights() : glm::vec2(DesignHeight, DesignHeight);
  // Before the view root has been laid out its height reads 0: use the design height instead of dividing by it.
  float rootH = heights.x > 0 ? heights.x : static_cast<float>(DesignHeight);
  float midH = heights.y > 0 ? heights.y : rootH;
  float p = static_cast<float>(st.bannerHeightPx);
  // With no banner height loaded, 80 interface units are assumed and turned into pixels.
  if (p <= 0) p = std::ceil(80.f / rootH * st.ScreenHeight);
  float r = 1.f;
  int deviceH = SDKInterface::GetScreenHeight();
  // An unknown device height leaves the ratio at 1.
  if (deviceH > 0) r = static_cast<float>(st.ScreenHeight) / deviceH;
  float H = middleUI ? midH : rootH;
  int result = st.ScreenHeight > 0 ? static_cast<int>(std::lround(H * std::ceil(r * p) / st.ScreenHeight)) : 0;
  Log::InfoFormat("BannerHeight {0} middleUI {1}", result, middleUI);
  return result;
}

// Turning off clears only the live values; the saved pair stays, so turning on again can restore
// it.
void ScreenUtil::SetShadows(bool on) {
  ScreenState& st = State();
  if (on) {
    st.antiAliasing = st.savedAntiAliasing;
    st.shadows = st.savedShadows;
  } else {
    st.antiAliasing = 0;
    st.shadows = 0;
  }
  // The renderer follows: the directional light's shadow map and the screen's multisampling.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
    engine::RenderSystem& rs = e->Service<engine::RenderSystem>();
    rs.shadowsEnabled = st.shadows > 0;
    rs.SetAntialiasing(st.antiAliasing > 0);
  }
}

// Fixes one side at the design size and scales the other by the screen's aspect. A 1440x3200
// screen is taller than the design and gives 1080x2400; 1536x2048 is wider and gives 1440x1920.
// Sizes that are not positive come back unchanged, which avoids dividing by 0.
glm::ivec2 ScreenUtil::LowResolutionSize(int width, int height) {
  if (width <= 0 || height <= 0) return {width, height};
  double a = static_cast<double>(height) / width;
  // Compare in float, as the design aspect constant is given.
  if (static_cast<float>(a) >= DesignAspect) return {1080, static_cast<int>(std::ceil(static_cast<float>(a) * 1080.f - 1e-3f))};
  // Taking off 1e-3 before rounding up keeps float error from turning an exact 1440 into 1441.
  return {static_cast<int>(std::ceil(1920.f / static_cast<float>(a) - 1e-3f)), 1920};
}

void ScreenUtil::SetLowResolution(bool on) {
  ScreenState& st = State();
  if (st.lowResolution == on) return;
  st.lowResolution = on;
  // The low size comes from the cached screen size, which this method does not update;
  // RefreshScreen reads the new one.
  glm::ivec2 size = on ? LowResolutionSize(st.ScreenWidth, st.ScreenHeight) : glm::ivec2(st.initialWidth, st.initialHeight);
  Log::InfoFormat("设置分辨率{0}x{1}", size.x, size.y);
  if (st.platform.setResolution) {
    st.platform.setResolution(size.x, size.y, true);
  } else if (engine::Engine* e = engine::Engine::CurrentOrNull(); e && e->window() && !e->window()->headless()) {
    SDL_SetWindowSize(e->window()->sdlWindow(), size.x, size.y);
    e->window()->RefreshSize();
  }
}
