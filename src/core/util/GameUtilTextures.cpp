/*
 * Captures the screen through routines and builds new textures by joining or cropping existing
 * ones. Both capture entry points delegate to CaptureScreenAtEndOfFrame, which passes the texture
 * on through a callback, while the joining and cropping functions work at once and leave their
 * sources unchanged. New pixels are written first and Apply is called once at the end.
 */
#include "src/core/util/GameUtilTextures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "src/core/Log.h"
#include "src/core/Port.h"

namespace GameUtil {

engine::Routine CaptureScreenAtEndOfFrame(std::function<void(std::shared_ptr<engine::Texture2D>)> callback) {
  // The pixels are read only after this wait, once the frame has been drawn.
  co_yield engine::WaitEndOfFrame{};
  std::shared_ptr<engine::Texture2D> tex;
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  if (eng && eng->window()) {
    const int w = eng->window()->width(), h = eng->window()->height();
    if (w > 0 && h > 0) {
      tex = engine::Texture2D::Create(w, h);
      tex->ReadPixels(engine::Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
      tex->Apply();
    }
  }
  // Runs even when nothing was captured, so a waiting caller gets nullptr and must check for it.
  if (callback) callback(tex);
}

engine::Routine CaptureScreen(std::function<void(std::shared_ptr<engine::Texture2D>)> callback) {
  co_yield CaptureScreenAtEndOfFrame(std::move(callback));
}

engine::Routine SaveScreenshot(std::string path) {
  std::shared_ptr<engine::Texture2D> shot;
  // The lambda writes into a local of this routine, which stays alive in the suspended routine
  // while the capture runs.
  co_yield CaptureScreenAtEndOfFrame([&shot](std::shared_ptr<engine::Texture2D> t) { shot = std::move(t); });
  if (shot) {
    if (!shot->SavePNG(path)) Log::ErrorFormat("GameUtil.SaveScreenshot failed, path {0}", path);
    shot->Destroy();
  }
  Port<ScreenshotToast>::Get().Show("截图完成");
}

std::shared_ptr<engine::Texture2D> CombineTexturesHorizontally(const std::vector<std::shared_ptr<engine::Texture2D>>& textures) {
  // The first pass sizes the result, the second pastes: 30x10 and 20x40 give 50x40, with the
  // second texture starting at x = 30.
  int width = 0, height = 0;
  for (const auto& t : textures) {
    if (!t) continue;
    width += t->width();
    height = std::max(height, t->height());
  }
  if (width < 1 || height < 1) return nullptr;
  auto out = engine::Texture2D::Create(width, height);
  int x = 0;
  for (const auto& t : textures) {
    if (!t) continue;
    out->SetPixels32(x, 0, t->width(), t->height(), t->GetPixels32());
    x += t->width();
  }
  out->Apply();
  return out;
}

std::shared_ptr<engine::Texture2D> CropTexture(const std::shared_ptr<engine::Texture2D>& texture, const engine::Rect& f) {
  if (!texture) throw std::invalid_argument("no texture provide");
  const int w = texture->width(), h = texture->height();
  // Floor rounds downwards for negative fractions too: -0.01 of 50 pixels starts at -1, where a
  // plain cast would give 0. On a 200-pixel width, x = 0.25 and width = 0.5 select 100 pixels from
  // 50 on.
  const int x0 = static_cast<int>(std::floor(f.x * w));
  const int y0 = static_cast<int>(std::floor(f.y * h));
  const int cw = static_cast<int>(std::floor(f.width * w));
  const int ch = static_cast<int>(std::floor(f.height * h));
  // A negative size becomes 0 here, and the loops below then do not run.
  auto out = engine::Texture2D::Create(std::max(cw, 0), std::max(ch, 0));
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i) {
      const int sx = x0 + i, sy = y0 + j;
      out->SetPixel(i, j, (sx >= 0 && sy >= 0 && sx < w && sy < h) ? texture->GetPixel32(sx, sy) : engine::Color32(0, 0, 0, 0));
    }
  out->Apply();
  return out;
}

}  // namespace GameUtil
