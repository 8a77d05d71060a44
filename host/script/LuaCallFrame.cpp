// Handler reuse across the forwarded calls of one frame.
#include "host/script/LuaCallFrame.h"

#include <string>

#include "engine/core/Log.h"
#include "luabind/LuaEnv.h"

namespace {

void logError(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    engine::Log::error(std::string("LuaEnv: script error: ") + (msg ? msg : "(error object is not a string)"));
}

}  // namespace

void LuaCallFrame::failed(lua_State* L, int handler) {
    logError(L);
    // Drops the error but leaves the handler on top, so the next call still finds last_.index
    // equal to the stack top.
    lua_settop(L, handler);
}

void LuaCallFrame::callSlow(lua_State* L, int fnRef, int tableRef) {
    const int top = lua_gettop(L);
    const int handler = top + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, luabind::stateData(L)->traceback);
    bool keep = false;
    engine::World* world = engine::World::current();
    // Only an outermost call inside a frame leaves its handler behind: with top 0 it stays in slot
    // 1, and the next call sees top 1 and reuses it. Others restore the old top.
    if (depth_ == 0 && world && world->inFrame()) {
        last_ = LuaCallFrameHandler{L, handler, lua_topointer(L, handler)};
        world->ownedSystem<LuaCallFrame>().hold({luabind::stateData(L)->shared, L, handler, last_.handler});
        keep = true;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, fnRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
    ++depth_;
    const int status = lua_pcall(L, 1, 0, handler);
    --depth_;
    if (status != LUA_OK) logError(L);
    lua_settop(L, keep ? handler : top);
}

void LuaCallFrame::hold(Held h) {
    for (auto& e : held_)
        if (e.L == h.L) {
            e = std::move(h);
            return;
        }
    held_.push_back(std::move(h));
}

void LuaCallFrame::release() {
    for (auto& h : held_) {
        auto env = h.env.lock();
        // The environment is locked and compared before its stack is touched, because a closed one
        // leaves h.L dangling.
        if (env && env->L == h.L && lua_gettop(h.L) == h.index && lua_topointer(h.L, h.index) == h.handler)
            lua_settop(h.L, h.index - 1);
    }
    held_.clear();
    // Forgotten as well, so the next call pushes a new handler.
    last_ = LuaCallFrameHandler{};
}
