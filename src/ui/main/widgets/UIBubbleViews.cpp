/*
 * Positions and fills the two speech bubbles and closes them again. A controller passes its
 * parameter to Show(), which stores it, finds the target's place in the view, measures the
 * content, lays out the body and then fills the tiles, label or buttons. OnInit() must have run
 * before that, since the sizes, templates and camera it stores feed all of these sums. While open,
 * the tick moves the root to follow the target. Tiles, plus signs and buttons are pooled: they are
 * created on demand, reused by the next Show() and hidden when surplus.
 */
#include "src/ui/main/widgets/UIBubbleViews.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/tween/TweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnExcuteBubbleFuncOver.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_ADD_FLAG.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SHOW_FUNC_BUBBLE_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/PropQuad.h"
#include "src/ui/widgets/WidgetUtil.h"

namespace {

// Gives null once the resource manager is gone; the loops that instantiate test the template for
// this reason.
std::shared_ptr<PrefabTemplate> Prefab(PrefabName name) {
  return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(name) : nullptr;
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Acts on the whole object, not just the component, so its children disappear with it. Null is
// accepted, which lets callers pass a binding result straight in.
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// The target's centre in the local space of `rect`, through the camera.
glm::vec2 TargetPoint(engine::RectTransform* target, engine::RectTransform* rect, engine::UICamera* camera) {
  // Goes by way of the screen because the target need not share a parent with rect. The local
  // point starts at zero, so a defined value comes back even if the conversion writes nothing.
  const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, target->position());
  glm::vec2 local{0.f};
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera, local);
  return local;
}

// Scales from 0.6 up to 1, with OutBack overshooting a little before it settles. Applied to
// pos_rect, it grows arrow and body together around the anchor. Returns null when there is nothing
// to animate.
engine::TweenPtr PopIn(engine::RectTransform* r) {
  if (!r) return nullptr;
  r->SetLocalScale(glm::vec3(0.6f));
  auto t = engine::ScaleTo(r, 1.f, 0.3f);
  t->SetEase(engine::Ease::OutBack);
  return t;
}

}  // namespace

// Example: center 400, half 150 and limit 500 put the right edge at 550, so the shift is -50. The
// left edge is tested first, so a body wider than the view is lined up with the left side as far
// as lo and hi permit.
float BubbleEdgeShift(float center, float half, float limit, float lo, float hi) {
  float s = 0.f;
  if (center - half < -limit) s = -limit - (center - half);
  else if (center + half > limit) s = limit - (center + half);
  // Not std::clamp: the range may be reversed for content narrower than twice the clearance.
  if (s < lo) s = lo;
  else if (s > hi) s = hi;
  // The clamp has the last word, so contact with the arrow wins over staying on screen. With
  // center 480, half 180, limit 500 and a range of -131 to 131, the wanted -160 becomes -131 and
  // the body still sticks out by 29.
  return s;
}

// ---- hint bubble ----

void UIShowBubbleView::OnInit() {
  // The calls down to bubble_tmpu() only run the bindings up front; their results are not needed
  // here.
  pos_rect();
  bubble_rect();
  arrow_up_go();
  arrow_down_go();
  arrow_left_go();
  arrow_right_go();
  bubble_content_rect();
  bubble_tmpu();
  // Measured once; the edge shift goes on using this size until SetViewSize() replaces it.
  if (engine::RectTransform* r = rect()) viewSize_ = r->size();
  engine::Canvas* canvas = GetCanvas();
  camera_ = canvas ? canvas->worldCamera() : nullptr;
  cellTemplate_ = Prefab(PrefabNames::UI_PROP_QUAD_WIDGET);
  // The 0.8 is the same scale LayoutProps() gives each tile, so cellSize_ is the size as shown.
  // Change both together, or tiles will overlap or drift apart. Plus signs are not scaled.
  cellSize_ = WidgetUtil::TemplateSize(cellTemplate_.get()) * 0.8f;
  plusTemplate_ = Prefab(PrefabNames::UI_PROP_QUAD_ADD_FLAG);
  plusSize_ = WidgetUtil::TemplateSize(plusTemplate_.get());
}

