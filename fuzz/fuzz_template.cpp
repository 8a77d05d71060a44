// The template loader: parse any text, and build what parses into a scene and destroy it.
#include <string>

#include "FuzzCheck.h"
#include "FuzzWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"

FUZZ_TARGET(template) {
    engine::World& world = fuzzWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto t = engine::TemplateLoader::Parse(text, "fuzz", &error);
    if (!t) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    engine::SceneObject* made = t->Instantiate(world);
    FUZZ_CHECK(made);
    engine::Object::destroyImmediate(made);
    return 0;
}
