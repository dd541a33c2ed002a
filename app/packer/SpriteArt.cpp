/*
 * Turns SVG documents, styled words and PNG bytes into Pixels by drawing on cairo image surfaces,
 * and lays finished sprites out on a labelled contact sheet. Results leave through FromSurface;
 * ToSurface is its inverse and feeds the sheet. For a word, WordStyle::FromJson checks the
 * settings and RenderWord draws them with a font file the caller supplies, such as WordFontFile or
 * IconFontFile finds. Functions that can fail return nullopt. Cairo, GLib and HarfBuzz objects are
 * released by hand, so a new early return has to free what exists at that point.
 */
#include "app/packer/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>

#include <cairo-ft.h>
#include <cairo.h>
#include <hb.h>
#include <librsvg/rsvg.h>

#include "engine/text/Font.h"

namespace packer {

namespace {

// Cairo's ARGB32 (premultiplied, top row first) to straight RGBA, bottom row first.
Pixels FromSurface(cairo_surface_t* s) {
  // Pending drawing has to reach the pixel buffer before it is read directly.
  cairo_surface_flush(s);
  Pixels p;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  // The stride is in bytes and may exceed 4 * width, so rows are located by it and not by the
  // width.
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  p.rgba.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < p.width; ++x) {
      // Cairo stores a pixel as one 32-bit word in the host's byte order; shifting the word,
      // instead of reading bytes, works on either order.
      const std::uint32_t v = row[x];
      const int a = int(v >> 24);
      // Undoes the premultiplication, with a / 2 added to round to nearest. For a = 128 and c = 64
      // the result is (16320 + 64) / 128 = 128. Zero alpha is handled first to avoid a division by
      // zero.
      auto un = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
      p.rgba[static_cast<size_t>(p.height - 1 - y) * p.width + x] =
          engine::Color32(std::uint8_t(un(int(v >> 16) & 255)), std::uint8_t(un(int(v >> 8) & 255)),
                          std::uint8_t(un(int(v) & 255)), std::uint8_t(a));
    }
  }
  return p;
}

// The inverse of FromSurface. The caller owns the returned surface and must destroy it.
cairo_surface_t* ToSurface(const Pixels& p) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < p.width; ++x) {
      const engine::Color32 c = p.rgba[static_cast<size_t>(p.height - 1 - y) * p.width + x];
      // Cairo expects colours already multiplied by alpha: 128 at alpha 128 becomes (16384 + 127)
      // / 255 = 64, which FromSurface turns back into 128.
      auto pre = [&](int v) { return std::uint32_t((v * c.a + 127) / 255); };
      row[x] = (std::uint32_t(c.a) << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
    }
  }
  // Tells cairo that the pixels were changed behind its back, so it does not draw from stale data.
  cairo_surface_mark_dirty(s);
  return s;
}

struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; black when it does not read.
Rgb ParseHex(const std::string& s) {
  Rgb c;
  if (s.size() < 7 || s[0] != '#') return c;
  // Reads two hex digits as 0..1: "#ff8000" gives 1, 128 / 255 and 0. stoi throws when no digit is
  // found, and the handler then returns plain black instead of a half-filled colour.
  auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
  try {
    c.r = byte(1), c.g = byte(3), c.b = byte(5);
    if (s.size() >= 9) c.a = byte(7);
  } catch (...) {
    return Rgb{};
  }
  return c;
}

// Requires the whole string to match, which is stricter than ParseHex. FromJson uses it to refuse
// bad colours before they could silently turn black.
bool IsHexColour(const std::string& s) { return std::regex_match(s, std::regex("#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?")); }

}  // namespace

std::optional<Pixels> RasterSvg(std::string_view svg, std::string* error) {
  GError* err = nullptr;
  // `err` has to be null before the call, as GLib requires. The message belongs to the GError, so
  // it is copied into *error before the GError is freed.
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (!handle) {
    if (error) *error = err ? err->message : "not an SVG document";
    if (err) g_error_free(err);
    return std::nullopt;
  }
  gdouble w = 0, h = 0;
  // The document's own size decides the size of the picture, so one without an absolute size is
  // refused. The upper limit bounds the surface allocated below.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1 || w > 4096 || h > 4096) {
    if (error) *error = "the root element needs a width and a height in pixels (1..4096)";
    g_object_unref(handle);
    return std::nullopt;
  }
  // Fractional sizes are rounded up, and the viewport uses the rounded size too: a width of 99.5
  // renders into 100 pixels.
  const int W = int(std::ceil(w)), H = int(std::ceil(h));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(W), double(H)};
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  std::optional<Pixels> out;
  if (ok) out = FromSurface(surface);
  else if (error) *error = err ? err->message : "the document did not render";
  if (err) g_error_free(err);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return out;
}

