// A spinning 5x3 reel drum as the slot screen spins it: every frame each of 15 curve items
// moves down, takes its fade alpha, takes the next symbol when it wraps, and is rebuilt
// (UpdateMaskGroupClipRect); the frame is run and its draw data collected. Against the same 15
// flat sprites moved, faded and swapped the same way in the same run. And the 3D theme's drum,
// 25 cells moved flat, bent by the layout and shadowed every frame, against 25 flat sprites.
// Heap allocations per steady frame counted at malloc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/common/MallocCounter.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/DrawSink.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderIncludes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TemplateLoader.h"
#include "host/assets/ShaderAutoFind.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveItem.h"
#include "host/slot/ThemeReal3D.h"
#include "host/slot/ThemeReal3DCustomerShadow.h"

namespace {

using namespace engine;

// Two symbols side by side in one atlas, as a theme's symbols are: a swap changes the strip's
// texture coordinates, so a curve item rebuilds its strip on that frame.
std::shared_ptr<Sprite> symbolSprite(int which) {
    static auto tex = std::make_shared<Texture>(128, 64, std::vector<uint8_t>(128 * 64 * 4, 255));
    static auto a = std::make_shared<Sprite>(tex, Rect{0, 0, 64, 64}, glm::vec2(32, 32), 64.0f);
    static auto b = std::make_shared<Sprite>(tex, Rect{64, 0, 64, 64}, glm::vec2(32, 32), 64.0f);
    return which ? b : a;
}

struct Reels {
    World world{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    Camera* camera = nullptr;
    std::vector<Transform*> symbols;
    std::vector<CurveItem*> items;
    std::vector<SpriteRenderer*> sprites;
    std::vector<int> shown;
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
                o->transform()->setLocalPosition({0.9f * float(c - 2), 0.9f * float(r - 1), 0});
                if (curved) {
                    o->addComponent<MeshFilter>();
                    o->addComponent<MeshRenderer>();
                    auto* item = o->addComponent<CurveItem>();
                    item->m_mainSprite = symbolSprite(0);
                    item->m_size = {0.8f, 0.8f};
                    items.push_back(item);
                } else {
                    auto* s = o->addComponent<SpriteRenderer>();
                    s->setSprite(symbolSprite(0));
                    sprites.push_back(s);
                }
                symbols.push_back(o->transform());
                shown.push_back(0);
            }
        // Three turns first (54 frames each): the streams and the batch list (one batch per
        // run of equal fades) have grown to what any frame of the spin needs.
        for (int i = 0; i < 3 * 54; ++i) step();
    }

    // One spinning frame, what the slot screen does for each cell: the local position, the
    // fade towards the window's ends, the next symbol once the cell wrapped to the top.
    void step() {
        phase += 0.05f;
        for (size_t i = 0; i < symbols.size(); ++i) {
            glm::vec3 p = symbols[i]->localPosition();
            const float y = std::fmod(0.9f * float(i % 3) - phase + 100.0f * 2.7f, 2.7f) - 1.35f;
            const bool wrapped = y > p.y;
            p.y = y;
            symbols[i]->setLocalPosition(p);
            const float alpha = std::clamp((1.35f - std::abs(y)) / 0.45f, 0.0f, 1.0f);
            if (wrapped) shown[i] ^= 1;
            if (!items.empty()) {
                CurveItem* item = items[i];
                if (wrapped) item->m_mainSprite = symbolSprite(shown[i]);
                item->setAlpha(alpha);
                item->UpdateMaskGroupClipRect();
            } else {
                SpriteRenderer* s = sprites[i];
                if (wrapped) s->setSprite(symbolSprite(shown[i]));
                s->setColor({1, 1, 1, alpha});
            }
        }
        world.runFrame();
        DrawCollector::collectCamera(world, *camera, sink);
    }
};

// Steps `scene` once per iteration and counts heap allocations at malloc over the steps.
template <class Scene>
void measureSteps(benchmark::State& state, Scene& scene) {
    malloc_counter::prime();
    const malloc_counter::Counts before = malloc_counter::read();
    for (auto _ : state) {
        malloc_counter::tCounting = true;
        scene.step();
        malloc_counter::tCounting = false;
        benchmark::DoNotOptimize(scene.sink.indices().data());
    }
    const malloc_counter::Counts after = malloc_counter::read();
    state.counters["allocs_per_frame"] =
        double((after.ours - before.ours) + (after.driver - before.driver)) / double(state.iterations());
}

