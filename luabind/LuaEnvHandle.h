// What a script holds of an environment: a weak handle that reads as disposed once the
// environment is closed, waiting to close, or freed, instead of pointing at freed memory.
#pragma once
#include <memory>
#include <optional>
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

// The handle a script gets for `env`, none for no environment.
inline std::optional<LuaEnvHandle> handleOf(const std::shared_ptr<LuaEnv>& env) {
    if (!env) return std::nullopt;
    return LuaEnvHandle(env);
}

}  // namespace luabind