// Finds the attribute by plain text search, without parsing XML. One number applies to all four
// sides and four are taken in the order of Border's members; another count, or no attribute, gives
// a zero border.
Border SvgBorder(std::string_view svg) {
  Border b{0, 0, 0, 0};
  // Only the root element's attributes are read.
  const size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return b;
  const size_t end = svg.find('>', start);
  const std::string_view root = svg.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  const size_t at = root.find("data-border=\"");
  if (at == std::string_view::npos) return b;
  // 13 is the length of data-border=" including the opening quote.
  const size_t open = at + 13, close = root.find('"', open);
  if (close == std::string_view::npos) return b;
  std::istringstream in(std::string(root.substr(open, close - open)));
  std::vector<float> v;
  // Numbers are separated by white space, and reading stops at the first thing that is not a
  // number. Negative values become 0.
  float f;
  while (in >> f) v.push_back(std::max(0.f, f));
  if (v.size() == 1) b = {v[0], v[0], v[0], v[0]};
  else if (v.size() == 4) b = {v[0], v[1], v[2], v[3]};
  return b;
}

// Only "text" is required. An absent key keeps the default of WordStyle, an unknown key is
// ignored, and the first value that does not pass ends the check with its message.
std::optional<WordStyle> WordStyle::FromJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("a word sprite is an object");
  WordStyle w;
  // The order of the tests matters: j is const, so a missing key may not be looked up with [], and
  // get would throw on a wrong type.
  if (!j.contains("text") || !j["text"].is_string() || j["text"].get<std::string>().empty()) return fail("\"text\" is required");
  w.text = j["text"].get<std::string>();
  if (j.contains("font")) {
    // An empty string means the same as no key. The value is just recorded here; RenderWord does
    // not read it, so the caller has to choose the matching font file.
    if (!j["font"].is_string() || (j["font"] != "" && j["font"] != "icons")) return fail("\"font\" is \"icons\" or absent");
    w.font = j["font"].get<std::string>();
  }
  if (j.contains("size")) {
    // The value must be written as an integer; 24.0 is refused.
    if (!j["size"].is_number_integer() || j["size"].get<int>() < 8 || j["size"].get<int>() > 400) return fail("\"size\" is 8..400");
    w.size = j["size"].get<int>();
  }
  if (j.contains("fill")) {
    const auto& f = j["fill"];
    if (!f.is_array() || f.size() != 2 || !f[0].is_string() || !f[1].is_string() || !IsHexColour(f[0]) || !IsHexColour(f[1]))
      return fail("\"fill\" is two colours [\"#top\", \"#bottom\"]");
    w.fillTop = f[0], w.fillBottom = f[1];
  }
  if (j.contains("outline")) {
    if (!j["outline"].is_string() || !IsHexColour(j["outline"])) return fail("\"outline\" is a colour \"#rrggbb\"");
    w.outline = j["outline"];
  }
  if (j.contains("outlineWidth")) {
    if (!j["outlineWidth"].is_number() || j["outlineWidth"].get<float>() < 0.f) return fail("\"outlineWidth\" is a number >= 0");
    w.outlineWidth = j["outlineWidth"].get<float>();
  }
  if (j.contains("shadow")) {
    if (!j["shadow"].is_boolean()) return fail("\"shadow\" is true or false");
    w.shadow = j["shadow"].get<bool>();
  }
  if (j.contains("tracking")) {
    // Unlike the outline width, tracking may be negative, which moves the glyphs closer together.
    if (!j["tracking"].is_number()) return fail("\"tracking\" is a number");
    w.tracking = j["tracking"].get<float>();
  }
  return w;
}

// Tries a named bold font, then a bold sans, then the engine's default font. The result is empty
// if none is found, and RenderWord reports that as an error.
std::string WordFontFile() {
  engine::TextEngine& text = engine::TextEngine::Shared();
  std::string file = text.MatchFile("DejaVu Sans:style=Bold");
  if (file.empty()) file = text.MatchFile("sans:bold");
  if (file.empty())
    if (auto f = text.DefaultFont(); f && f->primary()) file = f->primary()->path();
  return file;
}

std::string IconFontFile() {
  std::string file = engine::TextEngine::Shared().MatchFile("Material Icons");
  // A path without "MaterialIcons" is taken for some other font and dropped, since its glyphs
  // would not be the icons.
  if (file.find("MaterialIcons") == std::string::npos) return {};
  return file;
}

