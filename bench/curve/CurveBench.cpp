// A spinning 5x3 reel drum: 15 curve items moved and rebuilt every frame (strip mesh, block
// values), the frame run and its draw data collected, against the same 15 flat sprites moved
// and collected in the same run; and the 3D theme's drum, 25 cells moved flat, bent by the
// layout and shadowed every frame, against 25 flat sprites. Heap allocations per steady frame
// counted at operator new.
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
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TemplateLoader.h"
#include "host/assets/ShaderAutoFind.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveItem.h"
#include "host/slot/ThemeReal3D.h"
#include "host/slot/ThemeReal3DCustomerShadow.h"

namespace {

using namespace engine;

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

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
        const std::string base = std::string(SLOT_CONTENT_DIR) + "/Common/Shaders/curve-item";
        auto shader = Shader::Parse(readFile(base + ".shader.json"), "curve-item.shader.json", &error);
        shader->source = readFile(base + ".glsl");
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
            const std::string base = std::string(SLOT_CONTENT_DIR) + "/Common/Shaders/" + name;
            auto shader = Shader::Parse(readFile(base + ".shader.json"), std::string(name) + ".shader.json", &error);
            shader->source = readFile(base + ".glsl");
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
        material->setTexture("_MainTex", symbolSprite()->texture());
        for (SceneObject* reel : layout->sceneObject()->children())
            for (SceneObject* cell : reel->children()) {
                SceneObject* part = cell->find("CurvePos");
                if (!part) continue;
                if (drum) {
                    part->addComponent<MeshFilter>()->sharedMesh = mesh;
                    part->addComponent<MeshRenderer>()->setSharedMaterial(material);
                    cell->addComponent<ThemeReal3DCustomerShadow>();
                } else {
                    part->addComponent<SpriteRenderer>()->setSprite(symbolSprite());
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
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        d.step();
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(d.sink.indices().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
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
