// The bundle-exists check.
#include "host/boot/EngineHelper.h"

#include "engine/io/AssetBundle.h"
#include "host/base/GlobalComponent.h"
#include "luabind/Declare.h"

namespace {
// Bundles opened by the check stay open for the rest of the run, as the scripts expect.
std::vector<std::shared_ptr<engine::AssetBundle>>& keptOpen() {
    // Created on the first call and shared by all checks. Entries are only appended, so checking
    // one path twice can add two.
    static std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
    return bundles;
}
}  // namespace

// Without a GlobalComponent no routine starts, and the callback is then not called at all.
void EngineHelper::orStreamingAssetsBundleExist(std::string bundlePath, FinishEvent mFinishEvent) {
    if (GlobalComponent* holder = GlobalComponent::Instance())
        holder->startRoutine(orStreamingAssetsBundleExistByIEnumerator(std::move(bundlePath), std::move(mFinishEvent)));
}

// Both parameters are taken by value because the coroutine frame must own them across the wait;
// references could dangle by then.
engine::Routine EngineHelper::orStreamingAssetsBundleExistByIEnumerator(std::string bundlePath, FinishEvent mFinishEvent) {
    auto open = engine::AssetBundle::loadFromFileAsync(bundlePath);
    co_await open;
    auto bundle = open->bundle();
    if (bundle) keptOpen().push_back(bundle);
    // Reports failure as well as success. The test is needed because calling an empty
    // std::function throws.
    if (mFinishEvent) mFinishEvent(bundle != nullptr);
}

SLOT_EXPORT(EngineHelper, "EngineHelper") {
    c.staticFunction<&EngineHelper::orStreamingAssetsBundleExist>("orStreamingAssetsBundleExist")
        .params({"bundlePath", "mFinishEvent: fun(exists: boolean)"})
        .staticFunction<&EngineHelper::orStreamingAssetsBundleExistByIEnumerator>("orStreamingAssetsBundleExistByIEnumerator")
        .params({"bundlePath", "mFinishEvent: fun(exists: boolean)"});
}
