#include "engine/ui/ImageUpload.h"

#include "engine/core/GameObject.h"
#include "engine/render/GlObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// Apply on a texture already on the GPU with nothing pending does nothing.
void Upload(Texture* t) {
  if (auto* t2 = dynamic_cast<Texture2D*>(t)) t2->Apply();
}
}  // namespace

void UploadImageTextures(const GameObject& root) {
  if (!gl::HasContext()) return;
  for (UIImage* image : root.GetComponentsInChildren<UIImage>(true))
    if (const auto sprite = image->sprite(); sprite && sprite->texture()) Upload(sprite->texture().get());
  for (RawImage* raw : root.GetComponentsInChildren<RawImage>(true))
    if (const auto texture = raw->texture()) Upload(texture.get());
}

}  // namespace engine
