#pragma once
// The renderer of one engine (an engine service). Each frame, in the Render phase, it visits the
// scene once, then draws every active camera in order of depth: clear by the camera's flags, collect
// the commands of the renderers on layers the camera sees, sort them and draw them in batches.
// Overlay passes (interface canvases) run after all cameras, drawing onto the screen; passes of the
// before-cameras stage run first, after the screen is cleared (backdrops the scene draws over).
// In the EndOfFrame phase it answers screen-capture requests, before the engine swaps buffers.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Color.h"
#include "engine/render/Light.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

class Engine;
class Camera;
class Material;
class Renderer;

class RenderSystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The render system of the current engine (made on first use).
  static RenderSystem& Get();
  // Size of the screen in pixels: the window's drawable size, else the launch options' size.
  static glm::ivec2 ScreenSize();

  // True when the engine has a GL context to draw with.
  bool hasGraphics() const;

  // Scene lighting.
  Color ambientLight{0.4f, 0.4f, 0.4f, 1.f};
  // Quality switches: the directional light's shadows (when the light asks for them) and
  // multisampled antialiasing of the screen (when its framebuffer has samples).
  bool shadowsEnabled = true;
  void SetAntialiasing(bool on);
  bool antialiasing() const { return antialiasing_; }

  // The material sprite renderers start with ("Sprites/Default"), shared so sprites batch.
  const std::shared_ptr<Material>& defaultSpriteMaterial();

  // ---- Overlay passes (interface canvases) ----
  // Called every frame after the cameras (or, for the BeforeCameras stage, after the screen is
  // cleared and before the first camera), in order of `order` then registration, with the
  // framebuffer of the screen bound and the full-screen viewport set. A pass draws through the
  // context (RenderCommandList + Draw), or with GL calls of its own followed by
  // context.InvalidateState(); it may clear depth itself. Passes added while passes run start next frame.
  using OverlayPass = std::function<void(RenderContext& context, glm::ivec2 screenSize)>;
  enum class PassStage { BeforeCameras, AfterCameras };
  int AddOverlayPass(OverlayPass pass, int order = 0, PassStage stage = PassStage::AfterCameras);
  void RemoveOverlayPass(int id);

  // ---- Camera emitters ----
  // Called for every camera as it collects its commands, after the scene's renderers: lets a layer
  // that is not a Renderer (a canvas drawn by a camera) add commands that sort with the camera's
  // sprites and particles by sorting layer and order. One added by an emitter is used from the next
  // camera on; a removed one is skipped at once.
  using CameraEmitter = std::function<void(RenderCommandList& list, const Camera& camera)>;
  int AddCameraEmitter(CameraEmitter emitter);
  void RemoveCameraEmitter(int id);

  // ---- Captures ----
  // Calls back at the end of this frame (after everything is drawn) with a copy of the screen;
  // the callback owns the texture. Without graphics the callback gets nullptr.
  void CaptureScreenAtEndOfFrame(std::function<void(std::shared_ptr<Texture2D>)> callback);
  // Copy of the screen's back buffer right now (meaningful after the Render phase), alpha forced to
  // opaque; nullptr without GL.
  std::shared_ptr<Texture2D> ReadScreen();

  // ---- Frame ----
  // What the Render phase runs; tests and tools may call it by hand.
  void RenderFrame();
  // Draws one camera now into its target, outside the frame's own pass (tools, captures of a
  // render texture). Needs graphics.
  void RenderCamera(Camera& camera);
  const RenderStats& lastFrameStats() const { return lastStats_; }
  // Number of frames rendered so far (renderers drawn in the last one read isVisible()).
  int renderedFrame() const { return frame_; }
  RenderContext& context() { return *context_; }
  // Builds the program of a registered shader with these keywords on now (see
  // RenderContext::PrepareProgram), so its first draw compiles nothing. `textures` are the textures
  // its real draws sample, by property name (the others sample white); a receiver of shadows is
  // built with the filter of the light it will be drawn under. False without graphics, for an
  // unknown shader, or when it does not build.
  struct SampledTexture {
    std::string_view property;
    Texture* texture = nullptr;
  };
  bool PrepareProgram(std::string_view shader, std::initializer_list<std::string_view> keywords = {},
                      std::initializer_list<SampledTexture> textures = {},
                      LightShadows receiverShadows = LightShadows::Soft);
  // Frustum culling of renderers with known bounds (on by default).
  bool frustumCulling = true;
  // Pictures not drawn for this many frames let their GPU copies go (see Texture2D::ReleaseIdle);
  // looked at every kResidencyCheckFrames frames; 0 keeps every copy.
  int textureIdleFrames = 600;
  static constexpr int kResidencyCheckFrames = 60;
  // The interface's design size. When set, the larger of the screen's two scales to it is the screen
  // scale pictures are uploaded for (see Texture2D::SetScreenScale); 0 x 0 uploads every picture whole.
  glm::vec2 textureDesignSize{0.f, 0.f};

 private:
  struct Overlay {
    int id;
    int order;
    OverlayPass pass;
    PassStage stage = PassStage::AfterCameras;
    bool dead = false;
  };
  void RunOverlays(PassStage stage, glm::ivec2 screen);
  void CollectScene();
  void DrawCamera(Camera& camera);
  void EndOfFrame();

  Engine& engine_;
  std::unique_ptr<RenderContext> context_;
  std::shared_ptr<Material> spriteMaterial_;
  std::vector<Overlay> overlays_;
  struct Emitter {
    int id;
    CameraEmitter fn;
  };
  std::vector<Emitter> emitters_;
  int nextEmitterId_ = 1;
  std::vector<Overlay> pendingOverlays_;  // added while the passes run
  void InsertOverlay(Overlay o);
  int nextOverlayId_ = 1;
  bool runningOverlays_ = false;
  std::vector<std::function<void(std::shared_ptr<Texture2D>)>> captureCallbacks_;
  int renderSystemId_ = -1, endOfFrameId_ = -1;
  RenderStats lastStats_;
  RenderCommandList list_;
  // The last drawing order of each camera's commands (a camera's address only picks which order is
  // tried first; a stale one costs one failed check).
  struct KeptOrder {
    const Camera* camera;
    std::vector<uint32_t> order;
  };
  std::vector<KeptOrder> keptOrders_;
  std::vector<RenderCommand> sortScratch_;
  // This frame's renderers and cameras (copied from the engine's lists in hierarchy order).
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  glm::vec3 lightDir_{0.f, 0.f, 1.f};
  Color lightColor_ = Color::black();
  RenderContext::ShadowSettings shadow_;
  bool antialiasing_ = true;
  int frame_ = 0;
};

}  // namespace engine
