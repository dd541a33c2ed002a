/*
 * Turns an entity template into a small transparent picture by rendering its 3D model offscreen.
 * The constructor builds one engine, camera, light and stage, which every Render call shares; each
 * call puts a model on the stage, takes two frames with different backgrounds, removes the model
 * and works out colour and alpha from the pair. The static functions need no graphics: they search
 * the template JSON for the model component and hash the mesh its shape gives, so a caller can
 * build a cache key without starting the renderer.
 */
#include "app/packer/GoodsIcons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "app/packer/ArtCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "src/board/BoardArt.h"
#include "src/board/BoxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"

namespace packer {

namespace {

// The picture is rendered at twice the icon's size and halved, for smooth edges.
constexpr int kSuper = 2;

void AddBytes(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

}  // namespace

// The engine is owned here; stage and camera are plain pointers that stay null when no window came
// up, so nothing may use them before the window check in Render.
struct GoodsIconRenderer::Impl {
  std::unique_ptr<engine::Engine> engine;
  engine::GameObject* stage = nullptr;
  engine::Camera* camera = nullptr;
};

// A failed start does not throw here: the constructor returns early without a window, and Render
// reports the reason on each call.
GoodsIconRenderer::GoodsIconRenderer() : impl_(std::make_unique<Impl>()) {
  engine::EngineOptions eo;
  eo.graphics = true;
  eo.manualClock = true;
  eo.storeFile = "";
  eo.keepLastFrame = true;
  eo.launch.headless = true;
  eo.launch.width = kSize * kSuper;
  eo.launch.height = kSize * kSuper;
  impl_->engine = std::make_unique<engine::Engine>(std::move(eo));
  if (!impl_->engine->window()) return;
  // The registry is shared by the whole process, so the Has checks keep a second renderer from
  // registering the same classes again. One class name stands for each group.
  ComponentRegistry& registry = ComponentRegistry::Instance();
  if (!registry.Has("GoodsModel")) RegisterBoardArt(registry);
  if (!registry.Has("BoardModel")) RegisterBoxComponents(registry);

  // One camera and one light for every kind: a three-quarter view from the front, a little above,
  // lit from the upper left as the board is.
  engine::GameObject* camGo = engine::GameObject::Create("IconCamera");
  const glm::vec3 eye = glm::vec3(0.f, 0.55f, -2.4f);
  camGo->transform().SetPosition(eye);
  camGo->transform().SetRotation(glm::quatLookAtLH(glm::normalize(-eye), {0.f, 1.f, 0.f}));
  impl_->camera = camGo->AddComponent<engine::Camera>();
  // The eye is about 2.46 units from the origin, so 20 degrees shows about 0.87 units there. A
  // model scaled to 0.62 fills roughly 71% of the frame; changing the distance, this angle or that
  // scale changes the margin of every icon.
  impl_->camera->fieldOfView = 20.f;
  impl_->camera->nearClipPlane = 0.1f;
  impl_->camera->farClipPlane = 20.f;
  engine::GameObject* lightGo = engine::GameObject::Create("IconLight");
  lightGo->transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.45f, -0.75f, 1.f)), {0.f, 1.f, 0.f}));
  auto* light = lightGo->AddComponent<engine::Light>();
  light->intensity = 0.9f;
  engine::RenderSystem::Get().ambientLight = engine::Color(0.5f, 0.5f, 0.54f, 1.f);
  impl_->stage = engine::GameObject::Create("IconStage");
}

// Defaulted here and not in the header, because unique_ptr can only delete Impl where the type is
// complete.
GoodsIconRenderer::~GoodsIconRenderer() = default;

// Searches depth first: a node's own components, then its children in order. The result points
// into the JSON passed in, so that document must outlive it.
const nlohmann::json* GoodsIconRenderer::FindGoodsModel(const nlohmann::json& node) {
  if (!node.is_object()) return nullptr;
  if (auto c = node.find("components"); c != node.end() && c->is_array())
    for (const auto& comp : *c)
      if (comp.is_object() && comp.value("class", std::string()) == "GoodsModel") return &comp;
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (const auto& child : *ch)
      if (const nlohmann::json* f = FindGoodsModel(child)) return f;
  return nullptr;
}

// The contains test has to come before doc["root"], since reading a missing key of a const JSON
// object is undefined.
bool GoodsIconRenderer::HasGoodsModel(const nlohmann::json& doc) {
  return doc.is_object() && doc.contains("root") && FindGoodsModel(doc["root"]) != nullptr;
}

// Change this text when the view, light, scale or pixel arithmetic changes; otherwise icons cached
// with the old look would still match their keys.
std::string GoodsIconRenderer::StepVersion() { return "goods-icon/1"; }

