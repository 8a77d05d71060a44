// The init environment: its loader, the init-scene bundle choice and its periodic clean-up.
#include "host/script/InitSceneLuaEnv.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/assets/AssetBundleManager.h"
#include "host/base/AppSettings.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/script/LuaEnvFactory.h"
#include "host/script/LuaParser.h"
#include "luabind/Luabind.h"
#include "luabind/Declare.h"
#include "luabind/LuaEnvHandle.h"

namespace {

// Runs the life of the init scripts' Lua environment, which the InitSceneLuaEnv component owns.
// Init must come first: it creates the environment and installs InitLoader, through which a
// `require` finds its text in the init-scene bundle. LoadInitScene then makes that bundle
// available, if bundles are in use, and runs the entry script. After that onUpdate ticks the
// environment about once a minute, until DestroyLuaEnv disposes it or, when it is in the middle of
// a call, hands it to ClosingEnvironments to be closed later.
bool useAssetBundle() {
    GameConfig* config = GameConfig::Instance();
    return config && config->orUseAssetBundle;
}

// Environments whose disposal came inside their own call: closed at the end of the first frame
// in which nothing of them runs.
struct ClosingEnvironments : engine::System {
    explicit ClosingEnvironments(engine::World&) {}
    std::vector<std::shared_ptr<luabind::LuaEnv>> envs;
    void endFrame() override {
        std::erase_if(envs, [](const std::shared_ptr<luabind::LuaEnv>& env) {
            // An environment still inside a call stays in the list and is looked at again at the
            // end of the next frame.
            if (env->IsRunning()) return false;
            env->Close();
            return true;
        });
    }
};

}  // namespace

SLOT_DECLARE(InitSceneLuaEnv, "InitSceneLuaEnv") {
    c.base<engine::Component>()
        .field<&InitSceneLuaEnv::lastGCTime>("lastGCTime", false)
        .staticProperty("Instance", &InitSceneLuaEnv::Instance)
        .staticFunction<&InitSceneLuaEnv::Init>("Init")
        .staticFunction("GetEnv", [] { return luabind::handleOf(InitSceneLuaEnv::SharedEnv()); })
        .staticProperty("luaEnv", [] { return luabind::handleOf(InitSceneLuaEnv::SharedEnv()); })
        .staticFunction<&InitSceneLuaEnv::LoadInitScene>("LoadInitScene")
        .method<&InitSceneLuaEnv::DestroyLuaEnv>("DestroyLuaEnv");
}

// "Lua/InitScene" becomes "Assets/ResourceABs/InitScene/Lua/InitScene.lua.txt", and
// "Lua.InitScene" gives the same path. The result must match the asset's path in the bundle, since
// InitLoader looks it up as it is.
std::string InitSceneLuaEnv::InitScriptPath(const std::string& name) {
    std::string path = name;
    for (char& ch : path)
        if (ch == '.') ch = '/';
    // "x.lua.txt" had its dots replaced too; the ending is recognised in either form.
    if (path.ends_with("/lua/txt")) path.replace(path.size() - 8, 8, ".lua.txt");
    // A name that came with its ending, restored above, does not get a second one.
    if (!path.ends_with(".lua.txt")) path += ".lua.txt";
    return kInitScriptPrefix + path;
}

std::optional<std::string> InitSceneLuaEnv::InitLoader(const std::string& name) {
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    if (!bundles) return std::nullopt;
    // With bundles in use, a bundle that is not loaded yet ends the search quietly, without the
    // failure log below. Without them this test is skipped and the asset lookup decides alone.
    if (useAssetBundle() && !bundles->ContainsBundle(kInitSceneBundle)) return std::nullopt;
    const std::string path = InitScriptPath(name);
    if (bundles->ContainsAsset(kInitSceneBundle, path)) {
        if (auto text = bundles->LoadTextAsset(kInitSceneBundle, path)) return LuaParser::Decode(*text);
    }
    engine::Log::info(name + " Require 失败: " + path);
    return std::nullopt;
}

// Returns a share in the ownership, so a caller that keeps the result in a local holds the
// environment alive through its call, even if the script lets the component's own reference go
// meanwhile.
std::shared_ptr<luabind::LuaEnv> InitSceneLuaEnv::SharedEnv() {
    InitSceneLuaEnv* owner = readOnlyInstance();
    return owner ? owner->luaEnv : nullptr;
}

void InitSceneLuaEnv::Init() {
    InitSceneLuaEnv* owner = Instance();  // the component that cleans up and disposes the environment
    if (!owner) return;
    // A repeated Init hands the previous environment to the factory before making the new one,
    // instead of disposing it here.
    if (owner->luaEnv) LuaEnvFactory::Retire(std::move(owner->luaEnv));
    auto env = LuaEnvFactory::Create();
    // The loader and the built-in module are added before the environment is published in luaEnv,
    // so code that gets it from SharedEnv can already require scripts.
    env->AddLoader(&InitSceneLuaEnv::InitLoader);
    env->AddBuiltin("rapidjson", luabind::openRapidJson);
    owner->luaEnv = std::move(env);
}

