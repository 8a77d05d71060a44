// Small network helper for the scripts: whether a bundle file opens.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {
class AssetBundle;
}

class EngineHelper {
public:
    using FinishEvent = std::function<void(bool)>;
    // Starts the check on GlobalComponent.
    static void orStreamingAssetsBundleExist(std::string bundlePath, FinishEvent mFinishEvent);
    // Opens the file asynchronously; true when it opened as a bundle. The bundle stays open.
    static engine::Routine orStreamingAssetsBundleExistByIEnumerator(std::string bundlePath, FinishEvent mFinishEvent);
};
