/*
 * Teaches a ComponentRegistry the interface components that JSON templates may name, and finds
 * catalogue sprites by name for them. RegisterViewBasics adds one entry per component. The setters
 * check the kind of the JSON value before they touch the component and return false to refuse it,
 * so a refused value leaves the component as it was. Two handlers for rect nodes complete the set:
 * one creates a node with a RectTransform, the other applies the template's rect to it. Sprites
 * and textures come from the live ResMgr, so it has to exist before templates that name them are
 * applied.
 */
#include "src/core/view/ViewBasics.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"

namespace {

// Writes out only when the key holds an array that starts with two numbers; otherwise out keeps
// its value, which callers use to pass in a default. Further elements are ignored: [0.5, 1, 7]
// gives (0.5, 1).
template <class V>
bool ReadVec2(const nlohmann::json& j, const char* key, V& out) {
  if (!j.contains(key)) return false;
  const auto& a = j[key];
  if (!a.is_array() || a.size() < 2 || !a[0].is_number() || !a[1].is_number()) return false;
  out = V(a[0].get<float>(), a[1].get<float>());
  return true;
}

// A layout group's template fields: spacing, scale-aware sizes and the children's alignment (0-8).
template <class T>
void RegisterLayoutGroup(ComponentRegistry& registry, const std::string& name) {
  // The fields belong to the common base class, so one function serves both the vertical and the
  // horizontal group.
  registry.Register<T>(name)
      .Field("spacing", &engine::HorizontalOrVerticalLayoutGroup::spacing)
      .Field("childScaleWidth", &engine::HorizontalOrVerticalLayoutGroup::childScaleWidth)
      .Field("childScaleHeight", &engine::HorizontalOrVerticalLayoutGroup::childScaleHeight)
      .Setter("childAlignment", [](T& g, const nlohmann::json& j) {
        // The kind is tested first because get<int>() throws on a value such as a string. The
        // range is tested before the cast, so 9 or -1 is refused and never becomes an alignment.
        if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 8) return false;
        g.childAlignment = static_cast<engine::TextAlignment>(j.get<int>());
        return true;
      });
}

}  // namespace

// Without a live ResMgr the result is null and nothing is logged here. The catalogue is searched
// before the badges, so a catalogue sprite wins over a badge of the same name.
std::shared_ptr<engine::Sprite> SpriteByName(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (!res) return nullptr;
  // The position in AllSprites doubles as the SpriteName value: a match at index 12 asks for
  // static_cast<SpriteName>(12). The list and the enum must therefore stay in the same order. The
  // scan is linear and the first match wins.
  for (size_t i = 0; i < res->AllSprites.size(); ++i)
    if (res->AllSprites[i].Name == name) return res->GetSprite(static_cast<SpriteName>(i));
  // The team badge widget's template shows the first badge until a team's own is set.
  if (auto badge = res->GetBadgeSprite(name)) return badge;
  Log::ErrorFormat("Image.sprite: no sprite {0}", name);
  return nullptr;
}

