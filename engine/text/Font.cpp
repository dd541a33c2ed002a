/*
 * Turns characters into glyph images in shared atlas pages. Font::FaceFor picks a face for a
 * character, going to TextEngine::AddFallback and fontconfig when its chain has none; GetGlyph
 * then renders that face's glyph at a pixel size, has GlyphAtlas reserve a place and copies the
 * pixels in. TextEngine owns the faces, keyed by file path, while fonts hold plain pointers to
 * them, so a face must outlive the fonts that list it. A face has one current pixel size, which
 * GetGlyph changes, so code that reads metrics or shapes text must select its size first.
 */
#include "engine/text/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Logger.h"
#include "engine/text/Utf8.h"

namespace engine {

// ---------------------------------------------------------------- atlas

ZeroedPixels::ZeroedPixels(size_t size) : size_(size) {
  // mmap refuses a length of zero, so an empty buffer keeps a null data_, which Free accepts.
  if (size == 0) return;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p != MAP_FAILED) {
    data_ = static_cast<uint8_t*>(p);
    mapped_ = true;
  } else {
    // The trailing () zeroes the block, as an anonymous mapping already is; mapped_ stays false so
    // that Free picks delete[].
    data_ = new uint8_t[size]();
  }
}

ZeroedPixels::~ZeroedPixels() { Free(); }

// The source is left with null data_, so its destructor frees nothing. This is how pages survive
// their vector growing.
ZeroedPixels::ZeroedPixels(ZeroedPixels&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), mapped_(other.mapped_) {}

ZeroedPixels& ZeroedPixels::operator=(ZeroedPixels&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = other.mapped_;
  }
  return *this;
}

void ZeroedPixels::Free() {
  if (!data_) return;
  if (mapped_) munmap(data_, size_);
  else delete[] data_;
  data_ = nullptr;
}

// Fills the current shelf left to right, then opens a shelf below it, then a new page. Only the
// last page is tried, so room left on earlier pages is not used again. A 10×12 glyph takes 11×13:
// shelfX moves on by 11 and the shelf becomes at least 13 high.
bool GlyphAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
  const int pw = w + 1, ph = h + 1;  // one pixel of padding right and below (left/top come from the shelf start)
  // The extra 1 is the left or top margin, so 1022 pixels is the longest side accepted. Refusing
  // larger ones here also lets the loop end, since whatever passes fits a fresh page.
  if (pw + 1 > AtlasPage::kSize || ph + 1 > AtlasPage::kSize) return false;
  EnsureFirstPage();
  for (;;) {
    AtlasPage& p = pages_.back();
    if (p.shelfX + pw > AtlasPage::kSize) {  // next shelf
      p.shelfY += p.shelfH;
      p.shelfX = 1;
      p.shelfH = 0;
    }
    if (p.shelfY + ph <= AtlasPage::kSize) {
      page = static_cast<int>(pages_.size()) - 1;
      x = p.shelfX;
      y = p.shelfY;
      p.shelfX += pw;
      if (ph > p.shelfH) p.shelfH = ph;
      return true;
    }
    pages_.emplace_back();
  }
}

void GlyphAtlas::EnsureFirstPage() {
  if (!pages_.empty()) return;
  pages_.emplace_back();
  // A small opaque block at the page origin for untextured quads.
  for (int yy = 0; yy < 4; ++yy)
    for (int xx = 0; xx < 4; ++xx) pages_[0].pixels[yy * AtlasPage::kSize + xx] = 255;
  pages_[0].shelfX = 6;
}

// ---------------------------------------------------------------- faces

FontFace::FontFace(FT_Face face, std::string path, int id) : face_(face), path_(std::move(path)), id_(id) {
  FT_Set_Pixel_Sizes(face_, 0, 32);
  px_ = 32;
  // HarfBuzz takes its own reference on the face, so the destructor has two to release.
  hb_ = hb_ft_font_create_referenced(face_);
}

FontFace::~FontFace() {
  if (hb_) hb_font_destroy(hb_);
  if (face_) FT_Done_Face(face_);
}

bool FontFace::HasChar(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }

