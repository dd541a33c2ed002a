// Headless screenshots of canvases: pixels checked at chosen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

constexpr int kW = 540, kH = 960;  // the canvas (1080×1920) is drawn at half scale

std::shared_ptr<Sprite> SolidSprite(Color32 c, int size = 16) {
  auto tex = Texture2D::Create(size, size, c);
  tex->SetFilterMode(FilterMode::Point);
  return Sprite::Create(tex, 100.f);
}

struct Stage {
  engine::testing::Harness h{engine::testing::HarnessOptions{.graphics = true, .width = kW, .height = kH}};
  GameObject* canvas = nullptr;
  Stage() {
    canvas = UISystem::CreateRootCanvas("Canvas");
    auto* bg = UISystem::CreateUIObject("Bg", canvas)->AddComponent<UIImage>();
    bg->rectTransform()->StretchToParent();
    bg->SetColor(Color::black());
  }
  // An image centred at (x, y) canvas units from the canvas centre.
  template <class G = UIImage>
  G* Add(const char* name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* go = UISystem::CreateUIObject(name, parent ? parent : canvas);
    auto* rt = static_cast<RectTransform*>(&go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go->AddComponent<G>();
  }
  // Pixel at canvas units from the centre (y up).
  glm::u8vec4 At(float x, float y) {
    int px = static_cast<int>(kW / 2 + x * 0.5f);
    int py = static_cast<int>(kH / 2 - y * 0.5f);
    return h.ReadPixel(px, py);
  }
  int BrightInBox(glm::vec2 center, glm::vec2 size, int channel = -1) {
    int n = 0;
    for (int y = static_cast<int>(center.y - size.y / 2); y < center.y + size.y / 2; y += 2)
      for (int x = static_cast<int>(center.x - size.x / 2); x < center.x + size.x / 2; x += 2) {
        auto p = At(static_cast<float>(x), static_cast<float>(y));
        if (channel < 0 ? (p.r + p.g + p.b > 300) : (p[channel] > 150 && p[(channel + 1) % 3] < 100)) ++n;
      }
    return n;
  }
};

// A green square texture in a red frame `frame` texels wide.
std::shared_ptr<Texture2D> FramedTexture(int size, int frame) {
  auto tex = Texture2D::Create(size, size, Color32(0, 255, 0));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (x < frame || y < frame || x >= size - frame || y >= size - frame) tex->SetPixel(x, y, Color32(255, 0, 0));
  return tex;
}

bool Near(glm::u8vec4 p, int r, int g, int b, int tol = 40) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace

TEST(UIRender, SlicedFilledAndMaskedImages) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  // 32×32 texture: a red frame 8 px wide around a green centre; borders of 8 px.
  auto tex = FramedTexture(32, 8);
  tex->SetFilterMode(FilterMode::Point);
  auto sliced = Sprite::Create(tex, Rect(0, 0, 32, 32), {0.5f, 0.5f}, 100.f, glm::vec4(8, 8, 8, 8));
  auto* img = s.Add("Sliced", {-250, 500}, {400, 200});
  img->SetSprite(sliced);
  img->SetType(UIImage::Type::Sliced);

  auto* fill = s.Add("Filled", {250, 500}, {400, 200});
  fill->SetColor(Color::blue());
  fill->SetType(UIImage::Type::Filled);
  fill->SetFillMethod(UIImage::FillMethod::Horizontal);
  fill->SetFillAmount(0.5f);

  auto* maskImg = s.Add("Mask", {0, -300}, {200, 200});
  maskImg->SetColor(Color::grey());
  maskImg->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  auto* child = s.Add("Child", {0, 0}, {600, 600}, maskImg->gameObject());
  child->SetColor(Color(1, 1, 0));

  auto* radial = s.Add("Radial", {0, 100}, {200, 200});
  radial->SetColor(Color::white());
  radial->SetType(UIImage::Type::Filled);
  radial->SetFillMethod(UIImage::FillMethod::Radial360);
  radial->SetFillOrigin(2);  // from the top, clockwise
  radial->SetFillAmount(0.5f);
  s.h.Step();

  // Sliced: the 8-unit red border stays 8 units; the stretched middle is green.
  EXPECT_TRUE(Near(s.At(-250 - 196, 500), 255, 0, 0)) << "left border";
  EXPECT_TRUE(Near(s.At(-250 - 180, 500), 0, 255, 0)) << "just inside the border";
  EXPECT_TRUE(Near(s.At(-250, 500), 0, 255, 0)) << "centre";
  EXPECT_TRUE(Near(s.At(-250, 500 + 97), 255, 0, 0)) << "top border";
  // Filled at 0.5 from the left: left half blue, right half background.
  EXPECT_TRUE(Near(s.At(250 - 100, 500), 0, 0, 255));
  EXPECT_TRUE(Near(s.At(250 + 100, 500), 0, 0, 0));
  // Masked: the big yellow child shows only inside the mask's rect; the mask graphic is hidden.
  EXPECT_TRUE(Near(s.At(0, -300), 255, 255, 0));
  EXPECT_TRUE(Near(s.At(0, -300 + 150), 0, 0, 0)) << "clipped above the mask";
  EXPECT_TRUE(Near(s.At(200, -300), 0, 0, 0)) << "clipped right of the mask";
  // Radial from the top, clockwise, half: the right half is filled.
  EXPECT_TRUE(Near(s.At(50, 100), 255, 255, 255));
  EXPECT_TRUE(Near(s.At(-50, 100), 0, 0, 0));
  s.h.CapturePng("ui_images.png");
}

namespace {
// The local area a graphic's mesh covers (its triangles, overlaps counted twice).
float MeshArea(Graphic& g) {
  float area = 0.f;
  for (const auto& part : g.GetMesh().parts())
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      const glm::vec2 a = part.vertices[part.indices[i]].position, b = part.vertices[part.indices[i + 1]].position,
                      c = part.vertices[part.indices[i + 2]].position;
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.f;
    }
  return area;
}

// The same picture twice, 400 canvas units apart: a simple image of the sprite on the left and, on
// the right, a raw image of its texture's rect, which always draws the whole rect.
struct SideBySide : Stage {
  UIImage* image = nullptr;
  RawImage* whole = nullptr;
  void Show(const std::shared_ptr<Sprite>& sprite, glm::vec2 size = {300, 300}) {
    image = Add("Image", {-200, 0}, size);
    image->SetSprite(sprite);
    whole = Add<RawImage>("Whole", {200, 0}, size);
    whole->SetTexture(sprite->texture());
    const glm::vec4 uv = sprite->uvRect();
    whole->SetUVRect(Rect(uv.x, uv.y, uv.z - uv.x, uv.w - uv.y));
  }
  // Pixels (of the window) where the two halves differ by more than `tolerance` in a channel, in a
  // box of `size` canvas units around the images.
  int Differences(glm::vec2 size = {300, 300}, int tolerance = 0) {
    int n = 0;
    const int hw = int(size.x / 4) + 3, hh = int(size.y / 4) + 3;
    for (int y = kH / 2 - hh; y < kH / 2 + hh; ++y)
      for (int x = kW / 2 - 100 - hw; x < kW / 2 - 100 + hw; ++x) {
        const glm::ivec4 d = glm::abs(glm::ivec4(h.ReadPixel(x, y)) - glm::ivec4(h.ReadPixel(x + 200, y)));
        if (std::max({d.r, d.g, d.b, d.a}) > tolerance) ++n;
      }
    return n;
  }
};

