#pragma once
// The GL side of drawing: programs, state, and the execution of sorted command lists. The render
// system owns one per engine; overlay passes (interface canvases) draw through it too.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Color.h"
#include "engine/render/GlObject.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;

struct RenderStats {
  int cameras = 0;
  int commands = 0;   // commands drawn
  int drawCalls = 0;  // glDraw* calls
  int quads = 0;      // 2D quads drawn
  int triangles = 0;
  int culled = 0;     // renderers left out by frustum culling
  int instancedDraws = 0;   // draw calls that drew several instances of one mesh
  int shadowDrawCalls = 0;  // draw calls of the shadow pass (also in drawCalls)
  int shadowCulledDraws = 0;  // of those, closed casters drawn with their faces away from the light culled
  int shadowTriangles = 0;  // triangles the shadow pass submitted (also in triangles)
  int shadowMapsDrawn = 0;  // shadow maps drawn (a kept map is not drawn again)
  int shadowMapsPatched = 0;  // of those, redrawn only where casters moved, came or went
  void Add(const RenderStats& o) {
    cameras += o.cameras, commands += o.commands, drawCalls += o.drawCalls, quads += o.quads, triangles += o.triangles,
        culled += o.culled, instancedDraws += o.instancedDraws, shadowDrawCalls += o.shadowDrawCalls,
        shadowCulledDraws += o.shadowCulledDraws,
        shadowTriangles += o.shadowTriangles,
        shadowMapsDrawn += o.shadowMapsDrawn, shadowMapsPatched += o.shadowMapsPatched;
  }
};

class RenderContext {
 public:
  RenderContext();
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // Target: framebuffer 0 is the screen. Viewport in pixels (x, y, w, h) from the bottom left.
  void SetTarget(uint32_t framebuffer, glm::ivec4 viewport);
  glm::ivec4 viewport() const { return viewport_; }
  // Clears inside the viewport.
  void Clear(bool color, bool depth, const Color& c = Color::black());

  struct View {
    glm::mat4 viewProjection{1.f};
    glm::vec3 position{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
  };
  void SetView(const View& v);
  // Light for lit shaders: direction the light travels (world), its colour times intensity, ambient.
  void SetLight(glm::vec3 direction, const Color& color, const Color& ambient);
  void SetTime(float t) { time_ = t; }

  // ---- Shadows of the directional light ----
  struct ShadowSettings {
    bool enabled = false;
    float strength = 1.f;
    float bias = 0.1f;     // in shadow-map texels of depth slope, see RenderShadowMap
    int resolution = 2048;
    bool soft = true;      // the 3x3 filter; one bilinear comparison when off (see Light.h)
  };
  // Draws the shadow casters of a sorted or unsorted list (meshes whose shader is lit and casts
  // shadows) into a shadow map from a light travelling along `lightDir`, fitted to the casters'
  // bounds; later lit draws sample it. With shadows off, later draws read no shadow. Restores the
  // current target.
  //
  // A map is kept between frames with the casters, light and settings it was drawn from: when none
  // of them changed, nothing is drawn. When some casters moved, came or went, only the part of the
  // map they covered before or cover now is cleared and drawn again (every caster there, so the
  // depths are those of a whole redraw). The light's box stays while the casters stay inside it:
  // moving casters are fitted with a margin, so the map does not move under the still ones, and the
  // box is fitted tight again once nothing moved for a while.
  //
  // `Deferred` (the screen's lit camera) keeps two maps: a frame that draws a new map samples the
  // previous frame's, so the rasteriser never has to finish the depth pass in the middle of the
  // frame that issued it (the shadow trails a moving caster by one frame); the first map is drawn
  // and sampled at once. Only one deferred pass runs per frame; a
  // second one, and `Immediate` passes (cameras into textures), draw and sample their own map.
  enum class ShadowPass : uint8_t { Immediate, Deferred };
  void RenderShadowMap(const RenderCommandList& list, glm::vec3 lightDir, const ShadowSettings& settings,
                       ShadowPass pass = ShadowPass::Immediate);
  // Starts a frame: the deferred maps turn over here, and maps no frame drew or sampled for 120
  // frames (the board left) give their memory back.
  void BeginFrame();
  // Shadow maps holding a texture now.
  int shadowMapsHeld() const;
  // Forgets what the kept maps hold (their textures and the light's boxes stay): the next pass of
  // each draws its map whole, under the box it would have used.
  void ForgetShadowMaps();
  void DisableShadows();
  bool shadowsActive() const { return shadowParams_.x > 0.f; }
  const glm::mat4& shadowMatrix() const { return shadowMatrix_; }

  // Sorts (when asked) and draws a list into the current target.
  void Draw(RenderCommandList& list, bool sort = true);
  // Forgets cached GL state and restores the baseline (no stencil or scissor test, full colour
  // mask); call after issuing GL calls of your own.
  void InvalidateState();

  RenderStats& stats() { return stats_; }

