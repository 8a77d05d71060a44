// Lua export of the boot classes (GameEngine, GameBootConfig, GameConfig, TestUserHelper,
// LogShowSecret, the hot-update classes) and the two script environments.
#pragma once

namespace luabind {
class Exporter;
}

void ExportBoot(luabind::Exporter& ex);
