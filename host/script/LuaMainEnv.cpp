// The main environment, its loader (bundle "Lua", the theme fallback, loose files) and clean-up.
#include "host/script/LuaMainEnv.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/TextAsset.h"
#include "engine/core/World.h"
#include "host/assets/AssetBundleManager.h"
#include "host/boot/GameConfig.h"
#include "host/script/LuaEnvFactory.h"
#include "host/script/LuaParser.h"
#include "luabind/Luabind.h"
#include "luabind/Declare.h"
#include "luabind/LuaEnvHandle.h"

namespace {

// `name` with "." as "/" and one script ending: a name given with ".lua.txt" keeps that one.
std::string withEnding(std::string path, const std::string& ending) {
    // "Lua.Main.lua.txt" arrives here as "Lua/Main/lua/txt"; its last 8 characters become
    // ".lua.txt", giving "Lua/Main.lua.txt". A plain "Lua/Main" simply gets the ending appended
    // below.
    if (ending == ".lua.txt" && path.ends_with("/lua/txt")) path.replace(path.size() - 8, 8, ".lua.txt");
    if (ending == ".lua" && path.ends_with("/lua")) path.replace(path.size() - 4, 4, ".lua");
    if (!path.ends_with(ending)) path += ending;
    return path;
}

// The theme bundle and folder for a theme script the "Lua" bundle does not hold, asked of the
// scripts' ThemeLoader and ThemeHelper tables.
std::optional<std::pair<std::string, std::string>> themeLocation(const std::string& name) {
    // This runs in the middle of a require and calls back into the main environment, so
    // ThemeLoader and ThemeHelper must already be loaded before a script needs the theme fallback.
    luabind::LuaEnv* env = LuaMainEnv::GetLuaClientEnv();
    if (!env) return std::nullopt;
    luabind::LuaTable loader = env->GetTable("ThemeLoader");
    luabind::LuaTable helper = env->GetTable("ThemeHelper");
    if (!loader.valid() || !helper.valid()) {
        engine::Log::error("LuaMainEnv: theme script " + name + " needs the tables ThemeLoader and ThemeHelper");
        return std::nullopt;
    }
    const std::string themeName = loader.get<std::string>("themeName", std::string());
    // ThemeLoader:GetThemeBundleName(themeName): called like every host call into a table, the
    // table first, with the current theme's name.
    std::optional<std::string> bundle;
    if (auto f = loader.getFunction("GetThemeBundleName"); f.valid()) bundle = f.invoke<std::string>(loader, themeName);
    // A missing function, a call that gave no value and an empty name all end here.
    if (!bundle || bundle->empty()) {
        engine::Log::error("LuaMainEnv: ThemeLoader.GetThemeBundleName gave no bundle name for theme \"" + themeName + "\"");
        return std::nullopt;
    }
    bool classic = false;
    // Without the function, or when the call gives no value, the theme counts as not classic and
    // is looked up under ThemeVideoSlot.
    if (auto f = helper.getFunction("isClassicLevel"); f.valid()) classic = f.invoke<bool>(helper, themeName).value_or(false);
    std::string prefix = std::string(LuaMainEnv::kScriptRoot) + (classic ? "ThemeClassicSlot/" : "ThemeVideoSlot/");
    // For theme "T1" and the name "Lua/ThemeMain", a non-classic theme gives
    // "Assets/ResourceABs/ThemeVideoSlot/T1/Lua/ThemeMain.lua.txt".
    return std::make_pair(*bundle, prefix + themeName + "/" + withEnding(name, ".lua.txt"));
}

}  // namespace

SLOT_DECLARE(LuaMainEnv, "LuaMainEnv") {
    c.base<engine::Component>()
        .field<&LuaMainEnv::lastGCTime>("lastGCTime", false)
        .staticProperty("Instance", &LuaMainEnv::Instance)
        .staticFunction<&LuaMainEnv::Init>("Init")
        .staticFunction("GetLuaClientEnv", [] { return luabind::handleOf(LuaMainEnv::mLuaClientEnv); })
        .staticProperty("mLuaClientEnv", [] { return luabind::handleOf(LuaMainEnv::mLuaClientEnv); })
        .staticFunction("InitLuaLoader", [](const luabind::LuaEnvHandle& h) { LuaMainEnv::InitLuaLoader(*h.get("InitLuaLoader")); })
        .params({"env"});
}

