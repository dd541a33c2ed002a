/*
 * Simulates particles in local space and draws each as a quad through the object's matrix. Update
 * feeds the frame's delta to Simulate, which ages and moves the live particles first and then
 * emits new ones, so a newborn is first moved on the next call. Two flags drive this: emitting_
 * says whether cycles produce particles, while playing_ stays true until the last particle has
 * died.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace engine {

namespace {
// Effects draw from a stream of their own. On the shared one, every effect that played would
// change what the game draws next (a level's fill, a shuffle), so a game's course would depend on
// its effects.
float EffectRandom(float lo, float hi) {
  // One fixed-seed stream is shared by all the particle systems, so the order in which they emit
  // decides which numbers each gets.
  static std::minstd_rand stream(0x5eedu);
  return lo + (hi - lo) * std::generate_canonical<float, 24>(stream);
}
}  // namespace

ParticleSystem::ParticleSystem() {
  SetReceivesUpdates(true);
  if (Engine* e = Engine::CurrentOrNull()) SetSharedMaterial(e->Service<RenderSystem>().defaultSpriteMaterial());
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// Both flags must fall, or the Play on the next enable would return early and emit no opening
// burst.
void ParticleSystem::OnDisable() {
  playing_ = false;
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  // Playing again mid-emission changes nothing. After Stop, while old particles still live, it
  // restarts the cycle and keeps them.
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0.f;
  emitCarry_ = 0.f;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
  // With particles left, playing_ stays set so that Simulate goes on ageing them; it clears the
  // flag itself later.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  const glm::vec3 origin(0.f);
  const float half = std::clamp(spreadDegrees, 0.f, 360.f) * 0.5f;
  // The cap counts live particles, and those over it are dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    p.position = origin;
    // 90 degrees is +y. A spread of 60 gives half = 30, so angles from 60 to 120.
    float a = (90.f + EffectRandom(-half, half)) * 3.14159265f / 180.f;
    p.velocity = glm::vec3(std::cos(a), std::sin(a), 0.f) * startSpeed;
    // The floor keeps the age / lifetime division in the drawing code away from zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || dt <= 0.f) return;
  dt *= simulationSpeed;
  // Age and move the live particles; drop the dead in place.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity is updated before position, so gravity already acts on this step's movement.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // w never passes i, so survivors are packed forward without overwriting unread particles.
    particles_[w++] = p;
  }
  particles_.resize(w);
  if (emitting_) {
    float left = dt;
    // The step is split at cycle ends so each cycle gets its burst. With duration 1, time_ 0.9 and
    // dt 0.3, it emits for 0.1, restarts with a burst, then emits for 0.2.
    while (left > 0.f) {
      float cycleLeft = std::max(0.f, duration - time_);
      float step = std::min(left, cycleLeft);
      // The fraction of a particle is carried over. At rate 10 and steps of 0.016, each adds 0.16,
      // so the seventh reaches 1.12, emits one and keeps 0.12.
      emitCarry_ += emissionRate * step;
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
      time_ += step;
      left -= step;
      if (time_ >= duration) {
        if (!looping) {
          emitting_ = false;
          break;
        }
        time_ = 0.f;
        if (burstCount > 0) Emit(burstCount);
        // With no duration the step is 0 and left would never shrink; this leaves after one burst
        // per call.
        if (duration <= 0.f) break;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Renderer::bounds();
  const glm::mat4& m = transform().localToWorldMatrix();
  auto world = [&](glm::vec3 v) { return glm::vec3(m * glm::vec4(v, 1.f)); };
  Bounds b;
  b.SetMinMax(world(particles_.front().position), world(particles_.front().position));
  for (const auto& p : particles_) {
    b.Encapsulate(world(p.position - glm::vec3(p.size)));
    b.Encapsulate(world(p.position + glm::vec3(p.size)));
  }
  return b;
}

void ParticleSystem::Emit(RenderCommandList& out, const Camera&) {
  if (particles_.empty() || materials_.empty() || !materials_[0]) return;
  Texture* tex = sprite && sprite->texture() ? sprite->texture().get() : nullptr;
  glm::vec4 uv = sprite ? sprite->uvRect() : glm::vec4(0.f, 0.f, 1.f, 1.f);
  // The same corner order as corners below: lower left, upper left, upper right, lower right.
  // Change both together.
  const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
  const int layer = SortingLayer::GetLayerValueFromID(sortingLayerID());
  const glm::mat4& m = transform().localToWorldMatrix();
  for (const auto& p : particles_) {
    float f = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    Color32 c(Color::Lerp(startColor, endColor, f));
    float h = p.size * 0.5f;
    const glm::vec2 corners[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    std::array<Mesh::GpuVertex, 4> q{};
    for (int i = 0; i < 4; ++i) {
      q[i].position = glm::vec3(m * glm::vec4(p.position + glm::vec3(corners[i], 0.f), 1.f));
      q[i].normal = glm::vec3(0.f, 0.f, -1.f);
      q[i].uv = uvs[i];
      q[i].color = c;
    }
    out.AddQuad(q, materials_[0].get(), tex, layer, sortingOrder());
  }
}

}  // namespace engine
