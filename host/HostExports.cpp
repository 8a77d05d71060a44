// Calls every host folder's export function; append a folder's call here.
#include "host/HostExports.h"

#include "host/ads/AdsExports.h"
#include "host/assets/AssetsExports.h"
#include "host/boot/BootExports.h"
#include "host/boot/ManifestExports.h"
#include "host/script/ScriptBoundExports.h"
#include "host/script/ScriptExports.h"
#include "host/util/UtilExports.h"

void ExportHostClasses(luabind::Exporter& ex) {
    ExportScript(ex);
    ExportManifest(ex);
    ExportBoot(ex);
    ExportAssets(ex);
    ExportScriptBound(ex);
    ExportUtil(ex);
    ExportAds(ex);
}
