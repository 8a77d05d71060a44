// Render-side benchmarks: a whole frame of 1,000 unchanging sprite renderers against a plain
// loop reading their world bounds; heap allocations per steady frame and per rebuild of 1,000
// sliced sprites (counted by a replacement allocator); 10,000 live particles stepped against
// a plain struct-of-arrays loop doing the same integration; a frame of 100 slice-masked sprites
// and 20 masked labels in a rect mask group, collected for drawing, against the same frame
// unmasked (labels cut by the window's edge, and labels laid out inside it).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderIncludes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "bench/common/AllocationCounter.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/DrawSink.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "host/assets/ShaderAutoFind.h"
#include "host/render/mask/CustomerRectMaskGroup.h"
#include "host/render/mask/CustomerRichTextMasked.h"
#include "host/render/mask/SpriteSoftSliceMasked.h"

#include <filesystem>
#include <fstream>
#include <sstream>


namespace {

using namespace engine;

constexpr int kSprites = 1000;
constexpr int kParticles = 10000;

std::shared_ptr<Sprite> sprite() {
    static auto s = std::make_shared<Sprite>(std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)),
                                             Rect{0, 0, 64, 64}, glm::vec2(32, 32), 100.0f, glm::vec4(16));
    return s;
}

struct SpriteScene {
    World world;
    std::vector<SpriteRenderer*> renderers;
    explicit SpriteScene(SpriteDrawMode mode) {
        world.makeCurrent();
        SceneObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>()->orthographicSize = 20;
        cam->transform()->setPosition({0, 0, -10});
        for (int i = 0; i < kSprites; ++i) {
            SceneObject* o = world.createObject("s");
            auto* r = o->addComponent<SpriteRenderer>();
            r->setSprite(sprite());
            r->setDrawMode(mode);
            r->setSize({1.5f, 0.8f});
            r->sortingOrder = i % 7;
            o->transform()->setPosition({float(i % 40) - 20, float(i / 40) * 0.5f - 12, 0});
            o->transform()->setLocalEulerAngles({0, 0, float(i % 90)});
            renderers.push_back(r);
        }
        world.runFrames(3);
    }
};

// One measured step each, kept out of line so an instruction profiler reports exactly one
// frame or one plain walk per call.
[[gnu::noinline]] void steadyFrame(SpriteScene& scene) { scene.world.runFrame(); }

[[gnu::noinline]] float plainBoundsWalk(const SpriteScene& scene) {
    float sum = 0;
    for (SpriteRenderer* r : scene.renderers) sum += r->bounds().center.x + r->bounds().extents.y;
    return sum;
}

