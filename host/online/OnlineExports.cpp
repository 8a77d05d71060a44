// Calls the export function of every online class.
#include "host/online/OnlineExports.h"

// Runs the export function of each online class on one exporter; a new class needs its call added
// here to be registered along with them.
void ExportOnline(luabind::Exporter& ex) {
    ExportTimeUtility(ex);
    ExportPlayFabHelper(ex);
    ExportPlayFabCloudScriptHelper(ex);
    ExportServerTimeHelper(ex);
    ExportIPAddressHelper(ex);
    ExportRandomUtility(ex);
    ExportEnglishNameGenerator(ex);
    ExportPlayFabRobotGen(ex);
    ExportFaceBookSDKInit(ex);
    ExportFaceBookCommonLogin(ex);
    ExportGoogleLogin(ex);
    ExportBackendClient(ex);
}
