#pragma once
// Kinds of level that keep their own progress records; the values match the level data's kinds.
#include <cstdint>

enum class LevelKind : int32_t { Normal = 1, Challenge = 2, Round = 3, Try = 4 };
