// Lua exports of the assets folder: the bundle manager and the head icon cache.
#pragma once

namespace luabind {
class Exporter;
}

void ExportAssets(luabind::Exporter& ex);
