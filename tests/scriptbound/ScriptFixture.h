// A world with a fixed 0.02 s step (one physics step per frame), a Lua environment with the
// engine and script-bound exports, a log capture and `rec(s)` in Lua to note calls.
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

struct ScriptFixture : ::testing::Test {
    // Declared in this order so the world (and the handles its components hold) goes first.
    engine::LogCapture logs;
    std::shared_ptr<luabind::LuaEnv> env;
    engine::World world{std::make_unique<engine::FixedStepClock>(0.02)};
    engine::SceneObject* obj = nullptr;

    void SetUp() override {
        world.makeCurrent();
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env = std::make_shared<luabind::LuaEnv>();
        env->Install(ex);
        obj = world.createObject("obj");
        env->SetGlobal("obj", obj);
        run("calls = {} function rec(s) calls[#calls + 1] = tostring(s) end");
    }
    void run(const std::string& code) {
        luabind::LuaResult r = env->DoString(code, "test");
        ASSERT_TRUE(r.ok) << r.error;
    }
    // The calls noted since the last look, space separated.
    std::string calls() {
        luabind::LuaResult r = env->DoString("local s = table.concat(calls, ' ') calls = {} return s", "calls");
        if (!r.ok || r.values.empty()) return "<" + r.error + ">";
        return std::any_cast<std::string>(r.values[0]);
    }
    std::string frames(int n) {
        world.runFrames(n);
        return calls();
    }
    size_t errorLines() const {
        size_t n = 0;
        for (auto& l : logs.lines()) n += l.level == engine::LogLevel::Error;
        return n;
    }
};
