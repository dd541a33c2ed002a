/*
 * Draws goods art from a colour emoji font and arranges it for the game. RenderGoodsPicture turns
 * one character into a picture, FitPicture scales that onto a transparent square, DrawGoodsCard
 * lays the fitted picture on a rimmed card, and BuildGoodsAtlas packs finished cards into one
 * texture with a rectangle for each. ComparePictures stands apart and measures how alike two
 * pictures are. Pictures passed between these functions hold straight alpha with the bottom row
 * first, while sampling and blending inside them use premultiplied floats, so each step converts
 * on the way in and out.
 */
#include "app/packer/GoodsPictures.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace packer {

namespace {

using engine::Color32;

// Channels run from 0 to 1. Premultiplied values can be summed and averaged directly, because a
// transparent pixel then adds no colour of its own.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Rgba Premul(Color32 c) {
  const float a = float(c.a) / 255.f;
  return {float(c.r) / 255.f * a, float(c.g) / 255.f * a, float(c.b) / 255.f * a, a};
}

// Undoes Premul. Zero alpha has no colour to recover and would divide by zero, so it becomes
// transparent black; the clamps catch sums that rounding has pushed slightly past 1.
Color32 Straight(Rgba p) {
  if (p.a <= 0.f) return Color32(0, 0, 0, 0);
  auto ch = [&](float v) { return std::uint8_t(std::clamp(std::lround(v / p.a * 255.f), 0L, 255L)); };
  return Color32(ch(p.r), ch(p.g), ch(p.b), std::uint8_t(std::clamp(std::lround(p.a * 255.f), 0L, 255L)));
}

// Bilinear sample of a picture in premultiplied colour; outside it is transparent.
Rgba Sample(const Pixels& p, float x, float y) {
  // Pixel centres lie at half coordinates. At x = 0.5 the sample is exactly pixel 0, and at x =
  // 1.0 it is half of pixel 0 and half of pixel 1.
  const float fx = x - 0.5f, fy = y - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  Rgba out;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int xx = x0 + i, yy = y0 + j;
      // A neighbour outside the picture is skipped without rescaling the other weights, so the
      // border fades out instead of ending in a hard step.
      if (xx < 0 || yy < 0 || xx >= p.width || yy >= p.height) continue;
      const float w = (i ? tx : 1.f - tx) * (j ? ty : 1.f - ty);
      const Rgba c = Premul(p.rgba[size_t(yy) * size_t(p.width) + size_t(xx)]);
      out.r += c.r * w, out.g += c.g * w, out.b += c.b * w, out.a += c.a * w;
    }
  return out;
}

// `top` over `bottom`, both premultiplied.
Rgba Over(Rgba top, Rgba bottom) {
  const float k = 1.f - top.a;
  return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}

Rgba Hex(unsigned rgb, float a = 1.f) {
  return {float((rgb >> 16) & 255) / 255.f * a, float((rgb >> 8) & 255) / 255.f * a, float(rgb & 255) / 255.f * a, a};
}

// At t = 0 the result is a and at t = 1 it is b; t is not clamped here, so callers keep it in
// range.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distance from a rounded rectangle centred at the origin (negative inside).
float RoundedBox(float x, float y, float hw, float hh, float radius) {
  // With half sizes of 64 and radius 20.48, the edge point (64, 0) gives 20.48 - 20.48 = 0, on the
  // outline. The corner (64, 64) gives 28.96 - 20.48 = 8.48, outside, which is what rounds the
  // corner.
  const float qx = std::abs(x) - hw + radius, qy = std::abs(y) - hh + radius;
  const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

}  // namespace

// An empty result is the signal for "not installed", which RenderGoodsPicture turns into its own
// error message.
std::string GoodsPictureFontFile() {
  std::string file = engine::TextEngine::Shared().MatchFile("Noto Color Emoji");
  // fontconfig answers its nearest face for any family; only the colour font will do.
  if (file.find("NotoColorEmoji") == std::string::npos) return {};
  return file;
}

