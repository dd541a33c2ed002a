#pragma once
// GameUtil: screen capture, screenshots, joining and cropping textures.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "src/core/Port.h"

// How the screenshot's toast is shown (the view layer installs UIViewRoot::ShowToast here; the inert
// default shows nothing).
class ScreenshotToast {
 public:
  virtual ~ScreenshotToast() = default;
  virtual void Show(const std::string& text) {}
};

namespace GameUtil {

// Waits for the end of the current frame, captures the screen into a new texture (scale 1) and hands
// it to the callback (which owns it; nullptr when there is no window to read).
engine::Routine CaptureScreenAtEndOfFrame(std::function<void(std::shared_ptr<engine::Texture2D>)> callback);
// Runs CaptureScreenAtEndOfFrame and ends with it.
engine::Routine CaptureScreen(std::function<void(std::shared_ptr<engine::Texture2D>)> callback);
// Captures the screen, writes its PNG to the path (replacing a file there), frees the texture and
// shows the toast "截图完成" through the ScreenshotToast port.
engine::Routine SaveScreenshot(std::string path);

// Textures side by side in sequence order, bottom-aligned; none entries skipped. nullptr when the
// joined size is empty.
std::shared_ptr<engine::Texture2D> CombineTexturesHorizontally(const std::vector<std::shared_ptr<engine::Texture2D>>& textures);
// The part of the texture at (x, y, width, height) given in fractions of its size; pixels beyond the
// source read fully transparent. Throws std::invalid_argument("no texture provide") for no texture.
std::shared_ptr<engine::Texture2D> CropTexture(const std::shared_ptr<engine::Texture2D>& texture, const engine::Rect& fractions);

}  // namespace GameUtil
