/*
 * Draws labelled pictures and synthesises tones in memory from a name, with no state kept between
 * calls. A hash of the name picks the hue, the sprite's shape and the tone's pitch. Drawing ends
 * in Put, which clips to the image and flips y, so the other functions count rows from the top
 * while the buffer starts at the bottom. DrawText builds on FillRect, and DrawLabel wraps, trims
 * and centres a name before passing its lines to DrawText. MakeToneWav is separate and assembles a
 * complete WAV file byte by byte.
 */
#include "app/packer/Placeholders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace packer {
namespace {

// 5x7 glyphs, one byte per row (low 5 bits, bit 4 = left column).
struct Glyph {
  char ch;
  std::uint8_t rows[7];
};
// Letters are stored as capitals only. FindGlyph searches from the front, so entries may stand in
// any order, and a new character needs just one more entry with seven rows.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Lower-case letters are folded to the capitals of the table. A character without a glyph gives
// null, which DrawText turns into a blank cell.
const Glyph* FindGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.ch == c) return &g;
  return nullptr;
}

// 32-bit FNV-1a. The unsigned char keeps bytes above 127 from being sign-extended, and the
// multiplication wraps by definition of unsigned arithmetic. A change here gives existing
// placeholders new colours, shapes and pitches.
std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

engine::Color32 ColourOf(const std::string& name) {
  const std::uint32_t h = Hash(name);
  // A saturated hue, so neighbouring entries look different.
  const float hue = static_cast<float>(h % 360u) / 60.f;
  const float x = 1.f - std::fabs(std::fmod(hue, 2.f) - 1.f);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  // Maps 0..1 to 60..230, so the fill stays apart from both the dark edge and the white label.
  auto byte = [](float v) { return static_cast<std::uint8_t>(60 + v * 170); };
  return engine::Color32(byte(r), byte(g), byte(b), 255);
}

// Points outside the image are dropped, so callers need not clip. The colour replaces the old
// pixel, alpha included; nothing is blended.
void Put(Pixels& p, int x, int y, engine::Color32 c) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  // Row y from the top is stored at height - 1 - y: in an image 128 high, y = 0 goes to row 127.
  p.rgba[static_cast<size_t>((p.height - 1 - y) * p.width + x)] = c;
}

// Label lines of at most `perLine` characters, split at "_" where possible.
std::vector<std::string> Wrap(const std::string& text, size_t perLine) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('_', start);
    // The "_" stays at the end of its word. With perLine 8, "gold_coin_big" splits into "gold_",
    // "coin_" and "big"; the first two together are too long, so the lines are "gold_" and
    // "coin_big".
    std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    start = end == std::string::npos ? text.size() : end + 1;
    // A word longer than a line is cut into full pieces, and the rest goes on as a normal word.
    // perLine must be at least 1, or nothing would be erased and the loop would not end; DrawLabel
    // ensures that.
    while (word.size() > perLine) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, perLine));
      word.erase(0, perLine);
    }
    // An empty line is not pushed here, because the word alone fits by now.
    if (line.size() + word.size() > perLine) lines.push_back(line), line.clear();
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void DrawLabel(Pixels& p, const std::string& name, int top, int bottom, engine::Color32 c) {
  const int scale = p.width >= 200 ? 2 : 1;
  // A character cell is 6 * scale wide and 4 pixels stay free at each side. The default sizes both
  // give 20 characters: (128 - 8) / 6 and (256 - 8) / 12.
  const size_t perLine = static_cast<size_t>(std::max(1, (p.width - 8) / (6 * scale)));
  auto lines = Wrap(name, perLine);
  const int lineH = 8 * scale;
  const int maxLines = std::max(1, (bottom - top) / lineH);
  // Lines that do not fit between top and bottom are dropped from the end. The default texture has
  // 52 pixels for lines of 16, so three remain.
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<size_t>(maxLines));
  int y = top + ((bottom - top) - static_cast<int>(lines.size()) * lineH) / 2;
  for (const auto& l : lines) {
    DrawText(p, (p.width - TextWidth(l, scale)) / 2, y, l, scale, c);
    y += lineH;
  }
}

}  // namespace

void FillRect(Pixels& p, int x, int y, int w, int h, engine::Color32 c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Put(p, i, j, c);
}

// Each character advances 6 * scale, but the gap after the last one does not count: three
// characters at scale 2 are 34 wide. Unknown characters count too, as DrawText advances over them.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

