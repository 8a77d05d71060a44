// How a masked sprite blends: picks one of its class's shared default materials.
#pragma once

enum class BlendOption { Normal = 0, Addictive = 1, Lighten = 3 };
