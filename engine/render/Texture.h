#pragma once
// Textures: 2D textures with a CPU-side RGBA copy, and render textures (an offscreen colour target).
//
// Pixel rows are stored bottom row first (y = 0 is the bottom), the same as GL and as texture
// coordinates. PNG files are top row first; loading and encoding flip rows.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/GlObject.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filter_; }
  void SetFilterMode(FilterMode m);
  TextureWrapMode wrapMode() const { return wrap_; }
  void SetWrapMode(TextureWrapMode m);

  // False once destroyed (or when never given a size).
  virtual bool IsValid() const = 0;
  // GL name ready to sample from, uploading pending pixels first; 0 when unavailable.
  // Needs a current GL context.
  virtual uint32_t BindableName() = 0;
  // Changes whenever the pixels held on the CPU may have (writes, a new size, a read-back, Destroy);
  // stays 0 for textures whose pixels live only on the GPU.
  uint64_t contentVersion() const { return contentVersion_; }

 protected:
  Texture() = default;
  void ApplySampling(uint32_t glName) const;
  int width_ = 0, height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  bool samplingDirty_ = true;
  uint64_t contentVersion_ = 0;
};

class Texture2D : public Texture, public std::enable_shared_from_this<Texture2D> {
 public:
  // Largest side accepted; bigger requests give an empty (invalid) texture and a log line.
  static constexpr int kMaxSize = 16384;
  // A width x height RGBA texture, filled with `fill` (transparent black by default).
  Texture2D(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
  static std::shared_ptr<Texture2D> Create(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
  // Decodes PNG or JPG bytes; nullptr (and a log line) when they are not a readable image.
  static std::shared_ptr<Texture2D> LoadImage(std::span<const uint8_t> bytes, std::string name = {});
  // A PNG file is sized from its header and decoded on first use; other files decode now. nullptr
  // (and a log line) when the file cannot be read, or is not a PNG and does not decode.
  static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& path);

  bool IsValid() const override { return !destroyed_ && width_ > 0 && height_ > 0; }
  uint32_t BindableName() override;

  // Pixel access (out-of-range reads give transparent black; out-of-range writes are ignored).
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
  void SetPixel(int x, int y, Color32 c);
  const std::vector<Color32>& GetPixels32() const {
    EnsurePixels();
    return pixels_;
  }
  // Block of w x h pixels starting at (x, y), rows bottom first; parts outside read transparent.
  std::vector<Color32> GetPixels32(int x, int y, int w, int h) const;
  // Replaces every pixel; ignored (with a log line) when the count does not match.
  void SetPixels32(std::span<const Color32> pixels);
  // Writes a w x h block at (x, y), clipped to the texture.
  void SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels);
  // Changes the size, keeping nothing of the old content.
  void Reinitialize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
  // Uploads pending changes now when a context is current (otherwise at the next draw).
  void Apply();

  // Copies a rectangle of the bound read framebuffer (screen or render texture) into the CPU
  // copy at (destX, destY). Needs a current GL context.
  void ReadPixels(const Rect& source, int destX, int destY);

  // PNG encoding of the CPU copy; empty when the texture is not valid.
  std::vector<uint8_t> EncodeToPNG() const;
  // Writes the PNG encoding, replacing any file; false (and a log line) on failure.
  bool SavePNG(const std::filesystem::path& path) const;

  // Per row, bottom first, the columns [first, last) from the first to the last pixel whose alpha
  // is not zero (first >= last: a row with none). Kept until the pixels change; reading it decodes
  // pixels that were let go and lets them go again.
  struct AlphaSpan {
    int first = 0, last = 0;
  };
  const std::vector<AlphaSpan>& AlphaSpans() const;
  // Whether every pixel of the block [x0, x1) x [y0, y1), clamped to the texture, has one colour
  // (given in `out`); false for a block with no pixel in the texture. Reading it decodes pixels that
  // were let go and lets them go again.
  bool UniformBlock(int x0, int y0, int x1, int y1, Color32& out) const;

  // Bytes of decoded pixels held on the CPU (0 for a decoded image once uploaded).
  size_t cpuPixelBytes() const { return pixels_.capacity() * sizeof(Color32); }
  // Bytes of the encoded image kept to decode the pixels again (none for one loaded from a file).
  size_t cpuSourceBytes() const { return encoded_.capacity(); }

  // Frees the GPU texture and the pixels; the object stays, reading as not valid.
  void Destroy();

  // Residency. A picture that can be decoded again (loaded from a file or from image bytes, its
  // pixels never written) and is held by a shared pointer lets its GPU copy go once it has not been
  // drawn for a while (ReleaseIdle, run by the render system), and makes it again, the same
  // picture, on its next draw. `keepResident` keeps it (a picture whose first draw must not decode).
  bool keepResident = false;
  bool hasGpuCopy() const { return gpu_.valid(); }
  // Frees the GPU copy when the picture can be made again from its source; false otherwise.
  bool ReleaseGpuCopy();
  // The use clock: a count the render system moves on once a frame; a draw marks its texture with it.
  static void SetUseClock(uint64_t now);
  // Frees the GPU copies of the pictures above not drawn for more than `idleTicks` of the use clock;
  // the bytes freed.
  static size_t ReleaseIdle(uint64_t idleTicks);

