// Engine classes and asset types are known from the start: this program refers to none of the
// classes below, so each is only there if its own file registered it and the linker kept it.
#include <gtest/gtest.h>

#include "engine/core/ClassRegistry.h"
#include "engine/io/AssetTypes.h"

using namespace engine;

namespace {

// Classes are named by string alone. Using the types themselves would pull their files into the
// program and make the test pass for the wrong reason, so no header of a listed class should be
// included here.
TEST(Registration, EveryFolderClassIsKnownBeforeAnythingNamesIt) {
    struct Case {
        const char* name;
        const char* base;  // none: no base to check
        bool component;
    };
    const Case cases[] = {
        {"LogConsole", nullptr, true},          {"Camera", nullptr, true},
        {"AssetBundle", nullptr, false},        {"TextAsset", nullptr, false},
        {"Template", nullptr, false},           {"SceneAsset", nullptr, false},
        {"SpriteRenderer", "Renderer", true},   {"MeshFilter", nullptr, true},
        {"BoxCollider", "Collider", true},      {"EventTrigger", nullptr, true},
        {"AudioClip", nullptr, false},          {"Font", nullptr, false},
        {"RichText", nullptr, true},            {"Image", "Graphic", true},
        {"VideoPlayer", nullptr, true},         {"ParticleSystemRenderer", "Renderer", true},
        {"SkeletonGraphic", "Graphic", true},   {"AnimationPlayer", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassInfo* info = ClassRegistry::global().find(c.name);
        // Stops the whole test at the first unknown name, because the checks after it need the
        // pointer; the trace tells which name it was.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->isComponent, c.component);
        if (c.base) {
            // The base is looked up in the registry as well, so it must be registered in its own
            // right before isA can be asked.
            const ClassInfo* base = ClassRegistry::global().find(c.base);
            ASSERT_TRUE(base);
            EXPECT_TRUE(info->isA(base));
        }
    }
}

// Many endings share ".json", so the part before it decides: "seven.sprite.json" is a Sprite,
// while "icons.spritesheet.json" is a TextSpriteSheet. The test asks for the type and whether a
// loader exists, and loads nothing itself.
TEST(Registration, EveryAssetTypeLoadsByItsEnding) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/notes.txt", "TextAsset"},         {"a/art.png", "Texture"},
        {"a/box.template.json", "Template"},  {"a/Main.scene.json", "SceneAsset"},
        {"a/hit.wav", "AudioClip"},           {"a/sprite.shader.json", "Shader"},
        {"a/gold.mat.json", "Material"},      {"a/seven.sprite.json", "Sprite"},
        {"a/reels.atlas.json", "SpriteAtlas"}, {"a/title.font.json", "Font"},
        {"a/icons.spritesheet.json", "TextSpriteSheet"}, {"a/bear.skel.json", "SkeletonData"},
        {"a/bear.skelatlas.json", "SkeletonAtlasAsset"}, {"a/pulse.anim.json", "AnimationClip"},
    };
    for (const auto& [path, type] : cases) {
        SCOPED_TRACE(path);
        const ClassInfo& got = AssetTypes::typeOfPath(path);
        EXPECT_EQ(got.name, type);
        EXPECT_TRUE(AssetTypes::hasLoader(got));
    }
}

}  // namespace
