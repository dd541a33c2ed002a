/*
 * Plays one floating message at a time: Show measures the text, sizes the moving node to it,
 * places the node at the height of a world position and runs a grow, rise and wait sequence. A set
 * sequence_ marks a running message; the completion callback, Stop and OnDestroy clear it. Init
 * must run first, since it gives the binder its root and Show its camera.
 */
#include "src/ui/main/widgets/UICommonPop.h"

#include "engine/text/RichText.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"

void UICommonPop::Register(ComponentRegistry& registry) {
  if (!registry.Has("UICommonPop")) registry.Register<UICommonPop>("UICommonPop");
}

void UICommonPop::Init(engine::UICamera* camera) {
  Bind();
  camera_ = camera;
  engine::RichText* label = ui_pop_tmpu();
  textRect_ = label ? engine::Ref<engine::RectTransform>(label->rectTransform()) : engine::Ref<engine::RectTransform>();
  if (engine::RectTransform* node = ui_pop_node_rect()) node->gameObject()->SetActive(false);
}

void UICommonPop::SetPosition(float x, float y) {
  if (auto* r = dynamic_cast<engine::RectTransform*>(&transform())) r->SetAnchoredPosition({x, y});
}

bool UICommonPop::IsShown() {
  engine::RectTransform* node = ui_pop_node_rect();
  return node && node->gameObject()->activeSelf();
}

void UICommonPop::Stop() {
  if (!sequence_) return;
  // Kill(true) runs the completion callback, which resets sequence_ itself; this copy keeps the
  // sequence alive until Kill returns.
  engine::SequencePtr running = sequence_;
  running->Kill(true);
  sequence_.reset();
  if (engine::RectTransform* node = ui_pop_node_rect()) node->gameObject()->SetActive(false);
}

void UICommonPop::Show(const PopParam& param) {
  Stop();
  engine::RectTransform* node = ui_pop_node_rect();
  engine::RichText* label = ui_pop_tmpu();
  auto* root = dynamic_cast<engine::RectTransform*>(&transform());
  if (!node || !root) return;

  // A key's text is ours; a plain text (and any text argument) comes from outside and shows as typed.
  std::string text;
  if (param.isKey) text = UIUtil::FormatWithOutsideArgs(LanguageMgr::Instance().GetText(param.text), param.args);
  else text = engine::EscapeRichText(param.text);

  engine::SequencePtr seq = engine::MakeSequence();
  sequence_ = seq;

  if (engine::RectTransform* tr = textRect_.GetAlive()) {
    // The height is opened to 1000 before the text is set and measured, then cut to the preferred
    // height, and the node copies the result. The width stays as it was, so a long text adds lines
    // instead of widening the message.
    tr->SetSizeWithCurrentAnchors(1, 1000.f);
    LanguageMgr::Instance().SetRawText(label, text, 0, false);
    tr->SetSizeWithCurrentAnchors(1, label ? label->preferredHeight() : 0.f);
    node->SetSizeWithCurrentAnchors(0, tr->size().x);
    node->SetSizeWithCurrentAnchors(1, tr->size().y);
  }

  glm::vec3 world = root->position();
  if (param.useWorldPos) world = param.worldPos;
  else if (engine::Transform* t = param.target.GetAlive()) world = t->position();
  const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera_, world);
  glm::vec2 local{0.f};
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(root, screen, camera_, local);

  node->gameObject()->SetActive(true);
  // Only the height of the converted point is used; x stays 0 wherever the target stands.
  node->SetAnchoredPosition({0.f, local.y});
  node->SetLocalScale({0.4f, 0.4f, 0.f});
  const float height = node->size().y;
  auto grow = engine::ScaleTo(node, glm::vec3(1.f), 0.1f);
  grow->SetEase(engine::Ease::OutSine);
  // With local.y 200 and a height of 80 the node ends at 200 + 80 + 50 = 330.
  auto rise = engine::AnchorPosAxisTo(node, engine::Axis::Y, local.y + height + 50.f, 1.5f);
  rise->SetEase(engine::Ease::OutCubic);
  seq->Append(grow);
  seq->Append(rise);
  seq->AppendInterval(1.f);
  engine::Ref<UICommonPop> self(this);
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, raw] {
    UICommonPop* pop = self.GetAlive();
    // raw is only compared, never followed: the callback of an older sequence must not clear or
    // hide a newer message.
    if (!pop || pop->sequence_.get() != raw) return;
    pop->sequence_.reset();
    if (engine::RectTransform* n = pop->ui_pop_node_rect()) n->gameObject()->SetActive(false);
  });
  engine::LinkTo(seq.get(), node);
}

void UICommonPop::OnDestroy() {
  // Killed without completion, so the callback does not reach for the node while this component is
  // being destroyed.
  if (sequence_) sequence_->Kill(false);
  sequence_.reset();
  UICommonPopBinder::OnDestroy();
}
