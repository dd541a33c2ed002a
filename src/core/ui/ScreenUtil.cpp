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

glm::ivec2 ScreenUtil::QueryScreen() {
  if (platform.screenSize) return platform.screenSize();
  if (engine::Engine* e = engine::Engine::CurrentOrNull())
    if (e->window()) return e->window()->size();
  return {DesignWidth, DesignHeight};
}

void ScreenUtil::Init() {
  glm::ivec2 s = QueryScreen();
  ScreenWidth = s.x;
  ScreenHeight = s.y;
  initialWidth = ScreenWidth;
  initialHeight = ScreenHeight;
  vSyncCount = IsDesktop() ? 1 : 0;
  if (platform.setVSyncCount) platform.setVSyncCount(vSyncCount);
  else if (engine::Engine* e = engine::Engine::CurrentOrNull(); e && e->window()) SDL_GL_SetSwapInterval(vSyncCount);
  targetFrameRate = 60;
  if (platform.setTargetFrameRate) platform.setTargetFrameRate(targetFrameRate);
  multiTouchEnabled = false;
  if (platform.setMultiTouch) platform.setMultiTouch(false);
  else if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->Service<engine::Input>().multiTouchEnabled = false;
  RefreshSafeArea();
  savedAntiAliasing = antiAliasing;
  savedShadows = shadows;
  bool disabled = platform.disableShadowStored ? platform.disableShadowStored() : false;
  if (!platform.disableShadowStored)
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) disabled = engine::StoreOf(*e).GetInt("DisableShadow", 0) != 0;
  SetShadows(!disabled);
}

void ScreenUtil::RefreshSafeArea() {
  bool multi = SDKInterface::GetMultiWindowStyle();
  Log::InfoFormat("IsMultiWIndow {0}", multi);
  if (multi || !platform.safeArea) safeArea = engine::Rect(0, 0, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight));
  else safeArea = platform.safeArea();
  safeArea.height -= SDKInterface::GetStatusBarHeight();
}

void ScreenUtil::RefreshScreen() {
  glm::ivec2 s = QueryScreen();
  ScreenWidth = s.x;
  ScreenHeight = s.y;
  RefreshSafeArea();
  Log::InfoFormat("ScreenSize {0}x{1} SafeArea {2}", ScreenWidth, ScreenHeight, RectText(safeArea));
}

float ScreenUtil::TopInsetFactor() {
  if (ScreenHeight <= 0) return 0.f;
  return 1.f - safeArea.yMax() / static_cast<float>(ScreenHeight);
}

float ScreenUtil::BottomInsetFactor() {
  if (ScreenHeight <= 0) return 0.f;
  return safeArea.yMin() / static_cast<float>(ScreenHeight);
}

void ScreenUtil::LoadBannerHeight(bool force) {
  if (bannerHeightPx >= 1 && !force) return;
  bannerHeightPx = NativeBridge::GetBannerHeight();
  Log::InfoFormat("LoadBannerHeight {0}", bannerHeightPx);
}

int ScreenUtil::GetBannerHeight(bool middleUI) {
  glm::vec2 heights = platform.viewRootHeights ? platform.viewRootHeights() : glm::vec2(DesignHeight, DesignHeight);
  // Before the view root has been laid out its height reads 0: use the design height instead of dividing by it.
  float rootH = heights.x > 0 ? heights.x : static_cast<float>(DesignHeight);
  float midH = heights.y > 0 ? heights.y : rootH;
  float p = static_cast<float>(bannerHeightPx);
  if (p <= 0) p = std::ceil(80.f / rootH * ScreenHeight);
  float r = 1.f;
  int deviceH = SDKInterface::GetScreenHeight();
  if (deviceH > 0) r = static_cast<float>(ScreenHeight) / deviceH;
  float H = middleUI ? midH : rootH;
  int result = ScreenHeight > 0 ? static_cast<int>(std::lround(H * std::ceil(r * p) / ScreenHeight)) : 0;
  Log::InfoFormat("BannerHeight {0} middleUI {1}", result, middleUI);
  return result;
}

void ScreenUtil::SetShadows(bool on) {
  if (on) {
    antiAliasing = savedAntiAliasing;
    shadows = savedShadows;
  } else {
    antiAliasing = 0;
    shadows = 0;
  }
  // The renderer follows: the directional light's shadow map and the screen's multisampling.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
    engine::RenderSystem& rs = e->Service<engine::RenderSystem>();
    rs.shadowsEnabled = shadows > 0;
    rs.SetAntialiasing(antiAliasing > 0);
  }
}

glm::ivec2 ScreenUtil::LowResolutionSize(int width, int height) {
  if (width <= 0 || height <= 0) return {width, height};
  double a = static_cast<double>(height) / width;
  // Compare in float, as the design aspect constant is given.
  if (static_cast<float>(a) >= DesignAspect) return {1080, static_cast<int>(std::ceil(static_cast<float>(a) * 1080.f - 1e-3f))};
  return {static_cast<int>(std::ceil(1920.f / static_cast<float>(a) - 1e-3f)), 1920};
}

void ScreenUtil::SetLowResolution(bool on) {
  if (lowResolution == on) return;
  lowResolution = on;
  glm::ivec2 size = on ? LowResolutionSize(ScreenWidth, ScreenHeight) : glm::ivec2(initialWidth, initialHeight);
  Log::InfoFormat("设置分辨率{0}x{1}", size.x, size.y);
  if (platform.setResolution) {
    platform.setResolution(size.x, size.y, true);
  } else if (engine::Engine* e = engine::Engine::CurrentOrNull(); e && e->window() && !e->window()->headless()) {
    SDL_SetWindowSize(e->window()->sdlWindow(), size.x, size.y);
    e->window()->RefreshSize();
  }
}

void ScreenUtil::ResetForTests() {
  ScreenWidth = ScreenHeight = initialWidth = initialHeight = 0;
  safeArea = {};
  bannerHeightPx = 0;
  savedAntiAliasing = savedShadows = 0;
  lowResolution = false;
  antiAliasing = 2;
  shadows = 2;
  vSyncCount = 0;
  targetFrameRate = 60;
  multiTouchEnabled = true;
}
