// Drawing benchmarks on the headless GLES context: a frame of 1,000 sprites of one atlas and
// material through the backend against a hand-written loop that uploads the same quads into
// one vertex buffer and draws them in one call; draw calls and heap allocations per steady
// frame (a replacement allocator counts them); 1,000 sprites over 10 materials.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "bench/common/AllocationCounter.h"


namespace {

using namespace engine;

constexpr int kSprites = 1000;
constexpr int kWidth = 540, kHeight = 960;

std::shared_ptr<Sprite> atlasSprite() {
    static auto s = std::make_shared<Sprite>(std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)),
                                             Rect{0, 0, 32, 32}, glm::vec2(16, 16), 100.0f);
    return s;
}

glm::vec3 spritePosition(int k) { return {-2.6f + 0.17f * float(k % 32), -4.6f + 0.29f * float(k / 32), 0}; }

struct Scene {
    World world{std::make_unique<FixedStepClock>(1.0 / 60.0)};
    std::unique_ptr<FrameRenderer> gpu;
    explicit Scene(int materials) {
        world.makeCurrent();
        world.screen() = {kWidth, kHeight, 160};
        std::string why;
        gpu = MakeGlesRenderer(kWidth, kHeight, &why);
        if (!gpu) return;
        gpu->attach(world);
        SceneObject* c = world.createObject("Main Camera");
        auto* cam = c->addComponent<Camera>();
        c->transform()->setPosition({0, 0, -10});
        cam->orthographicSize = 5;
        std::vector<std::shared_ptr<Material>> ms;
        for (int m = 0; m < materials; ++m) ms.push_back(Material::Copy(*Material::defaultSprite()));
        for (int k = 0; k < kSprites; ++k) {
            SceneObject* o = world.createObject("s");
            o->transform()->setPosition(spritePosition(k));
            auto* r = o->addComponent<SpriteRenderer>();
            r->setSprite(atlasSprite());
            r->setSharedMaterial(ms[size_t(k * materials / kSprites)]);
        }
    }
    ~Scene() {
        if (gpu) gpu->detach();
    }
};

void BM_Backend1000Sprites(benchmark::State& state) {
    Scene scene(1);
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    for (int i = 0; i < 10; ++i) scene.world.runFrame();
    glFinish();
    const long long before = gAllocations.load();
    for (auto _ : state) {
        scene.world.runFrame();
        glFinish();
    }
    state.counters["allocs/frame"] = double(gAllocations.load() - before) / double(state.iterations());
    state.counters["drawCalls"] = scene.gpu->stats().drawCalls;
}

// The same 1,000 quads, written into one vertex array, uploaded and drawn in one call.
void BM_HandWrittenLoop1000(benchmark::State& state) {
    Scene scene(1);  // for the context and the same frame size
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    scene.gpu->detach();
    GLuint fbo = 0, colour = 0, vao = 0, vbo = 0, ibo = 0, tex = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    std::vector<uint8_t> white(64 * 64 * 4, 255);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    struct V {
        float x, y, z, u, v, r, g, b, a;
    };
    std::vector<V> vs;
    std::vector<uint32_t> is;
    vs.reserve(kSprites * 4);
    is.reserve(kSprites * 6);
    const std::string vsrc = gles3::StageSource(gles3::DefaultSpriteSource(), true, {});
    const std::string fsrc = gles3::StageSource(gles3::DefaultSpriteSource(), false, {});
    auto compile = [](GLenum type, const std::string& s) {
        GLuint id = glCreateShader(type);
        const char* p = s.c_str();
        glShaderSource(id, 1, &p, nullptr);
        glCompileShader(id);
        return id;
    };
    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, vsrc));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fsrc));
    glBindAttribLocation(prog, 0, "aPosition");
    glBindAttribLocation(prog, 1, "aUV");
    glBindAttribLocation(prog, 2, "aColor");
    glLinkProgram(prog);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kSprites * 4 * sizeof(V)), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kSprites * 6 * sizeof(uint32_t)), nullptr, GL_DYNAMIC_DRAW);
    for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(GLuint(a));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(5 * sizeof(float)));
    glUseProgram(prog);
    const float halfH = 5, halfW = halfH * float(kWidth) / float(kHeight);
    const float m[16] = {1 / halfW, 0, 0, 0, 0, 1 / halfH, 0, 0, 0, 0, 0.002f, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(prog, "uMatrix"), 1, GL_FALSE, m);
    glUniform4f(glGetUniformLocation(prog, "_MainTex_ST"), 1, 1, 0, 0);
    glUniform4f(glGetUniformLocation(prog, "_Color"), 1, 1, 1, 1);
    glUniform1i(glGetUniformLocation(prog, "_MainTex"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        vs.clear();
        is.clear();
        for (int k = 0; k < kSprites; ++k) {
            const glm::vec3 p = spritePosition(k);
            const uint32_t base = uint32_t(vs.size());
            vs.push_back({p.x - 0.16f, p.y - 0.16f, 0, 0, 0, 1, 1, 1, 1});
            vs.push_back({p.x - 0.16f, p.y + 0.16f, 0, 0, 0.5f, 1, 1, 1, 1});
            vs.push_back({p.x + 0.16f, p.y + 0.16f, 0, 0.5f, 0.5f, 1, 1, 1, 1});
            vs.push_back({p.x + 0.16f, p.y - 0.16f, 0, 0.5f, 0, 1, 1, 1, 1});
            for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) is.push_back(base + i);
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vs.size() * sizeof(V)), vs.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(is.size() * sizeof(uint32_t)), is.data());
        glDrawElements(GL_TRIANGLES, GLsizei(is.size()), GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    glDeleteProgram(prog);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &tex);
    glDeleteTextures(1, &colour);
    glDeleteFramebuffers(1, &fbo);
}

void BM_Backend1000SpritesTenMaterials(benchmark::State& state) {
    Scene scene(10);
    if (!scene.gpu) return state.SkipWithError("no GPU context");
    for (int i = 0; i < 10; ++i) scene.world.runFrame();
    for (auto _ : state) {
        scene.world.runFrame();
        glFinish();
    }
    state.counters["drawCalls"] = scene.gpu->stats().drawCalls;
}

}  // namespace

BENCHMARK(BM_Backend1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenLoop1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Backend1000SpritesTenMaterials)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_Backend1000Sprites", "BM_HandWrittenLoop1000"}}, 1.3);
}