void UIShowBubbleView::OnOpen() {
  PlayOpen();
  FollowTarget();
}

void UIShowBubbleView::OnClose() { StopOpen(); }

void UIShowBubbleView::OnTick() {
  // Polls the pointer instead of using a click listener, so the press does not have to land on an
  // object of this view.
  if (WidgetUtil::PrimaryPointerDown()) UIMgr::Instance().CloseView(ViewIds::ShowBubble);
  FollowTarget();
}

// The offset points away from the target in the bubble's direction. For a target at (100, 50) and
// offset (0, 20), Up gives (100, 70) and Down (100, 30); with offset (20, 0), Left gives (80, 50).
// Without a target or a view rect the result is the local origin.
glm::vec2 UIShowBubbleView::GetAnchorPos() {
  engine::RectTransform* target = param_.target.GetAlive();
  if (!target || !rect()) return glm::vec2(0.f);
  const glm::vec2 p = TargetPoint(target, rect(), camera_);
  const glm::vec2 o = param_.offset;
  switch (param_.dir) {
    case ShowBubbleParam::BubbleDir::Up:
    case ShowBubbleParam::BubbleDir::Right: return {p.x + o.x, p.y + o.y};
    case ShowBubbleParam::BubbleDir::Down: return {p.x + o.x, p.y - o.y};
    case ShowBubbleParam::BubbleDir::Left: return {p.x - o.x, p.y + o.y};
  }
  return p;
}

// Moves the root only. The body's edge shift comes from the anchor at the time of Show() and is
// not worked out again here.
void UIShowBubbleView::FollowTarget() {
  if (!param_.target.GetAlive()) return;  // without a target the bubble stays where it is
  if (engine::RectTransform* r = pos_rect()) r->SetAnchoredPosition(GetAnchorPos());
}

// The gap between the anchor and the nearest body edge, which leaves room for the arrow. The
// direction is the side of the target the bubble lies on, so Up is a positive y.
glm::vec2 UIShowBubbleView::GetArrowOffset(ShowBubbleParam::BubbleDir dir) {
  switch (dir) {
    case ShowBubbleParam::BubbleDir::Up: return {0.f, 33.8f};
    case ShowBubbleParam::BubbleDir::Down: return {0.f, -39.8f};
    case ShowBubbleParam::BubbleDir::Left: return {-39.5f, 0.f};
    case ShowBubbleParam::BubbleDir::Right: return {40.f, 0.f};
  }
  return {0.f, 0.f};
}

glm::vec2 UIShowBubbleView::GetPropsSize(const std::vector<PropConfig>& props) const {
  const int n = static_cast<int>(props.size());
  if (n == 0) return {0.f, 0.f};  // no rewards: an empty body of the smallest size
  const int cols = std::min(4, n);
  const int gaps = std::max(cols - 1, 0);
  // Integer division rounded up: 6 rewards in 4 columns give (6 + 3) / 4 = 2 rows. With tiles of
  // 80 by 80 and plus signs 30 wide, the content is 4 * 80 + 3 * 30 = 410 wide and 2 * 80 + 10 =
  // 170 high.
  const int rows = (n + cols - 1) / cols;
  const float cw = cellSize_.x * cols + plusSize_.x * gaps + Spacing.x * (cols + gaps);
  const float ch = cellSize_.y * rows + Spacing.y * (rows - 1);
  return {cw, ch};
}

