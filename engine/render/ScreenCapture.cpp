/*
 * Forwards capture requests to the render system or a render texture, adding PNG saving and result
 * reporting for screenshots.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Logger.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenCapture::CaptureAtEndOfFrame(std::function<void(std::shared_ptr<Texture2D>)> callback) {
  RenderSystem::Get().CaptureScreenAtEndOfFrame(std::move(callback));
}

void ScreenCapture::CaptureScreenshot(std::filesystem::path path, std::function<void(bool)> done) {
  // The path and callback move into the lambda because it runs at the end of the frame, after this
  // call has returned. A null texture skips the save, and done still hears false.
  RenderSystem::Get().CaptureScreenAtEndOfFrame([path = std::move(path), done = std::move(done)](std::shared_ptr<Texture2D> tex) {
    bool ok = tex && tex->SavePNG(path);
    if (!tex) Logger::Write(LogLevel::Error, "[Render] no screen to capture for " + path.string());
    if (done) done(ok);
  });
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() { return RenderSystem::Get().ReadScreen(); }

std::shared_ptr<Texture2D> ScreenCapture::CaptureRenderTexture(RenderTexture& target) { return target.ReadToTexture(); }

}  // namespace engine
