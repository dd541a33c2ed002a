#pragma once
// The virtual list of the team screens: records hold every row's data index, kind and position;
// only rows in sight of the viewport hold a widget, taken from a free queue of their kind (else made
// by the factory) and handed back when they leave. Records come from TypePool.
//
//   list.Init(content, make, fill);
//   list.SetRows({{kind, height}, ...});   // lays the rows out and sizes the content
//   list.Refresh(viewportHeight);          // on every scroll change
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PoolQueue.h"
#include "engine/ui/RectTransform.h"

class TeamVirtualList {
 public:
  static constexpr float kTopMargin = 15.f, kBottomMargin = 15.f, kSpacing = 10.f;

  struct Row {
    int kind = 0;
    float height = 0.f;
  };
  struct Record {
    size_t index = 0;  // the row's place in the list (and in the caller's data)
    int kind = 0;
    float y = 0.f;  // the row's top, below the content's top (<= 0)
    float height = 0.f;
    engine::Ref<engine::Component> widget;
    void Dispose() { *this = Record(); }
  };
  // A new widget of the kind under the content; none when it cannot be made.
  using Make = std::function<engine::Component*(int kind, engine::RectTransform* content)>;
  // Fills a widget with its row's data.
  using Fill = std::function<void(engine::Component* widget, const Record& record)>;

  TeamVirtualList() = default;
  TeamVirtualList(const TeamVirtualList&) = delete;
  TeamVirtualList& operator=(const TeamVirtualList&) = delete;
  ~TeamVirtualList() { Clear(); }

  void Init(engine::RectTransform* content, Make make, Fill fill);
  // The records grow or shrink to the rows (a removed record frees its widget); every row is laid
  // out again, the content sized, and widgets already bound are filled anew.
  void SetRows(const std::vector<Row>& rows);
  // Binds widgets to the rows in sight of a viewport of that height and frees the others.
  void Refresh(float viewportHeight);
  // Every row and widget freed (widgets stay, hidden, in the free queues).
  void Clear();
  // Fills every bound widget again (a language change).
  void ForEachWidget(const std::function<void(engine::Component*, const Record&)>& f) const;

  const std::vector<Record*>& records() const { return records_; }
  float contentHeight() const { return contentHeight_; }
  size_t boundCount() const;
  size_t freeCount(int kind) const;
  static bool InSight(const Record& r, float contentY, float viewportHeight) {
    return -viewportHeight < contentY + r.y && contentY + r.y - r.height < 0.f;
  }

 private:
  engine::Component* Take(int kind);
  void Free(Record& r);

  engine::Ref<engine::RectTransform> content_;
  Make make_;
  Fill fill_;
  std::vector<Record*> records_;
  std::map<int, engine::PoolQueue<engine::Ref<engine::Component>>> free_;
  float contentHeight_ = 0.f;
};
