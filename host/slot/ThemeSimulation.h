// The return-rate simulation request the reel-board layouts hand to the game scripts.
#pragma once
#include <cstdint>

#include "host/base/SpinfairEnums.h"

namespace Spinfair {

struct ThemeSimulation {
    // ThemeHelper:isClassicLevel() picks ClassicSlotsGameLua or SlotsGameLua; that table's
    // onSimulationFunc(table, rate, count) runs when it has one.
    static void Run(enumReturnRateTYPE rate, int32_t count);
};

}  // namespace Spinfair
