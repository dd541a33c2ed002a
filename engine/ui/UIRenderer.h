#pragma once
// The canvas renderer: one shader, one vertex and index buffer per canvas, batches broken only where
// the texture changes; one draw takes consecutive batches of one sprite texture (unit 0), one glyph
// atlas page (unit 1) and untextured ones, each vertex saying which of them it samples. Glyph atlas
// pages are uploaded as single-channel textures when their version changes. Screen-space clip rects
// (masks, rect masks) are scissor boxes: a draw whose parts a clip rect cuts into is drawn under the
// box of that rect (parts under other rects, or cut by none and outside it, go in other draws), so
// the rasteriser leaves the clipped pixels out before shading them. The shader comes in two
// variants: a draw with no glyphs skips the atlas lookup (the rasteriser pays for a branch on every
// fragment, taken or not). A draw that samples no sprite texture has a white texel on unit 0, sampled
// nearest (far cheaper than a filtered fetch, which the shader runs for every fragment). Untextured
// parts covering a large area together (a panel's flat centre) draw apart from textured ones, so
// that their fragments take that cheap fetch.
//
// Each canvas keeps its screen-space vertices, its batches and its GL buffers between frames. A frame
// compares every drawn graphic with what the canvas drew last time (the graphic, its mesh stamp, its
// matrix, alpha and clip):
//   - nothing differs: the canvas's draws are issued again, nothing is built or uploaded;
//   - only placement, alpha or clip differ, or a mesh was rebuilt with the same shape (parts with
//     the same textures and counts): those graphics' vertices are rewritten in place and only their
//     ranges are uploaded;
//   - anything else (a graphic added, removed or reordered, a mesh of another shape): the canvas is
//     rebuilt and uploaded whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GlObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct DrawEntry;
class Canvas;

// What the last Draw did.
struct UIRenderStats {
  int drawCalls = 0;
  int vertices = 0;           // vertices drawn
  int canvasesDrawn = 0;
  int canvasesRebuilt = 0;    // built and uploaded whole
  int canvasesPatched = 0;    // some graphics rewritten in place
  int graphicsPatched = 0;
  int ordersWorkedOut = 0;    // canvases whose drawing order was worked out again
  size_t bytesUploaded = 0;
};

class UIRenderer {
 public:
  UIRenderer();
  ~UIRenderer();
  // Draws the entries into the bound framebuffer with a full-screen viewport.
  void Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen);
  // Called before the canvas that starts at entry `index` is drawn, and once more with the stretch's
  // end: a draw of another kind goes in there. True when it issued GL calls (the canvas state is
  // set again after it).
  using BetweenCanvases = std::function<bool(size_t index)>;
  // Draws the entries [first, last) of the frame's list (one stretch of it; a frame's stretches in
  // order, the first from 0, make one frame: its statistics and the canvases' caches span them).
  void Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen, size_t first, size_t last,
            const BetweenCanvases& between);
  const UIRenderStats& stats() const { return stats_; }
  // Totals since the renderer was made (tests: a static canvas rebuilds nothing).
  int totalCanvasRebuilds() const { return totalRebuilds_; }
  int totalCanvasPatches() const { return totalPatches_; }

  struct Batch {
    UITextureKey key;
    uint32_t first = 0, count = 0;  // indices
    bool clipped = false;           // a clip rect cuts into one of its parts
  };
  // The batches a canvas drew last frame, in order (empty when it drew nothing).
  std::vector<Batch> BatchesOf(const Canvas* canvas) const;

 private:
  struct CanvasCache;
  struct ClipRun;
  bool Ensure();
  uint32_t AtlasTexture(int page);
  void UseUnit(int unit);
  void BindTexture(int unit, uint32_t name);
  void DrawCanvas(CanvasCache& cache, const DrawEntry* begin, const DrawEntry* end);
  CanvasCache& CacheFor(const Canvas* canvas, size_t slot);
  void SetState(glm::ivec2 screen);
  void UseVariant(int index);
  // The scissor box of a clip rect (pixels whose centres it holds), or none.
  void SetScissor(bool on, const glm::vec4& rect);

  // The program's variants, by what a draw samples (see the fragment shader).
  static constexpr int kVariants = 2;
  struct Variant {
    gl::Program program;
    int uScreen = -1;
    glm::ivec2 screen{0};  // the u_Screen it holds
  };
  Variant variants_[kVariants];
  int variant_ = -1;  // the one in use
  gl::Texture white_;
  struct Page {
    gl::Texture tex;
    uint64_t version = 0;
  };
  std::vector<Page> pages_;
  std::vector<std::unique_ptr<CanvasCache>> caches_;  // in last frame's drawing order, then unused ones
  uint64_t drawCount_ = 0;
  size_t slot_ = 0;  // the next canvas's cache slot in this frame
  size_t frameNext_ = SIZE_MAX;  // where the frame's next stretch starts (SIZE_MAX: after its end)
  glm::ivec2 screen_{0};
  uint32_t boundTexture_[2] = {0, 0};  // per texture unit
  int activeUnit_ = 0;
  bool scissorOn_ = false;
  glm::ivec4 scissorBox_{0};
  UIRenderStats stats_;
  int totalRebuilds_ = 0, totalPatches_ = 0;
};

}  // namespace engine
