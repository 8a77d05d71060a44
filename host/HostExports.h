// The central list of host exports: each host folder's ExportScript-style function.
#pragma once

namespace luabind {
class Exporter;
}

void ExportHostClasses(luabind::Exporter& ex);
