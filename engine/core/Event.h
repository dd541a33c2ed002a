#pragma once
// A list of callbacks. Invoke runs over a snapshot: callbacks added during a call wait for the next
// one, callbacks removed during a call are skipped.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/InlineList.h"

namespace engine {

template <class... A>
class Event {
 public:
  using Fn = std::function<void(A...)>;

  int Add(Fn fn) {
    int id = ++nextId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
    return id;
  }
  int operator+=(Fn fn) { return Add(std::move(fn)); }
  void Remove(int id) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i]->id == id) {
        entries_[i]->alive = false;
        entries_.erase(entries_.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  void Clear() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  void Invoke(A... args) const {
    if (entries_.empty()) return;
    InlineList<std::shared_ptr<Entry>, 8> snapshot;
    for (const auto& e : entries_) snapshot.push_back(e);
    for (size_t i = 0; i < snapshot.size(); ++i)
      if (snapshot[i]->alive && snapshot[i]->fn) snapshot[i]->fn(args...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 0;
};

}  // namespace engine
