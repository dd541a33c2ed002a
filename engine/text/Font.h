#pragma once
// Fonts for the interface: FreeType faces found through fontconfig, a fallback chain per font so that
// Latin, Cyrillic, Chinese, Japanese and Korean all render, and one shared glyph atlas (CPU pages that the
// renderer uploads to GL textures when their version changes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace engine {

// Zero-filled bytes mapped from the system on demand: the parts nothing has written take no memory
// (a glyph page fills from the top a shelf at a time, and most pages are far from full).
class ZeroedPixels {
 public:
  explicit ZeroedPixels(size_t size);
  ~ZeroedPixels();
  ZeroedPixels(ZeroedPixels&& other) noexcept;
  ZeroedPixels& operator=(ZeroedPixels&& other) noexcept;
  ZeroedPixels(const ZeroedPixels&) = delete;
  ZeroedPixels& operator=(const ZeroedPixels&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  const uint8_t& operator[](size_t i) const { return data_[i]; }

 private:
  void Free();
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

// One 8-bit coverage page of the glyph atlas.
struct AtlasPage {
  static constexpr int kSize = 1024;
  ZeroedPixels pixels{size_t(kSize) * size_t(kSize)};
  uint64_t version = 1;  // bumped whenever a glyph is added
  int shelfX = 1, shelfY = 1, shelfH = 0;
};

// Where a rendered glyph sits in the atlas and how it is placed relative to the pen on the baseline.
struct AtlasGlyph {
  int page = -1;
  int x = 0, y = 0, w = 0, h = 0;  // pixel rect in the page (w or h 0: nothing to draw, e.g. a space)
  int left = 0, top = 0;           // bitmap offset from the pen: left, and top above the baseline
};

// Padded shelf packer over pages of AtlasPage::kSize squared. One pixel of padding around every glyph.
class GlyphAtlas {
 public:
  // Reserves a w×h rectangle; gives the page and position. Fails (false) only for a glyph larger than a page.
  bool Allocate(int w, int h, int& page, int& x, int& y);
  std::vector<AtlasPage>& pages() { return pages_; }
  const std::vector<AtlasPage>& pages() const { return pages_; }

  // Makes page 0 exist; its 4×4 block at the origin is opaque, for solid quads (pixel centre kWhiteX/Y).
  void EnsureFirstPage();
  static constexpr float kWhiteU = 2.f / AtlasPage::kSize, kWhiteV = 2.f / AtlasPage::kSize;

 private:
  std::vector<AtlasPage> pages_;
};

// A loaded face: FreeType face plus its HarfBuzz font; the pixel size is switched per use.
class FontFace {
 public:
  FontFace(FT_Face face, std::string path, int id);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool HasChar(char32_t c) const;
  // Selects the pixel size for shaping and metrics (cheap when unchanged).
  void SetPixelSize(int px);
  FT_Face ft() const { return face_; }
  hb_font_t* hb() const { return hb_; }
  const std::string& path() const { return path_; }
  int id() const { return id_; }
  // Metrics at the current pixel size, in pixels.
  float ascender() const;
  float descender() const;  // negative below the baseline
  float lineHeight() const;

 private:
  FT_Face face_ = nullptr;
  hb_font_t* hb_ = nullptr;
  std::string path_;
  int id_ = 0;
  int px_ = 0;
};

// A named font: a primary face and an ordered fallback chain. A code point none of the faces holds asks
// fontconfig for a face that does and appends it to the chain.
class Font {
 public:
  const std::string& name() const { return name_; }
  // First face of the chain holding c; the primary face when none does (it draws its missing glyph).
  FontFace* FaceFor(char32_t c);
  FontFace* primary() const { return faces_.empty() ? nullptr : faces_.front(); }
  const std::vector<FontFace*>& faces() const { return faces_; }

 private:
  friend class TextEngine;
  std::string name_;
  std::string family_;
  std::vector<FontFace*> faces_;
  std::unordered_map<char32_t, FontFace*> lookup_;
};

// The whole pixel size glyphs render at for a font size: rounded, 1 to 512.
inline int GlyphPixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 512); }

// The process-wide text service: FreeType library, faces by file, fonts by name, and the glyph atlas.
// Fonts and rendered glyphs are immutable resources, so one cache serves every engine instance.
class TextEngine {
 public:
  static TextEngine& Shared();

  // Registers `name` (for example the font tag name "font_en SDF") as a fontconfig family or a font file path.
  void RegisterFont(const std::string& name, const std::string& familyOrPath);
  // The font registered under `name`, else the fontconfig match of `name` as a family. Empty name: default font.
  // Never null while any font exists on the system.
  std::shared_ptr<Font> GetFont(const std::string& name);
  std::shared_ptr<Font> DefaultFont() { return GetFont(""); }

  // Renders (once) glyph `glyph` of `face` at `px` pixels into the atlas.
  const AtlasGlyph& GetGlyph(FontFace* face, uint32_t glyph, int px);
  GlyphAtlas& atlas() { return atlas_; }
  // Renders every character of `utf8` at `px` ahead of use (glyph preloading).
  void Prepare(Font& font, const std::string& utf8, int px);

  FontFace* LoadFace(const std::string& path);
  // The file fontconfig matches for a family / language pattern such as "sans:lang=zh-cn"; empty if none.
  std::string MatchFile(const std::string& pattern, char32_t mustHave = 0);

  size_t glyphCount() const { return glyphs_.size(); }

 private:
  TextEngine();
  ~TextEngine();
  std::shared_ptr<Font> MakeFont(const std::string& name, const std::string& familyOrPath);
  void AddFallback(Font& font, char32_t c);
  friend class Font;

  FT_Library ft_ = nullptr;
  std::map<std::string, std::unique_ptr<FontFace>> facesByPath_;
  std::map<std::string, std::string> registered_;
  std::map<std::string, std::shared_ptr<Font>> fonts_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  GlyphAtlas atlas_;
};

}  // namespace engine
