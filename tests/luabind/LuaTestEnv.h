// A small fixture: a world with a fixed-step clock, an environment with the engine and host
// exports, and a log capture.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace luabind_test {

inline std::shared_ptr<const luabind::Exporter> standardExports() {
    static std::shared_ptr<const luabind::Exporter> ex = [] {
        auto e = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*e);
        ExportHostClasses(*e);
        return e;
    }();
    return ex;
}

class LuaTest : public ::testing::Test {
protected:
    LuaTest() {
        world.makeCurrent();
        env = std::make_unique<luabind::LuaEnv>();
        env->Install(standardExports());
    }
    // Runs a chunk that must succeed; returns its first result.
    std::any run(std::string_view code) {
        auto r = env->DoString(code, "test");
        EXPECT_TRUE(r.ok) << r.error;
        return r.values.empty() ? std::any() : r.values.front();
    }
    // Runs a chunk that must fail; returns the error message.
    std::string fail(std::string_view code) {
        auto r = env->DoString(code, "test");
        EXPECT_FALSE(r.ok) << "chunk succeeded: " << code;
        return r.error;
    }
    template <class T>
    T runAs(std::string_view code) {
        std::any v = run(code);
        if (!v.has_value()) {
            ADD_FAILURE() << "no result from " << code;
            return T{};
        }
        return std::any_cast<T>(v);
    }

    engine::LogCapture log;
    engine::World world;
    std::unique_ptr<luabind::LuaEnv> env;
};

}  // namespace luabind_test