std::optional<Pixels> RenderWord(const WordStyle& style, const std::string& fontFile, std::string* error) {
  engine::FontFace* face = fontFile.empty() ? nullptr : engine::TextEngine::Shared().LoadFace(fontFile);
  if (!face) {
    if (error) *error = "no font for word sprites";
    return std::nullopt;
  }
  // Shape the line with HarfBuzz at the sprite's size.
  face->SetPixelSize(style.size);
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, style.text.data(), int(style.text.size()), 0, int(style.text.size()));
  // Fills in script, direction and language from the text itself, which shaping needs.
  hb_buffer_guess_segment_properties(buf);
  hb_shape(face->hb(), buf, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  std::vector<cairo_glyph_t> glyphs(n);
  double pen = 0;
  for (unsigned i = 0; i < n; ++i) {
    // After shaping, `codepoint` holds the glyph's index in the font, no longer a Unicode value.
    glyphs[i].index = info[i].codepoint;
    // Positions are in 64ths of a pixel: an advance of 1280 is 20 pixels, and with tracking 2 the
    // next glyph starts at 22. HarfBuzz counts y upwards and cairo downwards, hence the minus sign
    // below.
    glyphs[i].x = pen + pos[i].x_offset / 64.0;
    glyphs[i].y = -pos[i].y_offset / 64.0;
    pen += pos[i].x_advance / 64.0 + style.tracking;
  }
  // `info` and `pos` point into the buffer and are invalid from here on; `glyphs` holds its own
  // copies.
  hb_buffer_destroy(buf);

  cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face->ft(), 0);
  auto setFont = [&](cairo_t* cr) {
    cairo_set_font_face(cr, cface);
    cairo_set_font_size(cr, style.size);
  };
  // Measure the outlined glyphs on a scratch surface.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  // One pixel is enough to measure on, since stroke extents do not depend on the surface's size.
  cairo_t* m = cairo_create(scratch);
  setFont(m);
  cairo_glyph_path(m, glyphs.data(), int(n));
  // A stroke is centred on the glyph's edge and the fill later covers the inner half. Doubling the
  // width leaves outlineWidth visible outside.
  cairo_set_line_width(m, style.outlineWidth * 2.0);
  double x0, y0, x1, y1;
  cairo_stroke_extents(m, &x0, &y0, &x1, &y1);
  cairo_destroy(m);
  cairo_surface_destroy(scratch);
  // The shadow drops by 6% of the size but at least 2 pixels: 6 at size 100, 2 at size 20. It is
  // added to the height so that it is not cut off.
  const double shadowDy = style.shadow ? std::max(2.0, style.size * 0.06) : 0.0;
  const int pad = 2;
  const int W = int(std::ceil(x1 - x0)) + 2 * pad, H = int(std::ceil(y1 - y0 + shadowDy)) + 2 * pad;
  // Text without ink, such as spaces, has empty extents and leaves just the padding, so it is
  // refused along with oversized words.
  if (W <= 2 * pad || H <= 2 * pad || W > 4096 || H > 4096) {
    cairo_font_face_destroy(cface);
    if (error) *error = "the word has no drawable glyphs";
    return std::nullopt;
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  // Moves the top left corner of the measured ink to (pad, pad). The baseline stays at y = 0 in
  // the shifted coordinates, which the gradient below relies on.
  cairo_translate(cr, pad - x0, pad - y0);
  setFont(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const Rgb outline = ParseHex(style.outline), top = ParseHex(style.fillTop), bottom = ParseHex(style.fillBottom);
  // The shadow is painted first so that the word covers it. Save and restore keep its offset from
  // moving the word as well.
  if (style.shadow) {
    cairo_save(cr);
    cairo_translate(cr, 0, shadowDy);
    cairo_glyph_path(cr, glyphs.data(), int(n));
    cairo_set_source_rgba(cr, 0.16, 0.07, 0.20, 0.45);
    cairo_set_line_width(cr, style.outlineWidth * 2.0);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_glyph_path(cr, glyphs.data(), int(n));
  if (style.outlineWidth > 0) {
    cairo_set_source_rgba(cr, outline.r, outline.g, outline.b, outline.a);
    cairo_set_line_width(cr, style.outlineWidth * 2.0);
    // Keeps the path, because the gradient fill below uses the same glyph outlines.
    cairo_stroke_preserve(cr);
  }
  // The fill: a vertical gradient over the glyphs' cap height, with a thin light band at the top.
  const double ascent = face->ascender();
  // Runs from 80% of the ascent down to the baseline: for an ascent of 100 from y = -80 to 0, with
  // the pure top colour reached at -52. Beyond its ends a gradient repeats its end colour, so
  // descenders take the bottom colour.
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, -ascent * 0.8, 0, 0);
  cairo_pattern_add_color_stop_rgba(grad, 0.0, std::min(1.0, top.r + 0.12), std::min(1.0, top.g + 0.12),
                                    std::min(1.0, top.b + 0.12), top.a);
  cairo_pattern_add_color_stop_rgba(grad, 0.35, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(grad, 1.0, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, grad);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  cairo_destroy(cr);
  cairo_font_face_destroy(cface);
  Pixels p = FromSurface(surface);
  cairo_surface_destroy(surface);
  return p;
}

// Works in two passes, because the sheet's height is known only after the cells are placed. Both
// passes set the font through `label`, so the measured widths match the drawn text.
Pixels DrawContactSheet(const std::vector<SheetCell>& cells, int width) {
  constexpr int kPad = 12, kLabel = 16;
  auto label = [](cairo_t* cr) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
  };
  // Each cell is as wide as its sprite or its name, whichever is wider; rows wrap at the width.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* m = cairo_create(scratch);
  label(m);
  struct Place {
    int x, y, w;
  };
  // Runs parallel to `cells`: entry i is the position of cell i.
  std::vector<Place> places;
  int x = kPad, y = kPad, rowH = 0;
  for (const SheetCell& c : cells) {
    cairo_text_extents_t ext;
    cairo_text_extents(m, c.name.c_str(), &ext);
    const int w = std::max(c.pixels.width, int(std::ceil(ext.x_advance))), h = c.pixels.height + kLabel;
    // The test on x keeps a cell wider than the sheet from wrapping for ever onto fresh rows. At
    // width 400 with cells 180 wide, the second starts at 204 and ends, with padding, at 396; the
    // third wraps.
    if (x + w + kPad > width && x > kPad) {
      x = kPad;
      y += rowH + kPad;
      rowH = 0;
    }
    places.push_back({x, y, w});
    x += w + kPad;
    rowH = std::max(rowH, h);
  }
  cairo_destroy(m);
  cairo_surface_destroy(scratch);
  // The minimum gives an empty list a valid blank sheet.
  const int height = std::max(64, y + rowH + kPad);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
  cairo_paint(cr);
  label(cr);
  for (size_t i = 0; i < cells.size(); ++i) {
    const SheetCell& c = cells[i];
    const Place p = places[i];
    const int ox = p.x + (p.w - c.pixels.width) / 2;
    // An empty sprite has nothing to paint, but its name is still written.
    if (c.pixels.width > 0 && c.pixels.height > 0) {
      cairo_surface_t* s = ToSurface(c.pixels);
      cairo_set_source_surface(cr, s, ox, p.y);
      cairo_paint(cr);
      cairo_surface_destroy(s);
    }
    if (c.placeholder) {
      cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
      cairo_set_line_width(cr, 3);
      // The inset of half the line width keeps the red frame inside the sprite's area, clear of
      // its neighbours and its label.
      cairo_rectangle(cr, ox + 1.5, p.y + 1.5, c.pixels.width - 3, c.pixels.height - 3);
      cairo_stroke(cr);
    }
    cairo_text_extents_t ext;
    cairo_text_extents(cr, c.name.c_str(), &ext);
    cairo_set_source_rgb(cr, c.placeholder ? 0.6 : 0.1, 0.1, 0.12);
    // The baseline lies 12 pixels below the sprite, within the kLabel strip reserved under it.
    cairo_move_to(cr, p.x + std::max(0.0, (p.w - ext.x_advance) / 2), p.y + c.pixels.height + 12);
    cairo_show_text(cr, c.name.c_str());
  }
  cairo_destroy(cr);
  Pixels out = FromSurface(sheet);
  cairo_surface_destroy(sheet);
  return out;
}

// Feeds cairo's PNG reader from memory. Bytes that do not decode give nullopt, without a message.
std::optional<Pixels> DecodePng(const std::vector<std::uint8_t>& png) {
  struct Reader {
    const std::vector<std::uint8_t>* bytes;
    size_t at = 0;
  } reader{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // Cairo asks for exact amounts, so a request past the end means a truncated file and has
        // to fail instead of delivering fewer bytes.
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  std::optional<Pixels> out;
  // On failure cairo returns a surface in an error state, not null, so the status is tested here
  // and the surface is destroyed below in either case.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
      out = FromSurface(s);
    } else {
      // RGB24 and others: drawn onto an ARGB32 surface first.
      cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                         cairo_image_surface_get_height(s));
      cairo_t* cr = cairo_create(argb);
      cairo_set_source_surface(cr, s, 0, 0);
      // Painting an image without alpha onto ARGB32 makes its pixels opaque. FromSurface takes the
      // top byte as alpha, and in RGB24 that byte is undefined.
      cairo_paint(cr);
      cairo_destroy(cr);
      out = FromSurface(argb);
      cairo_surface_destroy(argb);
    }
  }
  cairo_surface_destroy(s);
  return out;
}

}  // namespace packer