  // Program of a shader variant, compiled on first use; 0 when it fails to build (logged once).
  uint32_t ProgramFor(const Shader* shader, uint32_t keywordMask);
  // Builds a variant's program ahead of its first draw (during loading; shaders that receive
  // shadows in their shadowed variant), and draws one clipped
  // triangle with it into a scratch target of the screen's formats so that the driver's own
  // per-state code for it is made then too. False when the program does not build. Needs a context.
  // `textures` (property id, texture) are what the real draws sample: the draw samples a small white
  // texture of each one's kind there (its sampling, and whether each side is a power of two), as the
  // driver makes other code for another kind; a warm-up with the 1x1 white texture alone leaves the
  // code of draws that sample a picture of another size unmade.
  // `softShadows`: the filter of the light receivers will be drawn under.
  bool PrepareProgram(const Shader* shader, uint32_t keywordMask, std::span<const std::pair<int, Texture*>> textures = {},
                      bool softShadows = true);
  // Programs this context compiled and linked so far (failed builds included): a draw that finds
  // its program prepared builds nothing.
  int programBuilds() const { return programBuilds_; }

 private:
  struct Uniform {
    int propertyId;  // material property id
    int location;
    uint32_t type;
    int unit = -1;       // texture unit (samplers)
    int stLocation = -1; // "<name>_ST" (samplers)
    glm::vec4 fallback{0.f};
  };
  struct Program {
    // The linked program, shared with every other shader variant of the same sources (two shaders
    // may differ only in their state or defaults): the driver keeps about a megabyte per program.
    std::shared_ptr<const gl::Program> linked;
    uint32_t id() const { return linked ? linked->get() : 0; }
    bool failed = false;
    int uModel = -1, uViewProj = -1, uNormal = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uTime = -1;
    int uCameraPos = -1, uShadowMatrix = -1, uShadowParams = -1, uShadowMap = -1;
    // Per-instance property uniforms' fallbacks, in the shader's instance property order.
    std::vector<glm::vec4> instanceFallbacks;
    std::vector<Uniform> uniforms;
    uint64_t viewVersion = 0;  // view and light uniforms set for this version
  };
  // The program of a shader's keywords, in the shadow variant the current shadow state asks for.
  Program* Use(const Shader* shader, uint32_t mask);
  // The program of a shader's keywords and shadow variant (kShadowVariant in `mask` or not, and
  // kHardShadowVariant with it for the one-comparison filter).
  Program* UseVariant(const Shader* shader, uint32_t mask);
  void ApplyState(const ShaderDesc& d);
  void ApplyShadowDepthState();
  void ApplyMaterial(Program& p, const Material& m, Texture* mainTexture);
  void ApplyScissor(const glm::ivec4& s);
  void EnsureQuadBuffers(size_t quadCount);
  uint32_t WhiteTexture();

  std::map<std::pair<const Shader*, uint32_t>, std::unique_ptr<Program>> programs_;
  // The linked programs by their sources (and whether their shader receives shadows, which sets a
  // uniform the view pass writes).
  std::map<std::string, std::shared_ptr<const gl::Program>, std::less<>> linkedBySource_;
  int programBuilds_ = 0;
  // The warm-up draw of PrepareProgram: three vertices, a 4x4 depth target like the shadow maps'.
  void WarmDraw(Program& p, const Shader& shader, std::span<const std::pair<int, Texture*>> textures);
  gl::VertexArray warmVao_;
  gl::Buffer warmVbo_;
  gl::Texture warmDepth_;
  uint32_t WarmTextureLike(const Texture& like);
  std::map<uint32_t, std::unique_ptr<Texture2D>> warmTextures_;
  gl::Framebuffer warmDepthFbo_;
  glm::ivec4 viewport_{0, 0, 0, 0};
  View view_;
  glm::vec3 lightDir_{0.f, 0.f, 1.f};
  Color lightColor_ = Color::black();
  Color ambient_{0.4f, 0.4f, 0.4f, 1.f};
  float time_ = 0.f;
  RenderStats stats_;

  // Cached state.
  Program* currentProgram_ = nullptr;
  const Material* currentMaterial_ = nullptr;
  Texture* currentTexture_ = nullptr;
  int blend_ = -1, zWrite_ = -1, zTest_ = -1, cull_ = -1;
  glm::ivec4 scissor_{0, 0, -2, -2};
  uint64_t viewVersion_ = 1;

