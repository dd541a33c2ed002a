#pragma once
// An entity's picture in the editors' lists: the catalogue sprite fitted into a square of the
// limit, or the name when there is none ("?", "!<category>" and names without a sprite).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

// Shows the sprite or the name; true when a sprite was found.
bool ShowEntityPicture(engine::UIImage* image, engine::RichText* label, const std::string& name, float limit);