// Any failure returns nothing and writes the reason to error when that is not null.
std::optional<Pixels> RenderGoodsPicture(const std::string& utf8, const std::string& fontFile, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Pixels> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (fontFile.empty()) return fail("the colour emoji font (fonts-noto-color-emoji) is not installed");
  char32_t cp = 0;
  for (char32_t c : engine::utf8::Decode(utf8))
    if (c != 0xFE0F && c != 0xFE0E) {
      cp = c;
      break;
    }
  if (!cp) return fail("the picture text is empty");
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) return fail("FreeType did not start");
  FT_Face face = nullptr;
  std::optional<Pixels> out;
  std::string why;
  // FreeType calls return nonzero on failure, so each branch is entered when its step fails and
  // the last one runs only when all have succeeded. Failures set why instead of returning, so that
  // every path reaches the shared cleanup below.
  if (FT_New_Face(lib, fontFile.c_str(), 0, &face)) {
    why = "the emoji font does not open: " + fontFile;
  } else if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0)) {
    why = "the emoji font has no bitmap size";
  } else if (FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(cp)); glyph == 0) {
    why = "the emoji font has no picture for U+" + [&] {
      char b[16];
      std::snprintf(b, sizeof b, "%04X", unsigned(cp));
      return std::string(b);
    }();
  } else if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
    why = "the picture does not render";
  } else if (const FT_Bitmap& bm = face->glyph->bitmap; bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0) {
    why = "the picture is not a colour bitmap";
  } else {
    Pixels p;
    p.width = int(bm.width);
    p.height = int(bm.rows);
    p.rgba.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
      // Rows are stepped by pitch, not by width times four, because FreeType may pad a row or
      // store a negative pitch.
      const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
      for (int x = 0; x < p.width; ++x) {
        const unsigned char* px = row + x * 4;  // premultiplied B, G, R, A
        const Rgba c{float(px[2]) / 255.f, float(px[1]) / 255.f, float(px[0]) / 255.f, float(px[3]) / 255.f};
        // The row index is mirrored since the bitmap is read from its top row, while the result
        // starts at the bottom.
        p.rgba[size_t(p.height - 1 - y) * size_t(p.width) + size_t(x)] = Straight(c);
      }
    }
    out = std::move(p);
  }
  // The bitmap belongs to the face's glyph slot, so the face may be released only after the pixels
  // have been copied out.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (!out) return fail(why);
  return out;
}

// Works backwards from each output pixel to a place in the source, so no output pixel is left
// unfilled. A source without area gives a fully transparent square, which also avoids dividing by
// zero.
Pixels FitPicture(const Pixels& picture, int size, float share) {
  Pixels out;
  out.width = out.height = size;
  out.rgba.assign(size_t(size) * size_t(size), Color32(0, 0, 0, 0));
  if (picture.width <= 0 || picture.height <= 0) return out;
  // The longer side decides the scale. A 136 x 128 picture on a 128 square with share 0.84 gets
  // 107.52 / 136 = 0.79, leaving margins of 10.24 at the sides and about 13.4 above and below.
  const float scale = float(size) * share / float(std::max(picture.width, picture.height));
  const float ox = (float(size) - float(picture.width) * scale) * 0.5f;
  const float oy = (float(size) - float(picture.height) * scale) * 0.5f;
  // Shrinking more than twofold averages a few samples per pixel so that thin lines survive.
  const int taps = scale < 0.5f ? 3 : 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int j = 0; j < taps; ++j)
        for (int i = 0; i < taps; ++i) {
          // Sample points are spread evenly inside the pixel: one tap reads its centre, three read
          // at 1/6, 1/2 and 5/6. Points in the margin fall outside the source and come back
          // transparent.
          const float sx = (float(x) + (float(i) + 0.5f) / float(taps) - ox) / scale;
          const float sy = (float(y) + (float(j) + 0.5f) / float(taps) - oy) / scale;
          const Rgba c = Sample(picture, sx, sy);
          sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
        }
      const float n = float(taps * taps);
      out.rgba[size_t(y) * size_t(size) + size_t(x)] = Straight({sum.r / n, sum.g / n, sum.b / n, sum.a / n});
    }
  return out;
}

// The layers go on in a fixed order: gradient, rim, then picture, so the picture may cover the rim
// but not the other way round.
Pixels DrawGoodsCard(const Pixels& picture, int size) {
  // The palette's cream: the face light at the top, a deeper cream at the bottom, a shade rim.
  const Rgba light = Hex(0xfffaf0), mid = Hex(0xffefd2), rim = Hex(0xe0b979);
  const Pixels fitted = FitPicture(picture, size, 0.84f);
  Pixels out;
  out.width = out.height = size;
  out.rgba.resize(size_t(size) * size_t(size));
  // At size 128 the radius is 20.48 and the rim is 6.4 wide. The header's kCardRimV of 0.025 is
  // the middle of this 5% rim at the bottom edge, so it has to follow any change of the rim width.
  const float half = float(size) * 0.5f, radius = float(size) * 0.16f, rimWidth = float(size) * 0.05f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = float(x) + 0.5f - half, py = float(y) + 0.5f - half;
      const float d = RoundedBox(px, py, half, half, radius);
      // The face (inside the rim), with a little gradient from the top.
      Rgba c = Mix(mid, light, float(y) / float(size));
      // The blend to the rim takes one pixel, centred where d equals -rimWidth: with a rim of 6.4
      // it starts at d = -6.9 and is complete at -5.9.
      c = Mix(c, rim, std::clamp(d + rimWidth + 0.5f, 0.f, 1.f));
      // The card's edge fades over one pixel; outside it is the rim colour, so the mesh's rounded
      // corners never sample a dark fringe.
      const Rgba pic = Premul(fitted.rgba[size_t(y) * size_t(size) + size_t(x)]);
      c = Over(pic, c);
      // The colour is the composite; the alpha keeps the picture's outline for the board's shader
      // (the gold coat lies on the picture, not on the card): 1 on the card, down to 0.5 on the picture.
      const Color32 rgb = Straight(Rgba{c.r / c.a, c.g / c.a, c.b / c.a, 1.f});
      // Bare card stores alpha 255, and a fully covered pixel stores 127.5 rounded to 128.
      out.rgba[size_t(y) * size_t(size) + size_t(x)] =
          Color32(rgb.r, rgb.g, rgb.b, std::uint8_t(std::lround(255.f * (1.f - 0.5f * pic.a))));
    }
  return out;
}

