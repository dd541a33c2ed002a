#pragma once
// The canvas renderer: one streamed vertex buffer, one shader, batches broken only where the texture
// changes. Glyph atlas pages are uploaded as single-channel textures when their version changes.
// Screen-space clip rects (masks, rect masks) are applied in the fragment shader.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/GlObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct DrawEntry;

class UIRenderer {
 public:
  // Draws the entries into the bound framebuffer with a full-screen viewport. Gives draw calls and vertices.
  void Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen, int& drawCalls, int& vertices);

 private:
  bool Ensure();
  uint32_t AtlasTexture(int page);
  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer vbo_, ibo_;
  gl::Texture white_;
  struct Page {
    gl::Texture tex;
    uint64_t version = 0;
  };
  std::vector<Page> pages_;
  int uScreen_ = -1, uTex_ = -1, uMode_ = -1;
  std::vector<float> verts_;
  std::vector<uint32_t> indices_;
  struct Batch {
    UITextureKey key;
    size_t first = 0, count = 0;
  };
  std::vector<Batch> batches_;
};

}  // namespace engine
