/*
 * Builds the loading screen in code: a backdrop on a root canvas of its own and, under the given
 * root, a canvas with the logo, a shelf of goods and the progress bar. BuildLoadingScreen leaves
 * both canvases inactive and returns the pointers through which its caller shows them and moves
 * the bar. CoverParent then keeps the backdrop filling its canvas, and LoadingPercentText turns a
 * fill value into the label's text. Without their sprites the backdrop, plank and bar frame become
 * flat colours, while the title and goods are left out.
 */
#include "src/core/view/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/SpriteName/UI_COMMON_PANEL_INNER.h"
#include "src/core/res/names/SpriteName/UI_LOADING_BAR_FILL.h"
#include "src/core/res/names/SpriteName/UI_LOADING_BAR_FRAME.h"
#include "src/core/res/names/SpriteName/UI_LOADING_BG.h"
#include "src/core/res/names/SpriteName/UI_SPLASH_TITLE.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

RectTransform* RectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(&go->transform()) : nullptr; }

std::shared_ptr<engine::Sprite> SpriteOf(SpriteName name) { return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetSprite(name) : nullptr; }

// Passes height 0, so a picture given no size takes its sprite's own.
engine::UIImage* ImageChild(const std::string& name, GameObject* parent, std::shared_ptr<engine::Sprite> sprite,
                            glm::vec2 position, glm::vec2 size = glm::vec2(0.f)) {
  return ScreenImage(name, parent, std::move(sprite), {0.5f, 0.5f}, position, 0.f, size);
}

}  // namespace

engine::UIImage* ScreenImage(const std::string& name, GameObject* parent, std::shared_ptr<engine::Sprite> sprite,
                             glm::vec2 anchor, glm::vec2 position, float height, glm::vec2 size) {
  GameObject* go = engine::UISystem::CreateUIObject(name, parent);
  auto* img = go->AddComponent<engine::UIImage>();
  img->raycastTarget = false;
  // A width of zero or less asks for the sprite's proportions: a 200 x 100 sprite at height 50
  // gives k = 0.5 and a size of 100 x 50. Without a sprite the given size stays as it is.
  if (sprite && size.x <= 0.f) {
    const float k = height > 0.f ? height / sprite->rect().height : 1.f;
    size = {sprite->rect().width * k, sprite->rect().height * k};
  }
  // The move empties the parameter, so the sprite's rect has to be read before this line.
  img->SetSprite(std::move(sprite));
  RectOf(go)->SetAnchors(anchor, anchor);
  RectOf(go)->SetSizeDelta(size);
  RectOf(go)->SetAnchoredPosition(position);
  return img;
}

engine::Text* ScreenLabel(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                          float fontSize, engine::Color colour, const std::string& text) {
  GameObject* go = engine::UISystem::CreateUIObject(name, parent);
  RectOf(go)->SetAnchors(anchor, anchor);
  RectOf(go)->SetAnchoredPosition(position);
  RectOf(go)->SetSizeDelta(size);
  auto* label = go->AddComponent<engine::Text>();
  label->SetFontSize(fontSize);
  label->SetAlignment(engine::TextAlignment::MiddleCenter);
  label->SetColor(colour);
  label->SetText(text);
  label->raycastTarget = false;
  return label;
}

// Runs every frame, so a resized window is followed without any notification.
void CoverParent::LateUpdate() { Apply(); }

void CoverParent::Apply() {
  auto* self = RectOf(gameObject());
  auto* parent = self && self->parent() ? dynamic_cast<RectTransform*>(self->parent()) : nullptr;
  if (!parent || aspect <= 0.f) return;
  const engine::Rect r = parent->rect();
  if (r.width <= 0.f || r.height <= 0.f) return;
  // Takes the smaller size that covers the parent at this aspect. With aspect 0.5625, a 1200 x
  // 1600 parent (0.75) is matched in width and gives 1200 x 2133; a 1080 x 2400 parent (0.45) is
  // matched in height and gives 1350 x 2400. The excess hangs over the edges.
  glm::vec2 size = r.width / r.height > aspect ? glm::vec2(r.width, r.width / aspect) : glm::vec2(r.height * aspect, r.height);
  if (self->sizeDelta() != size) self->SetSizeDelta(size);
}

std::string LoadingPercentText(float fill) {
  // The finite check comes first because clamp lets NaN through and lround has no defined result
  // for it. Infinity therefore reads 0%, not 100%; 0.256 reads 26% and 1.7 reads 100%.
  const int pct = static_cast<int>(std::lround(std::clamp(std::isfinite(fill) ? fill : 0.f, 0.f, 1.f) * 100.f));
  return std::to_string(pct) + "%";
}