// Returns an empty string when the text is not JSON or has no root. A template without a model, or
// whose model names no shape, is treated as "box".
std::string GoodsIconRenderer::ModelFingerprint(const std::string& templateText, std::map<std::string, std::string>& byShape) {
  nlohmann::json doc = nlohmann::json::parse(templateText, nullptr, false);
  if (doc.is_discarded() || !doc.contains("root")) return {};
  const nlohmann::json* model = FindGoodsModel(doc["root"]);
  std::string shape = "box";
  if (model && model->contains("fields") && (*model)["fields"].is_object())
    shape = (*model)["fields"].value("shape", shape);
  // The generated mesh is plain data; building it needs no GL. One fingerprint per shape.
  if (auto it = byShape.find(shape); it != byShape.end()) return it->second;
  // Without a mesh the hash covers the shape's name and an empty part, so the result is still a
  // usable fingerprint.
  auto mesh = GoodsShapeMesh(shape);
  std::string bytes;
  if (mesh) {
    AddBytes(bytes, mesh->vertices().data(), mesh->vertices().size() * sizeof(glm::vec3));
    AddBytes(bytes, mesh->normals().data(), mesh->normals().size() * sizeof(glm::vec3));
  }
  return byShape[shape] = Sha256Hex({shape, bytes});
}

// Every failure returns nothing and puts a reason in error, which may be null. Once the template
// is instantiated, each way out destroys the object first, so that it does not stay on the shared
// stage for the next icon.
std::optional<Pixels> GoodsIconRenderer::Render(const std::string& templateText, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!impl_->engine || !impl_->engine->window()) return fail("offscreen GL did not start");
  auto tmpl = PrefabTemplate::Parse("goods", templateText);
  if (!tmpl) return fail("the template does not parse");
  engine::GameObject* go = tmpl->Instantiate(impl_->stage);
  if (!go) return fail("the template did not instantiate");
  engine::GameObject* model = nullptr;
  // Walks the tree parent first and keeps the first match; the guard at the top ends the remaining
  // branches once a model is found.
  std::function<void(engine::GameObject*)> find = [&](engine::GameObject* g) {
    if (model) return;
    if (g->GetComponent<GoodsModel>()) model = g;
    for (engine::Transform* c : g->transform().children()) find(c->gameObject());
  };
  find(go);
  if (!model) {
    engine::GameObject::Destroy(go);
    return fail("no goods model in the template");
  }
  // Centre the model at the origin and scale it so its largest side fills the same share of every
  // icon (the board's sizes differ; an icon should not).
  const glm::vec3 size = model->transform().localScale();
  // The floor of 0.01 keeps the divisions below finite when a model's scale is zero.
  const float largest = std::max({size.x, size.y, size.z, 0.01f});
  // For a model directly under the root, the root moves by the model's scaled offset, reversed.
  // With a largest side of 0.5 the factor is 1.24; a model at y = 0.25 puts the root at y = -0.31,
  // which cancels out, and the turn about y leaves that point in place.
  go->transform().SetPosition(glm::vec3(0.f) - model->transform().localPosition() * (0.62f / largest));
  go->transform().SetLocalScale(glm::vec3(0.62f / largest));
  go->transform().SetRotation(glm::quat(glm::vec3(0.f, glm::radians(-18.f), 0.f)));

  // Twice: on black and on white; the difference gives the coverage, the black picture the colour.
  engine::Image shots[2];
  const engine::Color backs[2] = {engine::Color(0.f, 0.f, 0.f, 1.f), engine::Color(1.f, 1.f, 1.f, 1.f)};
  // Only the background may differ between the two frames, because any other change would be read
  // as transparency.
  for (int i = 0; i < 2; ++i) {
    impl_->camera->backgroundColor = backs[i];
    impl_->engine->manualClock()->Advance(1.f / 60.f);
    impl_->engine->RunFrame();
    shots[i] = impl_->engine->lastFrame();
  }
  engine::GameObject::Destroy(go);
  const int S = kSize * kSuper;
  if (shots[0].width != S || shots[0].height != S || shots[1].width != S) return fail("the frame has the wrong size");

  Pixels p;
  p.width = p.height = kSize;
  p.rgba.resize(size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSuper; ++sy)
        for (int sx = 0; sx < kSuper; ++sx) {
          const glm::u8vec4 k = shots[0].At(x * kSuper + sx, y * kSuper + sy);
          const glm::u8vec4 w = shots[1].At(x * kSuper + sx, y * kSuper + sy);
          // An opaque pixel looks the same on both backgrounds, so its coverage is 1. An empty one
          // goes from 0 to 255 in all three channels, 765 / 765, which gives 0. The bytes are
          // promoted to int before subtracting, so a negative difference does not wrap, and the
          // clamp absorbs it.
          const float cov = std::clamp(1.f - ((w.r - k.r) + (w.g - k.g) + (w.b - k.b)) / (3.f * 255.f), 0.f, 1.f);
          // Premultiplied sums: the picture on black is colour times coverage.
          r += k.r, g += k.g, b += k.b, a += cov * 255.f;
        }
      const float n = float(kSuper * kSuper);
      r /= n, g /= n, b /= n, a /= n;
      // Divides the coverage back out to get straight colour: an average of 64 at alpha 128
      // becomes 127. Below alpha 1 the colour is set to zero, which avoids dividing by almost
      // nothing.
      auto un = [a](float c) { return a < 1.f ? std::uint8_t(0) : std::uint8_t(std::clamp(c * 255.f / a, 0.f, 255.f)); };
      // Image rows are top first; Pixels rows bottom first.
      p.rgba[size_t(kSize - 1 - y) * kSize + x] = engine::Color32(un(r), un(g), un(b), std::uint8_t(std::lround(a)));
    }
  return p;
}

}  // namespace packer
