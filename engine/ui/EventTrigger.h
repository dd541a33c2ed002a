/*
 * Each handler override tags its event with the matching EventKind and hands it to Run, which goes
 * through the trigger list and calls the entries of that kind in list order. The list is plain
 * public data that other code fills directly, and one kind may have several entries.
 */
#pragma once
// A component that receives every pointer event and runs the callbacks configured for its kind.
// Subclasses (the game's pointer listener) add their own behaviour around it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
 public:
  struct Entry {
    EventKind eventID;
    // May be empty: Run skips an entry that holds no callable.
    std::function<void(PointerEventData&)> callback;
  };
  std::vector<Entry> triggers;

  void OnPointerEnter(PointerEventData& e) override { Run(EventKind::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Run(EventKind::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventKind::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventKind::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventKind::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Run(EventKind::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventKind::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventKind::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventKind::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Run(EventKind::Drop, e); }
  void OnScroll(PointerEventData& e) override { Run(EventKind::Scroll, e); }

 protected:
  // Works on a copy of the list, so an entry added by a callback first runs at a later event, and
  // one removed meanwhile still runs in this one. The callables are copied too, so a change one
  // makes to state it holds by value is lost afterwards.
  void Run(EventKind kind, PointerEventData& e) {
    auto copy = triggers;  // a callback may change the list
    for (auto& t : copy)
      if (t.eventID == kind && t.callback) t.callback(e);
  }
};

}  // namespace engine