void UIShowBubbleView::Show(const ShowBubbleParam& param) {
  // Must come first, because GetAnchorPos() reads the stored parameter and not the argument.
  param_ = param;
  const glm::vec2 anchor = GetAnchorPos();
  if (param_.isProp) {
    const glm::vec2 c = GetPropsSize(param_.props);
    Layout(true, anchor, c.x, c.y, param_.dir);
    LayoutProps(param_.props, c.x, c.y);
    return;
  }
  // The key's text is ours; its text arguments (names and such) show as typed.
  const std::string text = UIUtil::FormatWithOutsideArgs(LanguageMgr::Instance().GetText(param_.key), param_.args);
  engine::RichText* label = bubble_tmpu();
  LanguageMgr::Instance().SetRawText(label, text, 0, false);
  // A width of zero or less means unset and falls back to 300.
  const float w = param_.width > 0.f ? param_.width : 300.f;
  float h = 0.f;
  if (label) {
    engine::RectTransform* tr = label->rectTransform();
    // The order matters: the text and the width decide where lines wrap, and the tall box of 1000
    // leaves room for them, so the preferred height can then be read. Layout() afterwards replaces
    // the 1000 with that height.
    tr->SetSizeWithCurrentAnchors(0, w);
    tr->SetSizeWithCurrentAnchors(1, 1000.f);
    h = label->preferredHeight();
  }
  Layout(false, anchor, w, h, param_.dir);
}

void UIShowBubbleView::Layout(bool propMode, glm::vec2 anchor, float cw, float ch, ShowBubbleParam::BubbleDir dir) {
  using D = ShowBubbleParam::BubbleDir;
  SetActive(arrow_up_go(), dir == D::Up);
  SetActive(arrow_down_go(), dir == D::Down);
  SetActive(arrow_left_go(), dir == D::Left);
  SetActive(arrow_right_go(), dir == D::Right);
  SetActive(bubble_content_rect(), propMode);
  SetActive(bubble_tmpu(), !propMode);

  const glm::vec2 a = GetArrowOffset(dir);
  // The minimum applies to each axis by itself. Text 300 wide and 40 high gives W = 360, but H =
  // 40 + 30 + 35 = 105 is raised to 150.
  const float W = std::max(MinSize, cw + Margin.left + Margin.right);
  const float H = std::max(MinSize, ch + Margin.top + Margin.bottom);
  engine::RectTransform* body = bubble_rect();
  if (body) body->SetSizeDelta({W, H});

  glm::vec2 pos{0.f};
  switch (dir) {
    case D::Up:
    case D::Down: {
      // The body slides along the target's edge while the arrow stays at the anchor. The range
      // keeps the arrow 19 units inside the ends of the content: for cw = 300 it is -131 to 131.
      const float s = BubbleEdgeShift(anchor.x + a.x, W / 2.f, viewSize_.x / 2.f, ArrowClearance - cw / 2.f, cw / 2.f - ArrowClearance);
      pos = {a.x + s, dir == D::Up ? a.y + H / 2.f : a.y - H / 2.f};
      break;
    }
    case D::Left:
    case D::Right: {
      // The same sum turned by 90 degrees, with the content height setting the range: ch = 170
      // gives -66 to 66.
      const float s = BubbleEdgeShift(anchor.y + a.y, H / 2.f, viewSize_.y / 2.f, ArrowClearance - ch / 2.f, ch / 2.f - ArrowClearance);
      pos = {dir == D::Left ? a.x - W / 2.f : a.x + W / 2.f, a.y + s};
      break;
    }
  }
  if (body) body->SetAnchoredPosition(pos);
  engine::RectTransform* content = propMode ? bubble_content_rect() : (bubble_tmpu() ? bubble_tmpu()->rectTransform() : nullptr);
  if (content) {
    content->SetSizeDelta({cw, ch});
    // Uneven margins move the content off the body's centre. Bottom 35 against top 30 lifts it by
    // 2.5; left and right are equal and cancel out.
    content->SetAnchoredPosition(pos + glm::vec2((Margin.left - Margin.right) / 2.f, (Margin.bottom - Margin.top) / 2.f));
  }
}

