// The slot screen's frame budget, undrawn: a lobby of theme cards kept light by the item window
// while it scrolls, coins in flight and an attracted particle burst, per steady frame (time and
// allocations counted at malloc), beside a plain loop moving the same number of quads; and the
// per-frame walks the loop used to make (the progress counters' search, the copy of a wide
// object's child list on each visit) beside what replaced them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/UpdateCounterSource.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"
#include "host/slot/CoinFly.h"
#include "host/slot/ParticleAttractor.h"
#include "host/slot/ScrollRectActiveHelper.h"

#include "bench/common/MallocCounter.h"

namespace {

// Counts our allocations (not the runtime's own bookkeeping) over each timed iteration.
struct AllocationsPer {
    benchmark::State& state;
    long long total = 0, mark = 0;
    void begin() {
        malloc_counter::tCounting = true;
        mark = malloc_counter::read().ours;
    }
    void end() {
        total += malloc_counter::read().ours - mark;
        malloc_counter::tCounting = false;
    }
    ~AllocationsPer() {
        state.counters["allocs_per_iter"] = double(total) / double(std::max<int64_t>(state.iterations(), 1));
    }
};

// ---- the slot screen ----------------------------------------------------------------------

struct SlotScreen {
    engine::World world{std::make_unique<engine::FixedStepClock>(1.0 / 30.0)};
    engine::RectTransform* content = nullptr;
    CoinFly* coins = nullptr;
    int coinCount = 0;
    float scroll = 0, direction = -1;
    float span = 0;