engine::Routine InitSceneLuaEnv::LoadInitScene() {
    // 1, 2.
    const std::string bundleName = kInitSceneBundle;
    // Without bundles there is nothing to load first; the entry script runs at once and InitLoader
    // finds it by its asset path.
    if (!useAssetBundle()) {
        if (auto env = SharedEnv()) env->DoString("require 'Lua/InitScene'", "initscene");
        co_return;
    }
    GameBootConfig& boot = GameBootConfig::Instance();
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    if (!bundles) co_return;

    // The stored manifest's entry, only when written for this app version.
    bool loaded = false;
    auto stored = boot.mOldWebAssetBundleHotUpdateConfig;
    std::shared_ptr<AssetBundleHotUpdateItem> entry;
    if (stored && stored->nCSharpVersion == AppSettings::Instance().appVersion)
        entry = stored->mInitSceneWebItemDic.Find(bundleName);
    if (entry) {
        // An entry whose version is not in the cache is not downloaded here; `loaded` stays false
        // and the packaged bundle is used.
        if (entry->IsVersionCached()) {
            co_await bundles->AsyncLoadWebBundle(entry);
            // The load reports no result here, so success is judged by whether the bundle is now
            // present.
            loaded = bundles->ContainsBundle(bundleName);
            if (loaded) engine::Log::info("LoadInitScene In WebCache ");
            // A cached copy that no longer opens must not keep the app from starting.
            else engine::Log::error("LoadInitScene: the cached init-scene bundle did not open; the packaged copy is used");
        }
    } else {
        engine::Log::info("AssetBundleConfig.Instance.mOldWebBundleConfig is NUll ");
    }
    // Reached with `loaded` false in three cases: no usable stored entry, an entry that is not
    // cached, or a cached bundle that did not open.
    if (!loaded) {
        auto builtin = boot.mResourcesAssetBundleHotUpdateConfig
                           ? AssetBundleHotUpdateConfig::GetHotUpdateItem(boot.mResourcesAssetBundleHotUpdateConfig->mInitSceneWebItemDic, bundleName)
                           : nullptr;
        if (!builtin) {
            engine::Log::error("LoadInitScene: the built-in manifest has no \"initscene\" entry; the init script cannot be loaded");
            co_return;
        }
        co_await bundles->AsyncLoadLocalBundle(boot.LocalStreamingAssetsBundlePathRoot, builtin);
        engine::Log::info("LoadInitScene In LocalStreamCache ");
    }

    // Fetched only now, after the awaits: the environment may have been replaced or destroyed
    // while the routine was suspended, and then the current one is used or nothing runs.
    if (auto env = SharedEnv()) env->DoString("require 'Lua/InitScene'", "initscene");
}

void InitSceneLuaEnv::onUpdate() {
    const float now = static_cast<float>(world()->time().time);
    // lastGCTime starts at 0, so the first tick comes once world time passes 60 seconds. The time
    // is stored even without an environment, so one created later may wait up to a full interval.
    if (now - lastGCTime > 60.0f) {
        if (luaEnv) luaEnv->Tick();
        lastGCTime = now;
    }
}

void InitSceneLuaEnv::onDestroyed() {
    SingleTonComponent<InitSceneLuaEnv>::onDestroyed();
    DestroyLuaEnv();
}

void InitSceneLuaEnv::DestroyLuaEnv() {
    if (!luaEnv) return;
    // Closing a Lua state while one of its functions is still on the C stack would pull it from
    // under that call, so this branch only marks it and passes it on.
    if (luaEnv->IsRunning()) {
        engine::Log::error("DestroyLuaEnv: called inside a running call of the environment; it is closed once that call returns");
        luaEnv->CloseWhenIdle();
        // Moving the pointer into the list leaves luaEnv empty, so a second DestroyLuaEnv, such as
        // the one from onDestroyed, returns at the first check.
        if (engine::World* w = engine::World::current(); w && !w->shuttingDown())
            w->ownedSystem<ClosingEnvironments>().envs.push_back(std::move(luaEnv));
        else
            LuaEnvFactory::Retire(std::move(luaEnv));  // no frame will come: kept open to the end
        return;
    }
    if (luaEnv->Dispose()) {
        engine::Log::info("DestroyLuaEnv" + std::string(48, '-'));
    } else {
        // Dispose logged the Lua functions host-side delegates still hold.
        std::string held;
        for (const auto& where : luaEnv->LiveCallbacks()) held += (held.empty() ? "" : ", ") + where;
        engine::Log::error("DestroyLuaEnv: the environment cannot be disposed while host callbacks hold Lua functions | " + held);
    }
    // The component lets go of its reference whether or not the disposal succeeded.
    luaEnv.reset();
}