  std::unique_ptr<Texture2D> white_;
  gl::VertexArray quadVao_;
  gl::Buffer quadVbo_;
  gl::Buffer quadIbo_;
  size_t quadIndexCapacity_ = 0;  // quads the index buffer covers
  std::vector<Mesh::GpuVertex> drawQuads_;
  // Opaque depth-writing draws go nearest group first (see the .cpp); the groups of one run.
  void DrawNearestGroupsFirst(std::vector<RenderCommand>& cmds);
  struct DrawGroup {
    uint32_t start, end;
    float nearest;
  };
  std::vector<DrawGroup> drawGroups_;
  std::vector<RenderCommand> groupScratch_;
  // Instanced draws: one model matrix and the per-instance properties per command, laid out by
  // PackInstances before the draw's run of GL calls.
  void PackInstances(const Program& p, const RenderCommand* first, size_t count);
  void DrawInstanced(const RenderCommand* first, size_t count);
  gl::Buffer instanceVbo_;
  std::vector<float> instanceData_;
  std::vector<float> mirroredInstances_;  // the shadow pass's casters of one mesh with mirrored matrices
  // Shadow maps: [0] and [1] the deferred pair (front by `deferredFront_`), [2] the immediate one.
  // A caster as a map holds it: what it is, where (a hash of its model matrix) and the texels it
  // may cover (x0, y0, x1, y1, ends excluded); a map keeps them in the command list's order.
  struct CasterRecord {
    Mesh* mesh;
    int submesh;
    uint64_t version;
    uint64_t place;
    glm::ivec4 texels;
  };
  struct ShadowMap {
    gl::Texture tex;
    gl::Framebuffer fbo;
    int size = 0;
    uint64_t key = 0;  // what it was drawn from; 0: nothing yet
    glm::mat4 lightVP{1.f};
    glm::mat4 matrix{1.f};
    glm::vec4 params{0.f};
    std::vector<CasterRecord> casters;  // what it holds, in the order of its pass's casters
    mutable uint64_t usedFrame = 0;     // the last frame that drew or sampled it
  };
  ShadowMap shadowMaps_[3];
  // The light's box of the deferred pair ([0]) and of the immediate map ([1]): a light-space box
  // around the casters, kept while they stay inside it.
  struct ShadowFit {
    bool valid = false;
    glm::vec3 dir{0.f};
    int size = 0;
    glm::mat4 view{1.f};
    glm::vec3 lo{0.f}, hi{0.f};  // the box in the light's view space
    uint64_t key = 0;            // the casters it last saw
    int stillFrames = 0;         // passes since they last changed
  };
  ShadowFit shadowFits_[2];
  glm::mat4 FitShadowBox(ShadowFit& fit, const Bounds& all, glm::vec3 dir, int size, uint64_t key);
  int deferredFront_ = 0;
  uint64_t frameIndex_ = 0;
  uint64_t deferredFrame_ = ~uint64_t(0);  // the frame of the last deferred pass
  const gl::Texture* shadowTex_ = nullptr;  // the map lit draws sample
  glm::mat4 shadowMatrix_{1.f};
  glm::vec4 shadowParams_{0.f};
  bool softShadows_ = true;  // the filter lit draws sample the map with
  struct Caster {
    CasterRecord record;  // its texels in the map of `CasterList::texelsVP`
    glm::mat4 model;
    Bounds bounds;  // world space
    bool texelsKnown;
  };
  // A pass's casters in the command list's order, kept from pass to pass (one list for the deferred
  // pair, one for the immediate map): a caster found at the same index with the same mesh, version
  // and matrix keeps its hash, bounds and texels, so a frame where a few goods move works out only
  // theirs.
  struct CasterList {
    std::vector<Caster> casters;
    std::vector<uint32_t> byMesh;  // indices into `casters` by mesh, submesh, then list order
    glm::mat4 texelsVP{0.f};       // the light's box the texels were worked out for
    int texelsSize = 0;
  };
  CasterList casterLists_[2];
  // Matching by content when the list's order or length changed: the held and new records sorted.
  std::vector<CasterRecord> heldSorted_, newSorted_;
  // Draws the casters into `map`: all of it, or only the texels `dirty` covers (x0, y0, x1, y1).
  bool DrawShadowMap(ShadowMap& map, const CasterList& casters, int size, const glm::mat4& lightVP, const glm::ivec4* dirty);
  void SampleShadowMap(const ShadowMap& map);
  // Merged small meshes of one material (pre-transformed), each merged set kept in buffers of its
  // own while its meshes stay the same (the shelves are merged and uploaded once); parts that moved
  // are merged again into their place in the kept vertices.
  // The CPU side (before the draw's run of GL calls): finds or merges the set's kept vertices.
  struct MeshBatch;
  MeshBatch* PrepareMeshBatch(const RenderCommand* first, size_t count);
  void DrawMeshBatch(MeshBatch& batch, size_t count);
  struct BatchPart {
    const Mesh* mesh;
    uint64_t version;
    int submesh;
    glm::mat4 model;
    uint32_t firstVertex = 0;  // where its vertices start in the merged set
  };
  struct MeshBatch {
    gl::VertexArray vao;
    gl::Buffer vbo;
    gl::Buffer ibo;
    std::vector<BatchPart> parts;
    std::vector<Mesh::GpuVertex> verts;  // as uploaded
    uint32_t indexCount = 0;
    enum class Upload : uint8_t { None, Vertices, All } upload = Upload::None;  // what the draw sends first
    uint64_t usedFrame = 0;
  };
  std::vector<MeshBatch> meshBatches_;
  std::vector<uint32_t> batchIdx_;  // the indices of the set merged last, until its draw uploads them
};

}  // namespace engine
