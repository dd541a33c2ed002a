#pragma once
// Goods pictures: each goods kind is drawn from one picture of the colour emoji font (Noto Color
// Emoji), rendered by FreeType from the font's colour bitmaps. The packer makes from each picture the
// kind's interface icon and its card face in the goods atlas that the board draws from, so the player
// sees one goods one way everywhere.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/packer/Placeholders.h"

namespace packer {

// The colour emoji font file, found through fontconfig; empty when it is not installed.
std::string GoodsPictureFontFile();

// The picture of a text's first code point (variation selectors are ignored) at the font's bitmap size
// (136 x 128), straight alpha, bottom row first; nothing with a reason when the font has no picture.
std::optional<Pixels> RenderGoodsPicture(const std::string& utf8, const std::string& fontFile, std::string* error);

// The picture scaled (bilinear, kept in proportion) to `share` of a size x size transparent square, centred.
Pixels FitPicture(const Pixels& picture, int size, float share);

// A card face of the goods atlas: a cream card with rounded corners and a rim, the picture in its middle.
// Its colour is opaque; its alpha is 1 - half the picture's coverage, the picture's outline for the
// board's shader.
Pixels DrawGoodsCard(const Pixels& picture, int size);
// Where on a card face the rim colour is (cell-local 0..1), for the card's edges and back.
constexpr float kCardRimU = 0.5f, kCardRimV = 0.025f;

// How far apart two pictures look: colour histograms (half the L1 distance of alpha-weighted 4x4x4 bins,
// 0..1) and silhouettes (1 - intersection over union of the alpha masks on a 32 x 32 grid, 0..1).
struct PictureDistance {
  float colour = 0.f, silhouette = 0.f;
  float Total() const { return colour + silhouette; }
};
PictureDistance ComparePictures(const Pixels& a, const Pixels& b);

// The goods atlas: card faces in a grid of cells, in the order given.
struct GoodsAtlas {
  int cell = 0, columns = 0, rows = 0;
  Pixels pixels;
  // Each picture's rectangle in texture coordinates: offset x, offset y, width, height (v = 0 at the bottom).
  std::vector<std::array<float, 4>> rects;
};
GoodsAtlas BuildGoodsAtlas(const std::vector<Pixels>& faces, int cell);

}  // namespace packer
