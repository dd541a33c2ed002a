/*
 * Turns template JSON into live object trees. LoadFile reads the text and passes it to Parse,
 * which runs Validate before it makes a template. Instantiate then walks the stored document with
 * BuildNode, taking classes and field setters from a ComponentRegistry. Validation gathers
 * problems as text, whereas building skips or defaults what it cannot use.
 */
#include "src/core/res/PrefabTemplate.h"

#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "engine/core/JsonText.h"
#include "src/core/Log.h"
#include "src/core/res/ComponentRegistry.h"

#if __has_include("engine/ui/RectTransform.h")
#include "engine/ui/RectTransform.h"
// Set only when the UI header exists at compile time. Without it, and without installed rect
// handlers, rect nodes get a plain transform.
#define GAME_HAVE_RECT_TRANSFORM 1
#endif

namespace {

// The length must match exactly: [1,2] fails for n = 3, and so does [1,2,"3"].
bool IsNumArray(const nlohmann::json& j, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (const auto& e : j)
    if (!e.is_number()) return false;
  return true;
}

// Adds problems to out and carries on, so one pass reports the whole tree. The path grows with
// each level: child "Title" of root "Main" is reported as "/Main/Title", and a node without a
// usable name shows as "?".
void ValidateNode(const nlohmann::json& node, const std::string& path, const ComponentRegistry* reg,
                  std::vector<std::string>& out) {
  if (!node.is_object()) {
    out.push_back(path + ": node is not an object");
    return;
  }
  auto name = node.find("name");
  if (name == node.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    out.push_back(path + ": node without a name");
  }
  const std::string here = path + "/" + (name != node.end() && name->is_string() ? name->get<std::string>() : "?");
  if (auto a = node.find("active"); a != node.end() && !a->is_boolean()) out.push_back(here + ": active is not a bool");
  // The integer test comes first so that the range comparisons only see numbers.
  if (auto l = node.find("layer"); l != node.end() && (!l->is_number_integer() || *l < 0 || *l > 31))
    out.push_back(here + ": layer is not 0..31");
  // BuildNode would apply the rect and ignore the transform, so having both is reported.
  if (node.contains("transform") && node.contains("rect")) out.push_back(here + ": both transform and rect");
  if (auto t = node.find("transform"); t != node.end()) {
    if (!t->is_object()) out.push_back(here + ": transform is not an object");
    else
      for (const char* key : {"position", "rotation", "scale"})
        if (t->contains(key) && !IsNumArray((*t)[key], 3)) out.push_back(here + ": transform." + key + " is not [x,y,z]");
  }
  if (auto r = node.find("rect"); r != node.end()) {
    if (!r->is_object()) out.push_back(here + ": rect is not an object");
    else {
      for (const char* key : {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"})
        if (r->contains(key) && !IsNumArray((*r)[key], 2)) out.push_back(here + ": rect." + key + " is not [x,y]");
      for (const char* key : {"rotation", "scale"})
        if (r->contains(key) && !IsNumArray((*r)[key], 3)) out.push_back(here + ": rect." + key + " is not [x,y,z]");
    }
  }
  if (auto cs = node.find("components"); cs != node.end()) {
    if (!cs->is_array()) out.push_back(here + ": components is not an array");
    else
      for (const auto& c : *cs) {
        auto cls = c.is_object() ? c.find("class") : c.end();
        // For a non-object, cls is only an end iterator; the order of these tests keeps it from
        // being dereferenced.
        if (!c.is_object() || cls == c.end() || !cls->is_string() || cls->get_ref<const std::string&>().empty()) {
          out.push_back(here + ": component without a class");
          continue;
        }
        // Without a registry, class names are checked for presence only.
        if (reg && !reg->Has(cls->get<std::string>())) out.push_back(here + ": unknown component class " + cls->get<std::string>());
        if (auto f = c.find("fields"); f != c.end() && !f->is_object()) out.push_back(here + ": fields is not an object");
        if (auto e = c.find("enabled"); e != c.end() && !e->is_boolean()) out.push_back(here + ": enabled is not a bool");
      }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) out.push_back(here + ": children is not an array");
    else
      for (const auto& c : *ch) ValidateNode(c, here, reg, out);
  }
}

// All or nothing: a missing key or a wrong shape gives def, never a partly filled vector.
glm::vec3 Vec3(const nlohmann::json& obj, const char* key, glm::vec3 def) {
  auto it = obj.find(key);
  if (it == obj.end() || !IsNumArray(*it, 3)) return def;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
glm::vec2 Vec2(const nlohmann::json& obj, const char* key, glm::vec2 def) {
  auto it = obj.find(key);
  if (it == obj.end() || !IsNumArray(*it, 2)) return def;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Builds one node and then its children, with the new object as their parent. The order is object,
// active flag and layer, placement, components, children, so a component is added to an object
// that is already placed. Children can take their own active flags at once because the root above
// them stays inactive until Instantiate finishes.
engine::GameObject* BuildNode(const nlohmann::json& node, engine::GameObject* parent, const ComponentRegistry& reg,
                              const std::string& templateName, bool isRoot) {
  const std::string name = node.value("name", std::string());
  const bool hasRect = node.contains("rect") && node["rect"].is_object();
  engine::GameObject* go = nullptr;
  // The installed factory has first choice. If it is absent or returns null, the steps below try a
  // RectTransform and finally a plain object.
  if (hasRect && reg.rectNodeFactory()) go = reg.rectNodeFactory()(name, parent);
#ifdef GAME_HAVE_RECT_TRANSFORM
  if (hasRect && !go) go = engine::GameObject::CreateWithTransform<engine::RectTransform>(name, parent);
#endif
  if (!go) go = engine::GameObject::Create(name, parent);
  // The root is built inactive so that no component Awakes before its fields are set.
  if (isRoot) go->SetActive(false);
  else go->SetActive(node.value("active", true));
  if (auto l = node.find("layer"); l != node.end() && l->is_number_integer()) go->layer = l->get<int>();

  if (hasRect) {
    const auto& r = node["rect"];
    // An installed applier takes over the whole block; none of the defaults below are used then.
    if (reg.rectApplier()) {
      reg.rectApplier()(*go, r);
#ifdef GAME_HAVE_RECT_TRANSFORM
    } else if (auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform())) {
      // Anchors and pivot first: the anchored position and size are relative to them.
      rt->SetAnchors(Vec2(r, "anchorMin", rt->anchorMin()), Vec2(r, "anchorMax", rt->anchorMax()));
      rt->SetPivot(Vec2(r, "pivot", rt->pivot()));
      // Anchors, pivot and size keep the transform's current values when their key is missing,
      // while position, rotation and scale fall back to fixed defaults.
      rt->SetSizeDelta(Vec2(r, "sizeDelta", rt->sizeDelta()));
      rt->SetAnchoredPosition(Vec2(r, "anchoredPosition", glm::vec2(0.f)));
      rt->SetLocalEulerAngles(Vec3(r, "rotation", glm::vec3(0.f)));
      rt->SetLocalScale(Vec3(r, "scale", glm::vec3(1.f)));
#endif
    } else {
      // A plain transform has no anchors, pivot or size, so those keys are dropped. An
      // anchoredPosition of [10,-20] becomes local position (10,-20,0).
      const glm::vec2 p = Vec2(r, "anchoredPosition", glm::vec2(0.f));
      go->transform().SetLocalPosition(glm::vec3(p, 0.f));
      go->transform().SetLocalEulerAngles(Vec3(r, "rotation", glm::vec3(0.f)));
      go->transform().SetLocalScale(Vec3(r, "scale", glm::vec3(1.f)));
    }
  } else if (auto t = node.find("transform"); t != node.end() && t->is_object()) {
    go->transform().SetLocalPosition(Vec3(*t, "position", glm::vec3(0.f)));
    go->transform().SetLocalEulerAngles(Vec3(*t, "rotation", glm::vec3(0.f)));
    go->transform().SetLocalScale(Vec3(*t, "scale", glm::vec3(1.f)));
  }

  if (auto cs = node.find("components"); cs != node.end() && cs->is_array()) {
    for (const auto& c : *cs) {
      if (!c.is_object() || !c.contains("class") || !c["class"].is_string()) continue;
      const std::string cls = c["class"].get<std::string>();
      engine::Component* comp = reg.Add(*go, cls);
      // One unknown class costs only that component; its siblings and the node's children are
      // still built.
      if (!comp) {
        Log::ErrorFormat("PrefabTemplate.Instantiate {0}: unknown component class {1}", templateName, cls);
        continue;
      }
      // nlohmann::json keeps object keys sorted, so setters run in key order, not file order:
      // "mode" is set before "title" however the file lists them. A setter must not rely on the
      // order written in the template.
      if (auto f = c.find("fields"); f != c.end() && f->is_object())
        for (auto it = f->begin(); it != f->end(); ++it) reg.SetField(*comp, cls, it.key(), it.value());
      // Comes after the fields, so the component has its values before its enabled state is set.
      // Without the key its state is left alone.
      if (auto e = c.find("enabled"); e != c.end() && e->is_boolean()) comp->SetEnabled(e->get<bool>());
    }
  }
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (const auto& c : *ch)
      if (c.is_object()) BuildNode(c, go, reg, templateName, false);
  return go;
}

}  // namespace

// Only a non-object document or a missing root ends the check early; other problems accumulate.
std::vector<std::string> PrefabTemplate::Validate(const nlohmann::json& doc, const ComponentRegistry* registry) {
  std::vector<std::string> out;
  if (!doc.is_object()) return {"template is not a JSON object"};
  // A missing format is accepted; a present one must be the integer 1.
  if (auto f = doc.find("format"); f != doc.end() && (!f->is_number_integer() || *f != 1))
    out.push_back("unsupported format");
  auto cls = doc.find("class");
  if (cls == doc.end() || !cls->is_string() || cls->get_ref<const std::string&>().empty())
    out.push_back("no root class");
  auto root = doc.find("root");
  if (root == doc.end()) {
    out.push_back("no root node");
    return out;
  }
  ValidateNode(*root, "", registry, out);
  // The class has to sit on the root node itself; a match on a child does not count.
  if (cls != doc.end() && cls->is_string() && root->is_object()) {
    bool found = false;
    if (auto cs = root->find("components"); cs != root->end() && cs->is_array())
      for (const auto& c : *cs)
        if (c.is_object() && c.value("class", std::string()) == cls->get<std::string>()) found = true;
    if (!found) out.push_back("root node has no component of the root class " + cls->get<std::string>());
  }
  return out;
}

// Validates without a registry, so a template naming an unknown class still parses and the class
// is reported when it is instantiated. Only the first problem is logged, though any problem
// rejects the template.
std::shared_ptr<PrefabTemplate> PrefabTemplate::Parse(std::string name, std::string_view text) {
  nlohmann::json doc = engine::ParseJson(text, false);
  if (doc.is_discarded()) {
    Log::ErrorFormat("PrefabTemplate {0}: not valid JSON", name);
    return nullptr;
  }
  auto problems = Validate(doc);
  if (!problems.empty()) {
    Log::ErrorFormat("PrefabTemplate {0}: {1}", name, problems.front());
    return nullptr;
  }
  return std::make_shared<PrefabTemplate>(std::move(name), std::move(doc));
}

std::shared_ptr<PrefabTemplate> PrefabTemplate::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::ErrorFormat("PrefabTemplate: cannot read {0}", path.string());
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The template is named after the file without folder or extension: "templates/Shop.json" gives
  // "Shop".
  return Parse(path.stem().string(), ss.str());
}

const std::string& PrefabTemplate::rootClass() const {
  // The function returns a reference, so the fallback needs static storage. Otherwise the
  // reference points into doc_ and is valid only as long as this template.
  static const std::string empty;
  auto it = doc_.find("class");
  return (it != doc_.end() && it->is_string()) ? it->get_ref<const std::string&>() : empty;
}

// Returns null when the document has no root object, which is possible because the constructor
// does not validate.
engine::GameObject* PrefabTemplate::Instantiate(engine::GameObject* parent, const ComponentRegistry* registry) const {
  const ComponentRegistry& reg = registry ? *registry : ComponentRegistry::Instance();
  auto it = doc_.find("root");
  if (it == doc_.end() || !it->is_object()) return nullptr;
  const auto& root = *it;
  engine::GameObject* go = BuildNode(root, parent, reg, name_, true);
  // This must follow the whole build: activating earlier would let components Awake before their
  // fields are set. A root marked "active": false stays off for the caller to switch on.
  go->SetActive(root.value("active", true));
  return go;
}