void UIShowBubbleView::LayoutProps(const std::vector<PropConfig>& props, float cw, float ch) {
  engine::RectTransform* container = bubble_content_rect();
  const int n = static_cast<int>(props.size());
  if (!container) return;
  if (n > 0 && !cellTemplate_) Log::Error("UIShowBubbleView: no reward tile template UI_PROP_QUAD_WIDGET");
  // Grows the pool up to n and never shrinks it. The break on a failed instance is needed, since
  // the size would not change and the loop would not end.
  while (static_cast<int>(cells_.size()) < n && cellTemplate_) {
    engine::GameObject* go = cellTemplate_->Instantiate(container->gameObject());
    auto* r = go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
    if (!r) break;
    if (IPropQuadWidget* q = FindPropQuad(go)) q->Bind();
    r->SetLocalScale(glm::vec3(0.8f));
    cells_.emplace_back(r);
  }
  // At least one column even for an empty list, which keeps cols valid as a divisor and k below
  // from going negative.
  const int cols = std::max(1, std::min(4, n));
  const float qw = cellSize_.x, qh = cellSize_.y, pw = plusSize_.x;
  const float sx = Spacing.x, sy = Spacing.y;
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
    engine::RectTransform* r = cells_[i].GetAlive();
    if (!r) continue;
    if (i >= n) {
      r->gameObject()->SetActive(false);
      continue;
    }
    // Coordinates are relative to the content's centre. With the 410 by 170 example, tile 0 lands
    // at (-165, 45) and tile 5, column 1 of row 1, at (40 + 110 - 205, 85 - 90 - 40) = (-55, -45).
    r->SetAnchoredPosition({qw / 2.f + (qw + 2.f * sx + pw) * (i % cols) - cw / 2.f, ch / 2.f - (qh + sy) * (i / cols) - qh / 2.f});
    if (IPropQuadWidget* q = FindPropQuad(r->gameObject())) q->SetProp(props[i]);
    r->gameObject()->SetActive(true);
  }
  const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  const int rem = n == 0 ? 0 : n % cols;
  // A remainder occurs only beyond four rewards, where cols is 4, hence the 3 signs per full row.
  // Six rewards need (2 - 1) + 3 * 1 = 4 signs; eight have no remainder and need 3 * 2 = 6.
  const int plusCount = rem > 0 ? (rem - 1) + 3 * std::max(rows - 1, 0) : std::max(cols - 1, 0) * rows;
  while (static_cast<int>(plus_.size()) < plusCount && plusTemplate_) {
    engine::GameObject* go = plusTemplate_->Instantiate(container->gameObject());
    auto* r = go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
    if (!r) break;
    plus_.emplace_back(r);
  }
  const int k = cols - 1;
  for (int i = 0; i < static_cast<int>(plus_.size()); ++i) {
    engine::RectTransform* r = plus_[i].GetAlive();
    if (!r) continue;
    // The test for k has to come before the division below: with a single column k is 0 and no
    // sign is wanted.
    if (i >= plusCount || k <= 0) {
      r->gameObject()->SetActive(false);
      continue;
    }
    // k signs make up a row, so sign 3 of the example opens row 1 at x = 80 + 15 - 205 = -110,
    // midway between the tiles at -165 and -55.
    r->SetAnchoredPosition({(qw + 2.f * sx + pw) * (i % k) + qw + sx + pw / 2.f - cw / 2.f, ch / 2.f - (qh + sy) * (i / k) - qh / 2.f});
    r->gameObject()->SetActive(true);
  }
}

void UIShowBubbleView::PlayOpen() {
  // The running tween is stopped first, so that two of them never drive the same scale.
  if (popIn_) popIn_->Kill(false);
  popIn_ = PopIn(pos_rect());
}

void UIShowBubbleView::StopOpen() {
  if (popIn_) popIn_->Kill(true);
  popIn_.reset();
}

void ShowBubbleViewController::OnParams(const Params& params) {
  if (UIShowBubbleView* v = view()) v->Show(params.bubble);
}

// ---- function bubble ----

