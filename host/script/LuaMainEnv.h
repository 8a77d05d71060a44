// The main script environment: opened by the init script once the content is ready; runs
// "Lua.Main" and calls Main.Init. Its loader finds scripts in the "Lua" bundle, theme scripts
// in the current theme's bundle, or loose files in development.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"

namespace luabind {
class LuaEnv;
}

class LuaMainEnv : public SingleTonComponent<LuaMainEnv> {
    SLOT_CLASS(LuaMainEnv)
public:
    static constexpr const char* kMainBundle = "Lua";
    static constexpr const char* kScriptRoot = "Assets/ResourceABs/";

    static inline std::shared_ptr<luabind::LuaEnv> mLuaClientEnv;
    float lastGCTime = 0;

    // Refused (std::logic_error, a Lua error for a script) while an Init is running: from
    // Main:Init it would start itself again without end.
    static void Init();
    // Whether the last Init ran "Lua.Main" and Main:Init without a script error.
    static bool lastInitSucceeded() { return lastInitOk_; }

    // Development (slot-host --watch): scripts served before any bundle, by path
    // ("Lua/SlotScreen.lua"), and a hook run as Init begins.
    static inline std::function<std::optional<std::string>(const std::string& path)> devLoader;
    static inline std::function<void()> beforeInit;
    static luabind::LuaEnv* GetLuaClientEnv() { return mLuaClientEnv.get(); }
    static void InitLuaLoader(luabind::LuaEnv& env);

    // The main loader: module name → script bytes, or none (logged).
    static std::optional<std::string> MainLoader(const std::string& name);

    void onUpdate() override;
    void onDestroyed() override;

private:
    static inline bool initRunning_ = false;
    static inline bool lastInitOk_ = false;
};
