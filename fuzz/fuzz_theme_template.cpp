// Templates that refer to a theme's assets (sprites, materials, fonts, skeletons, clips): parse
// any text with the theme's files to resolve from, build what parses, run a few frames so its
// components update (skeletons, particles, labels, clips), and destroy it.
#include <string>

#include "FuzzCheck.h"
#include "FuzzTheme.h"
#include "FuzzWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"

FUZZ_TARGET(theme_template) {
    engine::World& world = fuzzWorld();
    FuzzTheme& theme = FuzzTheme::get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto t = engine::TemplateLoader::Parse(text, "themes/demo/fuzz.template.json", &error, &theme);
    if (!t) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    engine::SceneObject* made = t->Instantiate(world);
    FUZZ_CHECK(made);
    world.runFrames(3);
    if (engine::isAlive(made)) engine::Object::destroyImmediate(made);
    world.runFrame();  // what the frames buried goes
    return 0;
}
