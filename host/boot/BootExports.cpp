// The boot and environment classes as the scripts see them under `Host`.
#include "host/boot/BootExports.h"

#include <optional>

#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/EngineHelper.h"
#include "host/boot/GameBootConfig.h"
#include "host/boot/GameConfig.h"
#include "host/boot/GameEngine.h"
#include "host/boot/InitSceneHotUpdateManager.h"
#include "host/boot/LogShowSecret.h"
#include "host/boot/TestUserHelper.h"
#include "host/boot/WebDownloadSizeHelper.h"
#include "host/boot/WebRequestCertificateHandler.h"
#include "host/script/InitSceneLuaEnv.h"
#include "host/script/LuaMainEnv.h"
#include "luabind/Luabind.h"

namespace {

// A manifest record as the scripts set it: their copy becomes the host's own.
template <class R>
std::shared_ptr<R> copyOf(const R* record) {
    // Null clears the host's field. For a manifest the copy has its own maps, but these hold
    // shared pointers, so the entries themselves are still the same objects as in the script's
    // record.
    return record ? std::make_shared<R>(*record) : nullptr;
}

// Scripts get copies they own: a record replaced later (a new manifest) never leaves a script
// holding freed memory.
template <class R>
std::optional<R> ownedCopy(const std::shared_ptr<R>& record) {
    // The empty optional keeps "no record" apart from a record with default fields. The copy is
    // made at each read, so adding or removing a manifest entry on it does not reach the host
    // until the script assigns the record back.
    if (!record) return std::nullopt;
    return *record;
}

void exportBootConfig(luabind::Exporter& ex) {
    using C = GameBootConfig;
    // The singleton is not copied: Instance hands out its address, so plain fields such as
    // ResUrlRoot are written straight into the host. The three records instead pair ownedCopy for
    // reading with copyOf for writing. To change one, a script reads mCSharpVersionConfig into a
    // local, edits it and assigns it back to the same property.
    ex.cls<C>("GameBootConfig")
        .staticProperty("Instance", [] { return &C::Instance(); })
        .field<&C::LocalStreamingAssetsBundlePathRoot>("LocalStreamingAssetsBundlePathRoot")
        .field<&C::LocalStreamingAssetsBundleWebUrlRoot>("LocalStreamingAssetsBundleWebUrlRoot")
        .property("mOldWebAssetBundleHotUpdateConfig", [](C& c) { return ownedCopy(c.mOldWebAssetBundleHotUpdateConfig); },
                  [](C& c, AssetBundleHotUpdateConfig* v) { c.mOldWebAssetBundleHotUpdateConfig = copyOf(v); })
        .property("mResourcesAssetBundleHotUpdateConfig", [](C& c) { return ownedCopy(c.mResourcesAssetBundleHotUpdateConfig); },
                  [](C& c, AssetBundleHotUpdateConfig* v) { c.mResourcesAssetBundleHotUpdateConfig = copyOf(v); })
        .field<&C::CSharpVersionWebUrl>("CSharpVersionWebUrl")
        .field<&C::WebUrlRoot>("WebUrlRoot")
        .field<&C::ResUrlRoot>("ResUrlRoot")
        .property("mCSharpVersionConfig", [](C& c) { return ownedCopy(c.mCSharpVersionConfig); },
                  [](C& c, CSharpVersionConfig* v) { c.mCSharpVersionConfig = copyOf(v); })
        .field<&C::mTestUserId>("mTestUserId")
        .field<&C::bOpenDebugTest>("bOpenDebugTest")
        .constant("mInitSceneBundleName", std::string(C::mInitSceneBundleName))
        .constant("mCSharpVersionConfigFileName", std::string(C::mCSharpVersionConfigFileName))
        .constant("mHotUpdateConfigDBName", std::string(C::mHotUpdateConfigDBName))
        .constant("mHotUpdateConfigFileName", std::string(C::mHotUpdateConfigFileName))
        .method("Init", [](C& c) { c.Init(); })
        .method<&C::getStreamingAssetsPathUrl>("getStreamingAssetsPathUrl");
}

void exportGameConfig(luabind::Exporter& ex) {
    ex.enumeration<enumReturnRateTYPE>("enumReturnRateTYPE",
                                       {{"enumReturnType_None", enumReturnRateTYPE::enumReturnType_None},
                                        {"enumReturnType_Rate50", enumReturnRateTYPE::enumReturnType_Rate50},
                                        {"enumReturnType_Rate95", enumReturnRateTYPE::enumReturnType_Rate95},
                                        {"enumReturnType_Rate200", enumReturnRateTYPE::enumReturnType_Rate200}});
    // The platform flags are functions on the host but properties here, so scripts read them
    // without calling them. The Instance getters of the component classes return a pointer, unlike
    // those of GameBootConfig and TestUserHelper, which take the address of a reference.
    ex.cls<GameConfig>()
        .base<engine::Component>()
        .staticProperty("Instance", [] { return GameConfig::Instance(); })
        .staticFunction<&GameConfig::Init>("Init")
        .staticFunction<&GameConfig::orTestUser>("orTestUser")
        .staticProperty("PLATFORM_EDITOR", [] { return GameConfig::PLATFORM_EDITOR(); })
        .staticProperty("PLATFORM_ANDROID", [] { return GameConfig::PLATFORM_ANDROID(); })
        .staticProperty("PLATFORM_IOS", [] { return GameConfig::PLATFORM_IOS(); });
    ex.cls<TestUserHelper>("TestUserHelper")
        .staticProperty("Instance", [] { return &TestUserHelper::Instance(); })
        .method("GetTestUserId", [](TestUserHelper& t) { return t.GetTestUserId(); });
    ex.cls<LogShowSecret>()
        .base<engine::Component>()
        .staticProperty("Instance", [] { return LogShowSecret::Instance(); })
        .readonly("mLogObj", [](const LogShowSecret& s) { return s.mLogObj.get(); })
        .staticFunction<&LogShowSecret::LoadLogManager>("LoadLogManager");
    ex.cls<GameEngine>()
        .base<engine::Component>()
        .staticProperty("Instance", [] { return GameEngine::Instance(); })
        .method("StartInitSystem", [](GameEngine& g) { return g.StartInitSystem(); });
}

void exportHotUpdate(luabind::Exporter& ex) {
    ex.cls<InitSceneHotUpdateManager>()
        .base<engine::Component>()
        .method("Init", [](InitSceneHotUpdateManager& m) { m.Init(); })
        .method("CheckUpdate", [](InitSceneHotUpdateManager& m) { return m.CheckUpdate(); });
    ex.cls<WebDownloadSizeHelper>("WebDownloadSizeHelper")
        .staticFunction("GetAllUrlDownloadSize",
                        [](std::vector<std::string> urls, luabind::LuaFunction f) {
                            // The callback holds its own copy of the Lua function, so it does not
                            // depend on this wrapper's arguments, which are gone once the wrapper
                            // returns.
                            WebDownloadSizeHelper::GetAllUrlDownloadSize(std::move(urls), [f](bool e, int64_t n) {
                                // Validity is tested when the answer arrives, not when the request
                                // is made, so a function that is no longer valid by then is
                                // skipped instead of called.
                                if (f.valid()) f.call(e, n);
                            });
                        })
        .staticFunction("GetAllUrlDownloadSizeByIEnumerator",
                        [](std::vector<std::string> urls, luabind::LuaFunction f) {
                            // Differs from the export above in returning the host call's result to
                            // the script; the answer itself still comes through the callback, with
                            // the same test before the call.
                            return WebDownloadSizeHelper::GetAllUrlDownloadSizeByIEnumerator(std::move(urls), [f](bool e, int64_t n) {
                                if (f.valid()) f.call(e, n);
                            });
                        })
        .staticFunction<&WebDownloadSizeHelper::GetDownLoadSizeStr>("GetDownLoadSizeStr");
    ex.cls<EngineHelper>("EngineHelper")
        .staticFunction("orStreamingAssetsBundleExist",
                        [](std::string path, luabind::LuaFunction f) {
                            // Follows the pattern of the download size exports: the function is
                            // captured by value and tested before it is called. Here the answer is
                            // a single flag.
                            EngineHelper::orStreamingAssetsBundleExist(std::move(path), [f](bool ok) {
                                if (f.valid()) f.call(ok);
                            });
                        })
        .staticFunction("orStreamingAssetsBundleExistByIEnumerator", [](std::string path, luabind::LuaFunction f) {
            // The result must be returned, as it is all the script gets to work with besides the
            // callback.
            return EngineHelper::orStreamingAssetsBundleExistByIEnumerator(std::move(path), [f](bool ok) {
                if (f.valid()) f.call(ok);
            });
        });
    ex.cls<WebRequestCertificateHandler>("WebRequestCertificateHandler")
        .staticFunction<&WebRequestCertificateHandler::ValidateCertificate>("ValidateCertificate");
}

void exportEnvironments(luabind::Exporter& ex) {
    // An environment reaches the scripts as a weak handle to run chunks in and clean up: once
    // the environment is disposed every use is a Lua error, never freed memory.
    using luabind::LuaEnvHandle;
    // The type is named LuaEnv for the scripts but wraps only the handle, so they never hold the
    // environment itself. Each method fetches the environment anew through get, passing its own
    // name, and does not keep it between calls. IsDisposed is the exception: it asks the handle
    // directly, so a script can test it first without risking an error.
    ex.cls<LuaEnvHandle>("LuaEnv")
        .method("DoString", [](const LuaEnvHandle& h, const std::string& text, const std::string& chunk) {
            // Only the success flag is passed on; a script does not receive the chunk's results
            // through this call.
            return h.get("DoString")->DoString(text, chunk).ok;
        })
        .method("Tick", [](const LuaEnvHandle& h) { h.get("Tick")->Tick(); })
        .method("FullGc", [](const LuaEnvHandle& h) { h.get("FullGc")->FullGc(); })
        .method("IsDisposed", [](const LuaEnvHandle& h) { return h.IsDisposed(); });
    // Turns an environment that may be null into an optional handle, so a script can tell that
    // there is none. The shared pointer taken as argument is released on return, and the handle
    // does not keep the environment alive. The getters below capture this lambda by value because
    // they are called after this function has returned and its locals are gone.
    auto handleOf = [](std::shared_ptr<luabind::LuaEnv> env) -> std::optional<LuaEnvHandle> {
        if (!env) return std::nullopt;
        return LuaEnvHandle(env);
    };
    // GetEnv and luaEnv give the same answer, one as a function and one as a property. Both ask
    // SharedEnv at each use, so a script that reads again after a change sees the current
    // environment.
    ex.cls<InitSceneLuaEnv>()
        .base<engine::Component>()
        .staticProperty("Instance", [] { return InitSceneLuaEnv::Instance(); })
        .staticFunction<&InitSceneLuaEnv::Init>("Init")
        .staticFunction("GetEnv", [handleOf] { return handleOf(InitSceneLuaEnv::SharedEnv()); })
        .staticProperty("luaEnv", [handleOf] { return handleOf(InitSceneLuaEnv::SharedEnv()); })
        .staticFunction("LoadInitScene", [] { return InitSceneLuaEnv::LoadInitScene(); })
        .method("DestroyLuaEnv", [](InitSceneLuaEnv& e) { e.DestroyLuaEnv(); });
    // The getters read the static mLuaClientEnv when called, not when exported, so it may still be
    // null while the classes are being registered. InitLuaLoader takes a handle from the script
    // and needs a live environment: get raises the Lua error for a disposed one before the
    // reference is formed.
    ex.cls<LuaMainEnv>()
        .base<engine::Component>()
        .staticProperty("Instance", [] { return LuaMainEnv::Instance(); })
        .staticFunction<&LuaMainEnv::Init>("Init")
        .staticFunction("GetLuaClientEnv", [handleOf] { return handleOf(LuaMainEnv::mLuaClientEnv); })
        .staticProperty("mLuaClientEnv", [handleOf] { return handleOf(LuaMainEnv::mLuaClientEnv); })
        .staticFunction("InitLuaLoader", [](const LuaEnvHandle& h) { LuaMainEnv::InitLuaLoader(*h.get("InitLuaLoader")); });
}

}  // namespace

// The one function here that other files can call, since the helpers sit in an unnamed namespace.
// They all add to the exporter passed in, so a new boot class has to be registered in one of them,
// or here, to be visible to scripts.
void ExportBoot(luabind::Exporter& ex) {
    // Routines the host hands to the scripts, not started yet; Component:StartRoutine takes them.
    ex.cls<engine::Routine>("PendingRoutine");
    exportBootConfig(ex);
    exportGameConfig(ex);
    exportHotUpdate(ex);
    exportEnvironments(ex);
}
