// The host's classes for the script export: each class declares itself beside its code.
#include "host/base/HostExports.h"

#include "luabind/Declare.h"

void ExportHostClasses(luabind::Exporter& ex) { luabind::exportDeclared(ex); }