// Each class is checked by name on its own, so calling this again for the same registry adds
// nothing. An entry registered earlier under the same name stays whole: none of the fields or
// setters below are merged into it.
void RegisterViewBasics(ComponentRegistry& registry) {
  if (!registry.Has("Canvas")) registry.Register<engine::Canvas>("Canvas");
  if (!registry.Has("CanvasGroup"))
    registry.Register<engine::CanvasGroup>("CanvasGroup").Field("alpha", &engine::CanvasGroup::alpha);
  if (!registry.Has("GraphicRaycaster")) registry.Register<engine::GraphicRaycaster>("GraphicRaycaster");
  if (!registry.Has("Image"))
    registry.Register<engine::UIImage>("Image")
        .Setter("color",
                [](engine::UIImage& g, const nlohmann::json& j) {
                  glm::vec4 c;
                  if (!ComponentRegistry::FromJson(j, c)) return false;
                  g.SetColor(engine::Color(c));
                  return true;
                })
        .Setter("sprite",
                [](engine::UIImage& g, const nlohmann::json& j) {
                  if (!j.is_string()) return false;
                  // An unknown name still counts as handled: the sprite becomes null, SpriteByName
                  // logs the name, and the setter returns true. The RawImage texture setter
                  // differs, as it refuses an unknown name and keeps the current texture.
                  g.SetSprite(SpriteByName(j.get<std::string>()));
                  return true;
                })
        // "simple", "sliced" (nine-slice by the sprite's border), "tiled" or "filled".
        .Setter("type",
                [](engine::UIImage& g, const nlohmann::json& j) {
                  static const std::pair<const char*, engine::UIImage::Type> kTypes[] = {
                      {"simple", engine::UIImage::Type::Simple},
                      {"sliced", engine::UIImage::Type::Sliced},
                      {"tiled", engine::UIImage::Type::Tiled},
                      {"filled", engine::UIImage::Type::Filled}};
                  if (!j.is_string()) return false;
                  // The comparison is exact, so "sliced" matches while "Sliced" falls through and
                  // is refused.
                  for (const auto& [n, t] : kTypes)
                    if (j.get<std::string>() == n) {
                      g.SetType(t);
                      return true;
                    }
                  return false;
                })
        .Field("preserveAspect", &engine::UIImage::preserveAspect)
        .Setter("filled",
                [](engine::UIImage& g, const nlohmann::json& j) {
                  // A horizontal fill from the left (bars) or a vertical one from the bottom.
                  if (!j.is_string()) return false;
                  const std::string m = j.get<std::string>();
                  if (m != "horizontal" && m != "vertical") return false;
                  // "filled" needs no separate "type", since it switches the image to Filled
                  // itself. Both setters write the type, so when a template gives both, the one
                  // applied last decides it.
                  g.SetType(engine::UIImage::Type::Filled);
                  g.SetFillMethod(m == "horizontal" ? engine::UIImage::FillMethod::Horizontal
                                                    : engine::UIImage::FillMethod::Vertical);
                  g.SetFillOrigin(0);
                  return true;
                })
        .Field("raycastTarget", &engine::Graphic::raycastTarget);
  if (!registry.Has("VerticalLayoutGroup")) RegisterLayoutGroup<engine::VerticalLayoutGroup>(registry, "VerticalLayoutGroup");
  if (!registry.Has("HorizontalLayoutGroup"))
    RegisterLayoutGroup<engine::HorizontalLayoutGroup>(registry, "HorizontalLayoutGroup");
  if (!registry.Has("Mask")) registry.Register<engine::Mask>("Mask").Field("showMaskGraphic", &engine::Mask::showMaskGraphic);
  if (!registry.Has("RawImage"))
    registry
        .Register<engine::RawImage>("RawImage")
        // A texture of the catalogue by its name ("mapbg").
        .Setter("texture",
                [](engine::RawImage& g, const nlohmann::json& j) {
                  // The name can only be resolved through a live ResMgr, so without one the value
                  // is refused before the pointer is used.
                  if (!j.is_string() || !ResMgr::InstanceIfAlive()) return false;
                  std::shared_ptr<engine::Texture2D> texture = ResMgr::InstanceIfAlive()->GetTextureByName(j.get<std::string>());
                  if (!texture) return false;
                  g.SetTexture(texture);
                  return true;
                })
        .Field("raycastTarget", &engine::Graphic::raycastTarget);
  if (!registry.Has("Text"))
    registry.Register<engine::Text>("Text")
        .Setter("text",
                [](engine::Text& t, const nlohmann::json& j) {
                  if (!j.is_string()) return false;
                  t.SetText(j.get<std::string>());
                  return true;
                })
        .Setter("fontSize",
                [](engine::Text& t, const nlohmann::json& j) {
                  if (!j.is_number()) return false;
                  t.SetFontSize(j.get<float>());
                  return true;
                })
        .Setter("color",
                [](engine::Text& t, const nlohmann::json& j) {
                  glm::vec4 c;
                  if (!ComponentRegistry::FromJson(j, c)) return false;
                  t.SetColor(engine::Color(c));
                  return true;
                })
        .Setter("centered", [](engine::Text& t, const nlohmann::json& j) {
          if (!j.is_boolean()) return false;
          // Only true has an effect; false is accepted and leaves the alignment as it is.
          if (j.get<bool>()) t.SetAlignment(engine::TextAlignment::MiddleCenter);
          return true;
        });
  if (!registry.Has("RichText"))
    registry.Register<engine::RichText>("RichText")
        .Setter("text",
                [](engine::RichText& t, const nlohmann::json& j) {
                  if (!j.is_string()) return false;
                  t.SetText(j.get<std::string>());
                  return true;
                })
        .Setter("fontSize",
                [](engine::RichText& t, const nlohmann::json& j) {
                  if (!j.is_number()) return false;
                  t.SetFontSize(j.get<float>());
                  // The upper limit for auto sizing follows the font size, so the text does not
                  // grow beyond the template's size. With fontSize 40 and autoSizeMin 24 the
                  // limits are 24 and 40.
                  t.SetFontSizeMax(j.get<float>());
                  return true;
                })
        .Setter("color",
                [](engine::RichText& t, const nlohmann::json& j) {
                  glm::vec4 c;
                  if (!ComponentRegistry::FromJson(j, c)) return false;
                  t.SetColor(engine::Color(c));
                  return true;
                })
        .Setter("centered",
                [](engine::RichText& t, const nlohmann::json& j) {
                  if (!j.is_boolean()) return false;
                  if (j.get<bool>()) t.SetAlignment(engine::TextAlignment::MiddleCenter);
                  return true;
                })
        .Setter("alignment",
                [](engine::RichText& t, const nlohmann::json& j) {
                  if (!j.is_number_integer() || j.get<int>() < 0 || j.get<int>() > 8) return false;
                  // Writes the same alignment as "centered"; if a template has both, the later one
                  // applied wins.
                  t.SetAlignment(static_cast<engine::TextAlignment>(j.get<int>()));
                  return true;
                })
        .Field("raycastTarget", &engine::Graphic::raycastTarget)
        .Setter("autoSizeMin", [](engine::RichText& t, const nlohmann::json& j) {
          // Shrinks the text down to this size when it does not fit its box.
          if (!j.is_number()) return false;
          t.SetEnableAutoSizing(true);
          t.SetFontSizeMin(j.get<float>());
          return true;
        });
  // The two handlers are installed as a pair, and only the factory is checked: a registry that
  // already has one keeps its own pair.
  if (!registry.rectNodeFactory()) {
    registry.SetRectNodeHandlers(
        [](std::string name, engine::GameObject* parent) {
          return engine::GameObject::CreateWithTransform<engine::RectTransform>(std::move(name), parent);
        },
        [](engine::GameObject& go, const nlohmann::json& rect) {
          auto* rt = dynamic_cast<engine::RectTransform*>(&go.transform());
          // A node with another kind of transform, or a rect that is not an object, is left
          // unchanged.
          if (!rt || !rect.is_object()) return;
          glm::vec2 v;
          // Both anchors start from the node's current values because SetAnchors takes them
          // together. If both are (0.5, 0.5) and the template gives only anchorMin [0, 0], the
          // call gets (0, 0) and (0.5, 0.5).
          glm::vec2 amin = rt->anchorMin(), amax = rt->anchorMax();
          ReadVec2(rect, "anchorMin", amin);
          ReadVec2(rect, "anchorMax", amax);
          rt->SetAnchors(amin, amax);
          // Pivot, size and position are set only when present. The position comes last, so it is
          // written with the template's anchors, pivot and size already in place.
          if (ReadVec2(rect, "pivot", v)) rt->SetPivot(v);
          if (ReadVec2(rect, "sizeDelta", v)) rt->SetSizeDelta(v);
          if (ReadVec2(rect, "anchoredPosition", v)) rt->SetAnchoredPosition(v);
          // Scale must have exactly three numbers, unlike the pairs above, which tolerate extra
          // elements: [2, 2] is ignored and the node keeps its scale.
          if (auto s = rect.find("scale"); s != rect.end() && s->is_array() && s->size() == 3 && (*s)[0].is_number() &&
                                           (*s)[1].is_number() && (*s)[2].is_number())
            rt->SetLocalScale({(*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>()});
        });
  }
}