  // Screen-sized copies. A picture needs no more texels on the GPU than the screen pixels it covers.
  // The screen's scale (its pixels per design unit, SetScreenScale) and the largest size a picture
  // has been drawn at (design units per texel, NoteDrawnSize, noted by the interface as it builds
  // its meshes) give the largest halving that still keeps a texel per screen pixel; a picture with
  // a source (above) is uploaded at 1/2^level of its size in each direction, box-filtered with its
  // alpha weighting the colours, at most kMaxUploadReduction levels. Its size, pixels and texture
  // coordinates stay those of the whole picture. A copy made at another level is made again, at
  // the new size, on its next draw. Pictures never noted (the 3D scene's), pictures without a
  // source (written pixels, glyph pages, read-backs) and those with `fullSizeUpload` go up whole.
  static constexpr int kMaxUploadReduction = 2;
  // Screen pixels per design unit; 0 uploads every picture whole.
  static void SetScreenScale(float pixelsPerDesignUnit);
  static float screenScale();
  // The level a picture drawn at one texel per design unit gets on this screen.
  static int uploadReduction();
  // The largest level whose copy still has a texel for every screen pixel when one texel of the
  // picture covers `screenPixelsPerTexel` pixels.
  static int ReductionForScale(float screenPixelsPerTexel);
  void NoteDrawnSize(float designUnitsPerTexel);
  // For a picture whose one user knows the largest size it draws it at now (the board's goods
  // atlas): replaces the notes before, so a smaller drawing lets the copy shrink again; 0 forgets
  // them (the picture goes up whole).
  void SetDrawnSize(float designUnitsPerTexel);
  float drawnUnitsPerTexel() const { return drawnUnitsPerTexel_; }
  bool fullSizeUpload = false;
  // The size of the GPU copy (0 x 0 without one).
  int uploadedWidth() const { return gpu_.valid() ? uploadedW_ : 0; }
  int uploadedHeight() const { return gpu_.valid() ? uploadedH_ : 0; }

 private:
  // A texture decoded from an image lets its decoded pixels go once they are uploaded; reading
  // them, or a new GL context, decodes them again: from the file it was loaded from, or from the
  // image's bytes, which a texture made from bytes keeps. A PNG file is not decoded until its
  // pixels are first needed. Writing pixels makes the texture its own source from then on.
  void EnsurePixels() const;
  // Reads the decoded pixels for a look that is no use of them (its spans, a block's colour): a
  // copy that had been let go goes again afterwards.
  template <class F>
  void LookAtPixels(F&& look) const {
    const bool wasReleased = pixelsReleased_;
    EnsurePixels();
    look();
    if (wasReleased) {
      std::vector<Color32>().swap(pixels_);
      pixelsReleased_ = true;
    }
  }
  void ForgetSource();
  void ReleasePixelsWhenKept();
  int TargetReduction() const;
  void UploadPixels();
  bool HasSource() const { return !encoded_.empty() || !sourceFile_.empty(); }
  mutable std::vector<Color32> pixels_;
  mutable bool pixelsReleased_ = false;
  std::vector<uint8_t> encoded_;
  std::filesystem::path sourceFile_;
  gl::Texture gpu_;
  bool pixelsDirty_ = true;
  bool destroyed_ = false;
  uint64_t lastUse_ = 0;
  bool tracked_ = false;
  int uploadedLevel_ = 0, uploadedW_ = 0, uploadedH_ = 0;
  float drawnUnitsPerTexel_ = 0.f;  // 0: never noted
  mutable std::vector<AlphaSpan> alphaSpans_;
  mutable uint64_t spansVersion_ = UINT64_MAX;
};

// An offscreen colour target with a depth buffer that cameras can render into.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 24);
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);

  bool IsValid() const override { return width_ > 0 && height_ > 0; }
  uint32_t BindableName() override;
  int depth() const { return depthBits_; }

  // Makes the GL objects when missing; false when no context is current or the target is incomplete.
  bool Create();
  // GL framebuffer name (after Create), 0 when unavailable.
  uint32_t framebuffer() const { return fbo_.get(); }
  // Copies the current content into a new texture; nullptr without GL.
  std::shared_ptr<Texture2D> ReadToTexture();
  // Frees the GPU objects; a later Create makes them again.
  void Release();

 private:
  int depthBits_;
  gl::Texture color_;
  gl::Framebuffer fbo_;
  gl::Renderbuffer depthRb_;
};

// A width x height RGBA buffer resampled to outWidth x outHeight by area (each output texel the
// average of the source area it covers, colours weighted by alpha so transparent texels do not
// darken edges); empty when a size is not positive or the buffer does not match.
std::vector<Color32> BoxResample(int width, int height, std::span<const Color32> pixels, int outWidth, int outHeight);

// PNG encoding of a bottom-row-first RGBA buffer; empty on failure.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels);

}  // namespace engine