    SlotScreen(int cards, int coinTotal) : coinCount(coinTotal) {
        world.makeCurrent();
        auto tex = std::make_shared<engine::Texture>(8, 8, std::vector<uint8_t>(256, 255));
        auto sprite = std::make_shared<engine::Sprite>(tex, engine::Rect{0, 0, 8, 8}, glm::vec2(4), 100.0f);

        engine::SceneObject* view = world.createObject("lobby");
        view->addComponent<engine::RectTransform>()->setSize({900, 400});
        auto* scrollRect = view->addComponent<engine::ScrollRect>();
        // As the demo's lobby: the content starts at the view's left edge, the helper knows the
        // item width, so about nShowItemCount cards are active wherever it has scrolled to.
        engine::SceneObject* c = world.createObject("content", view);
        content = c->addComponent<engine::RectTransform>();
        content->setAnchorMin({0, 0.5f});
        content->setAnchorMax({0, 0.5f});
        content->setPivot({0, 0.5f});
        content->setSize({450.0f * float(cards), 400});
        scrollRect->content.reset(content);
        for (int i = 0; i < cards; ++i) {
            engine::SceneObject* card = world.createObject("card", c);
            auto* r = card->addComponent<engine::RectTransform>();
            r->setSize({420, 380});
            r->setAnchoredPosition({450.0f * float(i) - 225.0f * float(cards) + 225.0f, 0});
            card->addComponent<engine::Image>()->sprite = sprite;
        }
        auto* helper = c->addComponent<ScrollRectActiveHelper>();
        helper->bHor = true;
        helper->nShowItemCount = 4;
        helper->ItemWidth = 450;
        span = 450.0f * float(cards - 2);

        engine::SceneObject* pool = world.createObject("coins");
        pool->setActive(false);
        coins = pool->addComponent<CoinFly>();
        coins->m_coinCount = coinTotal;
        coins->m_frameTime = 0.05f;
        for (int i = 0; i < 6; ++i) coins->coinFlipSprites.push_back(sprite);
        pool->setActive(true);

        engine::SceneObject* burst = world.createObject("burst");
        burst->setActive(false);
        auto* ps = burst->addComponent<engine::ParticleSystem>();
        ps->rateOverTime = 60;
        ps->startLifetime = 3;
        ps->startSpeed = 0;
        ps->gravityModifier = 200;  // falls below the capture line within a second
        ps->maxParticles = 200;
        ps->useAutoRandomSeed = false;
        auto* attractor = burst->addComponent<ParticleAttractor>();
        attractor->m_speed = 2000;
        attractor->m_finalSize = 0.2f;
        burst->setActive(true);
        world.runFrames(2);
        attractor->Play({0, 0, 0}, {300, -200, 0});
        fly();
        for (int i = 0; i < 90; ++i) frame();  // past growth of every list
    }
    void fly() {
        coins->Fly({-300, -400, 0}, {300, 500, 0}, coinCount, [this] { fly(); });
    }
    void frame() {
        scroll += direction * 37.0f;
        if (scroll < -span || scroll > 0) direction = -direction;
        content->setAnchoredPosition({scroll, 0});
        world.runFrame();
    }
};

void slotFrame(benchmark::State& state) {
    SlotScreen screen(int(state.range(0)), int(state.range(1)));
    AllocationsPer allocs{state};
    for (auto _ : state) {
        allocs.begin();
        screen.frame();
        allocs.end();
    }
    state.counters["cards"] = double(state.range(0));
    state.counters["coins"] = double(state.range(1));
}
void BM_SlotScreenFrame(benchmark::State& state) { slotFrame(state); }
BENCHMARK(BM_SlotScreenFrame)->Args({20, 14})->Args({200, 14})->Args({2000, 14})->Args({200, 140})->Unit(benchmark::kMicrosecond);

// The same moving quads written by hand: coins along a curve with their scale, the visible
// cards shifted, the particles fallen and pulled: what a frame must at least do.
void BM_PlainQuadLoop(benchmark::State& state) {
    struct Quad {
        glm::vec3 pos{0}, scale{1};
    };
    const int n = int(state.range(1)) + 6 + 200;
    std::vector<Quad> quads(static_cast<size_t>(n));
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 30.0f;
        for (int i = 0; i < n; ++i) {
            const float u = std::fmod(t + float(i) * 0.01f, 1.0f), v = 1 - u;
            const glm::vec3 p = v * v * glm::vec3(-300, -400, 0) + 2 * u * v * glm::vec3(20, 30, 0) + u * u * glm::vec3(300, 500, 0);
            quads[size_t(i)].pos = p;
            quads[size_t(i)].scale = glm::vec3(1.8f * u + 0.5f * v);
        }
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainQuadLoop)->Args({200, 14})->Args({200, 140})->Unit(benchmark::kMicrosecond);

// ---- what the frame loop no longer walks ---------------------------------------------------

struct Lobby {
    engine::World world;
    engine::SceneObject* content = nullptr;
    explicit Lobby(int cards) {
        world.makeCurrent();
        content = world.createObject("content");
        for (int i = 0; i < cards; ++i) {
            engine::SceneObject* card = world.createObject("card", content);
            card->addComponent<engine::RectTransform>();
        }
    }
};

// The former per-frame search for the update manager, present or not: the whole world.
void BM_ProgressCountersWalk(benchmark::State& state) {
    Lobby lobby(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lobby.world.findObjectOfType<InitSceneHotUpdateManager>(true));
}
BENCHMARK(BM_ProgressCountersWalk)->Arg(200)->Arg(2000);

void BM_ProgressCountersCached(benchmark::State& state) {
    Lobby lobby(int(state.range(0)));
    UpdateCounterSource source(lobby.world);
    for (auto _ : state) benchmark::DoNotOptimize(source.read());
    state.counters["searches"] = double(source.searches());
}
BENCHMARK(BM_ProgressCountersCached)->Arg(200)->Arg(2000);

// A visit of a wide object as it was: a fresh copy of the child list for each wide object.
template <class F>
void visitCopying(engine::SceneObject& o, F& f) {
    f(o);
    const auto& kids = o.children();
    if (kids.size() <= 16) {
        for (auto* k : kids) visitCopying(*k, f);
        return;
    }
    auto snapshot = kids;
    for (auto* k : snapshot) visitCopying(*k, f);
}

void BM_VisitWideCopying(benchmark::State& state) {
    Lobby lobby(int(state.range(0)));
    AllocationsPer allocs{state};
    size_t n = 0;
    auto count = [&](engine::SceneObject&) { ++n; };
    for (auto _ : state) {
        allocs.begin();
        visitCopying(*lobby.content, count);
        allocs.end();
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_VisitWideCopying)->Arg(200)->Arg(2000);

void BM_VisitWide(benchmark::State& state) {
    Lobby lobby(int(state.range(0)));
    AllocationsPer allocs{state};
    size_t n = 0;
    for (auto _ : state) {
        allocs.begin();
        lobby.content->visit([&](engine::SceneObject&) { ++n; });
        allocs.end();
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_VisitWide)->Arg(200)->Arg(2000);

}  // namespace

int main(int argc, char** argv) {
    malloc_counter::prime();
    return bench::runWithRatios(argc, argv,
                                {{"BM_SlotScreenFrame/200/14", "BM_PlainQuadLoop/200/14"},
                                 {"BM_SlotScreenFrame/20/14", "BM_SlotScreenFrame/200/14"},
                                 {"BM_SlotScreenFrame/2000/14", "BM_SlotScreenFrame/200/14"},
                                 {"BM_SlotScreenFrame/200/140", "BM_SlotScreenFrame/200/14"},
                                 {"BM_SlotScreenFrame/200/140", "BM_PlainQuadLoop/200/140"},
                                 {"BM_ProgressCountersCached/2000", "BM_ProgressCountersWalk/2000"},
                                 {"BM_VisitWide/2000", "BM_VisitWideCopying/2000"}});
}
