/*
 * Shows a list of awards as a row of tiles that pop in one after another, with an optional title
 * and description. The controller passes the parameters to SetAwards; OnRefresh sets the texts and
 * fits the panel, and OnOpen starts PopIn, which fills the tiles and sizes the row. Lists that
 * arrive while the popup is open wait in the controller's queue, and OnClosed opens the next one.
 * Tiles are kept and reused between openings.
 */
#include "src/events/lava/UIAwardsView.h"

#include <algorithm>
#include <utility>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/LayoutGroup.h"
#include "src/core/Log.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_WIDGET.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/items/ItemViewParams.h"
#include "src/ui/widgets/PropQuad.h"
#include "src/ui/widgets/WidgetUtil.h"

namespace {


void SetAlpha(engine::RichText* t, float a) {
  if (!t) return;
  engine::Color c = t->color();
  c.a = a;
  t->SetColor(c);
}

}  // namespace

void UIAwardsView::SetAwards(std::vector<PropConfig> awards, std::string titleKey, std::string descKey) {
  awards_ = std::move(awards);
  titleKey_ = std::move(titleKey);
  descKey_ = std::move(descKey);
}

void UIAwardsView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  // The template's width is taken now because FitRow overwrites the row's size; reading it later
  // would turn a widened row into the new limit.
  if (engine::RectTransform* row = awards_rect()) rowRoom_ = row->sizeDelta().x;
  // The click handler is stored outside the view, so it checks that the view is still alive before
  // calling it.
  engine::Ref<UIAwardsView> self(this);
  if (engine::GameObject* bg = bg_close_go())
    ZEventListener::Get(bg)->OnClick = [self] {
      if (UIAwardsView* v = self.GetAlive()) v->OnBackgroundTap();
    };
}

void UIAwardsView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(close_tmpu(), "TapToClaim");
  lang.SetText(tittle_tmpu(), titleKey_);
  lang.SetText(desc_tmpu(), descKey_);
  FitPanel();
}

// Finds a top and a bottom edge, then centres the panel between them. A title centred at 200 and
// 60 high has its top edge at 230, to which kTextMargin is added; an empty key uses kRowMargin
// from the row's centre instead. The sums treat positions as centres, so the labels, row and panel
// need centred pivots and a common origin.
void UIAwardsView::FitPanel() {
  engine::RectTransform* panel = main_rect();
  engine::RectTransform* row = awards_rect();
  if (!panel || !row) return;
  auto edge = [](engine::RichText* t, bool top) {
    auto* r = t ? dynamic_cast<engine::RectTransform*>(&t->transform()) : nullptr;
    return r ? r->anchoredPosition().y + (top ? 0.5f : -0.5f) * r->sizeDelta().y : 0.f;
  };
  const float y = row->anchoredPosition().y;
  const float top = titleKey_.empty() ? y + kRowMargin : edge(tittle_tmpu(), true) + kTextMargin;
  const float bottom = descKey_.empty() ? y - kRowMargin : edge(desc_tmpu(), false) - kTextMargin;
  panel->SetAnchoredPosition({panel->anchoredPosition().x, (top + bottom) / 2.f});
  panel->SetSizeDelta({panel->sizeDelta().x, top - bottom});
  if (engine::RichText* hint = close_tmpu())
    if (auto* r = dynamic_cast<engine::RectTransform*>(&hint->transform()))
      r->SetAnchoredPosition({r->anchoredPosition().x, bottom - kHintGap - r->sizeDelta().y / 2.f});
}

void UIAwardsView::OnOpen() {
  popIn_.Stop();
  popIn_ = FrameTask::Start(PopIn(), false);
}

void UIAwardsView::OnClose() {
  // The routine and its tween stop before the scales are zeroed, or a running tween could set them
  // again. Zero scale keeps old tiles from showing until the next pop-in.
  popIn_.Stop();
  if (sequence_) sequence_->Kill();
  sequence_.reset();
  for (const auto& t : tiles_)
    if (engine::RectTransform* r = t.GetAlive()) r->SetLocalScale(glm::vec3(0.f));
}

void UIAwardsView::OnBackgroundTap() {
  // A tap during the pop-in is ignored, so it can't close the list before all of it has appeared.
  if (IsPoppingIn()) return;
  UIMgr::Instance().CloseView(ViewIds::Awards);
}

void UIAwardsView::EnsureTiles(int n) {
  engine::RectTransform* row = awards_rect();
  if (!row || static_cast<int>(tiles_.size()) >= n) return;
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_PROP_QUAD_WIDGET) : nullptr;
  if (!tpl) {
    Log::Error("UIAwardsView: no award tile template UI_PROP_QUAD_WIDGET");
    return;
  }
  while (static_cast<int>(tiles_.size()) < n) {
    engine::GameObject* go = tpl->Instantiate(row->gameObject());
    auto* r = go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
    // Without this break a failed instance would loop forever, because tiles_ would not grow.
    if (!r) break;
    if (IPropQuadWidget* q = FindPropQuad(go)) q->Bind();
    r->SetLocalScale(glm::vec3(0.f));
    tiles_.emplace_back(r);
  }
}

