// Lua export of the small utilities; called from ExportHostClasses.
#pragma once

namespace luabind {
class Exporter;
}

void ExportUtil(luabind::Exporter& ex);