void UIShowFuncBubbleNode::Init() {
  Bind();
  engine::UIImage* img = gameObject()->GetComponent<engine::UIImage>();
  image_ = engine::Ref<engine::UIImage>(img);
  // The handler holds a Ref instead of this, so a click that arrives after the button is destroyed
  // does nothing.
  engine::Ref<UIShowFuncBubbleNode> self(this);
  ZEventListener::Get(gameObject())->OnClick = [self] {
    if (UIShowFuncBubbleNode* n = self.GetAlive()) n->OnClick();
  };
}

void UIShowFuncBubbleNode::SetData(const BubbleFuncParam& data) {
  // Stored before the other two calls because Localize() reads both the key and the colour from
  // data_.
  data_ = data;
  SetColor(data_.color);
  Localize();
}

void UIShowFuncBubbleNode::SetColor(int color) {
  engine::UIImage* img = image_.GetAlive();
  if (!img) return;
  std::shared_ptr<engine::Sprite> sprite;
  engine::Color tint;
  switch (color) {
    case 1: sprite = RedSprite; tint = engine::Color(0.89f, 0.30f, 0.27f, 1.f); break;
    case 2: sprite = GreenSprite; tint = engine::Color(0.30f, 0.72f, 0.33f, 1.f); break;
    case 3: sprite = YellowSprite; tint = engine::Color(0.98f, 0.76f, 0.20f, 1.f); break;
    default: return;
  }
  // A real sprite gets a white tint so that its own colours show unchanged; the tint chosen above
  // is only for a button without one. Codes other than 1 to 3 have already returned and leave the
  // image as it was.
  if (sprite) {
    img->SetSprite(sprite);
    img->SetColor(engine::Color::white());
  } else {
    img->SetColor(tint);
  }
}

void UIShowFuncBubbleNode::Localize() {
  if (data_.key.empty()) return;
  const char* material = data_.color == 1   ? "font_en SDF - red - outline"
                         : data_.color == 2 ? "font_en SDF - green - outline"
                         : data_.color == 3 ? "font_en SDF - yellow - outline"
                                            : "";
  LanguageMgr::Instance().SetRawText(show_func_tmpu(), UIUtil::FontTag(LanguageMgr::Instance().GetText(data_.key), material));
}

void UIShowFuncBubbleNode::OnClick() {
  // The event goes out before the action runs. The other way round, a function bubble opened by
  // the action would be closed by this event.
  ZEventSystem::DispatchEvent(GameEventIds::OnExcuteBubbleFuncOver);
  GameUtil::PlayButtonClick();
  if (!data_.action) return;
  // Whatever the action throws ends here as a log entry, so it cannot unwind into the input code
  // that called the handler. The second catch covers types not derived from std::exception.
  try {
    data_.action();
  } catch (const std::exception& e) {
    Log::ErrorFormat("Excute act failed, msg:{0}\n{1}", std::string(e.what()), std::string("(no stack trace)"));
  } catch (...) {
    Log::ErrorFormat("Excute act failed, msg:{0}\n{1}", std::string("unknown exception"), std::string("(no stack trace)"));
  }
}

void UIShowFuncBubbleView::OnInit() {
  pos_rect();
  bubble_rect();
  arrow_up_go();
  arrow_down_go();
  bubble_content_rect();
  if (engine::RectTransform* r = rect()) viewWidth_ = r->size().x;
  engine::Canvas* canvas = GetCanvas();
  camera_ = canvas ? canvas->worldCamera() : nullptr;
  buttonTemplate_ = Prefab(PrefabNames::UI_SHOW_FUNC_BUBBLE_NODE);
  // Taken unscaled, which fits the scale of 1 that LayoutNodes() sets on the buttons.
  buttonSize_ = WidgetUtil::TemplateSize(buttonTemplate_.get());
  if (engine::GameObject* bg = bg_close_go()) {
    engine::Ref<UIShowFuncBubbleView> self(this);
    ZEventListener::Get(bg, true)->OnClick = [self] {
      if (UIShowFuncBubbleView* v = self.GetAlive()) v->Close();
    };
  }
}