void run(benchmark::State& state, bool curved) {
    Reels reels(curved);
    measureSteps(state, reels);
    state.counters["batches"] = double(reels.sink.batches().size());
    state.counters["indices"] = double(reels.sink.indices().size());
    state.counters["drawn"] = double(RenderSystem::of(reels.world).drawList().size());
}

// The 3D theme's drum: a ruler, ThemeReal3D's 5 x 5 grid (cells wrapping at the drum's top and
// bottom), each cell's face a quad on the theme shader with its shadow; or the same 25 cells as
// flat sprites moved the same way.
struct ThemeDrum {
    World world{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    Camera* camera = nullptr;
    std::vector<Transform*> cells;
    DrawSink sink;
    float phase = 0;

    explicit ThemeDrum(bool drum) {
        world.makeCurrent();
        world.screen() = {800, 600, 160};
        SceneObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->transform()->setPosition({0, 0, -10});
        camera->orthographicSize = 6;
        auto* reg = world.createObject("Shaders")->addComponent<ShaderAutoFind>();
        std::string error;
        std::shared_ptr<Shader> face;
        for (const char* name : {"lumora-unlit-texture", "lumora-unlit-texture-shadow"}) {
            auto shader = LoadShaderFiles(std::string(SLOT_CONTENT_DIR) + "/Common/Shaders", name, &error);
            reg->mShaderList.push_back(shader);
            if (!face) face = shader;
        }
        SceneObject* ruler = world.createObject("Ruler");
        const std::pair<const char*, glm::vec3> markers[] = {
            {"RIGHT", {2.25f, 0, 0}}, {"LEFT", {-2.25f, 0, 0}}, {"TOP", {0, 2.25f, 0}}, {"BOTTOM", {0, -2.25f, 0}}};
        for (const auto& [name, at] : markers) world.createObject(name, ruler)->transform()->setPosition(at);
        auto* layout = world.createObject("Board")->addComponent<Spinfair::ThemeReal3D>();
        layout->goRuler.reset(ruler);
        layout->nReelCount = layout->nRowCount = 5;
        layout->fRadius = 4.5f / 3.14159265f;
        layout->bRealTimeCurve = drum;
        layout->mSymbolTemplate = TemplateLoader::Parse(R"({"name": "Cell", "children": [{"name": "CurvePos"}]})", "Cell.template.json");
        layout->SetPosition();
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}, {-0.4f, 0.4f, 0}, {0.4f, 0.4f, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        mesh->triangles = {0, 2, 1, 1, 2, 3};
        mesh->apply();
        auto material = std::make_shared<Material>(face);
        material->setTexture("_MainTex", symbolSprite(0)->texture());
        for (SceneObject* reel : layout->sceneObject()->children())
            for (SceneObject* cell : reel->children()) {
                SceneObject* part = cell->find("CurvePos");
                if (!part) continue;
                if (drum) {
                    part->addComponent<MeshFilter>()->sharedMesh = mesh;
                    part->addComponent<MeshRenderer>()->setSharedMaterial(material);
                    cell->addComponent<ThemeReal3DCustomerShadow>();
                } else {
                    part->addComponent<SpriteRenderer>()->setSprite(symbolSprite(0));
                }
                cells.push_back(cell->transform());
            }
        for (int i = 0; i < 5; ++i) step();
    }

    // One spinning frame: every cell moves down its reel and wraps at the drum's far side.
    void step() {
        phase += 0.05f;
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i]->setLocalPosition({0, std::fmod(0.9f * float(i % 5) - phase + 100.0f * 4.5f, 4.5f) - 2.25f, 0});
        world.runFrame();
        DrawCollector::collectCamera(world, *camera, sink);
    }
};

void runTheme(benchmark::State& state, bool drum) {
    ThemeDrum d(drum);
    measureSteps(state, d);
    state.counters["cells"] = double(d.cells.size());
}

void BM_SpinningThemeDrumOf25ShadowedCells(benchmark::State& state) { runTheme(state, true); }
void BM_Spinning25FlatCells(benchmark::State& state) { runTheme(state, false); }

void BM_SpinningDrumOf15CurveItems(benchmark::State& state) { run(state, true); }
void BM_Spinning15FlatSprites(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_SpinningDrumOf15CurveItems);
BENCHMARK(BM_Spinning15FlatSprites);
BENCHMARK(BM_SpinningThemeDrumOf25ShadowedCells);
BENCHMARK(BM_Spinning25FlatCells);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_SpinningDrumOf15CurveItems", "BM_Spinning15FlatSprites"},
                                 {"BM_SpinningThemeDrumOf25ShadowedCells", "BM_Spinning25FlatCells"}},
                                1.5);
}

