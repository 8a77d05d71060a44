// Script export of the host/script event managers, singletons and shared values.
#pragma once

namespace luabind {
class Exporter;
}

void ExportScript(luabind::Exporter& ex);
