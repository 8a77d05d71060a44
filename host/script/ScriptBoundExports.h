// Script export of the script-bound components, script waits and the engine interaction
// types they hand to scripts (colliders, contacts, camera images, event data).
#pragma once

namespace luabind {
class Exporter;
}

void ExportScriptBound(luabind::Exporter& ex);
