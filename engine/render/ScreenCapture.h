#pragma once
// Screen and render-texture capture.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class ScreenCapture {
 public:
  // The screen as a new texture at the end of this frame, after everything was drawn (the callback
  // owns it; nullptr without graphics).
  static void CaptureAtEndOfFrame(std::function<void(std::shared_ptr<Texture2D>)> callback);
  // Writes a PNG of the screen at the end of this frame (replacing the file). The callback, when
  // given, learns whether the file was written.
  static void CaptureScreenshot(std::filesystem::path path, std::function<void(bool)> done = {});
  // The screen right now. Correct once the frame's drawing is done (EndOfFrame phase, or a routine
  // resumed after WaitEndOfFrame); nullptr without graphics.
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
  // The current content of a render texture; nullptr without graphics.
  static std::shared_ptr<Texture2D> CaptureRenderTexture(RenderTexture& target);
};

}  // namespace engine
