#pragma once
// What every view library's templates need from the interface layer: the engine's interface classes
// and the catalogue's sprites by name.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "src/core/res/ComponentRegistry.h"

// The engine's interface classes templates use ("Canvas", "CanvasGroup", "Image", "RawImage",
// "Text", "RichText") and the rect-node handlers, each only where the registry has none yet.
void RegisterViewBasics(ComponentRegistry& registry);

// A catalogue sprite by its entry name (none, and a log line, for an unknown name or no catalogue).
std::shared_ptr<engine::Sprite> SpriteByName(const std::string& name);
