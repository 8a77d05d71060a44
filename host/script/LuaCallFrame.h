// The per-frame call path of the bound components: during a frame the traceback handler of
// each environment stays on its stack after the first forwarded call, so every further call
// is two registry reads and one protected call. The handler is popped at the end of the frame.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "luabind/Core.h"

struct LuaCallFrameHandler {
    lua_State* L = nullptr;
    int index = 0;
    const void* handler = nullptr;
};

class LuaCallFrame : public engine::System {
public:
    explicit LuaCallFrame(engine::World& world) : world_(&world) {}

    // fn(table) protected with the traceback handler; a script error is logged.
    static void call(lua_State* L, int fnRef, int tableRef) {
        const int top = lua_gettop(L);
        // Reused while it is still the top of the stack. It is only ever called on an error,
        // and the end of the frame pops it only after checking it is the handler.
        if (depth_ == 0 && last_.L == L && last_.index == top) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, fnRef);
            lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
            ++depth_;
            const int status = lua_pcall(L, 1, 0, top);
            --depth_;
            if (status != LUA_OK) failed(L, top);
            return;
        }
        callSlow(L, fnRef, tableRef);
    }

    // Calls made while the frame's destroys run come after endFrame; the next frame's start
    // takes their handler off.
    void beginFrame() override { release(); }
    void endFrame() override { release(); }

    struct Held {
        std::weak_ptr<luabind::EnvShared> env;
        lua_State* L;
        int index;          // stack slot of the handler
        const void* handler;
    };
    void hold(Held h);

private:
    // The handler left by the last outermost call in this frame.
    static inline LuaCallFrameHandler last_;
    // Forwarded calls running; nested ones push and pop their own handler.
    static inline int depth_ = 0;
    void release();
    static void callSlow(lua_State* L, int fnRef, int tableRef);
    static void failed(lua_State* L, int handler);  // logs the error and drops it
    engine::World* world_;
    std::vector<Held> held_;
};
