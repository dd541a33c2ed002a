/*
 * Lays out rows of mixed heights and lends widgets to those in sight. Init sets the content and
 * callbacks, SetRows computes positions and refills widgets already bound, and Refresh then binds
 * and frees them through Take and Free. A widget is referred to either by a record or by its
 * kind's free queue, and is checked to be alive before use.
 */
#include "src/teams/TeamVirtualList.h"

#include "engine/core/GameObject.h"
#include "src/core/Pools.h"

void TeamVirtualList::Init(engine::RectTransform* content, Make make, Fill fill) {
  content_ = content ? engine::Ref<engine::RectTransform>(content) : engine::Ref<engine::RectTransform>();
  make_ = std::move(make);
  fill_ = std::move(fill);
}

void TeamVirtualList::SetRows(const std::vector<Row>& rows) {
  const size_t n = rows.size();
  while (records_.size() > n) {
    Record* r = records_.back();
    records_.pop_back();
    Free(*r);
    TypePool::Release(r);
  }
  while (records_.size() < n) records_.push_back(TypePool::Get<Record>());
  float y = -kTopMargin;
  for (size_t i = 0; i < n; ++i) {
    Record& r = *records_[i];
    // Has to run before the kind is overwritten, because Free picks the queue by the record's old
    // kind.
    if (r.kind != rows[i].kind) Free(r);  // a widget of another kind cannot show this row
    r.index = i;
    r.kind = rows[i].kind;
    r.height = rows[i].height;
    r.y = y;
    // Two rows of height 100 get y -15 and -125.
    y -= r.height + kSpacing;
    if (engine::Component* w = r.widget.GetAlive()) {
      if (fill_) fill_(w, r);
      if (auto* rt = dynamic_cast<engine::RectTransform*>(&w->transform())) rt->SetAnchoredPosition({0.f, r.y});
    }
  }
  float sum = 0.f;
  for (const Row& row : rows) sum += row.height;
  // Two rows of 100 give 10 + 200 + 30 = 240; no rows give 20.
  contentHeight_ = (static_cast<float>(n) - 1.f) * kSpacing + sum + kTopMargin + kBottomMargin;
  if (engine::RectTransform* c = content_.GetAlive()) c->SetSizeWithCurrentAnchors(1, contentHeight_);
}

void TeamVirtualList::Refresh(float viewportHeight) {
  engine::RectTransform* c = content_.GetAlive();
  if (!c) return;
  const float contentY = c->anchoredPosition().y;
  // Rows that left give their widgets back first, so the rows coming into sight reuse them.
  for (Record* r : records_)
    if (!InSight(*r, contentY, viewportHeight)) Free(*r);
  for (Record* r : records_) {
    if (!InSight(*r, contentY, viewportHeight) || r->widget.GetAlive()) continue;
    engine::Component* w = Take(r->kind);
    if (!w) continue;
    r->widget = engine::Ref<engine::Component>(w);
    if (fill_) fill_(w, *r);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&w->transform())) rt->SetAnchoredPosition({0.f, r->y});
  }
}

void TeamVirtualList::Clear() {
  for (Record* r : records_) {
    Free(*r);
    TypePool::Release(r);
  }
  records_.clear();
  contentHeight_ = 0.f;
}

void TeamVirtualList::ForEachWidget(const std::function<void(engine::Component*, const Record&)>& f) const {
  for (const Record* r : records_)
    if (engine::Component* w = r->widget.GetAlive()) f(w, *r);
}

size_t TeamVirtualList::boundCount() const {
  size_t n = 0;
  for (const Record* r : records_) n += r->widget.GetAlive() ? 1 : 0;
  return n;
}

// Counts queue entries, including those whose widget has since been destroyed; Take drops these
// when it meets them.
size_t TeamVirtualList::freeCount(int kind) const {
  auto it = free_.find(kind);
  return it == free_.end() ? 0 : it->second.size();
}

engine::Component* TeamVirtualList::Take(int kind) {
  auto it = free_.find(kind);
  if (it != free_.end())
    while (!it->second.empty()) {
      engine::Component* w = it->second.front().GetAlive();
      // Popped whether alive or not, so dead entries are cleared on the way to a usable one.
      it->second.pop_front();
      if (w) {
        w->gameObject()->SetActive(true);
        return w;
      }
    }
  engine::RectTransform* c = content_.GetAlive();
  return make_ && c ? make_(kind, c) : nullptr;
}

void TeamVirtualList::Free(Record& r) {
  engine::Component* w = r.widget.GetAlive();
  r.widget = {};
  if (!w) return;
  auto& queue = free_[r.kind];
  // A widget queued twice could be handed to two rows at once.
  for (auto& q : queue)
    if (q.GetAlive() == w) return;
  w->gameObject()->SetActive(false);
  queue.emplace_back(w);
}
