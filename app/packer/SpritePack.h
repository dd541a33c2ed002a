#pragma once
// The sprite step of the packer: every sprite list of the catalogue, each entry from its art (an SVG
// source rasterised, a PNG copied, a word sprite set in the game's font, a goods icon rendered from
// its model) or else a placeholder; the drawn art cached by source hash; the placeholder list and
// the contact sheet.
#include "app/packer/PackContext.h"

namespace packer {

bool PackSprites(PackContext& ctx);

}  // namespace packer
