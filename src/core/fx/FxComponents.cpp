/*
 * Registers the effect, line, animation and UV scrolling components with the ComponentRegistry,
 * tying each type to a name and its settable fields to JSON keys. Plain members are bound with
 * Field; values that need checking or a method call go through Setter lambdas, which return false
 * when the JSON does not fit. The templates at the top hold the bindings that several component
 * types share.
 */
#include "src/core/fx/FxComponents.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Logger.h"
#include "engine/render/SortingLayer.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/fx/UVMove.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"

namespace {

// Accepts [r, g, b] or [r, g, b, a] and nothing else; with three numbers alpha becomes 1. The
// colour is assigned only after every element has proved to be a number, so a rejected value
// leaves the old colour in place.
bool ReadColor(const nlohmann::json& j, engine::Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  out = engine::Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
  return true;
}

// Works for any T with SetSortingOrder and SetSortingLayerName, so the three renderers need no
// common base here. The lambdas capture nothing and act only on the component passed to them.
template <class T>
void RendererFields(ComponentRegistry::Builder<T>& b) {
  b.Setter("sortingOrder", [](T& r, const nlohmann::json& j) {
    // Only a JSON integer passes: 2 is accepted, while 2.0 and "2" are rejected.
    if (!j.is_number_integer()) return false;
    r.SetSortingOrder(j.get<int>());
    return true;
  });
  b.Setter("sortingLayerName", [](T& r, const nlohmann::json& j) {
    if (!j.is_string()) return false;
    r.SetSortingLayerName(j.get<std::string>());
    return true;
  });
}

template <class T>
void ScrollerFields(ComponentRegistry::Builder<T>& b) {
  // The settings live in the shared base: bind them as members of T.
  b.Field("Run", static_cast<bool T::*>(&T::Run))
      .Field("horizontal", static_cast<bool T::*>(&T::horizontal))
      .Field("horizontalSpeed", static_cast<float T::*>(&T::horizontalSpeed))
      .Field("vertical", static_cast<bool T::*>(&T::vertical))
      .Field("verticalSpeed", static_cast<float T::*>(&T::verticalSpeed));
}

}  // namespace

void RegisterFxComponents(ComponentRegistry& registry) {
  using engine::ParticleSystem;
  auto ps = registry.Register<ParticleSystem>("ParticleSystem");
  ps.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("spreadDegrees", &ParticleSystem::spreadDegrees)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Setter("startColor", [](ParticleSystem& p, const nlohmann::json& j) { return ReadColor(j, p.startColor); })
      .Setter("endColor", [](ParticleSystem& p, const nlohmann::json& j) { return ReadColor(j, p.endColor); })
      // A sprite of the catalogue by name (a plain square without one).
      .Setter("sprite", [](ParticleSystem& p, const nlohmann::json& j) {
        if (!j.is_string()) return false;
        // The resource manager may not exist, and this accessor allows for that. A missing manager
        // or an unknown name clears the sprite and returns false, so unlike ReadColor a failed set
        // does not keep the previous value.
        ResMgr* res = ResMgr::InstanceIfAlive();
        p.sprite = res ? res->GetSpriteByName(j.get<std::string>()) : nullptr;
        return p.sprite != nullptr;
      });
  RendererFields(ps);

  using engine::TrailRenderer;
  auto tr = registry.Register<TrailRenderer>("TrailRenderer");
  tr.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("emitting", &TrailRenderer::emitting)
      .Setter("startColor", [](TrailRenderer& p, const nlohmann::json& j) { return ReadColor(j, p.startColor); })
      .Setter("endColor", [](TrailRenderer& p, const nlohmann::json& j) { return ReadColor(j, p.endColor); });
  RendererFields(tr);

  using engine::LineRenderer;
  auto lr = registry.Register<LineRenderer>("LineRenderer");
  lr.Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Setter("positions", [](LineRenderer& l, const nlohmann::json& j) {
        // The points are read into a local list first, so a malformed value returns false before
        // SetPositions is reached and the line keeps its current points.
        std::vector<glm::vec3> pts;
        if (!ComponentRegistry::FromJson(j, pts)) return false;
        l.SetPositions(std::move(pts));
        return true;
      })
      .Setter("startColor", [](LineRenderer& p, const nlohmann::json& j) { return ReadColor(j, p.startColor); })
      .Setter("endColor", [](LineRenderer& p, const nlohmann::json& j) { return ReadColor(j, p.endColor); });
  RendererFields(lr);

  registry.Register<engine::SkeletonAnimation>("SkeletonAnimation")
      .Field("timeScale", &engine::SkeletonAnimation::timeScale)
      .Setter("description",
              [](engine::SkeletonAnimation& a, const nlohmann::json& j) {
                // The JSON type picks the form: a string is taken as a file name, anything else is
                // passed on as the description itself.
                if (!j.is_string()) return a.LoadDescription(j);
                // A name: the description file packed from assets/anim/.
                const std::string name = j.get<std::string>();
                // Only lower-case letters, digits and underscores pass, up to 64 characters.
                // Without dots or slashes the name cannot leave the anim folder: "hero_walk" leads
                // to anim/hero_walk.json, while "../hero" and "Hero" are logged and refused.
                const bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
                  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                });
                if (!plain) {
                  engine::Logger::Write(engine::LogLevel::Error, "SkeletonAnimation: \"" + name + "\" is not an animation name");
                  return false;
                }
                return a.LoadDescriptionFile(PackagedResources::AssetsDir() / "anim" / (name + ".json"));
              })
      .Setter("animation", [](engine::SkeletonAnimation& a, const nlohmann::json& j) {
        if (!j.is_string()) return false;
        // SetAnimation's result is used only as a success flag: a null pointer becomes false, and
        // the returned object is not kept.
        return a.SetAnimation(0, j.get<std::string>(), true) != nullptr;
      });
  registry.Register<engine::Animator>("Animator")
      .Field("speed", &engine::Animator::speed)
      .Setter("description", [](engine::Animator& a, const nlohmann::json& j) { return a.LoadDescription(j); });

  // The three scrolling components expose the same five settings, so a field added to
  // ScrollerFields reaches all of them and must exist in each.
  auto e = registry.Register<EffectUVMove>("EffectUVMove");
  ScrollerFields(e);
  auto i = registry.Register<ImageUVMove>("ImageUVMove");
  ScrollerFields(i);
  auto u = registry.Register<UVMove>("UVMove");
  ScrollerFields(u);
  // Registered by name only: no fields are bound to it here.
  registry.Register<SpriteMesh>("SpriteMesh");
}
