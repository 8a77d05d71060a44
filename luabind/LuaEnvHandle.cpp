// Script-held environment handles.
#include "luabind/LuaEnvHandle.h"

#include <stdexcept>

#include "luabind/LuaEnv.h"

namespace luabind {

// A closing environment reads as disposed although its state is still open.
bool LuaEnvHandle::IsDisposed() const {
    auto env = env_.lock();
    return !env || env->IsDisposed() || env->IsClosing();
}

// The returned shared_ptr keeps the environment object alive for as long as the caller holds it.
std::shared_ptr<LuaEnv> LuaEnvHandle::get(const char* operation) const {
    auto env = env_.lock();
    if (!env || env->IsDisposed() || env->IsClosing())
        throw std::runtime_error(std::string("LuaEnv:") + operation + ": the environment is disposed");
    return env;
}

}  // namespace luabind