// Bit 4 of a row is the leftmost column, hence the mask 0x10 shifted right by `col`. Each set bit
// becomes a square of scale by scale pixels.
void DrawText(Pixels& p, int x, int y, const std::string& text, int scale, engine::Color32 c) {
  for (char ch : text) {
    if (const Glyph* g = FindGlyph(ch))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row] & (0x10 >> col)) FillRect(p, x + col * scale, y + row * scale, scale, scale, c);
    x += 6 * scale;
  }
}

Pixels DrawSpritePlaceholder(const std::string& name, int size) {
  Pixels p{size, size, std::vector<engine::Color32>(static_cast<size_t>(size * size), engine::Color32(0, 0, 0, 0))};
  const engine::Color32 fill = ColourOf(name);
  const engine::Color32 edge(30, 30, 40, 255);
  // The suffix gives a second hash, so the shape does not follow from the colour.
  const int shape = static_cast<int>(Hash(name + "#shape") % 3u);
  const float c = (size - 1) / 2.f, r = size * 0.46f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = std::fabs(x - c), dy = std::fabs(y - c);
      float d;  // > 0 outside, in pixels
      if (shape == 0) d = std::sqrt(dx * dx + dy * dy) - r;                 // disc
      else if (shape == 1) d = std::max(dx, dy) - r;                         // square
      else d = (dx + dy) - r * 1.25f;                                        // diamond
      if (d > 0) continue;
      // Pixels with d between -3 and 0 form the outline. For the diamond d is a sum of both axis
      // distances, so its outline is about 2 pixels thick measured across the slanted side.
      Put(p, x, y, d > -3.f ? edge : fill);
    }
  DrawLabel(p, name, size / 5, size - size / 5, engine::Color32(255, 255, 255, 255));
  return p;
}

Pixels DrawTexturePlaceholder(const std::string& name, int width, int height) {
  Pixels p{width, height, std::vector<engine::Color32>(static_cast<size_t>(width * height))};
  const engine::Color32 a = ColourOf(name);
  // The second checker colour is the first at three quarters of its brightness, so both keep the
  // name's hue.
  const engine::Color32 b(static_cast<std::uint8_t>(a.r * 3 / 4), static_cast<std::uint8_t>(a.g * 3 / 4),
                          static_cast<std::uint8_t>(a.b * 3 / 4), 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Put(p, x, y, ((x / 32 + y / 32) % 2) ? a : b);
  // Put does not blend, so the band replaces the checker with a slightly transparent colour. It
  // reaches 2 pixels beyond the label area above and below.
  FillRect(p, 8, height / 2 - 28, width - 16, 56, engine::Color32(20, 20, 28, 220));
  DrawLabel(p, name, height / 2 - 26, height / 2 + 26, engine::Color32(255, 255, 255, 255));
  return p;
}

std::vector<std::uint8_t> MakeToneWav(const std::string& name, bool music) {
  constexpr int kRate = 22050;
  const float seconds = music ? 2.f : 0.15f;
  const int n = static_cast<int>(kRate * seconds);
  // Whole frequencies from 330 to 929 Hz, far below half the sample rate.
  const float freq = 330.f + static_cast<float>(Hash(name) % 600u);
  std::vector<std::int16_t> samples(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Ramps of 10 ms at the start and 30 ms at the end avoid clicks where the tone begins and
    // stops.
    const float fadeIn = std::min(1.f, t / 0.01f), fadeOut = std::min(1.f, (seconds - t) / 0.03f);
    const float env = std::max(0.f, std::min(fadeIn, fadeOut));
    const float amp = music ? 0.15f : 0.35f;
    samples[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::sin(6.2831853f * freq * t) * amp * env * 32767.f);
  }
  std::vector<std::uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  // Bytes are emitted by shifting, lowest first, so the file is little-endian whatever the host's
  // byte order.
  auto u32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k))); };
  auto u16 = [&](std::uint16_t v) { out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8)); };
  auto tag = [&](const char* s) { for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(s[k])); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  // The RIFF size leaves out the first 8 bytes of the file: a 44-byte header less 8 is 36. A short
  // tone has 3307 samples, so 6614 data bytes and a RIFF size of 6650.
  tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
  // The fields are chunk length, PCM format, channels, sample rate, bytes per second, bytes per
  // frame and bits per sample. They depend on each other, so a change to the channels or the
  // sample width has to touch several of them.
  tag("fmt "); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  tag("data"); u32(dataBytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace packer
