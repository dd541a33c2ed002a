/*
 * Gives every engine object a slot in its thread's current registry, the table that weak handles
 * resolve through. Construction registers the object and destruction releases it; a freed slot is
 * reused under a fresh generation, so handles to its former owner stop matching.
 */
#include "engine/core/Ref.h"

#include <atomic>
#include <stdexcept>

namespace engine {
namespace detail {
thread_local ObjectRegistry* g_currentRegistry = nullptr;
}

namespace {
std::atomic<uint32_t> g_nextGeneration{1};
uint32_t NextGeneration() {
  uint32_t g = g_nextGeneration.fetch_add(1, std::memory_order_relaxed);
  // Zero marks an unset handle, so it is skipped when the counter wraps.
  if (g == 0) g = g_nextGeneration.fetch_add(1, std::memory_order_relaxed);
  return g;
}
}  // namespace

ObjectRegistry* ObjectRegistry::Current() { return detail::g_currentRegistry; }

Object::Object() {
  ObjectRegistry* r = ObjectRegistry::Current();
  if (!r) throw std::logic_error("engine objects need an Engine on this thread");
  r->Register(this);
}

Object::~Object() {
  if (generation_ == 0) return;
  if (ObjectRegistry* r = ObjectRegistry::Current()) r->Release(this);
}

void ObjectRegistry::Register(Object* o) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  uint32_t gen = NextGeneration();
  slots_[slot] = Slot{o, gen};
  o->slot_ = slot;
  o->generation_ = gen;
  ++live_;
}

void ObjectRegistry::Release(Object* o) {
  if (o->slot_ >= slots_.size()) return;
  Slot& s = slots_[o->slot_];
  // Only the slot's present owner may free it; an object from another registry changes nothing
  // here.
  if (s.object != o || s.generation != o->generation_) return;
  s.object = nullptr;
  s.generation = 0;
  free_.push_back(o->slot_);
  o->generation_ = 0;
  --live_;
}

void ObjectRegistry::Transfer(Object* old, Object* replacement) {
  // The replacement took a slot of its own when constructed; that one is given back before it
  // takes over the old object's.
  Release(replacement);
  if (old->slot_ < slots_.size() && slots_[old->slot_].object == old) {
    slots_[old->slot_].object = replacement;
    replacement->slot_ = old->slot_;
    replacement->generation_ = old->generation_;
    old->generation_ = 0;
  } else {
    Register(replacement);
  }
}

}  // namespace engine
