#pragma once
// Cameras: perspective (vertical field of view) or orthographic views of the scene, drawn in order of
// `depth` into the screen or a render texture. The camera looks along its transform's +z with +y up
// (left-handed world). Screen points are in pixels from the bottom-left corner of the target, with
// z the distance in world units in front of the camera.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags {
  Skybox,      // no sky yet: clears colour and depth to the background colour
  SolidColor,  // clears colour and depth
  Depth,       // clears depth only
  Nothing,     // draws over what is there
};

class Camera : public Component {
 public:
  Camera();

  float fieldOfView = 60.f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;    // lower depth draws first
  int cullingMask = -1;  // bit per object layer
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  Rect rect{0.f, 0.f, 1.f, 1.f};  // viewport in fractions of the target
  std::shared_ptr<RenderTexture> targetTexture;
  // Camera::main() prefers a camera with this set.
  bool isMain = false;

  // Size of the target (render texture or screen) in pixels.
  glm::ivec2 targetSize() const;
  // The viewport in pixels.
  Rect pixelRect() const;
  int pixelWidth() const { return int(pixelRect().width); }
  int pixelHeight() const { return int(pixelRect().height); }
  float aspect() const;

  glm::mat4 projectionMatrix() const;
  // World to view space (GL convention: the camera looks down -z in view space).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
  glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
  Ray ScreenPointToRay(glm::vec2 screen) const;

  // True when the object's layer is in the culling mask.
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (uint32_t(cullingMask) >> layer) & 1u; }

  // Active and enabled cameras of the current engine, in drawing order (depth, then hierarchy).
  static std::vector<Camera*> allCameras();
  // The first of allCameras() marked isMain, else the first drawing to the screen; nullptr if none.
  static Camera* main();

  // Draws this camera now into its target, also when disabled (one-off renders into a texture).
  void Render();

  void OnEnable() override;
};

}  // namespace engine
