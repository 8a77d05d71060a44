// A world with the content's shaders in a shader registry, and helpers to put curve groups
// and curve items in it.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderIncludes.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonData.h"
#include "host/assets/ShaderAutoFind.h"
#include "host/render/curve/CurveGroup.h"
#include "host/render/curve/CurveItem.h"

namespace curvetest {

using namespace engine;

// Builds the small worlds the curve tests run in. The fixture makes its world current and fills a
// shader registry from the content directory; a test then adds a group, hangs items under that
// group's scene object and runs frames. The free functions supply file contents, shaders,
// textures, sprites and a skeleton. Those that load or parse report failure through EXPECT, so the
// test carries on and may be handed a null pointer.
inline std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as stored, which matters for the PNG and font files read this
    // way. A file that cannot be opened gives an empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A shader of content/Common/Shaders by file name, named as its declaration says.
inline std::shared_ptr<Shader> contentShader(const std::string& file) {
    std::string error;
    auto s = LoadShaderFiles(std::string(SLOT_CONTENT_DIR) + "/Common/Shaders", file, &error);
    // ASSERT cannot be used in a function that returns a value, so a failed load is recorded and
    // null is returned.
    EXPECT_TRUE(s) << error;
    return s;
}

// Fills a w x h texture with one colour, four bytes to a pixel in the order r, g, b, a: 16 x 16
// takes 1024 bytes.
inline std::shared_ptr<Texture> solid(int w, int h, glm::u8vec4 c) {
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return std::make_shared<Texture>(w, h, std::move(px));
}

// A sprite over `rect` whose stored pixels are `texRect`.
inline std::shared_ptr<Sprite> sprite(std::shared_ptr<Texture> t, Rect rect, Rect texRect) {
    // The point passed is the middle of `rect` relative to its own corner, (8, 8) for a 16 x 16
    // sprite, wherever `texRect` lies.
    auto s = std::make_shared<Sprite>(std::move(t), rect, glm::vec2(rect.width / 2, rect.height / 2), 100.0f);
    s->setTextureRect(texRect);
    return s;
}

// A skeleton of two slots, body then fist (40 x 60 and 30 x 30, the hand 30 up), each on a
// page of its own.
inline std::shared_ptr<SkeletonData> twoPageSkeleton(std::shared_ptr<Texture> body, std::shared_ptr<Texture> fist) {
    const char* atlasJson = R"({"pages": [
    {"file": "body.png", "regions": [{"name": "body", "x": 0, "y": 0, "width": 8, "height": 8}]},
    {"file": "fist.png", "regions": [{"name": "fist", "x": 0, "y": 0, "width": 8, "height": 8}]}]})";
    // Attachment sizes are independent of the 8 x 8 atlas regions. Both parts are centred on their
    // bones, so the body spans y -30 to 30 and the fist 15 to 45, overlapping it.
    const char* skeletonJson = R"({
  "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "y": 30}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body", "attachments": [{"name": "body", "width": 40, "height": 60}]},
            {"name": "fist", "bone": "hand", "attachment": "fist", "attachments": [{"name": "fist", "width": 30, "height": 30}]}]
})";
    SkeletonAtlas atlas;
    std::string error;
    // The atlas is filled first because the skeleton is parsed against it. The callback picks the
    // texture by page file name.
    EXPECT_TRUE(SkeletonAtlas::Parse(atlasJson, "hero.atlas.json", atlas,
                                     [&](std::string_view f) { return f == "body.png" ? body : fist; }, &error))
        << error;
    auto data = SkeletonData::Parse(skeletonJson, "hero.skel.json", atlas, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Googletest builds a new fixture for each test, so no objects carry over. The clock is given a
// fixed step of 1/30 second.
struct CurveWorld : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(1.0 / 30.0)};

    // A derived fixture that overrides this has to call it first, or its world is not made current
    // and has no shader registry.
    void SetUp() override {
        world.makeCurrent();
        auto* reg = world.createObject("Shaders")->addComponent<ShaderAutoFind>();
        for (const char* f : {"curve-item", "curve-skeleton", "curve-particle", "text-mesh-font-masked", "text",
                              "lumora-unlit-texture", "lumora-unlit-texture-shadow", "sprite-unlit"})
            reg->mShaderList.push_back(contentShader(f));
    }

    CurveGroup* addGroup(const char* name, glm::vec3 at, float radius, glm::vec2 area, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->transform()->setPosition(at);
        auto* g = o->addComponent<CurveGroup>();
        // Radius and area are in the same units as positions. The area is the full width and
        // height of the zone, not half of it.
        g->m_curveRadius = radius;
        g->m_areaSize = area;
        return g;
    }

    // `size` is the drawn size in world units and does not follow from the sprite's pixels. The
    // sprite and size are set after the component is added, so run a frame before checking what is
    // drawn.
    CurveItem* addItem(const char* name, SceneObject* parent, std::shared_ptr<Sprite> s, glm::vec2 size = {1, 1},
                       glm::vec3 at = {0, 0, 0}) {
        SceneObject* o = world.createObject(name, parent);
        o->transform()->setPosition(at);
        o->addComponent<MeshFilter>();
        o->addComponent<MeshRenderer>();
        auto* item = o->addComponent<CurveItem>();
        item->m_mainSprite = std::move(s);
        item->m_size = size;
        return item;
    }
};

}  // namespace curvetest
