#pragma once
// Placeholder art for catalogue entries without a file: a labelled shape for sprites, a labelled
// checker board for textures, a short tone for sounds. Everything is derived from the entry's name,
// so a placeholder is the same on every run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace packer {

struct Pixels {
  int width = 0, height = 0;
  std::vector<engine::Color32> rgba;  // bottom row first, as engine::EncodePng takes it
};

Pixels DrawSpritePlaceholder(const std::string& name, int size = 128);
Pixels DrawTexturePlaceholder(const std::string& name, int width = 256, int height = 256);
// 16-bit mono PCM WAV file bytes.
std::vector<std::uint8_t> MakeToneWav(const std::string& name, bool music = false);

// Pixel drawing used by the placeholders (top-left origin).
void FillRect(Pixels& p, int x, int y, int w, int h, engine::Color32 c);
void DrawText(Pixels& p, int x, int y, const std::string& text, int scale, engine::Color32 c);
int TextWidth(const std::string& text, int scale);

}  // namespace packer
