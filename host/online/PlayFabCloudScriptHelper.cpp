// Cloud function calls.
#include "host/online/PlayFabCloudScriptHelper.h"

#include "host/online/BackendServices.h"
#include "luabind/Declare.h"
#include "host/online/OnlineLua.h"

// Passes one named cloud function call to the shared back-end client and brings its answer back to
// Lua. The script export reads the arguments off the Lua stack, turns the parameter into JSON and
// wraps the two Lua callbacks in C++ closures. The static method then hands these to the client,
// adding no timer or state of its own.
void PlayFabCloudScriptHelper::ExecuteRevisionsCloudScript(const std::string& FunctionName, const std::string& paramJson,
                                                           std::function<void(const backend::ExecuteCloudScriptResult&)> resultFunc,
                                                           std::function<void(const backend::BackendError&)> errorFunc) {
    BackendServices::Instance().client().ExecuteCloudScript(FunctionName, paramJson, true, std::move(resultFunc), std::move(errorFunc));
}

SLOT_EXPORT(PlayFabCloudScriptHelper, "PlayFabCloudScriptHelper") {
    c.rawStatic("ExecuteRevisionsCloudScript",
                   [](lua_State* L) -> int {
                       const std::string name = luaL_checkstring(L, 1);
                       // Converted before the request is made, so a parameter that does not
                       // convert raises a Lua error here and no call goes out.
                       const std::string params = online_lua::toJson(L, 2);
                       auto result = online_lua::callbackArg(L, 3, false, "PlayFabCloudScriptHelper.ExecuteRevisionsCloudScript");
                       auto error = online_lua::callbackArg(L, 4, false, "PlayFabCloudScriptHelper.ExecuteRevisionsCloudScript");
                       PlayFabCloudScriptHelper::ExecuteRevisionsCloudScript(
                           name, params,
                           [result](const backend::ExecuteCloudScriptResult& r) {
                               // Without a result callback the answer is dropped. The JSON goes by
                               // address because a null pointer would reach the script as nil.
                               if (result.valid()) online_lua::callWithJson(result, &r.json);
                           },
                           [error](const backend::BackendError& e) {
                               if (error.valid()) online_lua::callWithError(error, &e);
                           });
                       return 0;
                   })
        .params({"FunctionName: string", "param: any", "resultFunc: fun(result: table)?", "errorFunc: fun(error: table)?"})
        .staticFunction("ExecuteAzureCloudScript", [] { PlayFabCloudScriptHelper::ExecuteAzureCloudScript(); });
}
