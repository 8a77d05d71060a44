// Forwards a simulation request through the main script environment.
#include "host/slot/ThemeSimulation.h"

#include "host/script/LuaMainEnv.h"
#include "luabind/LuaEnv.h"
#include "luabind/LuaRef.h"

namespace Spinfair {

// Looks up the game's script table and calls its simulation function with the table itself, the
// rate as an integer and the count. A missing environment, table or function ends the request
// silently.
void ThemeSimulation::Run(enumReturnRateTYPE rate, int32_t count) {
    luabind::LuaEnv* env = LuaMainEnv::GetLuaClientEnv();
    if (!env) return;
    bool classic = false;
    // Without the helper, its function or a usable result, the level counts as not classic.
    if (luabind::LuaTable helper = env->GetTable("ThemeHelper"); helper.valid())
        if (auto f = helper.getFunction("isClassicLevel"); f.valid()) classic = f.invoke<bool>(helper).value_or(false);
    luabind::LuaTable game = env->GetTable(classic ? "ClassicSlotsGameLua" : "SlotsGameLua");
    if (!game.valid()) return;
    if (auto f = game.getFunction("onSimulationFunc"); f.valid()) f.call(game, int32_t(rate), count);
}

}  // namespace Spinfair
