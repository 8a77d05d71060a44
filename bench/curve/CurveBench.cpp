// A spinning 5x3 reel drum: 15 curve items moved and rebuilt every frame (strip mesh, block
// values), the frame run and its draw data collected, against the same 15 flat sprites moved
// and collected in the same run. Heap allocations per steady frame counted at operator new.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/DrawSink.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderIncludes.h"
#include "engine/render/SpriteRenderer.h"
#include "host/assets/ShaderAutoFind.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveItem.h"

namespace {

using namespace engine;

std::shared_ptr<Sprite> symbolSprite() {
    static auto tex = std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    static auto s = std::make_shared<Sprite>(tex, Rect{0, 0, 64, 64}, glm::vec2(32, 32), 64.0f);
    return s;
}

struct Reels {
    World world{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    Camera* camera = nullptr;
    std::vector<Transform*> symbols;
    std::vector<CurveItem*> items;
    DrawSink sink;
    float phase = 0;

    explicit Reels(bool curved) {
        world.makeCurrent();
        world.screen() = {800, 600, 160};
        SceneObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->transform()->setPosition({0, 0, -10});
        camera->orthographicSize = 6;
        auto* reg = world.createObject("Shaders")->addComponent<ShaderAutoFind>();
        std::string error;
        auto shader = LoadShaderFiles(std::string(SLOT_CONTENT_DIR) + "/Common/Shaders", "curve-item", &error);
        reg->mShaderList.push_back(shader);
        SceneObject* drum = world.createObject("Drum");
        auto* g = drum->addComponent<CurveGroup>();
        g->m_curveRadius = 1.2f;
        g->m_areaSize = {4.5f, 2.8f};
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 3; ++r) {
                SceneObject* o = world.createObject("Symbol", drum);
                o->transform()->setPosition({0.9f * float(c - 2), 0.9f * float(r - 1), 0});
                if (curved) {
                    o->addComponent<MeshFilter>();
                    o->addComponent<MeshRenderer>();
                    auto* item = o->addComponent<CurveItem>();
                    item->m_mainSprite = symbolSprite();
                    item->m_size = {0.8f, 0.8f};
                    items.push_back(item);
                } else {
                    auto* s = o->addComponent<SpriteRenderer>();
                    s->setSprite(symbolSprite());
                }
                symbols.push_back(o->transform());
            }
        for (int i = 0; i < 5; ++i) step();
    }

    // One spinning frame: every symbol moves down and wraps; curve items rebuild.
    void step() {
        phase += 0.05f;
        for (size_t i = 0; i < symbols.size(); ++i) {
            glm::vec3 p = symbols[i]->position();
            p.y = std::fmod(0.9f * float(i % 3) - phase + 100.0f * 2.7f, 2.7f) - 1.35f;
            symbols[i]->setPosition(p);
        }
        for (CurveItem* item : items) item->UpdateMaskGroupClipRect();
        world.runFrame();
        DrawCollector::collectCamera(world, *camera, sink);
    }
};

void run(benchmark::State& state, bool curved) {
    Reels reels(curved);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        reels.step();
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(reels.sink.indices().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["indices"] = double(reels.sink.indices().size());
    state.counters["drawn"] = double(RenderSystem::of(reels.world).drawList().size());
}

void BM_SpinningDrumOf15CurveItems(benchmark::State& state) { run(state, true); }
void BM_Spinning15FlatSprites(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_SpinningDrumOf15CurveItems);
BENCHMARK(BM_Spinning15FlatSprites);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_SpinningDrumOf15CurveItems", "BM_Spinning15FlatSprites"}}, 1.5);
}
