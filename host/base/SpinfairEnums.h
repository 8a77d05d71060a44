// The slot themes' shared enumerations (namespace Spinfair): a level's type and the return
// rate a simulation runs at. Here, below every subsystem, as the boot configuration keeps one.
#pragma once
#include <cstdint>

namespace Spinfair {

enum class enumLEVELTYPE : int32_t { enumLevelType_Null = 0 };

enum class enumReturnRateTYPE : int32_t {
    enumReturnType_None = 0,
    enumReturnType_Rate50 = 1,
    enumReturnType_Rate95 = 2,
    enumReturnType_Rate200 = 3,
};

}  // namespace Spinfair