// Whole frames: time, hooks, the draw list of the camera (bounds, culling, ordering).
void BM_FrameOf1000Sprites(benchmark::State& state) {
    SpriteScene scene(SpriteDrawMode::Simple);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        steadyFrame(scene);
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(RenderSystem::of(scene.world).drawList().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["drawn"] = double(RenderSystem::of(scene.world).drawList().size());
}

// The same frame while some of the sprites move (coins in flight over a still screen): the
// draw list's upkeep should grow with the movers, not with every renderer.
void BM_FrameOf1000SpritesSomeMoving(benchmark::State& state) {
    SpriteScene scene(SpriteDrawMode::Simple);
    const int moving = int(state.range(0));
    long long allocs = 0;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 30.0f;
        for (int i = 0; i < moving; ++i) {
            SceneObject* o = scene.renderers[size_t(i * (kSprites / moving))]->sceneObject();
            o->transform()->setPosition({std::cos(t + float(i)) * 15, std::sin(t + float(i)) * 10, 0});
        }
        const long long before = gAllocations.load();
        steadyFrame(scene);
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(RenderSystem::of(scene.world).drawList().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_FrameOf1000SpritesSomeMoving)->Arg(14)->Arg(140);

// The baseline: a plain loop over the same renderers reading their world bounds.
void BM_PlainBoundsLoop1000(benchmark::State& state) {
    SpriteScene scene(SpriteDrawMode::Simple);
    for (auto _ : state) benchmark::DoNotOptimize(plainBoundsWalk(scene));
}

// 1,000 sliced sprites whose size changes every frame: geometry rebuilt each time.
void BM_Rebuild1000SlicedSprites(benchmark::State& state) {
    SpriteScene scene(SpriteDrawMode::Sliced);
    for (SpriteRenderer* r : scene.renderers) r->rebuildGeometry();  // the first build sizes the storage
    long long allocs = 0;
    int frame = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        const float w = (frame++ % 2) ? 1.5f : 1.25f;
        size_t quads = 0;
        for (SpriteRenderer* r : scene.renderers) {
            r->setSize({w, 0.8f});
            quads += r->geometry().quadCount();
        }
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(quads);
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

ParticleSystem* filledSystem(World& world) {
    world.makeCurrent();
    SceneObject* o = world.createObject("ps");
    o->setActive(false);
    auto* ps = o->addComponent<ParticleSystem>();
    ps->useAutoRandomSeed = false;
    ps->maxParticles = kParticles;
    ps->rateOverTime = 0;
    ps->startLifetime = 1e9f;
    ps->gravityModifier = 0.5f;
    ps->velocityOverLifetime = {0.1f, 0, 0};
    ps->playOnCreate = false;
    o->setActive(true);
    ps->Emit(kParticles);
    return ps;
}

void BM_Step10kParticles(benchmark::State& state) {
    World world;
    ParticleSystem* ps = filledSystem(world);
    for (auto _ : state) {
        ps->Simulate(1.0f / 30);
        benchmark::DoNotOptimize(ps->positions().data());
    }
    state.counters["live"] = ps->particleCount();
}

// The baseline: the same integration and death check over plain arrays.
void BM_PlainSoAStep10k(benchmark::State& state) {
    std::vector<glm::vec3> p(kParticles, glm::vec3(0.0f)), v(kParticles, glm::vec3(0, 5, 0));
    std::vector<float> life(kParticles, 1e9f);
    size_t n = kParticles;
    const float dt = 1.0f / 30;
    for (auto _ : state) {
        const glm::vec3 dv(0, -9.81f * 0.5f * dt, 0), extra(0.1f * dt, 0, 0);
        for (size_t i = 0; i < n; ++i) {
            v[i] += dv;
            p[i] += v[i] * dt + extra;
            life[i] -= dt;
        }
        for (size_t i = n; i-- > 0;)
            if (life[i] <= 0) {
                --n;
                p[i] = p[n];
                v[i] = v[n];
                life[i] = life[n];
            }
        benchmark::DoNotOptimize(p.data());
    }
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// 100 sprites and 20 world labels, all under one parent; masked, the parent is a rect mask group,
// each sprite is seen through one sliced mask and each label clips to the group. The labels'
// layout rectangles are the default 20 x 5 units, overlapping and cut by the window's edge, or
// (`inCells`) one 5.6 x 4.6 cell each of a 5 x 4 grid inside the window, as a designed screen
// lays them out: their clips are then all equal.
struct MaskedScene {
    World world;
    Camera* camera = nullptr;
    DrawSink sink;
    MaskedScene(bool masked, bool inCells) {
        world.makeCurrent();
        SceneObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 20;
        cam->transform()->setPosition({0, 0, -10});
        auto* find = world.createObject("Shaders")->addComponent<ShaderAutoFind>();
        for (const auto& e : std::filesystem::directory_iterator(std::string(SLOT_CONTENT_DIR) + "/Common/Shaders")) {
            const std::string f = e.path().string();
            if (!f.ends_with(".shader.json")) continue;
            auto sh = LoadShaderFiles(e.path().parent_path().string(), e.path().filename().string().substr(0, e.path().filename().string().size() - 12), nullptr);
            if (!sh) continue;
            find->mShaderList.push_back(sh);
        }
        SceneObject* root = world.createObject("root");
        auto* window = root->addComponent<SpriteRenderer>();
        window->setSprite(sprite());
        window->setDrawMode(SpriteDrawMode::Sliced);
        window->setSize({30, 20});
        SpriteRenderer* sliceMask = nullptr;
        if (masked) {
            root->addComponent<CustomerRectMaskGroup>();
            SceneObject* m = world.createObject("slice mask");
            sliceMask = m->addComponent<SpriteRenderer>();
            sliceMask->setSprite(sprite());
            sliceMask->setDrawMode(SpriteDrawMode::Sliced);
            sliceMask->setSize({28, 18});
            sliceMask->setEnabled(false);
        } else {
            window->setEnabled(false);
        }
        for (int i = 0; i < 100; ++i) {
            SceneObject* o = world.createObject("s", root);
            auto* r = o->addComponent<SpriteRenderer>();
            r->setSprite(sprite());
            o->transform()->setPosition({float(i % 10) * 2.5f - 12, float(i / 10) * 1.8f - 9, 0});
            if (masked) o->addComponent<SpriteSoftSliceMasked>()->m_mask.reset(sliceMask);
        }
        auto font = Font::Load("DejaVuSans", readFile(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf"), 32);
        for (int i = 0; i < 20; ++i) {
            SceneObject* o = world.createObject("label", root);
            auto* t = o->addComponent<RichText>();
            if (inCells) {
                o->transform()->setPosition({float(i % 5) * 6 - 12, float(i / 5) * 5 - 7.5f, 0});
                t->rectSize = {56, 46};
            } else {
                o->transform()->setPosition({float(i % 5) * 6 - 12, float(i / 5) * 4 - 8, 0});
            }
            t->font = font;
            t->text = "WIN 12,500";
            t->fontSize = 8;
            if (masked) o->addComponent<CustomerRichTextMasked>();
        }
        for (int i = 0; i < 3; ++i) frame();
    }
    void frame() {
        world.runFrame();
        DrawCollector::collectCamera(world, *camera, sink);
    }
};

void maskedFrames(benchmark::State& state, bool masked, bool inCells = false) {
    MaskedScene scene(masked, inCells);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        scene.frame();
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(scene.sink.batches().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["batches"] = double(scene.sink.batches().size());
}
void BM_MaskedFrame100Sprites20Labels(benchmark::State& state) { maskedFrames(state, true); }
void BM_UnmaskedFrame100Sprites20Labels(benchmark::State& state) { maskedFrames(state, false); }
void BM_MaskedFrameLabelsInCells(benchmark::State& state) { maskedFrames(state, true, true); }
void BM_UnmaskedFrameLabelsInCells(benchmark::State& state) { maskedFrames(state, false, true); }

}  // namespace

BENCHMARK(BM_MaskedFrame100Sprites20Labels);
BENCHMARK(BM_UnmaskedFrame100Sprites20Labels);
BENCHMARK(BM_MaskedFrameLabelsInCells);
BENCHMARK(BM_UnmaskedFrameLabelsInCells);
BENCHMARK(BM_FrameOf1000Sprites);
BENCHMARK(BM_PlainBoundsLoop1000);
BENCHMARK(BM_Rebuild1000SlicedSprites);
BENCHMARK(BM_Step10kParticles);
BENCHMARK(BM_PlainSoAStep10k);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_FrameOf1000Sprites", "BM_PlainBoundsLoop1000"},
                                 {"BM_Step10kParticles", "BM_PlainSoAStep10k"},
                                 {"BM_MaskedFrame100Sprites20Labels", "BM_UnmaskedFrame100Sprites20Labels"},
                                 {"BM_MaskedFrameLabelsInCells", "BM_UnmaskedFrameLabelsInCells"}},
                                1.5);
}
