// Lua exports of the Part of the boot folder that describes content: version file, manifest,
// entries, the packaged list and AssetBundleConfig.
#pragma once

namespace luabind {
class Exporter;
}

void ExportManifest(luabind::Exporter& ex);
