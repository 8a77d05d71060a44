// Makes script environments with the host's exports installed (built once, shared by every
// environment), and keeps replaced environments open for the rest of the run.
#pragma once
#include <memory>

namespace luabind {
class LuaEnv;
class Exporter;
}  // namespace luabind

class LuaEnvFactory {
public:
    // A new environment with the engine and host classes under `Host`.
    static std::shared_ptr<luabind::LuaEnv> Create();
    static std::shared_ptr<const luabind::Exporter> Exports();
    // An environment replaced by a newer one is not closed (scripts of it may still be
    // running, e.g. the call that replaced it); it stays here until the process ends.
    static void Retire(std::shared_ptr<luabind::LuaEnv> env);
};
