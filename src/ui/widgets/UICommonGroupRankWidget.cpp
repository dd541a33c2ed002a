/*
 * Fills a leaderboard from the service layer's cached group ranking and moves row views between
 * its slots as the list scrolls. Init supplies the makers and the row size, SetViewSize works out
 * where the own row pins, and Open hooks the scroll listener and calls Refresh. Refresh matches
 * the slot records to the members, then leaves handing out the views to OnScroll, which draws on
 * the idle pool. PlayEnterAnimation moves the same views itself, so animating_ keeps OnScroll out
 * meanwhile.
 */
#include "src/ui/widgets/UICommonGroupRankWidget.h"

#include <algorithm>

#include "engine/tween/TweenService.h"
#include "engine/tween/UITweenTargets.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/Log.h"

engine::ScrollRect* UICommonGroupRankWidgetBinder::GetRankScrollRect() {
  if (engine::ScrollRect* s = scroll_.GetAlive()) return s;
  engine::GameObject* go = binder_.Object(kScroll);
  if (!go) return nullptr;
  engine::ScrollRect* s = go->GetComponent<engine::ScrollRect>();
  if (!s) s = go->AddComponent<engine::ScrollRect>();
  s->horizontal = false;
  s->vertical = true;
  if (engine::RectTransform* c = GetContent()) s->content = engine::Ref<engine::RectTransform>(c);
  if (engine::RectTransform* v = GetViewport()) s->viewport = engine::Ref<engine::RectTransform>(v);
  scroll_ = engine::Ref<engine::ScrollRect>(s);
  return s;
}

void UICommonGroupRankWidget::Init(int groupSlot, EntryFactory factory, EntryRelease release, NodeCreator creator, glm::vec2 rowSize) {
  Bind();
  GetRankScrollRect();
  if (engine::GameObject* sr = binder_.Object(kScroll)) scrollRect_ = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(&sr->transform()));
  groupSlot_ = groupSlot;
  factory_ = std::move(factory);
  release_ = std::move(release);
  creator_ = std::move(creator);
  rowSize_ = rowSize;
}

void UICommonGroupRankWidget::SetViewSize(glm::vec2 viewSize, float extraHeight) {
  extraHeight_ = extraHeight;
  if (engine::RectTransform* r = rect()) r->SetSizeDelta(viewSize);
  engine::RectTransform* sr = scrollRect();
  if (!sr) return;
  sr->SetSizeDelta({viewSize.x, viewSize.y + extraHeight});
  sr->SetAnchoredPosition({0.f, 0.f});
  // Place of the pinned row while the content is unscrolled. With point anchors, a view 600 high,
  // extra 50 and rows of 100 give 100 - 650 + 50 = -500: the row covers 500 to 600 below the top
  // and the extra 50 stays free under it.
  pinLimit_ = rowSize_.y - sr->size().y + extraHeight;
}

void UICommonGroupRankWidget::Open() {
  // Zero means not listening, so opening twice adds one listener. The callback holds a handle and
  // does nothing once the widget is gone.
  if (engine::ScrollRect* s = GetRankScrollRect(); s && !scrollListener_) {
    engine::Ref<UICommonGroupRankWidget> self(this);
    scrollListener_ = s->onValueChanged.Add([self](glm::vec2) {
      if (auto* w = self.GetAlive()) w->OnScroll();
    });
  }
  Refresh(true);
}

void UICommonGroupRankWidget::Close() {
  own_ = nullptr;
  if (engine::ScrollRect* s = GetRankScrollRect(); s && scrollListener_) s->onValueChanged.Remove(scrollListener_);
  scrollListener_ = 0;
  if (engine::SequencePtr seq = std::move(sequence_)) seq->Kill(true);
}

void UICommonGroupRankWidget::OnDestroy() {
  if (engine::SequencePtr seq = std::move(sequence_)) seq->Kill(false);
  UICommonGroupRankWidgetBinder::OnDestroy();
}