void FontFace::SetPixelSize(int px) {
  if (px < 1) px = 1;
  if (px == px_) return;
  px_ = px;
  FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
  // HarfBuzz keeps the scale of the earlier size until told; without this call shaping would go on
  // with old advances.
  hb_ft_font_changed(hb_);
}

// FreeType gives these metrics in 1/64 pixel: 1920 means 30 pixels.
float FontFace::ascender() const { return face_->size->metrics.ascender / 64.f; }
float FontFace::descender() const { return face_->size->metrics.descender / 64.f; }
float FontFace::lineHeight() const { return face_->size->metrics.height / 64.f; }

FontFace* Font::FaceFor(char32_t c) {
  auto it = lookup_.find(c);
  if (it != lookup_.end()) return it->second;
  FontFace* found = nullptr;
  for (FontFace* f : faces_)
    if (f->HasChar(c)) { found = f; break; }
  // Spaces and control characters never start a fontconfig search; they fall to the primary face.
  if (!found && c > 0x20) {
    TextEngine::Shared().AddFallback(*this, c);
    for (FontFace* f : faces_)
      if (f->HasChar(c)) { found = f; break; }
  }
  if (!found) found = primary();
  // A failed search is remembered too, as the primary face, so fontconfig is not asked again for
  // that character. Beyond 65536 entries, new characters are worked out on each call.
  if (lookup_.size() < 65536) lookup_[c] = found;
  return found;
}

// ---------------------------------------------------------------- engine

TextEngine& TextEngine::Shared() {
  static TextEngine* engine = new TextEngine();  // lives for the process: fonts outlast every engine instance
  return *engine;
}

TextEngine::TextEngine() {
  if (FT_Init_FreeType(&ft_) != 0) {
    Logger::Write(LogLevel::Error, "TextEngine: FreeType failed to start");
    // With a null library LoadFace returns null, so fonts get no faces and GetGlyph returns its
    // empty glyph.
    ft_ = nullptr;
  }
  FcInit();
  // The game's font tag names map onto the system fonts.
  registered_["font_en SDF"] = "DejaVu Sans";
}

TextEngine::~TextEngine() {
  // Faces must go before the library, because FT_Done_FreeType destroys those still open and their
  // own destructors would then release them twice.
  fonts_.clear();
  facesByPath_.clear();
  if (ft_) FT_Done_FreeType(ft_);
}

std::string TextEngine::MatchFile(const std::string& pattern, char32_t mustHave) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return {};
  FcCharSet* cs = nullptr;
  if (mustHave) {
    cs = FcCharSetCreate();
    FcCharSetAddChar(cs, mustHave);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
  }
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  std::string out;
  if (mustHave) {
    // The best match may still lack the character: walk the sorted list for one that has it.
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
    if (set) {
      for (int i = 0; i < set->nfont; ++i) {
        FcCharSet* fcs = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fcs) == FcResultMatch && FcCharSetHasChar(fcs, mustHave) &&
            FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
          // The file name belongs to the font set, so it is copied before the set is destroyed.
          out = reinterpret_cast<const char*>(file);
          break;
        }
      }
      FcFontSetDestroy(set);
    }
  } else {
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
  }
  if (cs) FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  return out;
}