// 32×32 textures, transparent except where `shows` (x, y) says, in soft colours.
std::shared_ptr<Texture2D> Pattern(const std::function<bool(int, int)>& shows, int size = 32) {
  auto tex = Texture2D::Create(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (shows(x, y)) tex->SetPixel(x, y, Color32(uint8_t(40 + 6 * x), uint8_t(250 - 5 * y), 180, uint8_t(120 + 4 * x)));
  return tex;
}

}  // namespace

// A simple image draws only the bands of its sprite where a texel can show, filtered edges and the
// texels just outside a sprite's rect included: the same picture as its whole rect, less area.
TEST(UIRender, SimpleImagesDrawOnlyWhereTheirSpriteCanShow) {
  struct Case {
    const char* what;
    std::function<bool(int, int)> shows;
    Rect rect;     // the sprite's rect in the texture
    bool smaller;  // the mesh covers less than the rect
    FilterMode filter = FilterMode::Bilinear;
  };
  const Rect all(0, 0, 32, 32);
  const std::vector<Case> cases = {
      {"a disc in a wide margin", [](int x, int y) { return (x - 15) * (x - 15) + (y - 17) * (y - 17) < 40; }, all, true},
      {"a blob in a corner", [](int x, int y) { return x < 5 && y > 26; }, all, true},
      {"a ring",
       [](int x, int y) {
         const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
         return d < 200 && d > 80;
       },
       all, true},
      {"single texels at the edges",
       [](int x, int y) { return (x == 31 && y == 3) || (x == 0 && y == 20) || (x == 9 && y == 0); }, all, true},
      {"point filtered", [](int x, int y) { return x > 10 && x < 14 && y > 4 && y < 25; }, all, true, FilterMode::Point},
      {"opaque all over", [](int, int) { return true; }, all, false},
      // The rect's own texels are all transparent; its neighbours show through the filter at its edges.
      {"a rect whose neighbours show", [](int x, int y) { return x == 7 || (y == 24 && x > 12); }, Rect(8, 8, 16, 16), true},
      {"nothing", [](int, int) { return false; }, all, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SideBySide s;
    ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
    auto tex = Pattern(c.shows);
    tex->SetFilterMode(c.filter);
    s.Show(Sprite::Create(tex, c.rect));
    s.h.Step();
    EXPECT_EQ(s.Differences(), 0);
    const float area = MeshArea(*s.image), rect = MeshArea(*s.whole);
    if (c.smaller) EXPECT_LT(area, rect * 0.9f);
    else EXPECT_EQ(area, rect);
  }
}

// Turned, the bands meet without a seam: no pixel along a seam is left out or blended twice (only
// the filtered colours' last bit may differ, the texture coordinates being interpolated from other
// corners).
TEST(UIRender, ATurnedImageOfBandsHasNoSeams) {
  SideBySide s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  auto tex = Pattern([](int x, int y) { return (x - 15) * (x - 15) + (y - 16) * (y - 16) < 200 && x + y > 12; });
  s.Show(Sprite::Create(tex, Rect(0, 0, 32, 32)), {200, 200});
  s.image->transform().SetLocalEulerAngles({0.f, 0.f, 33.f});
  s.whole->transform().SetLocalEulerAngles({0.f, 0.f, 33.f});
  s.h.Step();
  EXPECT_GT(s.image->GetMesh().vertexCount(), 4u) << "drawn in bands";
  EXPECT_EQ(s.Differences({280, 280}, 2), 0);
}

// Pixels written into a sprite's texture after it was drawn show in the next frame, also where the
// sprite was transparent before, on a sprite stretched to another shape.
TEST(UIRender, ASpritesNewTexelsShowWhereItWasTransparent) {
  SideBySide s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  auto tex = Pattern([](int x, int y) { return x > 20 && y < 6; });
  s.Show(Sprite::Create(tex, Rect(0, 0, 32, 32), {0.2f, 0.7f}), {360, 180});
  s.h.Step();
  EXPECT_EQ(s.Differences({360, 180}), 0);
  for (int y = 20; y < 30; ++y)
    for (int x = 2; x < 8; ++x) tex->SetPixel(x, y, Color32(255, 255, 0, 255));
  s.h.Step();
  EXPECT_EQ(s.Differences({360, 180}), 0);
  EXPECT_TRUE(Near(s.At(-200 - 180 + 360 * 5 / 32, 90 - 180 * 7 / 32), 255, 255, 0)) << "the new texels";
}

TEST(UIRender, EnglishChineseRichTextWithSpriteAndWrapping) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  InlineSpriteAssets::Register("Coin", {SolidSprite(Color32(0, 255, 0))});

  auto* en = s.Add<Text>("English", {0, 700}, {800, 120});
  en->SetFontSize(80);
  en->SetText("Hello World");
  auto* zh = s.Add<Text>("Chinese", {0, 500}, {800, 120});
  zh->SetFontSize(80);
  zh->SetText("中文简体");
  auto* rich = s.Add<RichText>("Rich", {0, 300}, {800, 120});
  rich->SetFontSize(80);
  rich->SetText("<color=#FF0000>RED</color> <sprite=\"Coin\" index=0>");
  auto* wrap = s.Add<Text>("Wrap", {0, -200}, {300, 600});
  wrap->SetFontSize(50);
  wrap->SetText("wrapping words that are far wider than the box");
  auto* empty = s.Add<Text>("Garbage", {0, -700}, {300, 100});
  empty->SetText(std::string("\xff<size=>\xe4"));
  s.h.Step();

  EXPECT_GT(s.BrightInBox({0, 700}, {800, 120}), 40) << "English glyphs drawn";
  EXPECT_GT(s.BrightInBox({0, 500}, {800, 120}), 40) << "Chinese glyphs drawn";
  EXPECT_EQ(zh->layout().glyphs.size(), 4u);
  EXPECT_GT(s.BrightInBox({0, 300}, {800, 120}, 0), 20) << "red text from the colour tag";
  ASSERT_EQ(rich->layout().sprites.size(), 1u);
  const SpriteQuad& q = rich->layout().sprites[0];
  glm::vec2 c = (q.min + q.max) * 0.5f;  // box coordinates, origin bottom-left of the 800×120 rect
  EXPECT_TRUE(Near(s.At(c.x - 400, 300 + c.y - 60), 0, 255, 0)) << "inline sprite drawn";
  // Wider than its box: several lines, each inside the box, ink on more than one line band.
  EXPECT_GT(wrap->layout().lineCount, 2);
  for (float w : wrap->layout().lineWidths) EXPECT_LE(w, 300.5f);
  EXPECT_GT(s.BrightInBox({0, -200 + 300 - 40}, {300, 60}), 5) << "first line";
  EXPECT_GT(s.BrightInBox({0, -200 + 300 - 40 - 70}, {300, 50}), 5) << "second line";
  EXPECT_EQ(s.BrightInBox({400, -200}, {100, 600}), 0) << "nothing spills right of the box";
  s.h.CapturePng("ui_text.png");
  InlineSpriteAssets::Clear();
}

