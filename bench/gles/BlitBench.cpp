// The camera image chain on the headless GLES context: a steady 540 x 960 frame of 200 sprites
// with a quarter-size blur in the camera's image hook (down-sample, horizontal and vertical
// passes, a bilinear copy back up), against the same frame without the hook; heap allocations
// per steady frame (operator new, our side) and the temporaries the pool holds.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/common/AllocationCounter.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace {

using namespace engine;

// Times one scene twice, with and without a component on the camera that takes the rendered image
// through a chain of blits. The scene's constructor reports failure by leaving its renderer null,
// which the shared run function turns into a skipped benchmark. Otherwise run warms the scene,
// times frames up to glFinish and reads the counters only after the timing loop. The main function
// pairs the two benchmark names for the ratio report.
constexpr int kWidth = 540, kHeight = 960;

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct QuarterBlur : Component {
    SLOT_CLASS(QuarterBlur)
public:
    std::shared_ptr<Material> material;
    // Each pass needs its input and its output at once, so at most two temporaries are held here:
    // the input goes back to the pool as soon as its pass is issued. All three are released before
    // the method returns.
    void onCameraImage(RenderTexture& source, RenderTexture& destination) override {
        RenderSystem& rs = RenderSystem::of(*world());
        // The shift divides by four and rounds down: 540 x 960 becomes 135 x 240. A source side
        // below 4 would come out as 0.
        const int w = source.width() >> 2, h = source.height() >> 2;
        RenderTexture* a = rs.getTemporary(w, h);
        rs.blit(source, *a, material.get(), 0);
        RenderTexture* b = rs.getTemporary(w, h);
        rs.blit(*a, *b, material.get(), 2);
        rs.releaseTemporary(a);
        RenderTexture* c = rs.getTemporary(w, h);
        rs.blit(*b, *c, material.get(), 3);
        rs.releaseTemporary(b);
        rs.blit(*c, destination);
        rs.releaseTemporary(c);
    }
};

const ClassInfo& QuarterBlur::staticClass() {
    static const ClassInfo& c = ClassBuilder<QuarterBlur>("BenchQuarterBlur").base<Component>().done();
    return c;
}

struct Scene {
    World world{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    // Declared after the world, so it is destroyed first; the destructor detaches it while both
    // still exist.
    std::unique_ptr<FrameRenderer> gpu;
    explicit Scene(bool blur) {
        world.makeCurrent();
        world.screen() = {kWidth, kHeight, 160};
        std::string why;
        gpu = MakeGlesRenderer(kWidth, kHeight, &why);
        if (!gpu) return;
        gpu->attach(world);
        SceneObject* c = world.createObject("Main Camera");
        c->addComponent<Camera>()->orthographicSize = 5;
        c->transform()->setPosition({0, 0, -10});
        // One sprite and one texture serve all 200 renderers.
        auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)),
                                               Rect{0, 0, 16, 16}, glm::vec2(8, 8), 40.0f);
        // Twenty columns by ten rows, with k / 20 as an integer row: k = 0 lands at (-2.5, -4.5),
        // k = 199 at column 19, row 9, which is (2.25, 3.6).
        for (int k = 0; k < 200; ++k) {
            SceneObject* o = world.createObject("s");
            o->transform()->setPosition({-2.5f + 0.25f * float(k % 20), -4.5f + 0.9f * float(k / 20), 0});
            o->addComponent<SpriteRenderer>()->setSprite(sprite);
        }
        if (!blur) return;
        const std::string base = std::string(SLOT_CONTENT_DIR) + "/Common/Shaders/blur";
        std::string error;
        auto shader = Shader::Parse(readFile(base + ".shader.json"), "blur.shader.json", &error);
        if (!shader) return;
        shader->source = readFile(base + ".glsl");
        c->addComponent<QuarterBlur>()->material = std::make_shared<Material>(shader);
    }
    ~Scene() {
        if (gpu) gpu->detach();
    }
};

void run(benchmark::State& state, bool blur) {
    Scene scene(blur);
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    for (int i = 0; i < 10; ++i) scene.world.runFrame();
    // Drains the warm-up's GL work, so that the first timed frame does not pay for it.
    glFinish();
    const long long before = gAllocations.load();
    for (auto _ : state) {
        scene.world.runFrame();
        glFinish();
    }
    // The counter is a running total, so the value from before the loop is subtracted: 600 new
    // allocations over 200 iterations give 3 per frame.
    state.counters["allocs/frame"] = double(gAllocations.load() - before) / double(state.iterations());
    state.counters["temporaries"] = double(RenderSystem::of(scene.world).temporaryCount());
    state.counters["drawCalls"] = scene.gpu->stats().drawCalls;
}

void BM_FrameWithoutImageHook(benchmark::State& state) { run(state, false); }
void BM_FrameWithQuarterSizeBlur(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_FrameWithoutImageHook)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithQuarterSizeBlur)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_FrameWithQuarterSizeBlur", "BM_FrameWithoutImageHook"}});
}