void UICommonGroupRankWidget::Refresh(bool show) {
  own_ = nullptr;
  size_t n = 0;
  const std::vector<VelmoraDefine::RankField>* list = nullptr;
  VelmoraBase& services = VelmoraHelper::GetInstance();
  if (!services.GroupId[groupSlot_].empty()) {
    list = &services.GetGroupRankData(groupSlot_);
    n = show ? list->size() : 0;
  }
  // Surplus slots give their view back before the record is released, or the pool would lose it.
  // With show false, or without a group id, n is 0 and this empties the list.
  while (entries_.size() > n) {
    IGroupRankEntry* e = entries_.back();
    entries_.pop_back();
    ReleaseNode(e->GetNode());
    e->SetNode(nullptr);
    if (release_) release_(e);
  }
  while (entries_.size() < n) {
    IGroupRankEntry* e = factory_ ? factory_() : nullptr;
    if (!e) {
      Log::Error("UICommonGroupRankWidget.Refresh: the entry factory made no entry");
      // Shrinks the list to the slots that exist, since the loops below index entries_ up to n.
      n = entries_.size();
      break;
    }
    entries_.push_back(e);
  }
  const float h = rowSize_.y;
  if (engine::RectTransform* c = GetContent()) {
    c->SetAnchoredPosition({0.f, 0.f});
    const float nf = static_cast<float>(n);
    c->SetSizeWithCurrentAnchors(1, extraHeight_ + (nf - 1.f) * kSpacing + nf * h + kTopMargin + kBottomMargin);
  }
  for (size_t i = 0; i < n; ++i) {
    const VelmoraDefine::RankField& m = (*list)[i];
    const glm::vec2 target{0.f, -((h + kSpacing) * static_cast<float>(i) + kTopMargin)};
    IGroupRankEntry* e = entries_[i];
    e->SetData(static_cast<int>(i) + 1, target, m.Data, m.IsMe, m.EncryptUserId, m.TeamId, m.TeamName);
    if (m.IsMe) {
      own_ = e;
      ownY_ = target.y;
    }
    e->Refresh();
  }
  // Has to follow the loop above: it needs the new positions and own_ to decide which slots get a
  // view, and the sample below comes from those views. Without a single view, Prepare is skipped.
  OnScroll();
  IGroupRankNode* sample = own_ ? own_->GetNode() : nullptr;
  for (size_t i = 0; i < n && !sample; ++i) sample = entries_[i]->GetNode();
  if (sample)
    for (size_t i = 0; i < n; ++i) entries_[i]->Prepare(sample);
}

IGroupRankNode* UICommonGroupRankWidget::TakeNode() {
  // Idle views whose object was destroyed meanwhile are dropped; a new one is made when none is
  // left alive.
  while (!idle_.empty()) {
    IdleNode idle = idle_.back();
    idle_.pop_back();
    if (engine::GameObject* go = idle.go.GetAlive()) {
      go->SetActive(true);
      return idle.node;
    }
  }
  engine::RectTransform* content = GetContent();
  IGroupRankNode* node = creator_ && content ? creator_(content) : nullptr;
  if (!node || !node->GetRect()) {
    Log::Error("UICommonGroupRankWidget.TakeNode: the node creator made no row view");
    return nullptr;
  }
  idle_.reserve(++nodesMade_);
  return node;
}

void UICommonGroupRankWidget::ReleaseNode(IGroupRankNode* node) {
  if (!node) return;
  // Queued twice, one view could end up in two slots.
  for (const IdleNode& idle : idle_)
    if (idle.node == node) return;
  engine::RectTransform* r = node->GetRect();
  if (!r) return;
  r->gameObject()->SetActive(false);
  // The own row may have been unclipped; its view must be clipped again for whichever slot takes
  // it next.
  node->SetMaskable(true);
  idle_.push_back({node, r->gameObject()->ref()});
}

