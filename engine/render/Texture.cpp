/*
 * Holds pictures as CPU pixels, bottom row first, and brings them to GL on demand. A Texture2D
 * moves between states: its pixels may be decoded, or released because the encoded bytes or the
 * file can bring them back, and its GPU copy may be missing, stale or current. Readers call
 * EnsurePixels before touching pixels, edits call ForgetSource and raise the content version, and
 * BindableName makes or refreshes the GPU copy. That copy may be smaller than the picture,
 * depending on the screen scale and drawn size. RenderTexture instead owns a framebuffer made on
 * first use and can be read back into a Texture2D.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "engine/core/FrameTimers.h"
#include "engine/core/Logger.h"

namespace engine {

namespace {

void LogError(const std::string& msg) { Logger::Write(LogLevel::Error, "[Render] " + msg); }

// An SDL_RWops that appends to a byte vector.
struct VectorWriter {
  std::vector<uint8_t>* out;
  size_t pos = 0;
};

// Writes at the current position and grows the vector only when the end is passed, so bytes can be
// overwritten after a seek back. A gap left by seeking past the end is filled with zeros by
// resize.
size_t WriteFn(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
  auto* w = static_cast<VectorWriter*>(ctx->hidden.unknown.data1);
  size_t n = size * num;
  if (w->pos + n > w->out->size()) w->out->resize(w->pos + n);
  std::memcpy(w->out->data() + w->pos, ptr, n);
  w->pos += n;
  return num;
}
size_t ReadFn(SDL_RWops*, void*, size_t, size_t) { return 0; }
Sint64 SizeFn(SDL_RWops* ctx) {
  return static_cast<Sint64>(static_cast<VectorWriter*>(ctx->hidden.unknown.data1)->out->size());
}
// A position before the start is refused and leaves the old one; one past the end is accepted, and
// the vector grows at the next write.
Sint64 SeekFn(SDL_RWops* ctx, Sint64 offset, int whence) {
  auto* w = static_cast<VectorWriter*>(ctx->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(w->pos) : Sint64(w->out->size());
  Sint64 p = base + offset;
  if (p < 0) return -1;
  w->pos = size_t(p);
  return p;
}
// Frees only the SDL_RWops; the VectorWriter is a local of EncodePng and the bytes belong to its
// caller.
int CloseFn(SDL_RWops* ctx) {
  SDL_FreeRW(ctx);
  return 0;
}

}  // namespace

std::vector<Color32> BoxResample(int width, int height, std::span<const Color32> pixels, int outWidth, int outHeight) {
  std::vector<Color32> out;
  if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 || pixels.size() != size_t(width) * size_t(height))
    return out;
  // The source pixels under each output column and their share of it (by covered length).
  struct Tap {
    int source;
    float weight;
  };
  // Lists, for one axis, the source pixels under each output pixel. From 3 to 2 the step is 1.5:
  // output 0 takes source 0 with weight 1/1.5 and source 1 with 0.5/1.5, output 1 takes the other
  // half of source 1 and all of source 2. The taps of output i are list[first[i]] up to
  // list[first[i + 1]], hence the extra entry at the end.
  auto taps = [](int in, int outN, std::vector<size_t>& first, std::vector<Tap>& list) {
    const double step = double(in) / double(outN);
    first.assign(size_t(outN) + 1, 0);
    for (int i = 0; i < outN; ++i) {
      first[size_t(i)] = list.size();
      const double a = i * step, b = std::min(double(in), (i + 1) * step);
      for (int s = int(a); s < in && double(s) < b; ++s) {
        const double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
        // Drops slivers that exist only through rounding of the step.
        if (cover > 1e-9) list.push_back({s, float(cover / step)});
      }
    }
    first[size_t(outN)] = list.size();
  };
  std::vector<size_t> colFirst, rowFirst;
  std::vector<Tap> cols, rows;
  taps(width, outWidth, colFirst, cols);
  taps(height, outHeight, rowFirst, rows);
  out.resize(size_t(outWidth) * size_t(outHeight));
  // Per output texel: alpha-weighted colour, alpha, and the plain colour (for texels with no alpha).
  std::vector<float> acc(size_t(outWidth) * 7);
  for (int oy = 0; oy < outHeight; ++oy) {
    std::fill(acc.begin(), acc.end(), 0.f);
    for (size_t r = rowFirst[size_t(oy)]; r < rowFirst[size_t(oy) + 1]; ++r) {
      const Color32* src = pixels.data() + size_t(rows[r].source) * size_t(width);
      for (int ox = 0; ox < outWidth; ++ox) {
        float* a = &acc[size_t(ox) * 7];
        for (size_t c = colFirst[size_t(ox)]; c < colFirst[size_t(ox) + 1]; ++c) {
          const Color32 p = src[cols[c].source];
          // Weighting colour by alpha keeps the hidden colour of transparent texels from bleeding
          // into edges.
          const float w = rows[r].weight * cols[c].weight, wa = w * float(p.a);
          a[0] += wa * float(p.r);
          a[1] += wa * float(p.g);
          a[2] += wa * float(p.b);
          a[3] += wa;
          a[4] += w * float(p.r);
          a[5] += w * float(p.g);
          a[6] += w * float(p.b);
        }
      }
    }
    for (int ox = 0; ox < outWidth; ++ox) {
      const float* a = &acc[size_t(ox) * 7];
      // Adding a half before the cut to a byte rounds to nearest.
      auto byte = [](float v) { return uint8_t(std::clamp(v + 0.5f, 0.f, 255.f)); };
      Color32& o = out[size_t(oy) * size_t(outWidth) + size_t(ox)];
      // Dividing by the summed alpha undoes the weighting. An opaque red and a transparent green
      // texel, half each, sum to alpha 127.5 and give pure red with alpha 128.
      if (a[3] > 0.f)
        o = Color32(byte(a[0] / a[3]), byte(a[1] / a[3]), byte(a[2] / a[3]), byte(a[3]));
      else
        o = Color32(byte(a[4]), byte(a[5]), byte(a[6]), 0);
    }
  }
  return out;
}

// Returns an empty vector on failure, including a pixel count that does not match the size.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return out;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    LogError(std::string("cannot make a surface: ") + SDL_GetError());
    return out;
  }
  for (int y = 0; y < height; ++y) {
    // PNG rows run from the top and ours from the bottom, so row 0 goes last. The pitch is used
    // because a surface row may be longer than its pixels.
    auto* row = static_cast<uint8_t*>(s->pixels) + size_t(s->pitch) * size_t(height - 1 - y);
    std::memcpy(row, pixels.data() + size_t(y) * size_t(width), size_t(width) * 4);
  }
  VectorWriter w{&out};
  SDL_RWops* rw = SDL_AllocRW();
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &w;
    rw->write = WriteFn;
    rw->read = ReadFn;
    rw->size = SizeFn;
    rw->seek = SeekFn;
    rw->close = CloseFn;
    // The final 1 makes SDL_image close the stream, which runs CloseFn, so it must not be freed
    // here again.
    if (IMG_SavePNG_RW(s, rw, 1) != 0) {
      LogError(std::string("PNG encoding failed: ") + SDL_GetError());
      // Drops whatever was written before the failure, so callers can take empty as failed.
      out.clear();
    }
  }
  SDL_FreeSurface(s);
  return out;
}

// ---- Texture ----

void Texture::SetFilterMode(FilterMode m) {
  // The setters only mark the change; GL is touched at the next BindableName, so they work without
  // a context.
  if (m != filter_) samplingDirty_ = true;
  filter_ = m;
}
void Texture::SetWrapMode(TextureWrapMode m) {
  if (m != wrap_) samplingDirty_ = true;
  wrap_ = m;
}
// Leaves the texture bound to the active unit.
void Texture::ApplySampling(uint32_t glName) const {
  glBindTexture(GL_TEXTURE_2D, glName);
  GLint f = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint w = wrap_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, Color32 fill) { Reinitialize(width, height, fill); }

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color32 fill) {
  return std::make_shared<Texture2D>(width, height, fill);
}

void Texture2D::Reinitialize(int width, int height, Color32 fill) {
  if (width > kMaxSize || height > kMaxSize) {
    LogError("texture size " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
    // One side over the limit empties the whole picture.
    width = height = 0;
  }
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(size_t(width_) * size_t(height_), fill);
  pixelsReleased_ = false;
  // The old source must go, or a later reload would bring back the former picture.
  encoded_.clear();
  sourceFile_.clear();
  pixelsDirty_ = true;
  ++contentVersion_;
  destroyed_ = false;
}

namespace {
// RGBA rows bottom first; false (and a log line) when the bytes are not a readable image.
bool DecodeImage(std::span<const uint8_t> bytes, const std::string& name, int& width, int& height, std::vector<Color32>& out) {
  if (bytes.empty()) {
    LogError("empty image data" + (name.empty() ? std::string() : " for " + name));
    return false;
  }
  // Reads the caller's bytes in place, so they must stay alive until the decode ends.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 hands the stream to SDL_image, which closes it whether or not decoding succeeds.
  SDL_Surface* raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!raw) {
    LogError("cannot decode image " + name + ": " + SDL_GetError());
    return false;
  }
  // This format lies in memory as R, G, B, A bytes, which is what the row copies into Color32
  // below rely on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    LogError("cannot convert image " + name + ": " + SDL_GetError());
    return false;
  }
  if (s->w > Texture2D::kMaxSize || s->h > Texture2D::kMaxSize) {
    LogError("image " + name + " is too large: " + std::to_string(s->w) + "x" + std::to_string(s->h));
    SDL_FreeSurface(s);
    return false;
  }
  // The outputs are set only after every check, so a failed decode leaves the caller's size
  // untouched; EnsurePixels relies on this.
  width = s->w;
  height = s->h;
  out.resize(size_t(s->w) * size_t(s->h));
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(s->pitch) * size_t(s->h - 1 - y);
    std::memcpy(out.data() + size_t(y) * size_t(s->w), row, size_t(s->w) * 4);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string name) {
  int w = 0, h = 0;
  std::vector<Color32> pixels;
  if (!DecodeImage(bytes, name, w, h, pixels)) return nullptr;
  // The 1x1 placeholder is already marked dirty, so the picture moved in below is uploaded at the
  // first bind.
  auto tex = Create(1, 1);
  tex->width_ = w;
  tex->height_ = h;
  tex->pixels_ = std::move(pixels);
  tex->name = std::move(name);
  // The decoded pixels go once uploaded; the file's bytes (a fraction of their size) bring them
  // back when read again or when a new GL context needs the texture.
  tex->encoded_.assign(bytes.begin(), bytes.end());
  return tex;
}

namespace {
// The whole file in one read of its size (not a character at a time); nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;  // a folder has no size to read
  // Opened at the end so that tellg gives the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0, std::ios::beg);
  // An empty file skips the read and comes back as an empty vector, distinct from the nullopt of
  // an unreadable one.
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
    return std::nullopt;
  return bytes;
}
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  return ReadFileBytes(path).value_or(std::vector<uint8_t>());
}
}  // namespace

// Brings released pixels back, from the bytes in memory when there are any and otherwise from the
// file. It restores the same content, so the version stays as it is and cached spans remain valid.
void Texture2D::EnsurePixels() const {
  if (!pixelsReleased_) return;
  int w = 0, h = 0;
  std::vector<Color32> pixels;
  const std::vector<uint8_t> fromFile = encoded_.empty() ? ReadBytes(sourceFile_) : std::vector<uint8_t>();
  if (DecodeImage(encoded_.empty() ? fromFile : encoded_, name, w, h, pixels) && w == width_ && h == height_) {
    pixels_ = std::move(pixels);
  } else {
    // A w of 0 means the decode itself failed and has logged already; this message is for a file
    // whose size changed since it was loaded.
    if (w != 0 && (w != width_ || h != height_))
      LogError("image " + name + " is " + std::to_string(w) + "x" + std::to_string(h) + " now, not " + std::to_string(width_) +
               "x" + std::to_string(height_) + ": it reads as transparent");
    pixels_.assign(size_t(width_) * size_t(height_), Color32(0, 0, 0, 0));
  }
  pixelsReleased_ = false;
}

const std::vector<Texture2D::AlphaSpan>& Texture2D::AlphaSpans() const {
  if (spansVersion_ == contentVersion_) return alphaSpans_;
  LookAtPixels([&] {
    alphaSpans_.assign(size_t(height_), AlphaSpan{});
    for (int y = 0; y < height_ && !pixels_.empty(); ++y) {
      const Color32* row = pixels_.data() + size_t(y) * size_t(width_);
      // The span is half open: alphas 0, 0, 9, 5, 0 give {2, 4}. A fully transparent row gives
      // first == last == width, which is empty.
      int first = 0, last = width_;
      while (first < width_ && row[first].a == 0) ++first;
      while (last > first && row[last - 1].a == 0) --last;
      alphaSpans_[size_t(y)] = {first, last};
    }
  });
  spansVersion_ = contentVersion_;
  return alphaSpans_;
}

bool Texture2D::UniformBlock(int x0, int y0, int x1, int y1, Color32& out) const {
  // Clips the block to the texture; one wholly outside becomes empty and is answered with false.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x0 >= x1 || y0 >= y1 || !IsValid()) return false;
  bool same = false;
  LookAtPixels([&] {
    same = pixels_.size() == size_t(width_) * size_t(height_);
    if (!same) return;
    // The corner texel is what the others are compared with, and `out` receives it even when the
    // answer is false.
    out = pixels_[size_t(y0) * size_t(width_) + size_t(x0)];
    for (int y = y0; y < y1 && same; ++y) {
      const Color32* row = pixels_.data() + size_t(y) * size_t(width_);
      for (int x = x0; x < x1 && same; ++x) same = row[x] == out;
    }
  });
  return same;
}

// Call before changing pixels. The decode has to come first, since clearing the source would lose
// released pixels; afterwards pixels_ is the only copy, and no reload can undo the edit.
void Texture2D::ForgetSource() {
  EnsurePixels();
  encoded_.clear();
  encoded_.shrink_to_fit();
  sourceFile_.clear();
}

namespace {
// The size a PNG file's header gives; false when the bytes do not start like a PNG of a size we take.
bool PngHeaderSize(const uint8_t* b, size_t n, int& width, int& height) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The header begins with the 8-byte signature, a 4-byte chunk length and "IHDR", followed by
  // width at byte 16 and height at byte 20: 24 bytes in all.
  if (n < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto u32 = [&](size_t o) {
    // PNG numbers are big-endian: bytes 0, 0, 1, 0 read as 256.
    return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | uint32_t(b[o + 3]);
  };
  const uint32_t w = u32(16), h = u32(20);
  // Compared unsigned, so a huge value is turned down before the cast to int could make it
  // negative.
  if (w == 0 || h == 0 || w > uint32_t(Texture2D::kMaxSize) || h > uint32_t(Texture2D::kMaxSize)) return false;
  width = int(w);
  height = int(h);
  return true;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogError("cannot open image " + path.string());
    return nullptr;
  }
  // A PNG is only sized here: its pixels are decoded when first drawn or read, so art that is
  // looked up but never shown costs no decoded copy. A file that fails to decode then reads as
  // transparent, with a log line.
  uint8_t header[24];
  in.read(reinterpret_cast<char*>(header), sizeof header);
  int w = 0, h = 0;
  // A file shorter than the header fails this test by its byte count and falls through to the full
  // decode, as other formats do.
  if (PngHeaderSize(header, size_t(in.gcount()), w, h)) {
    auto tex = Create(1, 1);
    tex->width_ = w;
    tex->height_ = h;
    std::vector<Color32>().swap(tex->pixels_);
    // Marks the empty pixel vector as released rather than blank, so the first EnsurePixels
    // decodes the file.
    tex->pixelsReleased_ = true;
    tex->sourceFile_ = path;
    tex->name = path.stem().string();
    return tex;
  }
  in.close();
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes) {
    LogError("cannot open image " + path.string());
    return nullptr;
  }
  auto tex = LoadImage(*bytes, path.stem().string());
  if (tex) {
    // The file is the source from now on: its bytes need not stay in memory too.
    tex->encoded_.clear();
    tex->encoded_.shrink_to_fit();
    // The decoded pixels stay until the first upload; after that they come from this path.
    tex->sourceFile_ = path;
  }
  return tex;
}

// Outside the picture, or after Destroy, the answer is transparent black.
Color32 Texture2D::GetPixel32(int x, int y) const {
  EnsurePixels();
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Color32(0, 0, 0, 0);
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  // Has to run before the empty() test below, because released pixels leave the vector empty.
  ForgetSource();
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
  pixelsDirty_ = true;
  ++contentVersion_;
}

// Always gives w * h texels for a positive size, row by row from y upwards; parts outside the
// texture are transparent.
std::vector<Color32> Texture2D::GetPixels32(int x, int y, int w, int h) const {
  std::vector<Color32> out;
  if (w <= 0 || h <= 0) return out;
  out.reserve(size_t(w) * size_t(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(GetPixel32(x + i, y + j));
  return out;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
  // Decodes released pixels first; otherwise the size compared below would be 0 and a correct
  // array would be refused.
  ForgetSource();
  if (pixels.size() != pixels_.size()) {
    LogError("SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(width_) +
             "x" + std::to_string(height_) + " texture");
    return;
  }
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  pixelsDirty_ = true;
  ++contentVersion_;
}

// Clips the block to the texture while still stepping through the whole input: with x = -1 and w =
// 3, each input row's first pixel is skipped and its second lands in column 0. Extra input pixels
// are ignored.
void Texture2D::SetPixels32(int x, int y, int w, int h, std::span<const Color32> pixels) {
  if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * size_t(h)) {
    if (w > 0 && h > 0) LogError("SetPixels32: too few pixels for the block");
    return;
  }
  ForgetSource();
  for (int j = 0; j < h; ++j) {
    int ty = y + j;
    if (ty < 0 || ty >= height_) continue;
    for (int i = 0; i < w; ++i) {
      int tx = x + i;
      if (tx < 0 || tx >= width_) continue;
      pixels_[size_t(ty) * size_t(width_) + size_t(tx)] = pixels[size_t(j) * size_t(w) + size_t(i)];
    }
  }
  pixelsDirty_ = true;
  ++contentVersion_;
}

// Uploads now instead of at the first draw. Without a context nothing happens and the picture
// stays dirty for a later bind.
void Texture2D::Apply() {
  if (gl::HasContext() && IsValid()) BindableName();
}

namespace {
// The present time in the caller's own ticks; BindableName stamps it on a texture and ReleaseIdle
// compares against it.
uint64_t gUseClock = 0;
// Screen pixels per design unit; 0 means unknown and keeps uploads at full size.
float gScreenScale = 0.f;
// The pictures that can let their GPU copies go (weak: the owners decide how long they live).
std::vector<std::weak_ptr<Texture2D>>& Releasable() {
  static std::vector<std::weak_ptr<Texture2D>> list;
  return list;
}
}  // namespace

void Texture2D::SetUseClock(uint64_t now) { gUseClock = now; }

void Texture2D::SetScreenScale(float pixelsPerDesignUnit) {
  gScreenScale = pixelsPerDesignUnit > 0.f && std::isfinite(pixelsPerDesignUnit) ? pixelsPerDesignUnit : 0.f;
}
float Texture2D::screenScale() { return gScreenScale; }
int Texture2D::uploadReduction() { return ReductionForScale(gScreenScale); }

// Keeps the largest size noted, because one GPU copy serves every use: after 0.5 and 2 it must
// suit 2.
void Texture2D::NoteDrawnSize(float designUnitsPerTexel) {
  // A picture stretched without bound (a one-texel strip) needs every texel it has.
  if (!(designUnitsPerTexel > 0.f)) return;
  // Infinity becomes a large finite number, which leads to no reduction and keeps later products
  // finite.
  drawnUnitsPerTexel_ = std::max(drawnUnitsPerTexel_, std::isfinite(designUnitsPerTexel) ? designUnitsPerTexel : 1e9f);
}

// Forgets earlier notes first, so the size can also shrink. A value that is not positive leaves it
// unknown.
void Texture2D::SetDrawnSize(float designUnitsPerTexel) {
  drawnUnitsPerTexel_ = 0.f;
  NoteDrawnSize(designUnitsPerTexel);
}

// Returns how many times each side may be halved. At 0.3 screen pixels per texel the first halving
// passes (2 * 0.3 = 0.6) and the second does not (4 * 0.3 = 1.2), so the level is 1. The small
// tolerance keeps exact powers of two from failing by rounding.
int Texture2D::ReductionForScale(float screenPixelsPerTexel) {
  int level = 0;
  // A copy at 1/2^(level+1) still has a texel per screen pixel while 2^(level+1) * scale <= 1.
  while (level < kMaxUploadReduction && screenPixelsPerTexel > 0.f &&
         float(2 << level) * screenPixelsPerTexel <= 1.f + 1e-4f)
    ++level;
  return level;
}

bool Texture2D::ReleaseGpuCopy() {
  // Without a source the copy is kept, since there would be nothing to rebuild it from.
  if (!gpu_.valid() || !HasSource()) return false;
  gpu_.Reset();
  return true;
}

// Frees the GPU copies of pictures not bound for more than idleTicks and returns their size in
// bytes. With a last use at 10 and idleTicks 5, a copy survives at clock 15 and goes at 16.
size_t Texture2D::ReleaseIdle(uint64_t idleTicks) {
  size_t freed = 0;
  auto& list = Releasable();
  std::erase_if(list, [&](const std::weak_ptr<Texture2D>& weak) {
    const std::shared_ptr<Texture2D> t = weak.lock();
    // Removes the entries of destroyed pictures. Released ones stay listed, matching their
    // tracked_ flag, so a new upload does not add them twice.
    if (!t) return true;
    if (t->keepResident || !t->gpu_.valid() || gUseClock <= t->lastUse_ + idleTicks) return false;
    // Read before the release and from the uploaded size, which may be smaller than the picture.
    const size_t bytes = size_t(t->uploadedW_) * size_t(t->uploadedH_) * sizeof(Color32);
    if (t->ReleaseGpuCopy()) freed += bytes;
    return false;
  });
  return freed;
}

int Texture2D::TargetReduction() const {
  if (!HasSource() || fullSizeUpload || drawnUnitsPerTexel_ <= 0.f || gScreenScale <= 0.f) return 0;
  // Pixels per design unit times design units per texel gives screen pixels per texel.
  return ReductionForScale(gScreenScale * drawnUnitsPerTexel_);
}

void Texture2D::UploadPixels() {
  EnsurePixels();
  const int level = TargetReduction();
  // Rounds up, so a side of 5 at level 1 becomes 3 and a side of 1 never drops to 0.
  const int w = level > 0 ? (width_ + (1 << level) - 1) >> level : width_;
  const int h = level > 0 ? (height_ + (1 << level) - 1) >> level : height_;
  std::vector<Color32> reduced;
  if (w != width_ || h != height_) reduced = BoxResample(width_, height_, pixels_, w, h);
  // Falls back to the full picture when no resampling was needed or it gave nothing; the sizes
  // recorded below follow the same choice.
  const Color32* data = reduced.empty() ? pixels_.data() : reduced.data();
  {
    FrameTimers::GlCalls gl;
    glBindTexture(GL_TEXTURE_2D, gpu_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, reduced.empty() ? width_ : w, reduced.empty() ? height_ : h, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data);
  }
  uploadedLevel_ = reduced.empty() ? 0 : level;
  uploadedW_ = reduced.empty() ? width_ : w;
  uploadedH_ = reduced.empty() ? height_ : h;
  pixelsDirty_ = false;
  // Must come after glTexImage2D, which copies from `data`; that may point into pixels_.
  ReleasePixelsWhenKept();
}

// Returns a GL name that is ready to sample, or 0 when the texture is invalid or there is no
// context. Call it at each use rather than keeping the name: it also stamps the use time, and
// ReleaseIdle may delete the copy in between.
uint32_t Texture2D::BindableName() {
  if (!IsValid() || !gl::HasContext()) return 0;
  lastUse_ = gUseClock;
  if (!gpu_.valid()) {
    gpu_ = gl::MakeTexture();
    // A new name has neither storage nor sampling state, so both are set again even if nothing
    // changed on the CPU side.
    pixelsDirty_ = samplingDirty_ = true;
    if (!gpu_.valid()) return 0;
    if (!tracked_ && HasSource()) {
      std::weak_ptr<Texture2D> self = weak_from_this();
      // A texture not owned by a shared_ptr has no weak reference to give and is left out of idle
      // release.
      if (!self.expired()) {
        Releasable().push_back(std::move(self));
        tracked_ = true;
      }
    }
  } else if (!pixelsDirty_ && uploadedLevel_ != TargetReduction()) {
    // The screen moved to another band: the copy is made again at the size it now needs.
    const int wanted = TargetReduction();
    const int w = (width_ + (1 << wanted) - 1) >> wanted, h = (height_ + (1 << wanted) - 1) >> wanted;
    // The sizes decide, not the levels: 1024 going from level 1 to 2 means 512 to 256 and a new
    // upload, while a 1x1 picture stays 1x1 and only its level is noted.
    pixelsDirty_ = w != uploadedW_ || h != uploadedH_;
    if (!pixelsDirty_) uploadedLevel_ = wanted;  // too small to differ at either level
  }
  if (pixelsDirty_) UploadPixels();
  if (samplingDirty_) {
    FrameTimers::GlCalls gl;
    ApplySampling(gpu_.get());
    samplingDirty_ = false;
  }
  return gpu_.get();
}

void Texture2D::ReleasePixelsWhenKept() {
  if (!HasSource() || pixelsReleased_) return;
  // Swapping with an empty vector returns the memory, which clear() would keep as capacity.
  std::vector<Color32>().swap(pixels_);
  pixelsReleased_ = true;
}

// Copies from whatever read framebuffer is bound, so the caller binds it first. GL also delivers
// the bottom row first, so no flip is needed.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  if (!IsValid() || !gl::HasContext()) return;
  ForgetSource();
  int sx = int(source.x), sy = int(source.y), w = int(source.width), h = int(source.height);
  if (w <= 0 || h <= 0) return;
  std::vector<Color32> buf(size_t(w) * size_t(h));
  {
    FrameTimers::GlCalls gl;  // waits for the drawing it reads
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(sx, sy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
  }
  // Clips to this texture and marks it for upload.
  SetPixels32(destX, destY, w, h, buf);
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  if (!IsValid()) return {};
  // Encodes the full-size pixels, whatever reduction the GPU copy has.
  EnsurePixels();
  return EncodePng(width_, height_, pixels_);
}

bool Texture2D::SavePNG(const std::filesystem::path& path) const {
  auto bytes = EncodeToPNG();
  if (bytes.empty()) {
    LogError("nothing to write to " + path.string());
    return false;
  }
  // The error is not examined: if the folder could not be made, opening the file fails and is
  // logged.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    LogError("cannot write " + path.string());
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

void Texture2D::Destroy() {
  gpu_.Reset();
  encoded_.clear();
  encoded_.shrink_to_fit();
  sourceFile_.clear();
  // With the source gone, a flag left set would make EnsurePixels attempt a decode.
  pixelsReleased_ = false;
  pixels_.clear();
  pixels_.shrink_to_fit();
  ++contentVersion_;
  destroyed_ = true;
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
  if (width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
    LogError("render texture size " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
    width = height = 0;
  }
  // Only the size is recorded; the GL objects wait for Create(), so construction needs no context.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  return std::make_shared<RenderTexture>(width, height, depthBits);
}

// Makes the GL objects once; later calls return true at once, so BindableName and ReadToTexture
// can call it each time.
bool RenderTexture::Create() {
  if (width_ <= 0 || height_ <= 0 || !gl::HasContext()) return false;
  if (fbo_.valid() && color_.valid()) return true;
  FrameTimers::GlCalls gl;
  color_ = gl::MakeTexture();
  fbo_ = gl::MakeFramebuffer();
  glBindTexture(GL_TEXTURE_2D, color_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ApplySampling(color_.get());
  samplingDirty_ = false;
  // The caller's framebuffer is put back below, so this can run in the middle of drawing.
  GLint prev = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
  if (depthBits_ > 0) {
    depthRb_ = gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_.get());
    // Depths of 1 to 16 bits get a 16-bit buffer without stencil, larger ones 24 bits plus
    // stencil, and 0 or less none. The attachment point must match the format chosen.
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width_,
                          height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthBits_ > 16 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depthRb_.get());
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  if (!ok) {
    LogError("render texture " + std::to_string(width_) + "x" + std::to_string(height_) + " is incomplete");
    // Drops the partial objects, so a later call starts again instead of taking them for finished.
    Release();
  }
  return ok;
}

uint32_t RenderTexture::BindableName() {
  if (!IsValid() || !Create()) return 0;
  if (samplingDirty_) {
    FrameTimers::GlCalls gl;
    ApplySampling(color_.get());
    samplingDirty_ = false;
  }
  return color_.get();
}

std::shared_ptr<Texture2D> RenderTexture::ReadToTexture() {
  if (!IsValid() || !Create()) return nullptr;
  FrameTimers::GlCalls gl;
  GLint prev = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_.get());
  // llvmpipe with raster threads can hand back a render texture's previous picture when a camera
  // drew into it just before (its draws already sent to the threads, not yet done): wait for them.
  // A read-back waits for the GPU anyway; only tools and tests read render textures.
  glFinish();
  auto tex = Texture2D::Create(width_, height_);
  // Reads from the framebuffer bound above, so the old binding may be restored only afterwards.
  tex->ReadPixels(Rect(0, 0, float(width_), float(height_)), 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prev));
  return tex;
}

// The size and depth setting remain, so the next BindableName makes fresh objects; the picture
// drawn before is lost.
void RenderTexture::Release() {
  depthRb_.Reset();
  fbo_.Reset();
  color_.Reset();
}

}  // namespace engine
