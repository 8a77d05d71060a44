// Teardown at 1e4, 1e5 and 1e6 objects: destroying root objects in the order they were made,
// moving roots under one parent, and dropping Lua callbacks held by tweens, each against making
// the same number in the same run. Constant time per object keeps each ratio the same at every
// count; a removal that searches its list grows it with the count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "host/base/HostExports.h"
#include "luabind/Luabind.h"

namespace {

std::vector<engine::SceneObject*> makeRoots(engine::World& world, int n) {
    std::vector<engine::SceneObject*> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(world.createObject("o"));
    return out;
}

void BM_CreateRoots(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        world->makeCurrent();
        state.ResumeTiming();
        makeRoots(*world, int(state.range(0)));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DestroyRootsOldestFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        world->makeCurrent();
        const auto roots = makeRoots(*world, int(state.range(0)));
        state.ResumeTiming();
        for (engine::SceneObject* o : roots) engine::Object::destroyImmediate(o);
        benchmark::DoNotOptimize(world->activeScene().rootCount());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReparentRootsUnderOne(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        world->makeCurrent();
        engine::SceneObject* parent = world->createObject("parent");
        const auto roots = makeRoots(*world, int(state.range(0)));
        state.ResumeTiming();
        for (engine::SceneObject* o : roots) o->setParent(parent, false);
        benchmark::DoNotOptimize(parent->children().size());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A world with the script exports and `n` value tweens, each holding a Lua callback.
struct ScriptWorld {
    luabind::LuaEnv env;  // outlives the world, whose tweens hold its callbacks
    engine::World world;
    explicit ScriptWorld() {
        world.makeCurrent();
        auto ex = std::make_shared<luabind::Exporter>();
        luabind::ExportEngineClasses(*ex);
        ExportHostClasses(*ex);
        env.Install(ex);
    }
    void run(const std::string& code) {
        if (auto r = env.DoString(code, "bench"); !r.ok) std::fprintf(stderr, "%s\n", r.error.c_str()), std::abort();
    }
};

std::string makeTweens(int64_t n) {
    return "for i = 1, " + std::to_string(n) + " do Host.Tween.Value(0, 1, 10, function(v) end) end";
}

void BM_CreateCallbacks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<ScriptWorld>();
        state.ResumeTiming();
        s->run(makeTweens(state.range(0)));
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DropCallbacks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<ScriptWorld>();
        s->run(makeTweens(state.range(0)));
        state.ResumeTiming();
        // Killed, then gone with the next step: each tween's callback handle is released.
        s->run("Host.Tween.KillAll()");
        s->world.runFrame();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define COUNTS ->Arg(10000)->Arg(100000)->Arg(1000000)->Repetitions(3)->Iterations(1)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CreateRoots) COUNTS;
BENCHMARK(BM_DestroyRootsOldestFirst) COUNTS;
BENCHMARK(BM_ReparentRootsUnderOne) COUNTS;
BENCHMARK(BM_CreateCallbacks) COUNTS;
BENCHMARK(BM_DropCallbacks) COUNTS;

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::RatioReporter::Pair> pairs;
    for (const char* n : {"10000/", "100000/", "1000000/"}) {
        pairs.push_back({std::string("BM_DestroyRootsOldestFirst/") + n, std::string("BM_CreateRoots/") + n});
        pairs.push_back({std::string("BM_ReparentRootsUnderOne/") + n, std::string("BM_CreateRoots/") + n});
        pairs.push_back({std::string("BM_DropCallbacks/") + n, std::string("BM_CreateCallbacks/") + n});
    }
    return bench::runWithRatios(argc, argv, pairs);
}
