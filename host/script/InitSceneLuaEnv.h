// The init script environment: made by the boot routine, loads the init-scene bundle (from the
// download cache or the packaged folder) and runs "Lua/InitScene" in it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Routine.h"
#include "host/script/SingleTonComponent.h"

namespace luabind {
class LuaEnv;
}

class InitSceneLuaEnv : public SingleTonComponent<InitSceneLuaEnv> {
    SLOT_CLASS(InitSceneLuaEnv)
public:
    static constexpr const char* kInitSceneBundle = "initscene";
    static constexpr const char* kInitScriptPrefix = "Assets/ResourceABs/InitScene/";

    static inline std::shared_ptr<luabind::LuaEnv> luaEnv;
    float lastGCTime = 0;

    static void Init();
    static luabind::LuaEnv* GetEnv() { return luaEnv.get(); }
    static engine::Routine LoadInitScene();
    void DestroyLuaEnv();

    // The init loader: module name → decoded script bytes from the "initscene" bundle.
    static std::optional<std::string> InitLoader(const std::string& name);
    // "Assets/ResourceABs/InitScene/" + name with "." as "/" + ".lua.txt" (once).
    static std::string InitScriptPath(const std::string& name);

    void onUpdate() override;
    void onDestroyed() override;
};
