#pragma once
// One row of a level's layer parameters: the layer index (0-based) and the count of required empty
// slots. The least of the level data that the layer texts need; the level records of the level
// subsystem may bring their own row type with the same accessors (the layer-text functions are
// templates over the row type).
#include <cstdint>

struct LayerEmptySpec {
  std::int32_t layer_ = 0;
  std::int32_t count_ = 0;

  std::int32_t layer() const { return layer_; }
  void set_layer(std::int32_t v) { layer_ = v; }
  std::int32_t count() const { return count_; }
  void set_count(std::int32_t v) { count_ = v; }
  bool operator==(const LayerEmptySpec&) const = default;
};