void UICommonGroupRankWidget::OnScroll() {
  if (animating_) return;
  engine::RectTransform* content = GetContent();
  engine::RectTransform* sr = scrollRect();
  if (!content || !sr) return;
  const float a = content->anchoredPosition().y;
  const float H = sr->size().y;
  const float h = rowSize_.y;
  bool natural = false;
  if (own_) {
    // Positions are negative downwards, so max picks the higher place. With pinLimit_ -500 and the
    // own row at -1115, an unscrolled list shows it at -500; from a = 615 on, -500 - 615 reaches
    // -1115 and the row sits in its natural place.
    const float pinned = pinLimit_ - a;
    natural = pinned <= ownY_;
    own_->SetPosition({0.f, std::max(ownY_, pinned)});
  }
  if (engine::RectTransform* vp = GetViewport())
    vp->SetOffsetMin({vp->offsetMin().x, own_ && natural ? 0.f : extraHeight_ + kPinnedInsetExtra});
  // Views of slots leaving the view go back first, so the slots coming in reuse them.
  std::vector<IGroupRankEntry*>& incoming = incoming_;
  incoming.clear();
  for (IGroupRankEntry* e : entries_) {
    const float y = e->GetPosition().y;
    // y is the row's top edge. With rows of 100, H = 650 and a = 200, the row at -125 shows (200 -
    // 225 < 0), while those at -15 (200 - 115 = 85) and -895 (-695 is below -650) do not.
    const bool inSight = a + (y - h) < 0.f && -H < a + y;
    if (inSight) {
      incoming.push_back(e);
    } else if (IGroupRankNode* node = e->GetNode()) {
      ReleaseNode(node);
      e->SetNode(nullptr);
    }
  }
  for (IGroupRankEntry* e : incoming) {
    if (!e->GetNode()) {
      IGroupRankNode* node = TakeNode();
      if (!node) continue;
      e->SetNode(node);
      e->Refresh();
    }
    if (engine::RectTransform* r = e->GetNode()->GetRect()) r->SetAnchoredPosition(e->GetPosition());
  }
  if (own_)
    if (IGroupRankNode* node = own_->GetNode()) {
      node->SetMaskable(natural);
      engine::RectTransform* r = node->GetRect();
      engine::Transform* parent = r ? r->parent() : nullptr;
      // Reordering tells the canvas its children changed: only when the row is not last already.
      if (parent && parent->children().back() != r) r->SetAsLastSibling();
    }
}

// Rows above the first slot without a view slide in from the right; those after it, such as a
// pinned own row, then rise from below. With seven leading rows the starts run from 0 to 0.3 s, t
// reaches 0.35, and the gap puts the next start at 0.75 s.
engine::Routine UICommonGroupRankWidget::PlayEnterAnimation() {
  engine::Ref<UICommonGroupRankWidget> self(this);
  engine::ScrollRect* scroll = GetRankScrollRect();
  if (scroll) {
    scroll->StopMovement();
    scroll->vertical = false;
  }
  animating_ = true;
  if (engine::SequencePtr old = std::move(sequence_)) old->Kill(true);
  engine::SequencePtr seq = engine::MakeSequence();
  sequence_ = seq;
  float t = 0.f;
  long firstEmpty = -1;
  auto flyIn = [&](engine::RectTransform* r, glm::vec2 target) {
    auto tween = engine::AnchorPosTo(r, target, kFlyIn);
    tween->SetEase(engine::Ease::OutBack);
    seq->Insert(t, tween);
    t += kStagger;
  };
  for (size_t i = 0; i < entries_.size(); ++i) {
    IGroupRankEntry* e = entries_[i];
    IGroupRankNode* node = e->GetNode();
    engine::RectTransform* r = node ? node->GetRect() : nullptr;
    const glm::vec2 target = e->GetPosition();
    if (r && firstEmpty < 0) {
      r->SetAnchoredPosition({target.x + r->size().x, target.y});
      flyIn(r, target);
    } else if (r) {
      r->SetAnchoredPosition({target.x, target.y - 2.f * r->size().y});
    } else if (firstEmpty < 0) {
      firstEmpty = static_cast<long>(i);
      t += kGap;
    }
  }
  if (firstEmpty >= 0)
    for (size_t i = static_cast<size_t>(firstEmpty); i < entries_.size(); ++i)
      if (IGroupRankNode* node = entries_[i]->GetNode())
        if (engine::RectTransform* r = node->GetRect()) flyIn(r, entries_[i]->GetPosition());
  // The widget may be destroyed during the wait, so afterwards it is reached through the handle,
  // not through this.
  co_yield engine::WaitForTween(seq);
  UICommonGroupRankWidget* w = self.GetAlive();
  if (!w) co_return;
  if (w->sequence_ == seq) w->sequence_.reset();
  w->animating_ = false;
  if (engine::ScrollRect* s = w->scroll_.GetAlive()) s->vertical = true;
}

void RegisterGroupRankWidget(ComponentRegistry& registry) { registry.Register<UICommonGroupRankWidget>("UICommonGroupRankWidget"); }
