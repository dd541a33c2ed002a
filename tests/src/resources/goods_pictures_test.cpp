// The goods pictures: every goods kind of the entity catalogue has a picture of the colour emoji font,
// the pictures render, and no two of them look alike (colour histogram and silhouette), so matching
// goods on the board is never a guessing game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "app/packer/GoodsPictures.h"

namespace {

namespace fs = std::filesystem;

// Below this, two pictures count as alike. Same pictures measure 0; the closest pair of the catalogue
// (the lotion bottle of the glue stick and the water drop, both light blue) measures about 0.37.
constexpr float kMinDistance = 0.3f;

const nlohmann::json* FindModel(const nlohmann::json& node) {
  if (!node.is_object()) return nullptr;
  if (auto c = node.find("components"); c != node.end())
    for (const auto& comp : *c)
      if (comp.value("class", std::string()) == "GoodsModel") return &comp;
  if (auto ch = node.find("children"); ch != node.end())
    for (const auto& child : *ch)
      if (const auto* f = FindModel(child)) return f;
  return nullptr;
}

// Every goods kind's picture, by kind, from the repository's entity templates.
std::map<std::string, std::string> CataloguePictures() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(GAME_SOURCE_DIR) / "assets/templates/entities")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json* model = doc.is_discarded() ? nullptr : FindModel(doc["root"]);
    if (!model) continue;
    out[e.path().stem().string()] = model->contains("fields") ? (*model)["fields"].value("picture", std::string()) : "";
  }
  return out;
}

TEST(GoodsPictures, EveryKindHasItsOwnPictureAndNoTwoLookAlike) {
  const std::string font = packer::GoodsPictureFontFile();
  ASSERT_FALSE(font.empty()) << "install fonts-noto-color-emoji (scripts/deps.sh)";
  const auto pictures = CataloguePictures();
  ASSERT_GT(pictures.size(), 40u);
  std::map<std::string, packer::Pixels> drawn;
  std::map<std::string, std::string> kindOfPicture;
  for (const auto& [kind, picture] : pictures) {
    ASSERT_FALSE(picture.empty()) << kind << " has no picture";
    auto [it, fresh] = kindOfPicture.emplace(picture, kind);
    EXPECT_TRUE(fresh) << kind << " and " << it->second << " share the picture " << picture;
    std::string error;
    auto p = packer::RenderGoodsPicture(picture, font, &error);
    ASSERT_TRUE(p) << kind << ": " << error;
    EXPECT_EQ(p->width, 136) << kind;
    EXPECT_EQ(p->height, 128) << kind;
    drawn[kind] = packer::FitPicture(*p, 64, 1.f);
  }
  float closest = 1e9f;
  std::string closestPair;
  for (auto a = drawn.begin(); a != drawn.end(); ++a)
    for (auto b = std::next(a); b != drawn.end(); ++b) {
      const packer::PictureDistance d = packer::ComparePictures(a->second, b->second);
      EXPECT_GE(d.Total(), kMinDistance) << a->first << " and " << b->first << " look alike (colour " << d.colour
                                         << ", silhouette " << d.silhouette << ")";
      if (d.Total() < closest) closest = d.Total(), closestPair = a->first + " / " + b->first;
    }
  std::cout << "closest goods pictures: " << closestPair << " at " << closest << "\n";
}

// The measure itself: a picture is at 0 from itself, and two plainly different pictures are far apart
// in both colour and outline.
TEST(GoodsPictures, TheMeasureSeparatesDifferentPicturesAndNotEqualOnes) {
  const std::string font = packer::GoodsPictureFontFile();
  ASSERT_FALSE(font.empty());
  auto apple = packer::RenderGoodsPicture("🍎", font, nullptr);
  auto banana = packer::RenderGoodsPicture("🍌", font, nullptr);
  ASSERT_TRUE(apple && banana);
  EXPECT_FLOAT_EQ(packer::ComparePictures(*apple, *apple).Total(), 0.f);
  const packer::PictureDistance d = packer::ComparePictures(*apple, *banana);
  EXPECT_GT(d.colour, 0.5f);
  EXPECT_GT(d.silhouette, 0.2f);
  std::string error;
  EXPECT_FALSE(packer::RenderGoodsPicture("", font, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(packer::RenderGoodsPicture("a", "", &error));  // no font: a reason, no crash
}

// A card face keeps the picture in its middle on the card, its outline in the alpha; the atlas gives every face a cell of
// its own whose rectangle stays inside the texture.
TEST(GoodsPictures, CardFacesCarryThePictureAndItsOutlineAndTheAtlasCellsDoNotOverlap) {
  packer::Pixels dot;
  dot.width = dot.height = 8;
  dot.rgba.assign(64, engine::Color32(200, 20, 20, 255));
  const packer::Pixels face = packer::DrawGoodsCard(dot, 40);
  for (const auto& c : face.rgba) ASSERT_GE(c.a, 127);
  EXPECT_EQ(face.rgba[20 * 40 + 20].r, 200);
  EXPECT_NEAR(face.rgba[20 * 40 + 20].a, 128, 1);  // the picture's outline, in the alpha
  EXPECT_GT(face.rgba[0].g, 150);                  // the corner is the card's rim, not the picture
  EXPECT_EQ(face.rgba[0].a, 255);
  const packer::GoodsAtlas atlas = packer::BuildGoodsAtlas(std::vector<packer::Pixels>(5, face), 40);
  ASSERT_EQ(atlas.rects.size(), 5u);
  for (size_t i = 0; i < atlas.rects.size(); ++i) {
    const auto& r = atlas.rects[i];
    EXPECT_GE(r[0], 0.f);
    EXPECT_GE(r[1], 0.f);
    EXPECT_LE(r[0] + r[2], 1.f);
    EXPECT_LE(r[1] + r[3], 1.f);
    for (size_t j = i + 1; j < atlas.rects.size(); ++j) {
      const auto& o = atlas.rects[j];
      const bool apart = r[0] + r[2] <= o[0] || o[0] + o[2] <= r[0] || r[1] + r[3] <= o[1] || o[1] + o[3] <= r[1];
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
}

}  // namespace
