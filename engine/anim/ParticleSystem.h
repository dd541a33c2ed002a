#pragma once
// A small particle system: emits sprite quads over a duration (looping or not), plays when its
// object becomes active (playOnAwake), can stop emitting and be cleared, and draws through the
// renderer with its own sorting layer and order. Particles are simulated in the object's local space
// (so scaling or moving the effect carries them) and drawn in its XY plane.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();

  // Authored settings.
  float duration = 1.f;        // one emission cycle
  bool looping = true;
  bool playOnAwake = true;     // plays whenever the object becomes active
  float startLifetime = 1.f;
  float startSpeed = 1.f;
  float startSize = 0.2f;
  Color startColor = Color::white();
  Color endColor = Color(1.f, 1.f, 1.f, 0.f);  // colour over the particle's life
  float emissionRate = 10.f;   // particles per second while emitting
  int burstCount = 0;          // particles at the start of every cycle
  int maxParticles = 500;
  glm::vec3 gravity{0.f};
  float spreadDegrees = 360.f;  // directions around +y within this cone (in the XY plane)
  float simulationSpeed = 1.f;
  std::shared_ptr<Sprite> sprite;  // none: a plain square

  void Play();
  // Stops emitting; live particles finish their lives unless `clear` is set.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Advances the simulation by dt seconds (Update calls it with the frame's delta).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }

  struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.2f;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  Bounds bounds() const override;
  void Emit(RenderCommandList& out, const Camera& camera) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0.f;
  float emitCarry_ = 0.f;
};

}  // namespace engine
