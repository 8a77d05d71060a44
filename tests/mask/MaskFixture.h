// A world with the shader registry filled from the content shaders, and helpers to make mask
// sprites; the drawn tests add the GLES backend (skipped where no GPU context can be made).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "GlesFixture.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/assets/ShaderAutoFind.h"

namespace masktest {

using namespace engine;

// Every shader of content/Common/Shaders, by its declared name.
inline void fillShaderRegistry(World& world) {
    SceneObject* o = world.createObject("Shaders");
    auto* find = o->addComponent<ShaderAutoFind>();
    for (const auto& e : std::filesystem::directory_iterator(std::string(SLOT_CONTENT_DIR) + "/Common/Shaders")) {
        const std::string file = e.path().filename().string();
        if (!file.ends_with(".shader.json")) continue;
        auto s = glestest::contentShader(file.substr(0, file.size() - std::string(".shader.json").size()));
        if (s) find->mShaderList.push_back(s);
    }
}

// A sprite over the whole of a w x h texture, pivot at its centre, one pixel per unit.
inline std::shared_ptr<Sprite> maskSprite(int w, int h, glm::vec4 border = glm::vec4(0.0f),
                                          std::shared_ptr<Texture> texture = nullptr) {
    if (!texture) texture = std::make_shared<Texture>(w, h, std::vector<uint8_t>(size_t(w * h * 4), 255));
    return std::make_shared<Sprite>(texture, Rect{0, 0, float(w), float(h)}, glm::vec2(w / 2.0f, h / 2.0f), 1.0f, border);
}

// A skeleton of one 8 x 8 attachment per atlas page (one or two pages), pages of one colour.
inline std::shared_ptr<SkeletonData> skeletonData(int pages, glm::u8vec4 colour = {255, 255, 255, 255}) {
    std::string atlasJson = R"({"pages": [{"file": "p0.png", "regions": [{"name": "a", "x": 0, "y": 0, "width": 8, "height": 8}]})";
    if (pages == 2) atlasJson += R"(, {"file": "p1.png", "regions": [{"name": "b", "x": 0, "y": 0, "width": 8, "height": 8}]})";
    atlasJson += "]}";
    SkeletonAtlas atlas;
    std::string error;
    EXPECT_TRUE(SkeletonAtlas::Parse(atlasJson, "t.atlas.json", atlas,
                                     [&](std::string_view) { return glestest::SolidTexture(colour); },
                                     &error))
        << error;
    std::string skel = R"({"bones": [{"name": "root"}], "slots": [{"name": "a", "bone": "root", "attachment": "a",
        "attachments": [{"name": "a", "width": 8, "height": 8}]})";
    if (pages == 2) skel += R"(, {"name": "b", "bone": "root", "attachment": "b", "attachments": [{"name": "b", "width": 8, "height": 8}]})";
    skel += "]}";
    auto d = SkeletonData::Parse(skel, "t.skel.json", atlas, &error);
    EXPECT_TRUE(d) << error;
    return d;
}

struct MaskWorld : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(1.0 / 30.0)};
    void SetUp() override {
        world.makeCurrent();
        fillShaderRegistry(world);
    }
    SpriteRenderer* spriteAt(const char* name, glm::vec3 at, std::shared_ptr<Sprite> s, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->transform()->setPosition(at);
        auto* r = o->addComponent<SpriteRenderer>();
        r->setSprite(std::move(s));
        return r;
    }
};

inline void expectVec(const glm::vec4& actual, const glm::vec4& expected, const std::string& what) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-4f) << what << " component " << k;
}

}  // namespace masktest