FontFace* TextEngine::LoadFace(const std::string& path) {
  if (path.empty() || !ft_) return nullptr;
  auto it = facesByPath_.find(path);
  if (it != facesByPath_.end()) return it->second.get();
  FT_Face face = nullptr;
  if (FT_New_Face(ft_, path.c_str(), 0, &face) != 0 || !face) {
    Logger::Write(LogLevel::Warning, "TextEngine: cannot open font " + path);
    // The failure is stored as a null entry, so the same path is neither opened nor logged again.
    // Null entries also count towards size(), which keeps later ids distinct.
    facesByPath_[path] = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  auto ff = std::make_unique<FontFace>(face, path, static_cast<int>(facesByPath_.size()) + 1);
  FontFace* raw = ff.get();
  facesByPath_[path] = std::move(ff);
  return raw;
}

void TextEngine::RegisterFont(const std::string& name, const std::string& familyOrPath) {
  registered_[name] = familyOrPath;
  // Drops the built font so that the next GetFont uses the new mapping; holders of the old
  // shared_ptr keep the old font.
  fonts_.erase(name);
}

// Tries a file path, then the fontconfig match, then "sans"; the first that opens becomes primary.
// The order of faces_ is the order FaceFor searches.
std::shared_ptr<Font> TextEngine::MakeFont(const std::string& name, const std::string& familyOrPath) {
  auto font = std::make_shared<Font>();
  font->name_ = name;
  font->family_ = familyOrPath.empty() ? "DejaVu Sans" : familyOrPath;
  FontFace* primary = nullptr;
  if (font->family_.find('/') != std::string::npos) primary = LoadFace(font->family_);
  if (!primary) primary = LoadFace(MatchFile(font->family_));
  if (!primary) primary = LoadFace(MatchFile("sans"));
  if (primary) font->faces_.push_back(primary);
  // Chinese, Japanese and Korean come from the fallback family when the primary face lacks them.
  if (FontFace* cjk = LoadFace(MatchFile("sans:lang=zh-cn", 0x4E2D)); cjk && cjk != primary) font->faces_.push_back(cjk);
  return font;
}

void TextEngine::AddFallback(Font& font, char32_t c) {
  std::string file = MatchFile(font.family_, c);
  if (file.empty()) file = MatchFile("sans", c);
  FontFace* face = LoadFace(file);
  if (!face) return;
  for (FontFace* f : font.faces_)
    if (f == face) return;
  font.faces_.push_back(face);
}

std::shared_ptr<Font> TextEngine::GetFont(const std::string& name) {
  auto it = fonts_.find(name);
  if (it != fonts_.end()) return it->second;
  auto reg = registered_.find(name);
  std::string family = reg != registered_.end() ? reg->second : name;
  auto font = MakeFont(name, family);
  if (font->faces_.empty()) {
    Logger::Write(LogLevel::Error, "TextEngine: no font found for '" + name + "'");
    // The default font stands in and is not stored under this name, so a later call tries the name
    // again. The empty name does not recurse, which ends the chain.
    if (!name.empty()) return GetFont("");
  }
  fonts_[name] = font;
  return font;
}

const AtlasGlyph& TextEngine::GetGlyph(FontFace* face, uint32_t glyph, int px) {
  static const AtlasGlyph kNone{};
  if (!face) return kNone;
  if (px < 1) px = 1;
  if (px > 512) px = 512;
  // The glyph index fills the low 32 bits, the size the 10 bits above and the face id the rest.
  // The clamp to 512 keeps the size inside its 10 bits.
  const uint64_t key = (static_cast<uint64_t>(face->id()) << 42) | (static_cast<uint64_t>(px) << 32) | glyph;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  AtlasGlyph g;
  face->SetPixelSize(px);
  FT_Face ft = face->ft();
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bm = ft->glyph->bitmap;
    g.left = ft->glyph->bitmap_left;
    g.top = ft->glyph->bitmap_top;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w > 0 && h > 0 && atlas_.Allocate(w, h, g.page, g.x, g.y)) {
      AtlasPage& p = atlas_.pages()[g.page];
      for (int row = 0; row < h; ++row) {
        // Rows are copied singly because the bitmap's pitch can exceed its width and the page has
        // its own row length.
        const uint8_t* src = bm.buffer + row * bm.pitch;
        std::memcpy(&p.pixels[(g.y + row) * AtlasPage::kSize + g.x], src, w);
      }
      p.version++;
      g.w = w;
      g.h = h;
    } else {
      g.page = -1;
    }
  }
  // Blank and failed glyphs are stored as well, with w and h 0, so they are not rendered again.
  // The returned reference outlives later insertions, since unordered_map does not move its
  // elements.
  return glyphs_.emplace(key, g).first->second;
}

void TextEngine::Prepare(Font& font, const std::string& utf8, int px) {
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = utf8::Next(utf8, i);
    FontFace* f = font.FaceFor(c);
    if (!f) continue;
    FT_UInt gi = FT_Get_Char_Index(f->ft(), c);
    GetGlyph(f, gi, px);
  }
}

}  // namespace engine
