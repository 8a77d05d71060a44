// The shared export table and the environments kept after replacement.
#include "host/script/LuaEnvFactory.h"

#include <vector>

#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

// Builds the class exports on the first call and hands the same constant set to each environment
// made afterwards, so later environments skip that work. Create returns a fresh environment with
// the exports already installed, while Retire holds replaced ones in a list that only grows, and
// ignores null.
std::shared_ptr<const luabind::Exporter> LuaEnvFactory::Exports() {
    static const std::shared_ptr<const luabind::Exporter> exports = [] {
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        return std::shared_ptr<const luabind::Exporter>(std::move(ex));
    }();
    return exports;
}

std::shared_ptr<luabind::LuaEnv> LuaEnvFactory::Create() {
    auto env = std::make_shared<luabind::LuaEnv>();
    env->Install(Exports());
    return env;
}

void LuaEnvFactory::Retire(std::shared_ptr<luabind::LuaEnv> env) {
    static std::vector<std::shared_ptr<luabind::LuaEnv>> retired;
    if (env) retired.push_back(std::move(env));
}