TEST(UIRender, CanvasOrderDecidesWhatIsOnTop) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  GameObject* top = UISystem::CreateRootCanvas("Top", 10);
  auto* red = s.Add("Red", {0, 0}, {200, 200}, top);
  red->SetColor(Color::red());
  auto* green = s.Add("Green", {0, 0}, {200, 200});
  green->SetColor(Color::green());
  s.h.Step();
  EXPECT_TRUE(Near(s.At(0, 0), 255, 0, 0));
  top->GetComponent<Canvas>()->SetSortingOrder(100000);  // clamped to 32767, still on top
  EXPECT_EQ(top->GetComponent<Canvas>()->sortingOrder(), 32767);
  top->GetComponent<Canvas>()->SetSortingOrder(-5);
  s.h.Step();
  EXPECT_TRUE(Near(s.At(0, 0), 0, 255, 0));
}

// The canvas renderer keeps each canvas's vertices between frames: every kind of change still shows
// in the very next frame, and a canvas where nothing changed is neither rebuilt nor re-uploaded.
namespace {

struct CacheStage : Stage {
  UIImage* under = nullptr;   // red, left
  UIImage* over = nullptr;    // green, right, drawn over `under` where they overlap (x 0..100)
  UIImage* masked = nullptr;  // yellow, 400 wide, under a 100-wide rect mask
  UIImage* sprited = nullptr;
  Text* label = nullptr;
  GameObject* mask = nullptr;
  CanvasGroup* group = nullptr;
  std::shared_ptr<Sprite> blueSprite = SolidSprite(Color32(0, 0, 255));
  CacheStage() {
    under = Add("Under", {-100, 400}, {400, 200});
    under->SetColor(Color::red());
    group = under->gameObject()->AddComponent<CanvasGroup>();
    over = Add("Over", {200, 400}, {400, 200});
    over->SetColor(Color::green());
    mask = UISystem::CreateUIObject("Mask", canvas);
    static_cast<RectTransform&>(mask->transform()).SetSizeDelta({100, 100});
    static_cast<RectTransform&>(mask->transform()).SetAnchoredPosition({0, 0});
    mask->AddComponent<RectMask2D>();
    masked = Add("Masked", {0, 0}, {400, 100}, mask);
    masked->SetColor(Color(1, 1, 0, 1));
    sprited = Add("Sprited", {-300, -400}, {100, 100});
    sprited->SetSprite(SolidSprite(Color32(255, 0, 0)));
    label = Add<Text>("Label", {200, -400}, {300, 200});
    label->SetFontSize(150);
    label->SetText(".");
    h.Step(2);
  }
  UIRenderer::Batch* Find(std::vector<UIRenderer::Batch>& v, Texture* t) {
    for (auto& b : v)
      if (b.key.texture == t) return &b;
    return nullptr;
  }
};

}  // namespace