void UIShowFuncBubbleView::OnOpen() { PlayOpen(); }
void UIShowFuncBubbleView::OnClose() { StopOpen(); }

void UIShowFuncBubbleView::OnRefresh() {
  // Captions are rebuilt from each button's stored data. No new layout is needed, as button sizes
  // come from the template and not from the text.
  for (auto& b : buttons_)
    if (UIShowFuncBubbleNode* n = b.GetAlive()) n->Localize();
}

void UIShowFuncBubbleView::OnTick() {
  if (!param_.target.GetAlive()) return;
  if (engine::RectTransform* r = pos_rect()) r->SetAnchoredPosition(GetAnchorPos());
}

glm::vec2 UIShowFuncBubbleView::GetAnchorPos() {
  engine::RectTransform* target = param_.target.GetAlive();
  if (!target || !rect()) return glm::vec2(0.f);
  const glm::vec2 p = TargetPoint(target, rect(), camera_);
  // Only the vertical offset changes sign: a target at y = 200 with offset 20 gives 180 when
  // isDown is set and 220 otherwise.
  return {p.x + param_.offset.x, param_.isDown ? p.y - param_.offset.y : p.y + param_.offset.y};
}

glm::vec2 UIShowFuncBubbleView::GetNodesSize(const std::vector<BubbleFuncParam>& funcs) const {
  const int n = static_cast<int>(funcs.size());
  if (n == 0) return {0.f, 0.f};
  const int cols = std::min(4, n);
  const int rows = (n + cols - 1) / cols;
  // Five buttons of 200 by 80 fill 4 columns and 2 rows: 800 wide and 2 * 80 + 10 = 170 high.
  return {buttonSize_.x * cols + Spacing.x * cols, buttonSize_.y * rows + Spacing.y * (rows - 1)};
}

void UIShowFuncBubbleView::Show(const ShowFuncBubbleParam& param) {
  param_ = param;
  const glm::vec2 anchor = GetAnchorPos();
  const glm::vec2 c = GetNodesSize(param_.funcs);
  Layout(anchor, c.x, c.y);
  LayoutNodes(c.x, c.y);
}

void UIShowFuncBubbleView::Layout(glm::vec2 anchor, float cw, float ch) {
  SetActive(arrow_up_go(), !param_.isDown);
  SetActive(arrow_down_go(), param_.isDown);
  const float W = cw + Margin.left + Margin.right;
  const float H = ch + Margin.top + Margin.bottom;
  engine::RectTransform* body = bubble_rect();
  if (body) body->SetSizeDelta({W, H});
  // For one button 200 wide, the range is -63 to 63. With the anchor at 400 and a half view of
  // 500, the right edge lies at 530, so the body moves by -30.
  const float s = BubbleEdgeShift(anchor.x, W / 2.f, viewWidth_ / 2.f, ArrowClearance - cw / 2.f, cw / 2.f - ArrowClearance);
  // The constants are the gaps between the anchor and the nearest body edge. Above the target with
  // H = 145, the centre is at 35.2 + 72.5 = 107.7.
  const float y = param_.isDown ? -40.82f - H / 2.f : 35.2f + H / 2.f;
  if (body) body->SetAnchoredPosition({s, y});
  if (engine::RectTransform* content = bubble_content_rect()) {
    content->SetSizeDelta({cw, ch});
    content->SetAnchoredPosition({s + (Margin.left - Margin.right) / 2.f, y + (Margin.bottom - Margin.top) / 2.f});
  }
}

