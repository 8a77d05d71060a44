// What a script holds of an environment: a weak handle that reads as disposed once the
// environment is closed, waiting to close, or freed, instead of pointing at freed memory.
#pragma once
#include <memory>
#include <string>

namespace luabind {

class LuaEnv;

class LuaEnvHandle {
public:
    LuaEnvHandle() = default;
    explicit LuaEnvHandle(const std::shared_ptr<LuaEnv>& env) : env_(env) {}

    bool IsDisposed() const;
    // The live environment; throws std::runtime_error naming `operation` when disposed.
    std::shared_ptr<LuaEnv> get(const char* operation) const;

private:
    std::weak_ptr<LuaEnv> env_;
};

}  // namespace luabind
