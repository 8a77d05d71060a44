// How a masked or curved drawing blends with what is behind it; there is no member 2.
#pragma once
#include <cstdint>

enum class BlendOption : int32_t { Normal = 0, Addictive = 1, Lighten = 3 };