// The two pictures may differ in size: the histograms are normalised and the masks are read on a
// common grid.
PictureDistance ComparePictures(const Pixels& a, const Pixels& b) {
  constexpr int kBins = 4, kGrid = 32;
  auto histogram = [](const Pixels& p) {
    std::vector<float> h(kBins * kBins * kBins, 0.f);
    float total = 0.f;
    for (const Color32& c : p.rgba) {
      const float w = float(c.a) / 255.f;
      if (w <= 0.f) continue;
      // Each channel falls into one of four ranges of 64 values. The colour (255, 128, 0) has bins
      // 3, 2 and 0, so its index is 3 * 16 + 2 * 4 + 0 = 56, out of 0 to 63.
      h[size_t((c.r * kBins / 256) * kBins * kBins + (c.g * kBins / 256) * kBins + c.b * kBins / 256)] += w;
      total += w;
    }
    // Each histogram then sums to 1 whatever the picture's size. A fully transparent picture keeps
    // all zeros, so against a visible one its colour distance is 0.5.
    if (total > 0.f)
      for (float& v : h) v /= total;
    return h;
  };
  auto mask = [](const Pixels& p) {
    std::vector<float> m(kGrid * kGrid, 0.f);
    if (p.width <= 0 || p.height <= 0) return m;
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const int sx = (x * p.width + p.width / (2 * kGrid)) / kGrid, sy = (y * p.height + p.height / (2 * kGrid)) / kGrid;
        m[size_t(y * kGrid + x)] = float(p.rgba[size_t(sy) * size_t(p.width) + size_t(sx)].a) / 255.f;
      }
    return m;
  };
  PictureDistance d;
  const auto ha = histogram(a), hb = histogram(b);
  for (size_t i = 0; i < ha.size(); ++i) d.colour += std::abs(ha[i] - hb[i]);
  // Weight that differs is counted once in each histogram, so two pictures with no bin in common
  // sum to 2; halving brings that to 1.
  d.colour *= 0.5f;
  const auto ma = mask(a), mb = mask(b);
  float inter = 0.f, uni = 0.f;
  // Minimum and maximum extend intersection and union to partial alpha: 0.5 against 1 adds 0.5 to
  // the first and 1 to the second.
  for (size_t i = 0; i < ma.size(); ++i) inter += std::min(ma[i], mb[i]), uni += std::max(ma[i], mb[i]);
  // Two masks without any coverage have no union and count as equal, which also avoids dividing by
  // zero.
  d.silhouette = uni > 0.f ? 1.f - inter / uni : 0.f;
  return d;
}

// Rectangles come out in the order of the faces, so a face's index also finds its rectangle.
GoodsAtlas BuildGoodsAtlas(const std::vector<Pixels>& faces, int cell) {
  GoodsAtlas atlas;
  atlas.cell = cell;
  // Counting at least one face keeps the divisions valid, so an empty list gives a single
  // transparent cell and no rectangles. Ten faces give 4 columns, the root 3.16 rounded up, and
  // (10 + 3) / 4 = 3 rows.
  const int n = std::max<int>(1, int(faces.size()));
  atlas.columns = int(std::ceil(std::sqrt(double(n))));
  atlas.rows = (n + atlas.columns - 1) / atlas.columns;
  Pixels& p = atlas.pixels;
  p.width = atlas.columns * cell;
  p.height = atlas.rows * cell;
  p.rgba.assign(size_t(p.width) * size_t(p.height), Color32(0, 0, 0, 0));
  for (size_t i = 0; i < faces.size(); ++i) {
    // With 4 columns, 3 rows and cells of 128, face 5 is in column 1, row 1, so its lower left
    // corner is x = 128, y = 384 - 256 = 128.
    const int col = int(i) % atlas.columns, row = int(i) / atlas.columns;
    // Rows of cells from the top of the picture; Pixels rows are bottom first.
    const int x0 = col * cell, y0 = p.height - (row + 1) * cell;
    const Pixels& f = faces[i];
    // A face larger than the cell is cut off, so it cannot overwrite its neighbour; a smaller one
    // sits in the lower left corner with transparent space around it.
    for (int y = 0; y < cell && y < f.height; ++y)
      for (int x = 0; x < cell && x < f.width; ++x)
        p.rgba[size_t(y0 + y) * size_t(p.width) + size_t(x0 + x)] = f.rgba[size_t(y) * size_t(f.width) + size_t(x)];
    // Half a texel in from the cell's edges, so bilinear filtering never reaches the neighbour.
    const float inset = 0.5f;
    atlas.rects.push_back({(float(x0) + inset) / float(p.width), (float(y0) + inset) / float(p.height),
                           (float(cell) - 2.f * inset) / float(p.width), (float(cell) - 2.f * inset) / float(p.height)});
  }
  return atlas;
}

}  // namespace packer
