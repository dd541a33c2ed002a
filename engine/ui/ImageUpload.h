#pragma once
// Uploads now the textures of the images under a root, inactive parts included. A PNG texture is
// decoded on its first draw; a list whose rows scroll into view would otherwise read and decode
// their pictures in the middle of the scroll. Nothing happens without a current GL context.
namespace engine {

class GameObject;

void UploadImageTextures(const GameObject& root);

}  // namespace engine
