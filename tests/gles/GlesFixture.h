// A world drawn by the GLES backend into a small frame, with a camera looking along +z at the
// origin; skipped (not failed) where no GPU context can be made.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GoldenImage.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderIncludes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

// Compares a frame against its reference image (see GoldenImage.h).
#define EXPECT_GOLDEN(name, image)                            \
    do {                                                      \
        const std::string why = golden::Check(name, image);  \
        EXPECT_TRUE(why.empty()) << why;                      \
    } while (0)

namespace glestest {

using namespace engine;

// 32x32: an orange 8-pixel frame, a teal middle with a dark cross, a white mark at the top left.
inline std::shared_ptr<Texture> FramedTexture() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[size_t(y * 32 + x) * 4];
            // The border is 8 pixels on each side, the same as the sprite border set in GlesScene.
            // It takes precedence over the cross, whose arms therefore end at the teal middle.
            const bool frame = x < 8 || y < 8 || x >= 24 || y >= 24;
            const bool cross = x == 15 || x == 16 || y == 15 || y == 16;
            glm::u8vec4 c = frame ? glm::u8vec4(240, 140, 20, 255) : cross ? glm::u8vec4(20, 40, 60, 255) : glm::u8vec4(30, 180, 170, 255);
            // Set last so that it overrides the border. Being in one corner only, it makes a
            // flipped or mirrored picture look different.
            if (x < 4 && y < 4) c = {255, 255, 255, 255};
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    auto t = std::make_shared<Texture>(32, 32, std::move(px));
    // Point filtering keeps neighbouring texels from blending, so the edges between colours stay
    // sharp.
    t->filterMode = FilterMode::Point;
    return t;
}

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A shader of content/Common/Shaders by its file name, as the content build would load it.
inline std::shared_ptr<Shader> contentShader(const std::string& name) {
    std::string error;
    auto s = LoadShaderFiles(std::string(SLOT_CONTENT_DIR) + "/Common/Shaders", name, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

// One colour throughout, so the result does not depend on where the texture is sampled.
inline std::shared_ptr<Texture> SolidTexture(glm::u8vec4 c) {
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return std::make_shared<Texture>(4, 4, std::move(px));
}

// Owns the world, renderer and camera for one test. The clock advances a fixed 1/30 s per frame,
// independent of real time. gpu is declared after world and is therefore destroyed before it.
struct GlesScene : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(1.0 / 30.0)};
    std::unique_ptr<FrameRenderer> gpu;
    Camera* camera = nullptr;
    std::shared_ptr<Texture> texture = FramedTexture();
    std::shared_ptr<Sprite> sprite =
        std::make_shared<Sprite>(texture, Rect{0, 0, 32, 32}, glm::vec2(16, 16), 32.0f, glm::vec4(8, 8, 8, 8));

    void SetUp() override {
        world.makeCurrent();
        // Kept equal to the renderer's 160 by 120, so that screen points from the camera can be
        // used as pixel positions in the frame.
        world.screen() = {160, 120, 160};
        std::string why;
        gpu = MakeGlesRenderer(160, 120, &why);
        // The skip returns from SetUp with gpu and camera still null; the test body does not run,
        // but TearDown does, hence its null check.
        if (!gpu) GTEST_SKIP() << "no GPU context: " << why;
        gpu->attach(world);
        SceneObject* c = world.createObject("Main Camera");
        c->setTag("MainCamera");
        camera = c->addComponent<Camera>();
        camera->transform()->setPosition({0, 0, -10});
        camera->orthographicSize = 1.5f;
        camera->backgroundColor = {0.10f, 0.10f, 0.16f, 1.0f};
    }
    void TearDown() override {
        if (gpu) gpu->detach();
    }

    SpriteRenderer* addSprite(const char* name, glm::vec3 at, SpriteDrawMode mode = SpriteDrawMode::Simple,
                              glm::vec2 size = {1, 1}) {
        SceneObject* o = world.createObject(name);
        o->transform()->setPosition(at);
        auto* r = o->addComponent<SpriteRenderer>();
        r->setSprite(sprite);
        r->setDrawMode(mode);
        r->setSize(size);
        return r;
    }

    // Each call advances the world by one step before reading the pixels, so two calls are two
    // frames.
    golden::Image frame() {
        world.runFrame();
        golden::Image i;
        gpu->readFrame(i.rgba, i.width, i.height);
        return i;
    }
    // x from the left, y from the top.
    static glm::u8vec4 at(const golden::Image& i, int x, int y) {
        // There is no range check; x and y must lie inside the image.
        const uint8_t* p = &i.rgba[size_t(y * i.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel where a world point on the z = 0 plane lands.
    glm::u8vec4 atWorld(const golden::Image& i, glm::vec2 p) const {
        // Screen points count y from the bottom while at() counts from the top. In the 120 row
        // frame, a screen y of 60 reads row 120 - 1 - 60 = 59.
        const glm::vec3 s = camera->worldToScreenPoint({p, 0});
        return at(i, int(s.x), i.height - 1 - int(s.y));
    }
};

// A UI object under `parent` with its rect's bottom-left corner at `pos` in the parent's rect.
inline SceneObject* placeRect(World& world, const char* name, SceneObject* parent, glm::vec2 pos, glm::vec2 size) {
    SceneObject* o = world.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setAnchoredPosition(pos);
    rt->setSizeDelta(size);
    return o;
}

// Compares all four channels, alpha included. With the default tolerance 26 matches 32 but not 33.
inline bool near(glm::u8vec4 a, glm::u8vec4 b, int tol = 6) {
    for (int k = 0; k < 4; ++k)
        if (std::abs(int(a[k]) - int(b[k])) > tol) return false;
    return true;
}

// to_string prints the channels as numbers; streaming a uint8_t would print a character.
inline std::string str(glm::u8vec4 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

}  // namespace glestest
