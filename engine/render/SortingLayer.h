#pragma once
// Sorting layers: named layers with a drawing order, for sprites, particles and canvases.
// "Default" (id 0) always exists. The table belongs to the project's settings, so it is shared by
// every engine of the process; the game sets it once at start-up.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
 public:
  // Replaces the table by these names, in drawing order (first drawn first). "Default" is kept
  // (inserted first when missing). Ids are given in list order, "Default" keeping 0; a name that was
  // there before keeps its id.
  static void SetLayers(const std::vector<std::string>& namesInOrder);
  // Id of a name; 0 ("Default") with a warning when unknown.
  static int NameToID(std::string_view name);
  // Name of an id; "" when unknown.
  static std::string IDToName(int id);
  static bool IsValid(int id);
  // Position of the layer in the drawing order (0 for unknown ids, which draw as "Default").
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
  // Changes whenever the table does, so a value read from it may be kept until then.
  static uint64_t version();
  // Names in drawing order.
  static std::vector<std::string> layers();
};

// Names of the 32 render layers (object layers), used to build culling masks.
class LayerMask {
 public:
  // Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  static void SetLayerName(int layer, std::string name);
  // -1 when no layer has the name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Mask with the bit of every named layer set (unknown names are skipped).
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
