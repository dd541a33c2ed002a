/*
 * Helpers that keep no state of their own: they change scene objects and labels in place, measure
 * meshes, or build strings. Those that take a pointer to an object or label do nothing when it is
 * null. Whether an item is timed is not decided here but by the TimedItemQuery reached through
 * Port.
 */
#include "src/core/ui/UIUtil.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/core/Format.h"
#include "src/core/Port.h"
#include "engine/text/RichText.h"

namespace UIUtil {

void SetLayer(engine::GameObject* go, int layer) {
  if (go) go->layer = layer;
}

void SetLayerRecursive(engine::Transform* t, int layer) {
  if (!t) return;
  t->gameObject()->layer = layer;
  for (engine::Transform* c : t->children()) SetLayerRecursive(c, layer);
}

// Merges the bounds of the meshes under `go` into one range, skipping renderers without a filter
// or mesh. The outputs start inverted, so the first point replaces both ends. When false is
// returned they still hold those extreme values and must not be used as bounds.
bool GetMeshBounds(engine::GameObject* go, float& minX, float& maxX, float& minY, float& maxY, float& minZ, float& maxZ) {
  constexpr float kMax = std::numeric_limits<float>::max();
  minX = minY = minZ = kMax;
  maxX = maxY = maxZ = -kMax;
  if (!go) return false;
  glm::vec3 points[6];
  bool found = false;
  for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>(false)) {
    engine::MeshFilter* f = r->gameObject()->GetComponent<engine::MeshFilter>();
    if (!f || !f->sharedMesh) continue;
    const engine::Bounds& b = f->sharedMesh->bounds();
    glm::vec3 mn = b.min(), mx = b.max();
    points[0] = {mn.x, 0, 0};
    points[1] = {mx.x, 0, 0};
    points[2] = {0, mn.y, 0};
    points[3] = {0, mx.y, 0};
    points[4] = {0, 0, mn.z};
    points[5] = {0, 0, mx.z};
    for (auto& p : points) {
      // The points are in the mesh's own space; the transform brings meshes with different
      // placements into a common one.
      glm::vec3 w = f->transform().TransformPoint(p);
      minX = std::min(minX, w.x);
      maxX = std::max(maxX, w.x);
      minY = std::min(minY, w.y);
      maxY = std::max(maxY, w.y);
      minZ = std::min(minZ, w.z);
      maxZ = std::max(maxZ, w.z);
    }
    found = true;
  }
  return found;
}

void SetAlpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = std::clamp(alpha, 0.f, 1.f);
  g->SetColor(c);
}

void SetAlphaUnclamped(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = alpha;
  g->SetColor(c);
}

void SetTextAlpha(engine::Text* t, float alpha) { SetAlpha(t, alpha); }

engine::Color WithAlpha(engine::Color c, float alpha) {
  c.a = std::clamp(alpha, 0.f, 1.f);
  return c;
}

void SetMaskable(engine::MaskableGraphic* g, bool maskable) {
  if (!g) return;
  g->SetMaskable(maskable);
  // Re-enabling rebuilds the graphic's masking.
  g->SetEnabled(false);
  // The graphic ends up enabled, even if it was disabled before the call.
  g->SetEnabled(true);
}

// The current font size becomes the upper limit, so the text may shrink but not grow past its
// designed size. A label already fitting keeps its limits.
void EnableBestFit(engine::Text* t) {
  if (!t || t->resizeTextForBestFit()) return;
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(2);
  t->SetResizeTextMaxSize(static_cast<int>(t->fontSize()));
}

void EnableAutoSize(engine::RichText* t) {
  if (!t || t->enableAutoSizing()) return;
  t->SetEnableAutoSizing(true);
  t->SetFontSizeMin(2.f);
  t->SetFontSizeMax(t->fontSize());
}

std::string FormatWithOutsideArgs(const std::string& format, const engine::Args& args) {
  if (args.empty()) return format;
  // A copy is escaped, so the caller's arguments stay as they were. The format itself is not
  // escaped, and its own tags keep working.
  engine::Args safe = args;
  for (std::any& a : safe) {
    // std::any matches exact types only, so each kind of text needs its own branch; numbers and
    // other types pass through unchanged.
    if (a.type() == typeid(std::string)) a = engine::EscapeRichText(std::any_cast<const std::string&>(a));
    else if (a.type() == typeid(const char*)) a = engine::EscapeRichText(std::any_cast<const char*>(a));
    else if (a.type() == typeid(std::string_view)) a = engine::EscapeRichText(std::any_cast<std::string_view>(a));
  }
  return engine::FormatComposite(format, safe);
}

std::string FontTag(std::string_view text, std::string_view materialName) {
  std::string out = "<font=\"font_en SDF\" material=\"";
  out += materialName;
  out += "\">";
  out += text;
  out += "</font>";
  return out;
}

bool IsTimedItem(int itemId) { return Port<TimedItemQuery>::Get().IsTimedItem(itemId); }

void AppendRepeated(std::string& builder, std::string_view text, int n) {
  // A count of 0 or less appends nothing.
  for (int i = 0; i < n; ++i) builder += text;
}

// With old "ui_" and new "hd_", "ui_btn" and "btn" both become "hd_btn".
std::string ReplacePrefix(std::string_view text, std::string_view oldPrefix, std::string_view newPrefix) {
  // Checked first so that a second call changes nothing. With old "a" and new "ab", "abc" would
  // otherwise turn into "abbc".
  if (!newPrefix.empty() && text.substr(0, newPrefix.size()) == newPrefix) return std::string(text);
  if (!oldPrefix.empty() && text.substr(0, oldPrefix.size()) == oldPrefix)
    return std::string(newPrefix) + std::string(text.substr(oldPrefix.size()));
  return std::string(newPrefix) + std::string(text);
}

}  // namespace UIUtil
