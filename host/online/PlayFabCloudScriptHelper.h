// One call of a named cloud function with a parameter object; the result record goes to the
// scripts unchanged. No watchdog: the transport's own failures end it.
#pragma once
#include <functional>
#include <string>

#include "services/backend/BackendClient.h"

class PlayFabCloudScriptHelper {
public:
    // `paramJson`: the parameter object as JSON ("{}" for none).
    static void ExecuteRevisionsCloudScript(const std::string& FunctionName, const std::string& paramJson,
                                            std::function<void(const backend::ExecuteCloudScriptResult&)> resultFunc,
                                            std::function<void(const backend::BackendError&)> errorFunc);
    static void ExecuteAzureCloudScript() {}
};
