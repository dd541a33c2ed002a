/*
 * Shows a text bubble beside a target rect and moves it along every tick until a pointer press
 * closes it. The controller hands the parameters to Show, which stores them and sets side, text
 * and padding; OnTick then places pos_rect from the stored target and offset. Opening plays a
 * short scale tween, and closing completes it.
 */
#include "src/ui/home/UIMainEntryBubbleView.h"

#include "engine/tween/TweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/widgets/WidgetUtil.h"

void UIMainEntryBubbleView::OnInit() {
  pos_rect();
  bubble_rect();
  bubble_arrow_rect();
  engine::RichText* text = bubble_content_tmpu();
  textRect_ = engine::Ref<engine::RectTransform>(text ? text->rectTransform() : nullptr);
  engine::Canvas* canvas = GetCanvas();
  camera_ = canvas ? canvas->worldCamera() : nullptr;
}

void UIMainEntryBubbleView::Show(const ShowEntryBubbleParam& param) {
  param_ = param;
  const float s = param_.flip ? -1.f : 1.f;
  if (engine::RectTransform* arrow = bubble_arrow_rect()) arrow->SetLocalScale({s, 1.f, 1.f});
  if (engine::RectTransform* body = bubble_rect()) {
    // The pivot lies on the edge next to the arrow, so a wider body extends away from the target.
    // The body sits 42 units right of the anchor, or 42 left when flipped.
    body->SetPivot(param_.flip ? glm::vec2(1.f, 0.5f) : glm::vec2(0.f, 0.5f));
    body->SetAnchoredPosition({ArrowOffset.x * s, ArrowOffset.y});
  }
  if (engine::RectTransform* tr = textRect_.GetAlive()) {
    tr->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    // TextPadding holds top, bottom, left and right as x, y, z and w: insets of 25, 35, 25 and 25.
    tr->SetOffsetMin({TextPadding.z, TextPadding.y});
    tr->SetOffsetMax({TextPadding.w, TextPadding.x});
  }
  engine::RichText* label = bubble_content_tmpu();
  // The key's text is ours; text arguments show as typed.
  LanguageMgr::Instance().SetRawText(label, UIUtil::FormatWithOutsideArgs(LanguageMgr::Instance().GetText(param_.key), param_.args));
  if (label) label->SetLineSpacing(LanguageMgr::Instance().IsDefaultLanguage() ? 0.8f : 1.f);
}

void UIMainEntryBubbleView::OnOpen() { PlayPopIn(); }
void UIMainEntryBubbleView::OnClose() { StopPopIn(); }

void UIMainEntryBubbleView::OnTick() {
  if (WidgetUtil::PrimaryPointerDown()) UIMgr::Instance().CloseView(ViewIds::ShowEntryBubble);
  // A target that is gone leaves the bubble at its last place.
  if (engine::RectTransform* target = param_.target.GetAlive())
    if (engine::RectTransform* p = pos_rect()) p->SetAnchoredPosition(GetFollowPosition(target, param_.flip, param_.offset));
}

void UIMainEntryBubbleView::PlayPopIn() {
  StopPopIn();
  engine::RectTransform* p = pos_rect();
  if (!p) return;
  p->SetLocalScale(glm::vec3(0.6f));
  auto t = engine::ScaleTo(p, 1.f, 0.3f);
  t->SetEase(engine::Ease::OutBack);
  popIn_ = t;
}

void UIMainEntryBubbleView::StopPopIn() {
  // Completes the tween, so closing early does not leave the bubble at a partial scale.
  if (popIn_) popIn_->Kill(true);
  popIn_.reset();
}

glm::vec2 UIMainEntryBubbleView::GetFollowPosition(engine::RectTransform* target, bool flip, glm::vec2 offset) {
  if (!target || !rect()) return glm::vec2(0.f);
  const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera_, target->position());
  glm::vec2 local{0.f};
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect(), screen, camera_, local);
  // Local (100, 50) with offset (30, 10) gives (130, 60), or (70, 60) when flipped.
  return {flip ? local.x - offset.x : local.x + offset.x, local.y + offset.y};
}

void MainEntryBubbleViewController::OnParams(const Params& params) {
  if (UIMainEntryBubbleView* v = view()) v->Show(params.bubble);
}

void RegisterEntryBubble(ComponentRegistry& registry) {
  registry.Register<UIMainEntryBubbleView>("UIMainEntryBubbleView");
  ViewRegistry::Register<MainEntryBubbleViewController>(ViewIds::ShowEntryBubble);
}