// Tries devLoader first, then either bundles or loose files as the configuration says, never both.
// "Lua.Main" becomes "Lua/Main.lua" for devLoader, "Assets/ResourceABs/Lua/Main.lua.txt" in the
// bundle and "Assets/Lua/Main.lua" as a loose file.
std::optional<std::string> LuaMainEnv::MainLoader(const std::string& moduleName) {
    std::string name = moduleName;
    for (char& ch : name)
        if (ch == '.') ch = '/';
    // A script devLoader does not know falls through to the normal sources.
    if (devLoader)
        if (auto text = devLoader(withEnding(name, ".lua"))) return text;
    GameConfig* config = GameConfig::Instance();
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    // With bundles switched on but no manager present, neither branch runs and the script is
    // reported as not found; loose files are no substitute.
    if (config && config->orUseAssetBundle && bundles) {
        std::string bundle = kMainBundle;
        std::string path = kScriptRoot + withEnding(name, ".lua.txt");
        // The theme bundle is asked only when the main bundle lacks the script, so a copy in "Lua"
        // wins over the theme's own.
        if (!bundles->ContainsAsset(bundle, path) && name.find("Lua/Theme") != std::string::npos) {
            auto theme = themeLocation(name);
            if (!theme) {
                engine::Log::info(moduleName + " Require 失败");
                return std::nullopt;
            }
            std::tie(bundle, path) = *theme;
        }
        // An asset that is absent or of another type casts to null and falls through to the
        // failure log. Only bundle scripts are decoded; devLoader's and loose files are returned
        // as they are.
        if (auto asset = std::dynamic_pointer_cast<engine::TextAsset>(bundles->LoadAsset(bundle, path)))
            return LuaParser::Decode(asset->text());
    } else if (config && !config->orUseAssetBundle) {
        // A relative path, so it depends on the process's working directory.
        const std::string path = "Assets/" + withEnding(name, ".lua");
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            return ss.str();
        }
    }
    engine::Log::info(moduleName + " Require 失败");
    return std::nullopt;
}

void LuaMainEnv::InitLuaLoader(luabind::LuaEnv& env) { env.AddLoader(&LuaMainEnv::MainLoader); }

// Replaces the main environment and runs the game's entry script in it. The order matters: the
// loader and the built-in modules must be in place before "Lua.Main" is required, and
// mLuaClientEnv must be set because themeLocation reads it during that require.
void LuaMainEnv::Init() {
    if (initRunning_)
        throw std::logic_error("LuaMainEnv.Init: refused while LuaMainEnv.Init is running (called again from Main:Init?)");
    // Clears the flag on each way out, early returns and exceptions included; otherwise one failed
    // start would block every later Init.
    struct Running {
        Running() { initRunning_ = true; }
        ~Running() { initRunning_ = false; }
    } running;
    // Set first, so the early returns below report failure without doing anything more.
    lastInitOk_ = false;
    // The hook comes before Instance() and the scripts, so it sees the world without anything they
    // are about to create.
    if (beforeInit) beforeInit();
    Instance();  // the component that runs the periodic clean-up
    // Retire takes its argument by value, so the move leaves mLuaClientEnv null until the new one
    // is assigned.
    if (mLuaClientEnv) LuaEnvFactory::Retire(std::move(mLuaClientEnv));
    mLuaClientEnv = LuaEnvFactory::Create();
    InitLuaLoader(*mLuaClientEnv);
    mLuaClientEnv->AddBuiltin("pb", luabind::openPb);
    mLuaClientEnv->AddBuiltin("rapidjson", luabind::openRapidJson);
    // Keep the environment alive through the calls even if a script replaces it meanwhile.
    auto env = mLuaClientEnv;
    if (!env->DoString("require 'Lua.Main'", "chunk")) return;
    luabind::LuaTable main = env->GetTable("Main");
    if (!main.valid()) {
        engine::Log::error("LuaMainEnv: \"Lua.Main\" defined no global table Main");
        return;
    }
    lastInitOk_ = main.callMethod("Init").ok;
}

void LuaMainEnv::onUpdate() {
    const float now = static_cast<float>(world()->time().time);
    // lastGCTime starts at 0, so the first Tick comes once world time has passed 60: at 60.0
    // nothing happens, at 60.5 it runs, and the next is due after 120.5. The time is noted even
    // when there is no environment.
    if (now - lastGCTime > 60.0f) {
        if (mLuaClientEnv) mLuaClientEnv->Tick();
        lastGCTime = now;
    }
}

void LuaMainEnv::onDestroyed() {
    SingleTonComponent<LuaMainEnv>::onDestroyed();
    // Not disposed: scripts of the main environment may still be referenced by the host.
    if (mLuaClientEnv) LuaEnvFactory::Retire(std::move(mLuaClientEnv));
    mLuaClientEnv.reset();
}
