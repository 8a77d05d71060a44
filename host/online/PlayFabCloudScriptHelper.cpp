// Cloud function calls.
#include "host/online/PlayFabCloudScriptHelper.h"

#include "host/online/BackendServices.h"

void PlayFabCloudScriptHelper::ExecuteRevisionsCloudScript(const std::string& FunctionName, const std::string& paramJson,
                                                           std::function<void(const backend::ExecuteCloudScriptResult&)> resultFunc,
                                                           std::function<void(const backend::BackendError&)> errorFunc) {
    BackendServices::Instance().client().ExecuteCloudScript(FunctionName, paramJson, true, std::move(resultFunc), std::move(errorFunc));
}
