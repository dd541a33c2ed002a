#pragma once
// The four resource enumerations' types. A value is a number, entry n of its ResMgr list: each is a
// constant in a header of its own, "src/core/res/names/<Enumeration>/<VALUE>.h"
// (`PrefabNames::UI_MAIN`), which the build writes out of ResName.h (the packer's output;
// cmake/ResNames.cmake), rewriting only the headers whose number changed. So a new sprite, sound,
// template or texture rebuilds only the code that names it. The packer appends new entries to the
// catalogue lists, so the numbers of the others stay.

enum class PrefabName : int;
enum class AudioName : int;
enum class SpriteName : int;
enum class TextureName : int;

// Every enumeration's None (-1), for defaults where the values are not at hand.
template <class Name>
inline constexpr Name kNoResName = static_cast<Name>(-1);

namespace PrefabNames {
inline constexpr PrefabName None = kNoResName<PrefabName>;
}  // namespace PrefabNames
namespace AudioNames {
inline constexpr AudioName None = kNoResName<AudioName>;
}  // namespace AudioNames
namespace SpriteNames {
inline constexpr SpriteName None = kNoResName<SpriteName>;
}  // namespace SpriteNames
namespace TextureNames {
inline constexpr TextureName None = kNoResName<TextureName>;
}  // namespace TextureNames
