// Shared fixture of the engine I/O tests: a current world on the fixed-step clock with a web
// request system, and bounded frame loops that wait on network activity instead of sleeping.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebRequestSystem.h"
#include "engine/core/World.h"

namespace engineio_test {

class IoTest : public ::testing::Test {
protected:
    IoTest() : web(&world) { world.makeCurrent(); }

    // Servers of the derived fixtures stop before `web` goes; closing its kept-alive
    // connections first lets them stop at once.
    void TearDown() override { web.closeIdleConnections(); }

    // Runs frames until `done` holds; false when `maxFrames` passed first.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.runFrame();
            world.waitForOperationWorkers(10);
            web.waitForActivity(20);
        }
        return done();
    }
    bool finish(const std::shared_ptr<engine::WebRequest>& r) {
        return runUntil([&] { return r->isDone(); });
    }

    engine::World world;
    engine::WebRequestSystem web;
};

}  // namespace engineio_test
