// The init script environment: made by the boot routine, loads the init-scene bundle (from the
// download cache or the packaged folder) and runs "Lua/InitScene" in it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Routine.h"
#include "host/base/SingleTonComponent.h"

namespace luabind {
class LuaEnv;
}

class InitSceneLuaEnv : public SingleTonComponent<InitSceneLuaEnv> {
    SLOT_CLASS(InitSceneLuaEnv)
public:
    static constexpr const char* kInitSceneBundle = "initscene";
    static constexpr const char* kInitScriptPrefix = "Assets/ResourceABs/InitScene/";

    std::shared_ptr<luabind::LuaEnv> luaEnv;  // this component's; closed with it
    float lastGCTime = 0;

    static void Init();
    // The live component's environment (none without one).
    static luabind::LuaEnv* GetEnv() { return SharedEnv().get(); }
    static std::shared_ptr<luabind::LuaEnv> SharedEnv();
    static engine::Routine LoadInitScene();
    // Disposes the environment. Inside a running call of it nothing is closed: the environment
    // is let go at once and closed at the end of the frame, once that call has returned.
    void DestroyLuaEnv();

    // The init loader: module name → decoded script bytes from the "initscene" bundle.
    static std::optional<std::string> InitLoader(const std::string& name);
    // "Assets/ResourceABs/InitScene/" + name with "." as "/" + ".lua.txt" (once).
    static std::string InitScriptPath(const std::string& name);

    void onUpdate() override;
    void onDestroyed() override;
};