LoadingScreenParts BuildLoadingScreen(GameObject* rootGo) {
  LoadingScreenParts parts;
  constexpr float kDesignW = 1080.f, kDesignH = 1920.f;

  // The backdrop: a canvas of its own that covers the window, drawn just below the loading screen.
  GameObject* back = engine::UISystem::CreateRootCanvas("LoadingBackdrop", 0);
  if (auto* scaler = back->GetComponent<engine::CanvasScaler>()) scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  if (auto* c = back->GetComponent<engine::Canvas>()) {
    c->SetSortingLayerName("Overlay");
    // Must stay below the loading canvas's 31000 in the same layer, or the backdrop would hide the
    // logo and bar.
    c->SetSortingOrder(30990);
  }
  // Without a raycaster the backdrop takes no pointer input.
  if (auto* ray = back->GetComponent<engine::GraphicRaycaster>()) GameObject::Destroy(ray);
  auto bgSprite = SpriteOf(SpriteNames::UI_LOADING_BG);
  engine::UIImage* bg = ImageChild("bg", back, bgSprite, {0.f, 0.f}, {kDesignW, kDesignH});
  if (!bgSprite) bg->SetColor(engine::Color(0.23f, 0.45f, 0.85f, 1.f));
  auto* cover = bg->gameObject()->AddComponent<CoverParent>();
  if (bgSprite) cover->aspect = bgSprite->rect().width / bgSprite->rect().height;
  // The backdrop is not a child of the loading object, so each has to be switched on and off
  // separately.
  back->SetActive(false);
  parts.backdrop = back;

  GameObject* loading = engine::UISystem::CreateUIObject("Loading", rootGo);
  RectOf(loading)->StretchToParent();
  auto* canvas = loading->AddComponent<engine::Canvas>();
  // A nested canvas uses its own layer and order only when it overrides sorting.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayerName("Overlay");
  canvas->SetSortingOrder(31000);
  loading->SetActive(false);
  parts.loading = loading;

  // The design rectangle the rest sits in (its own picture is clear: the backdrop shows through).
  GameObject* pic = engine::UISystem::CreateUIObject("LoadingRect", loading);
  RectOf(pic)->SetSizeDelta({kDesignW, kDesignH});
  auto* picImage = pic->AddComponent<engine::UIImage>();
  picImage->SetColor(engine::Color(0.f, 0.f, 0.f, 0.f));
  parts.picture = RectOf(pic);

  GameObject* logo = engine::UISystem::CreateUIObject("LogoRect", loading);
  RectOf(logo)->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  RectOf(logo)->SetAnchoredPosition({0.f, -460.f});
  RectOf(logo)->SetSizeDelta({900.f, 300.f});
  parts.logo = RectOf(logo);
  if (auto title = SpriteOf(SpriteNames::UI_SPLASH_TITLE)) {
    // The title at its own aspect, as wide as it may be inside the logo's rectangle.
    const float s = std::min(900.f / title->rect().width, 300.f / title->rect().height);
    // The smaller ratio keeps both sides inside 900 x 300: a 1200 x 300 title gets s = 0.75 and
    // becomes 900 x 225. A small title is enlarged the same way.
    ImageChild("title", logo, title, {0.f, 0.f}, {title->rect().width * s, title->rect().height * s});
  }

  // A row of goods on a shelf, in the middle of the screen.
  GameObject* shelf = engine::UISystem::CreateUIObject("GoodsShelf", loading);
  RectOf(shelf)->SetSizeDelta({860.f, 220.f});
  RectOf(shelf)->SetAnchoredPosition({0.f, 40.f});
  engine::UIImage* plank = ImageChild("plank", shelf, SpriteOf(SpriteNames::UI_COMMON_PANEL_INNER), {0.f, -80.f}, {860.f, 60.f});
  plank->SetType(engine::UIImage::Type::Sliced);
  if (!plank->sprite()) plank->SetColor(engine::Color(0.95f, 0.85f, 0.65f, 1.f));
  const char* goods[] = {"apple", "cola_can", "cupcake", "rubber_duck", "donut"};
  for (int i = 0; i < 5; ++i) {
    auto sprite = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetEntitySprite(goods[i]) : nullptr;
    if (!sprite) continue;
    // Index 2 sits in the middle, so the centres run from -330 to 330 with 5 units between
    // pictures. A missing sprite leaves its place empty and the others do not shift.
    ImageChild(goods[i], shelf, sprite, {(i - 2) * 165.f, 10.f}, {160.f, 160.f});
  }

  // The framed bar at the bottom, its fill running left to right, its percentage above it.
  GameObject* frameGo = engine::UISystem::CreateUIObject("LoadingFrame", loading);
  RectOf(frameGo)->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  RectOf(frameGo)->SetAnchoredPosition({0.f, 300.f});
  RectOf(frameGo)->SetSizeDelta({840.f, 76.f});
  auto* frame = frameGo->AddComponent<engine::UIImage>();
  frame->raycastTarget = false;
  frame->SetSprite(SpriteOf(SpriteNames::UI_LOADING_BAR_FRAME));
  frame->SetType(engine::UIImage::Type::Sliced);
  if (!frame->sprite()) frame->SetColor(engine::Color(0.36f, 0.29f, 0.43f, 1.f));
  GameObject* bar = engine::UISystem::CreateUIObject("LoadingPro", frameGo);
  // Centred in the 840 x 76 frame, this leaves a border of 30 at the sides and 18 above and below.
  RectOf(bar)->SetSizeDelta({780.f, 40.f});
  auto* fill = bar->AddComponent<engine::UIImage>();
  fill->raycastTarget = false;
  fill->SetSprite(SpriteOf(SpriteNames::UI_LOADING_BAR_FILL));
  // Progress is shown by the fill amount, so the bar's rectangle keeps its size.
  fill->SetType(engine::UIImage::Type::Filled);
  fill->SetFillMethod(engine::UIImage::FillMethod::Horizontal);
  fill->SetFillAmount(0.f);
  parts.bar = fill;
  // The label is not tied to the bar; whoever changes the fill must also set the text.
  parts.label = ScreenLabel("LoadingLabel", frameGo, {0.5f, 0.5f}, {0.f, 80.f}, {400.f, 70.f}, 52.f,
                            engine::Color(1.f, 1.f, 1.f, 1.f), LoadingPercentText(0.f));
  return parts;
}