TEST(UIRenderCache, EveryChangeShowsInTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(CacheStage&)> change;
    std::function<bool(CacheStage&)> before, after;
  };
  auto red = [](glm::u8vec4 p) { return Near(p, 255, 0, 0); };
  const std::vector<Case> cases = {
      {"colour", [](CacheStage& s) { s.under->SetColor(Color::blue()); },
       [&](CacheStage& s) { return red(s.At(-200, 400)); }, [](CacheStage& s) { return Near(s.At(-200, 400), 0, 0, 255); }},
      {"group alpha", [](CacheStage& s) { s.group->alpha = 0.5f; },
       [&](CacheStage& s) { return red(s.At(-200, 400)); }, [](CacheStage& s) { return Near(s.At(-200, 400), 128, 0, 0, 12); }},
      {"group alpha to nothing", [](CacheStage& s) { s.group->alpha = 0.f; },
       [&](CacheStage& s) { return red(s.At(-200, 400)); }, [](CacheStage& s) { return Near(s.At(-200, 400), 0, 0, 0); }},
      {"disabled", [](CacheStage& s) { s.over->SetEnabled(false); },
       [](CacheStage& s) { return Near(s.At(50, 400), 0, 255, 0); }, [&](CacheStage& s) { return red(s.At(50, 400)); }},
      {"deactivated", [](CacheStage& s) { s.over->gameObject()->SetActive(false); },
       [](CacheStage& s) { return Near(s.At(50, 400), 0, 255, 0); }, [&](CacheStage& s) { return red(s.At(50, 400)); }},
      {"reordered", [](CacheStage& s) { s.over->transform().SetAsFirstSibling(); },
       [](CacheStage& s) { return Near(s.At(50, 400), 0, 255, 0); }, [&](CacheStage& s) { return red(s.At(50, 400)); }},
      {"moved", [](CacheStage& s) { s.over->rectTransform()->SetAnchoredPosition({200, 200}); },
       [](CacheStage& s) { return Near(s.At(300, 400), 0, 255, 0); }, [](CacheStage& s) { return Near(s.At(300, 400), 0, 0, 0) && Near(s.At(300, 200), 0, 255, 0); }},
      {"mask resized", [](CacheStage& s) { static_cast<RectTransform&>(s.mask->transform()).SetSizeDelta({300, 100}); },
       [](CacheStage& s) { return Near(s.At(120, 0), 0, 0, 0); }, [](CacheStage& s) { return Near(s.At(120, 0), 255, 255, 0); }},
      // A frame with the mask holding the whole image (drawn without a clip test), then one where it cuts.
      {"mask that comes to cut",
       [](CacheStage& s) {
         auto& rt = static_cast<RectTransform&>(s.mask->transform());
         rt.SetSizeDelta({500, 100});
         s.h.Step();
         rt.SetSizeDelta({300, 100});
       },
       [](CacheStage& s) { return Near(s.At(120, 0), 0, 0, 0); },
       [](CacheStage& s) { return Near(s.At(120, 0), 255, 255, 0) && Near(s.At(180, 0), 0, 0, 0); }},
      {"mask disabled", [](CacheStage& s) { s.mask->GetComponent<RectMask2D>()->SetEnabled(false); },
       [](CacheStage& s) { return Near(s.At(180, 0), 0, 0, 0); }, [](CacheStage& s) { return Near(s.At(180, 0), 255, 255, 0); }},
      {"sprite", [](CacheStage& s) { s.sprited->SetSprite(s.blueSprite); },
       [&](CacheStage& s) { return red(s.At(-300, -400)); }, [](CacheStage& s) { return Near(s.At(-300, -400), 0, 0, 255); }},
      {"text of the same length", [](CacheStage& s) { s.label->SetText("M"); },
       [](CacheStage& s) { return s.BrightInBox({200, -400}, {300, 200}) < 400; }, [](CacheStage& s) { return s.BrightInBox({200, -400}, {300, 200}) > 1000; }},
      {"longer text", [](CacheStage& s) { s.label->SetText("MM"); },
       [](CacheStage& s) { return s.BrightInBox({200, -400}, {300, 200}) < 400; }, [](CacheStage& s) { return s.BrightInBox({200, -400}, {300, 200}) > 2000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CacheStage s;
    ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
    EXPECT_TRUE(c.before(s)) << "before";
    c.change(s);
    s.h.Step();
    EXPECT_TRUE(c.after(s)) << "after";
  }
}

// What the frame's own updates change after the canvases were walked for its events is drawn in that
// frame; a frame where nothing changed walks nothing again.
TEST(UIRenderCache, ChangesMadeDuringTheFrameAreDrawnInThatFrame) {
  struct Case {
    const char* what;
    std::function<void(CacheStage&)> change;
    std::function<bool(CacheStage&)> before, after;
  };
  auto greenOver = [](CacheStage& s) { return Near(s.At(50, 400), 0, 255, 0); };
  auto redUnder = [](CacheStage& s) { return Near(s.At(50, 400), 255, 0, 0); };
  auto yellowAt = [](float x, float y) { return [x, y](CacheStage& s) { return Near(s.At(x, y), 255, 255, 0); }; };
  auto blackAt = [](float x, float y) { return [x, y](CacheStage& s) { return Near(s.At(x, y), 0, 0, 0); }; };
  const std::vector<Case> cases = {
      {"disabled", [](CacheStage& s) { s.over->SetEnabled(false); }, greenOver, redUnder},
      {"deactivated", [](CacheStage& s) { s.over->gameObject()->SetActive(false); }, greenOver, redUnder},
      {"destroyed", [](CacheStage& s) { GameObject::Destroy(s.over->gameObject()); }, greenOver, redUnder},
      {"reordered", [](CacheStage& s) { s.over->transform().SetAsFirstSibling(); }, greenOver, redUnder},
      {"re-parented under the mask", [](CacheStage& s) { s.over->transform().SetParent(&s.mask->transform()); }, greenOver,
       redUnder},
      {"added",
       [](CacheStage& s) { s.Add("New", {-300, 0}, {100, 100})->SetColor(Color::blue()); }, blackAt(-300, 0),
       [](CacheStage& s) { return Near(s.At(-300, 0), 0, 0, 255); }},
      {"group alpha", [](CacheStage& s) { s.group->alpha = 0.5f; }, [](CacheStage& s) { return Near(s.At(-200, 400), 255, 0, 0); },
       [](CacheStage& s) { return Near(s.At(-200, 400), 128, 0, 0, 12); }},
      {"mask resized", [](CacheStage& s) { static_cast<RectTransform&>(s.mask->transform()).SetSizeDelta({300, 100}); },
       blackAt(120, 0), yellowAt(120, 0)},
      {"mask moved with its child",
       [](CacheStage& s) { static_cast<RectTransform&>(s.mask->transform()).SetAnchoredPosition({300, 0}); }, blackAt(300, 0),
       [&](CacheStage& s) { return yellowAt(300, 0)(s) && blackAt(0, 0)(s); }},
      {"child moved inside the mask", [](CacheStage& s) { s.masked->rectTransform()->SetAnchoredPosition({0, 40}); },
       yellowAt(0, -30), [&](CacheStage& s) { return blackAt(0, -30)(s) && yellowAt(0, 30)(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CacheStage s;
    ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
    auto* changer = s.canvas->AddComponent<engine::testing::RunOnceInUpdate>();
    s.h.Step();
    EXPECT_TRUE(c.before(s)) << "before";
    changer->once = [&] { c.change(s); };
    s.h.Step();
    EXPECT_TRUE(c.after(s)) << "after";
  }

  // Nothing changed, or only where graphics lie: the canvases are not walked again.
  CacheStage s;
  UISystem& ui = UISystem::Current();
  const int walks = ui.walks();
  s.h.Step(3);
  s.over->rectTransform()->SetAnchoredPosition({200, 200});
  s.h.Step();
  EXPECT_EQ(ui.walks(), walks);
  EXPECT_TRUE(Near(s.At(300, 200), 0, 255, 0));
}

TEST(UIRenderCache, StaticCanvasIsNotRebuiltAndAMoveRebuildsNoMesh) {
  CacheStage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  UISystem& ui = UISystem::Current();
  const UIRenderer& r = ui.renderer();
  const int rebuilds = r.totalCanvasRebuilds(), patches = r.totalCanvasPatches();
  const int overBuilds = s.over->meshBuilds(), labelBuilds = s.label->meshBuilds();
  s.h.Step(3);
  EXPECT_EQ(r.totalCanvasRebuilds(), rebuilds);
  EXPECT_EQ(r.totalCanvasPatches(), patches);
  EXPECT_EQ(ui.lastRenderStats().bytesUploaded, 0u);
  EXPECT_GT(ui.lastDrawCalls(), 0);

  // A move (a scroll) rewrites the moved graphics' vertices; no mesh and no canvas is rebuilt.
  s.over->rectTransform()->SetAnchoredPosition({200, 300});
  s.label->rectTransform()->SetAnchoredPosition({200, -300});
  s.h.Step();
  EXPECT_EQ(r.totalCanvasRebuilds(), rebuilds);
  EXPECT_EQ(ui.lastRenderStats().canvasesPatched, 1);
  EXPECT_EQ(ui.lastRenderStats().graphicsPatched, 2);
  EXPECT_EQ(s.over->meshBuilds(), overBuilds);
  EXPECT_EQ(s.label->meshBuilds(), labelBuilds);
  EXPECT_TRUE(Near(s.At(300, 300), 0, 255, 0));

  // Another sprite: the batch list names the new texture at once.
  Canvas* canvas = s.canvas->GetComponent<Canvas>();
  s.sprited->SetSprite(s.blueSprite);
  s.h.Step();
  std::vector<UIRenderer::Batch> batches = r.BatchesOf(canvas);
  EXPECT_NE(s.Find(batches, s.blueSprite->texture().get()), nullptr);
}

// Graphics that do not overlap share draws across the canvas; overlapping ones keep their order; an
// opaque rectangle hides what lies wholly under it and a translucent one does not.
TEST(UIRenderCache, DrawsSpanGraphicsThatDoNotOverlap) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  auto coin = SolidSprite(Color32(255, 0, 0));
  for (int i = 0; i < 3; ++i) {
    auto* icon = s.Add("Icon", {-300, 600.f - 300 * i}, {100, 100});
    icon->SetSprite(coin);
    auto* label = s.Add<Text>("Label", {100, 600.f - 300 * i}, {400, 120});
    label->SetFontSize(80);
    label->SetText("Row");
  }
  s.h.Step();
  Canvas* canvas = s.canvas->GetComponent<Canvas>();
  const UIRenderer& r = UISystem::Current().renderer();
  // The background, then the three icons in one draw and the three labels in another.
  std::vector<UIRenderer::Batch> batches = r.BatchesOf(canvas);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[1].key.texture, coin->texture().get());
  EXPECT_EQ(batches[1].count, 18u);
  EXPECT_GE(batches[2].key.atlasPage, 0);

  // A white square over the second icon, then a red one over the white: the order holds.
  s.Add("White", {-300, 300}, {60, 60});
  auto* red = s.Add("Red", {-300, 300}, {30, 30});
  red->SetColor(Color::red());
  s.h.Step();
  EXPECT_TRUE(Near(s.At(-300, 300), 255, 0, 0));
  EXPECT_TRUE(Near(s.At(-300 + 22, 300), 255, 255, 255));
  EXPECT_TRUE(Near(s.At(-300 + 40, 300), 255, 0, 0)) << "the icon";

  // An opaque cover over the first icon leaves it out of the draws; a translucent one keeps it.
  auto* cover = s.Add("Cover", {-300, 600}, {120, 120});
  cover->SetColor(Color::green());
  s.h.Step();
  batches = r.BatchesOf(canvas);
  uint32_t iconIndices = 0;
  for (const auto& b : batches)
    if (b.key.texture == coin->texture().get()) iconIndices += b.count;
  EXPECT_EQ(iconIndices, 12u);
  EXPECT_TRUE(Near(s.At(-300, 600), 0, 255, 0));
  cover->SetColor(Color(0, 1, 0, 0.5f));
  s.h.Step();
  EXPECT_TRUE(Near(s.At(-300, 600), 128, 128, 0, 12)) << "the icon shows through";
}

// A move that changes no overlap keeps the canvas's drawing order without working it out again; any
// other move gives the batches a canvas built at the new places from scratch would draw.
TEST(UIRenderCache, AMoveReordersOnlyWhenOverlapsOrCoversChange) {
  // Three rows of red and blue icons (two textures), a label, and a white opaque cover.
  struct Scene {
    Stage s;
    std::vector<UIImage*> icons;
    UIImage* cover = nullptr;
    std::shared_ptr<Sprite> red = SolidSprite(Color32(255, 0, 0)), blue = SolidSprite(Color32(0, 0, 255));
    explicit Scene(const std::function<glm::vec2(int)>& iconAt, glm::vec2 coverAt) {
      for (int i = 0; i < 24; ++i) {
        icons.push_back(s.Add("Icon", iconAt(i), {80, 80}));
        icons.back()->SetSprite(i % 2 ? blue : red);
      }
      s.Add<Text>("Label", {0, -700}, {400, 120})->SetText("Row");
      cover = s.Add("Cover", coverAt, {200, 200});
      s.h.Step();
    }
    // The canvas's batches, textures named by sprite (0 none, 1 red, 2 blue).
    std::vector<std::tuple<int, int, uint32_t, uint32_t>> Batches() {
      std::vector<std::tuple<int, int, uint32_t, uint32_t>> out;
      for (const auto& b : UISystem::Current().renderer().BatchesOf(s.canvas->GetComponent<Canvas>())) {
        const int tex = b.key.texture == red->texture().get() ? 1 : b.key.texture == blue->texture().get() ? 2 : 0;
        out.emplace_back(tex, b.key.atlasPage, b.first, b.count);
      }
      return out;
    }
  };
  auto grid = [](int i) { return glm::vec2(-400 + 100 * (i % 8), 500 - 150 * (i / 8)); };
  const glm::vec2 coverHome{300, -300};
  struct Case {
    const char* what;
    std::vector<std::pair<int, glm::vec2>> moves;  // icon (-1: the cover) to a place
    bool reorders;
  };
  const Case cases[] = {
      {"an icon in open space", {{0, {-400, 520}}}, false},
      {"an icon onto its neighbour", {{0, {-340, 500}}}, true},
      {"an icon off its neighbour", {{1, {-300, 300}}}, true},
      {"an icon under the cover", {{2, {300, -300}}}, true},
      {"the cover onto icons", {{-1, {-300, 500}}}, true},
      {"an icon off the screen", {{3, {2000, 500}}}, true},
      {"two icons swapping rows", {{4, {0, 350}}, {12, {0, 500}}}, false},
      {"many icons in open space", [] {
         std::vector<std::pair<int, glm::vec2>> m;
         for (int i = 0; i < 24; ++i) m.push_back({i, glm::vec2(-400 + 100 * (i % 8), 510 - 150 * (i / 8))});
         return m;
       }(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto movedTo = [&](int i) {
      for (const auto& [who, at] : c.moves)
        if (who == i) return at;
      return i < 0 ? coverHome : grid(i);
    };
    std::vector<std::tuple<int, int, uint32_t, uint32_t>> patched;
    int orders = 0;
    {
      Scene a(grid, coverHome);
      ASSERT_TRUE(a.s.h.hasGraphics()) << "offscreen GL did not start";
      for (const auto& [who, at] : c.moves) (who < 0 ? a.cover : a.icons[who])->rectTransform()->SetAnchoredPosition(at);
      a.s.h.Step();
      orders = UISystem::Current().lastRenderStats().ordersWorkedOut;
      EXPECT_EQ(UISystem::Current().lastRenderStats().canvasesRebuilt, 0);
      patched = a.Batches();
    }
    Scene b(movedTo, movedTo(-1));
    EXPECT_EQ(patched, b.Batches()) << "the patched canvas draws otherwise than one built at the new places";
    if (!c.reorders) EXPECT_EQ(orders, 0) << "the order was worked out again";
  }
}

// Batches of one sprite texture, glyphs and untextured parts next to each other go in one draw, with
// every part coloured as its own batch would colour it; a second sprite texture that overlaps them
// starts another draw. A scroll of some graphics uploads only their vertices.
TEST(UIRenderCache, OneDrawTakesOneTextureGlyphsAndPlainParts) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  auto coin = SolidSprite(Color32(255, 0, 0));
  std::vector<UIImage*> icons;
  for (int i = 0; i < 3; ++i) {
    icons.push_back(s.Add("Icon", {-300, 600.f - 300 * i}, {100, 100}));
    icons.back()->SetSprite(coin);
    auto* label = s.Add<Text>("Label", {100, 600.f - 300 * i}, {400, 120});
    label->SetFontSize(80);
    label->SetText("Row");
  }
  s.h.Step();
  const UIRenderer& r = UISystem::Current().renderer();
  Canvas* canvas = s.canvas->GetComponent<Canvas>();
  ASSERT_EQ(r.BatchesOf(canvas).size(), 3u);
  // The icons and labels in one draw; the full-screen background, untextured, in a draw before it
  // (its fragments then fetch no sprite texel).
  EXPECT_EQ(UISystem::Current().lastRenderStats().drawCalls, 2);
  EXPECT_TRUE(Near(s.At(-300, 600), 255, 0, 0)) << "the icon";
  EXPECT_TRUE(Near(s.At(-150, 600), 0, 0, 0)) << "the background";
  EXPECT_GT(s.BrightInBox({100, 600}, {400, 120}), 20) << "the label";

  // A blue sprite over the middle icon: it draws after the red one, in a draw of its own.
  auto* blue = s.Add("Blue", {-300, 300}, {50, 50});
  blue->SetSprite(SolidSprite(Color32(0, 0, 255)));
  s.h.Step();
  EXPECT_EQ(UISystem::Current().lastRenderStats().drawCalls, 3);
  EXPECT_TRUE(Near(s.At(-300, 300), 0, 0, 255));
  EXPECT_TRUE(Near(s.At(-300 + 40, 300), 255, 0, 0));

  // One icon moves: its four vertices go up, not the canvas.
  icons[0]->rectTransform()->SetAnchoredPosition({-300, 650});
  s.h.Step();
  const UIRenderStats& stats = UISystem::Current().lastRenderStats();
  EXPECT_EQ(stats.canvasesRebuilt, 0);
  EXPECT_EQ(stats.graphicsPatched, 1);
  EXPECT_GT(stats.bytesUploaded, 0u);
  EXPECT_LT(stats.bytesUploaded, size_t(stats.vertices) * 4 * sizeof(float));
  EXPECT_TRUE(Near(s.At(-300, 690), 255, 0, 0));

  // A canvas drawn after this one adds glyphs to the atlas page that this one left bound: the page
  // takes them, and the sprite drawn beside them keeps its own texture.
  GameObject* second = UISystem::CreateRootCanvas("Second", 1);
  auto* icon = UISystem::CreateUIObject("Icon", second)->AddComponent<UIImage>();
  icon->rectTransform()->SetSizeDelta({100, 100});
  icon->rectTransform()->SetAnchoredPosition({-300, -600});
  icon->SetSprite(SolidSprite(Color32(0, 255, 0)));
  auto* fresh = UISystem::CreateUIObject("Label", second)->AddComponent<Text>();
  fresh->rectTransform()->SetSizeDelta({400, 120});
  fresh->rectTransform()->SetAnchoredPosition({100, -600});
  fresh->SetFontSize(80);
  fresh->SetText("WMW");
  s.h.Step();
  EXPECT_TRUE(Near(s.At(-300, -600), 0, 255, 0)) << "the icon's texture";
  EXPECT_GT(s.BrightInBox({100, -600}, {400, 120}), 40) << "the new glyphs";
}

// A sliced panel whose centre samples one colour draws that centre untextured, in a draw apart from
// its frame (as the full-screen background does), and looks as the textured centre would: the
// texel's colour times the image's, blended. Texels written in the centre bring the texture back.
TEST(UIRenderCache, ASlicedPanelsFlatCentreDrawsUntexturedAndLooksTheSame) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  // 64x64: a red frame 8 texels wide around a green inside; 16-texel borders.
  auto tex = FramedTexture(64, 8);
  auto* panel = s.Add("Panel", {0, 0}, {800, 400});
  panel->SetSprite(Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.f, glm::vec4(16, 16, 16, 16)));
  panel->SetType(UIImage::Type::Sliced);
  panel->SetColor(Color(1.f, 1.f, 1.f, 0.5f));
  s.h.Step();
  Canvas* canvas = s.canvas->GetComponent<Canvas>();
  auto plainBatches = [&] {
    int n = 0;
    for (const UIRenderer::Batch& b : UISystem::Current().renderer().BatchesOf(canvas)) n += !b.key.texture && b.key.atlasPage < 0;
    return n;
  };
  EXPECT_EQ(plainBatches(), 2) << "the background and the panel's centre";
  EXPECT_EQ(UISystem::Current().lastRenderStats().drawCalls, 3) << "background, frame, centre";
  EXPECT_TRUE(Near(s.At(0, 0), 0, 128, 0, 1)) << "half the green over black";
  EXPECT_TRUE(Near(s.At(-200, 100), 0, 128, 0, 1)) << "the centre near its corner";
  EXPECT_TRUE(Near(s.At(-396, 0), 128, 0, 0, 1)) << "the frame";

  for (int y = 31; y <= 32; ++y)
    for (int x = 31; x <= 32; ++x) tex->SetPixel(x, y, Color32(0, 0, 255));
  s.h.Step();
  EXPECT_EQ(plainBatches(), 1) << "only the background";
  EXPECT_GT(s.At(0, 0).b, 40) << "the new texels";
  EXPECT_TRUE(Near(s.At(-200, 100), 0, 128, 0, 1)) << "the rest of the centre";
}

// A root canvas marked to draw before the scene lies under the cameras' drawing; every other canvas
// lies over it.
TEST(UIRender, BeforeSceneCanvasDrawsUnderTheCameras) {
  engine::testing::Harness h{engine::testing::HarnessOptions{.graphics = true, .width = kW, .height = kH}};
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  auto* camGo = GameObject::Create("Camera");
  camGo->transform().SetPosition({0.f, 0.f, -10.f});
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::Depth;
  auto* board = GameObject::Create("Board")->AddComponent<SpriteRenderer>();
  board->SetSprite(SolidSprite(Color32(255, 255, 255, 255)));
  board->color = Color::green();
  board->transform().SetLocalScale({10.f, 10.f, 1.f});  // 1.6 units square in the middle

  GameObject* back = UISystem::CreateRootCanvas("Back", -100);
  back->GetComponent<Canvas>()->drawBeforeScene = true;
  auto* backImage = UISystem::CreateUIObject("Picture", back)->AddComponent<UIImage>();
  backImage->rectTransform()->StretchToParent();
  backImage->SetColor(Color::red());
  GameObject* front = UISystem::CreateRootCanvas("Front", -200);  // a lower order, still over the scene
  auto* frontRt = static_cast<RectTransform*>(&UISystem::CreateUIObject("Button", front)->transform());
  frontRt->SetSizeDelta({200.f, 200.f});
  frontRt->SetAnchoredPosition({0.f, 60.f});
  frontRt->gameObject()->AddComponent<UIImage>()->SetColor(Color::blue());
  h.Step();

  auto at = [&](float x, float y) { return h.ReadPixel(static_cast<int>(kW / 2 + x * 0.5f), static_cast<int>(kH / 2 - y * 0.5f)); };
  EXPECT_TRUE(Near(at(0, -60), 0, 255, 0)) << "the scene over the back canvas";
  EXPECT_TRUE(Near(at(0, 60), 0, 0, 255)) << "the front canvas over the scene";
  EXPECT_TRUE(Near(at(400, -800), 255, 0, 0)) << "the back canvas where the scene draws nothing";
  UISystem& ui = UISystem::Current();
  ASSERT_EQ(ui.beforeSceneCount(), 1u);
  EXPECT_EQ(ui.drawList()[0].graphic, backImage) << "drawn, and hit, below every other canvas";

  // A camera that clears the screen hides the back canvas, as it hides anything before it.
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  h.Step();
  EXPECT_TRUE(Near(at(400, -800), 0, 0, 0));
}

// Renderers inside a canvas (particles, sprites) draw in the canvases' order at their own sorting
// layer and order: between a popup's background and a widget canvas above it.
TEST(UIRender, RenderersInsideACanvasDrawAtTheirSortingOrder) {
  engine::testing::Harness h{engine::testing::HarnessOptions{.graphics = true, .width = kW, .height = kH}};
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  GameObject* root = UISystem::CreateRootCanvas("Root");
  GameObject* popup = UISystem::CreateUIObject("Popup", root);
  static_cast<RectTransform*>(&popup->transform())->StretchToParent();
  auto* popupCanvas = popup->AddComponent<Canvas>();
  popupCanvas->SetOverrideSorting(true);
  popupCanvas->SetSortingOrder(10);
  popup->AddComponent<UIImage>()->SetColor(Color::red());
  auto effect = [&](const char* name, glm::vec3 pos, Color c, int order) {
    GameObject* go = UISystem::CreateUIObject(name, popup);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale({2000.f, 2000.f, 1.f});  // 0.16 units a side: 320 canvas units
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(SolidSprite(Color32(255, 255, 255, 255)));
    r->color = c;
    r->SetSortingOrder(order);
    return r;
  };
  effect("Above the background", {0.f, 0.f, 0.f}, Color::green(), 11);
  effect("Below the background", {300.f, 0.f, 0.f}, Color(1.f, 1.f, 0.f, 1.f), 9);
  GameObject* widget = UISystem::CreateUIObject("Widget", popup);
  auto* widgetRt = static_cast<RectTransform*>(&widget->transform());
  widgetRt->SetSizeDelta({160.f, 320.f});
  widgetRt->SetAnchoredPosition({-80.f, 0.f});
  auto* widgetCanvas = widget->AddComponent<Canvas>();
  widgetCanvas->SetOverrideSorting(true);
  widgetCanvas->SetSortingOrder(12);
  widget->AddComponent<UIImage>()->SetColor(Color::blue());
  h.Step();

  auto at = [&](float x, float y) { return h.ReadPixel(static_cast<int>(kW / 2 + x * 0.5f), static_cast<int>(kH / 2 - y * 0.5f)); };
  EXPECT_TRUE(Near(at(80, 0), 0, 255, 0)) << "the effect over the popup's background";
  EXPECT_TRUE(Near(at(-80, 0), 0, 0, 255)) << "the widget above the effect";
  EXPECT_TRUE(Near(at(380, 0), 255, 0, 0)) << "an effect of a lower order under the background";
  EXPECT_TRUE(Near(at(0, 600), 255, 0, 0));
  EXPECT_EQ(UISystem::Current().canvasRenderers().size(), 2u);

  // Hidden with its canvas.
  popupCanvas->SetEnabled(false);
  h.Step();
  EXPECT_TRUE(UISystem::Current().canvasRenderers().empty());
  EXPECT_FALSE(Near(at(80, 0), 0, 255, 0));
}

// A renderer inside a canvas fades with the canvas groups above it and is cut by the masks above
// it, as the canvas's graphics are.
TEST(UIRender, RenderersInsideACanvasFadeWithTheirGroupAndClipToTheirMask) {
  engine::testing::Harness h{engine::testing::HarnessOptions{.graphics = true, .width = kW, .height = kH}};
  ASSERT_TRUE(h.hasGraphics()) << "offscreen GL did not start";
  GameObject* root = UISystem::CreateRootCanvas("Root");
  auto* bg = UISystem::CreateUIObject("Background", root)->AddComponent<UIImage>();
  bg->rectTransform()->StretchToParent();
  bg->SetColor(Color::black());
  GameObject* panel = UISystem::CreateUIObject("Panel", root);
  auto* panelRt = static_cast<RectTransform*>(&panel->transform());
  panelRt->SetSizeDelta({400.f, 400.f});
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* window = UISystem::CreateUIObject("Window", panel);  // the mask: the panel's left half
  auto* windowRt = static_cast<RectTransform*>(&window->transform());
  windowRt->SetSizeDelta({200.f, 400.f});
  windowRt->SetAnchoredPosition({-100.f, 0.f});
  auto* mask = window->AddComponent<RectMask2D>();
  mask->SetEnabled(false);
  GameObject* fx = UISystem::CreateUIObject("Effect", window);
  fx->transform().SetLocalPosition({100.f, 0.f, 0.f});   // centred on the panel
  fx->transform().SetLocalScale({2000.f, 2000.f, 1.f});  // 320 canvas units a side
  auto* r = fx->AddComponent<SpriteRenderer>();
  r->SetSprite(SolidSprite(Color32(255, 255, 255, 255)));
  r->color = Color::white();
  auto at = [&](float x, float y) { return h.ReadPixel(static_cast<int>(kW / 2 + x * 0.5f), static_cast<int>(kH / 2 - y * 0.5f)); };

  struct Case { float alpha; bool masked; int left, right; const char* what; };
  const Case cases[] = {
      {1.f, false, 255, 255, "whole"},
      {0.5f, false, 128, 128, "half faded"},
      {0.f, false, 0, 0, "faded out"},
      {1.f, true, 255, 0, "cut at the mask's right edge"},
      {0.5f, true, 128, 0, "faded and cut"},
  };
  for (const Case& c : cases) {
    group->alpha = c.alpha;
    mask->SetEnabled(c.masked);
    h.Step();
    EXPECT_TRUE(Near(at(-80, 0), c.left, c.left, c.left, 20)) << c.what << ": left of the mask's edge";
    EXPECT_TRUE(Near(at(80, 0), c.right, c.right, c.right, 20)) << c.what << ": right of the mask's edge";
  }
}

// A fading label keeps its layout: only the mesh's colours follow the label's colour, a colour tag
// keeps its own rgb and takes the fade's alpha, and what is drawn changes with it.
TEST(UIRenderCache, LabelColourChangeKeepsTheLayout) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  auto* label = s.Add<RichText>("Fading", {0, 0}, {800, 300});
  label->SetFontSize(200);
  label->SetText("<color=#00FF00>M</color>M");
  label->SetColor(Color::red());
  s.h.Step();
  const int runs = label->layoutRuns();
  EXPECT_GT(s.BrightInBox({0, 0}, {800, 300}, 0), 100) << "red ink";

  label->SetColor(Color(0, 0, 1, 0.75f));
  s.h.Step();
  EXPECT_EQ(label->layoutRuns(), runs) << "a colour change lays nothing out";
  std::vector<glm::vec4> colours;
  for (const VertexHelper::Part& p : label->GetMesh().parts())
    for (const UIVertex& v : p.vertices) colours.push_back(v.color);
  ASSERT_EQ(colours.size(), 8u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(colours[i], glm::vec4(0, 1, 0, 0.75f)) << "tagged glyph";
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(colours[i], glm::vec4(0, 0, 1, 0.75f)) << "plain glyph";
  EXPECT_EQ(s.BrightInBox({0, 0}, {800, 300}, 0), 0) << "no red left";
  EXPECT_GT(s.BrightInBox({0, 0}, {800, 300}, 2), 0) << "faded blue drawn";

  label->SetText("MM");
  s.h.Step();
  EXPECT_EQ(label->layoutRuns(), runs + 1) << "a text change still lays out";
}

// A label sized for longer texts builds each of them in the mesh it has: a pooled row's label given
// a longer text than before takes nothing from the heap while it is drawn.
TEST(UIRenderCache, ReservedLabelBuildsLongerTextsInItsOwnMesh) {
  Stage s;
  auto* label = s.Add<Text>("Label", {0, 0}, {1000, 300});
  label->SetFontSize(30);
  label->ReserveGlyphs(40);
  label->SetText("ab");
  const UIVertex* storage = label->GetMesh().parts()[0].vertices.data();
  for (const char* text : {"abcdefghij", "abcdefghijabcdefghijabcdefghij", "abcdefghijabcdefghijabcdefghijabcdefghij"}) {
    label->SetText(text);
    const VertexHelper& mesh = label->GetMesh();
    ASSERT_EQ(mesh.parts().size(), 1u) << text;
    EXPECT_EQ(mesh.parts()[0].vertices.size(), std::strlen(text) * 4) << text;
    EXPECT_EQ(mesh.parts()[0].vertices.data(), storage) << text << ": the mesh grew";
  }
}

// Clip rects are scissor boxes: every pixel whose centre lies inside a mask's rect (edges included)
// shows the masked graphics and no pixel outside it does, as the mask, its children and unmasked
// neighbours move, shrink or scroll in and out from frame to frame, whether the canvas is patched
// or built again.
TEST(UIRenderCache, MaskedGraphicsFollowTheirMaskFrameByFrame) {
  Stage s;
  ASSERT_TRUE(s.h.hasGraphics()) << "offscreen GL did not start";
  auto* mask = s.Add("Viewport", {-100, 200}, {400, 300});
  mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  auto* wide = s.Add("Wide", {0, 0}, {700, 100}, mask->gameObject());  // cut by the rect
  wide->SetColor(Color(1, 1, 0));
  auto* item = s.Add("Item", {0, 80}, {100, 60}, mask->gameObject());  // inside it
  item->SetColor(Color(1, 0, 0));
  auto* free = s.Add("Free", {300, 200}, {120, 120});  // not masked, beside the rect
  free->SetColor(Color(0, 0, 1));
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"as built", [] {}},
      {"the mask moves with its children", [&] { mask->rectTransform()->SetAnchoredPosition({-60, 120}); }},
      {"the mask moves half a pixel", [&] { mask->rectTransform()->SetAnchoredPosition({-59, 121}); }},
      {"a child scrolls half out", [&] { item->rectTransform()->SetAnchoredPosition({0, 150}); }},
      {"the cut child scrolls wholly inside", [&] {
         wide->rectTransform()->SetSizeDelta({200, 100});
         wide->rectTransform()->SetAnchoredPosition({0, -60});
       }},
      {"the mask shrinks", [&] { mask->rectTransform()->SetSizeDelta({160, 300}); }},
      {"an unmasked image moves next to the rect", [&] { free->rectTransform()->SetAnchoredPosition({60, 120}); }},
      {"an unmasked image moves over the rect", [&] { free->rectTransform()->SetAnchoredPosition({-60, 120}); }},
      {"a child scrolls out of the rect", [&] { item->rectTransform()->SetAnchoredPosition({0, 400}); }},
  };
  // Screen rects (pixels, y up from the bottom) of a graphic: its world rect, drawn at half scale.
  auto screenRect = [](Graphic* g) {
    const glm::mat4 m = g->transform().localToWorldMatrix();
    const Rect r = g->rectTransform()->rect();
    const glm::vec2 lo(m * glm::vec4(r.x, r.y, 0.f, 1.f)), hi(m * glm::vec4(r.x + r.width, r.y + r.height, 0.f, 1.f));
    return glm::vec4(lo, hi);
  };
  auto holds = [](const glm::vec4& r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.z && p.y <= r.w; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    s.h.Step();
    const glm::vec4 clip = screenRect(mask), w = screenRect(wide), it = screenRect(item), f = screenRect(free);
    const Image& frame = s.h.lastFrame();
    ASSERT_FALSE(frame.empty());
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const glm::vec2 centre(float(x) + 0.5f, float(frame.height - y) - 0.5f);
        glm::ivec3 want(0, 0, 0);
        if (holds(clip, centre) && holds(w, centre)) want = {255, 255, 0};
        if (holds(clip, centre) && holds(it, centre)) want = {255, 0, 0};
        if (holds(f, centre)) want = {0, 0, 255};
        const glm::u8vec4 got = frame.At(x, y);
        // Pixels on a graphic's own edge are its rasteriser's to decide; the clip's edges are not.
        const bool onEdge = [&] {
          for (const glm::vec4& r : {w, it, f})
            if ((std::abs(centre.x - r.x) < 0.01f || std::abs(centre.x - r.z) < 0.01f) ||
                (std::abs(centre.y - r.y) < 0.01f || std::abs(centre.y - r.w) < 0.01f))
              return true;
          return false;
        }();
        if (!onEdge && !Near(got, want.x, want.y, want.z, 2)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "clip " << clip.x << "," << clip.y << " - " << clip.z << "," << clip.w;
  }
}
