#pragma once
// The four resource enumerations' types, without their values: what code that only stores or passes
// names on needs. Code that names a value includes its enumeration's own header,
// "src/core/res/names/<Enumeration>.h" (copied by the build out of ResName.h, which the packer
// writes), so that a new sprite, sound, template or texture rebuilds only the code that names one.

enum class PrefabName;
enum class AudioName;
enum class SpriteName;
enum class TextureName;

// Every enumeration's None (-1), for defaults where the values are not at hand.
template <class Name>
inline constexpr Name kNoResName = static_cast<Name>(-1);