void UIShowFuncBubbleView::LayoutNodes(float cw, float ch) {
  engine::RectTransform* container = bubble_content_rect();
  if (!container) return;
  const int n = static_cast<int>(param_.funcs.size());
  while (static_cast<int>(buttons_.size()) < n && buttonTemplate_) {
    engine::GameObject* go = buttonTemplate_->Instantiate(container->gameObject());
    UIShowFuncBubbleNode* node = go ? go->GetComponent<UIShowFuncBubbleNode>() : nullptr;
    if (!node) {
      // An instance without the node component is removed, or it would stay in the container
      // unmanaged. Stopping is right as well, since another copy of the same template would fail
      // alike.
      if (go) engine::GameObject::Destroy(go);
      Log::Error("UIShowFuncBubbleView: the button template has no UIShowFuncBubbleNode");
      break;
    }
    // Runs once per created button and attaches the click handler; later shows only call
    // SetData().
    node->Init();
    go->transform().SetLocalScale(glm::vec3(1.f));
    buttons_.emplace_back(node);
  }
  const int cols = std::max(1, std::min(4, n));
  const float bw = buttonSize_.x, bh = buttonSize_.y;
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    UIShowFuncBubbleNode* b = buttons_[i].GetAlive();
    if (!b) continue;
    if (i >= n) {
      b->gameObject()->SetActive(false);
      continue;
    }
    // Button 4 of the five-button example starts row 1 at (100 - 400, 85 - 90 - 40) = (-300, -45).
    b->rect()->SetAnchoredPosition({(bw + Spacing.x) * (i % cols) + bw / 2.f - cw / 2.f, ch / 2.f - (bh + Spacing.y) * (i / cols) - bh / 2.f});
    // Filled before it is activated, so a reused button does not appear with its previous caption.
    b->SetData(param_.funcs[i]);
    b->gameObject()->SetActive(true);
  }
}

void UIShowFuncBubbleView::OnFuncDone() { UIMgr::Instance().CloseView(ViewIds::ShowFuncBubble); }
void UIShowFuncBubbleView::Close() { UIMgr::Instance().CloseView(ViewIds::ShowFuncBubble); }

void UIShowFuncBubbleView::PlayOpen() {
  if (popIn_) popIn_->Kill(false);
  popIn_ = PopIn(pos_rect());
}

void UIShowFuncBubbleView::StopOpen() {
  if (popIn_) popIn_->Kill(true);
  popIn_.reset();
}

void ShowFuncBubbleViewController::OnParams(const Params& params) {
  if (UIShowFuncBubbleView* v = view()) v->Show(params.bubble);
}

ShowFuncBubbleViewController::~ShowFuncBubbleViewController() {
  // Covers a controller destroyed while its view is still visible; otherwise the event system
  // would keep a handler bound to a dead object.
  ZEventSystem::Unregister(GameEventIds::OnExcuteBubbleFuncOver, this);
}

void ShowFuncBubbleViewController::OnVisibleChanged(bool visible) {
  ViewController::OnVisibleChanged(visible);
  // Listens only while the bubble is visible, so the event has no effect through this controller
  // at other times.
  if (visible)
    ZEventSystem::Register(GameEventIds::OnExcuteBubbleFuncOver, this,
                           ZeventHandler(this, &ShowFuncBubbleViewController::OnFuncDone));
  else ZEventSystem::Unregister(GameEventIds::OnExcuteBubbleFuncOver, this);
}

void ShowFuncBubbleViewController::OnFuncDone(const engine::Args&) {
  if (UIShowFuncBubbleView* v = view()) v->OnFuncDone();
}

// The component names are plain strings and have to match those used in the templates. The last
// two lines tie each view id to its controller, which opening by id relies on, so call this before
// either bubble is shown.
void RegisterBubbleViews(ComponentRegistry& registry) {
  registry.Register<UIShowBubbleView>("UIShowBubbleView");
  registry.Register<UIShowFuncBubbleView>("UIShowFuncBubbleView");
  registry.Register<UIShowFuncBubbleNode>("UIShowFuncBubbleNode");
  ViewRegistry::Register<ShowBubbleViewController>(ViewIds::ShowBubble);
  ViewRegistry::Register<ShowFuncBubbleViewController>(ViewIds::ShowFuncBubble);
}