void UIAwardsView::FitRow(int n) {
  engine::RectTransform* row = awards_rect();
  if (!row) return;
  float spacing = 0.f;
  if (auto* layout = row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>()) spacing = layout->spacing;
  float tile = 0.f;
  for (const auto& t : tiles_)
    if (engine::RectTransform* r = t.GetAlive()) tile = std::max(tile, r->sizeDelta().x);
  // The row is laid out at scale 1 and as wide as its tiles need, so it stays centred; each popped
  // tile then reaches past its cell by (scale - 1) / 2 on each side, and the whole row shrinks when
  // that is wider than the room the template gives it.
  const float laidOut = n * tile + std::max(0, n - 1) * spacing;
  row->SetSizeDelta({std::max(rowRoom_, laidOut), row->sizeDelta().y});
  // If kItemScale were 1.2, five tiles of 100 with spacing 10 would be laid out at 540 and shown
  // at 640; in a room of 600 the row is then scaled to 0.9375.
  const float shown = laidOut + (kItemScale - 1.f) * tile * n;
  const float s = shown > rowRoom_ && shown > 0.f ? rowRoom_ / shown : 1.f;
  row->SetLocalScale(glm::vec3(s, s, 1.f));
  if (engine::RectTransform* well = awards_bg_img()) {
    well->gameObject()->SetActive(n > 0);
    float tall = 0.f;
    for (const auto& t : tiles_)
      if (engine::RectTransform* r = t.GetAlive()) tall = std::max(tall, r->sizeDelta().y);
    well->SetSizeDelta({std::min(rowRoom_, shown * s + kWellMargin), tall * kItemScale * s + kWellMargin});
  }
}

engine::Routine UIAwardsView::PopIn() {
  // Lives in the coroutine's frame, so the block spans the wait for the whole animation.
  ScopedInputBlock block;
  engine::Ref<UIAwardsView> self(this);
  engine::RichText* desc = desc_tmpu();
  SetAlpha(desc, 0.f);
  if (sequence_) sequence_->Kill();
  sequence_ = engine::MakeSequence();
  const int n = static_cast<int>(awards_.size());
  EnsureTiles(n);
  // Goes over every tile, not just the first n, so that those left from a longer list are hidden.
  for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
    engine::RectTransform* r = tiles_[i].GetAlive();
    if (!r) continue;
    if (i < n) {
      if (IPropQuadWidget* q = FindPropQuad(r->gameObject())) q->SetProp(awards_[i]);
      r->gameObject()->SetActive(true);
      r->SetLocalScale(glm::vec3(0.f));
      engine::Vec3Tween pop = engine::ScaleTo(r, kItemScale, kItemPop);
      pop->SetEase(engine::Ease::OutBack);
      // Tile i starts at i * kItemInterval whether or not the one before has finished, so pops
      // overlap when kItemPop is longer than the interval.
      sequence_->Insert(i * kItemInterval, pop);
    } else {
      r->gameObject()->SetActive(false);
    }
  }
  FitRow(n);
  if (desc) {
    auto fade = engine::FadeTo(desc, 1.f, kDescFade);
    fade->SetEase(engine::Ease::InSine);
    // Appended rather than inserted, so the text fades in after the last pop has ended.
    sequence_->Append(fade);
  } else {
    sequence_->AppendInterval(kDescFade);
  }
  engine::LinkTo(sequence_.get(), gameObject());
  engine::SequencePtr running = sequence_;
  co_yield engine::WaitForTween(running);
}

// ---------------------------------------------------------------- controller

void AwardsViewController::OnParams(const Params& params) {
  // A missing key becomes an empty string, which FitPanel takes as no text.
  if (UIAwardsView* v = view()) v->SetAwards(params.awards, params.titleKey.value_or(""), params.descKey.value_or(""));
}

bool AwardsViewController::TakeParamsWhileOpen(const Params& params) {
  queue_.push_back(params);
  Log::InfoFormat("UIAwardsView: a list waits for the shown one, {0} queued", {static_cast<int>(queue_.size())});
  return true;
}

void AwardsViewController::OnClosed() {
  if (queue_.empty()) return;
  // One list is taken per close: with three waiting, two stay queued for later closes.
  Params next = std::move(queue_.front());
  queue_.pop_front();
  if (!UIMgr::HasInstance() || !UIMgr::Instance().OpenView<UIViews::Awards>(next))
    Log::Error("UIAwardsView: a queued list could not be shown");
}

void RegisterAwardsView(ComponentRegistry& registry) {
  registry.Register<UIAwardsView>("UIAwardsView");
  ViewRegistry::Register<AwardsViewController>(ViewIds::Awards);
}
