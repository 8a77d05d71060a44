// The host's part of the script export: every class declaration linked into the program.
#pragma once

namespace luabind {
class Exporter;
}

void ExportHostClasses(luabind::Exporter& ex);
