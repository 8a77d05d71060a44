// Bundles: open any bytes as a bundle, list it, load every asset as each asset type, and build
// every template it holds.
#include <string>

#include "FuzzCheck.h"
#include "FuzzWorld.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/TextAsset.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"

FUZZ_TARGET(bundle) {
    engine::World& world = fuzzWorld();
    std::string error;
    auto bundle = engine::AssetBundle::loadFromMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz", &error);
    if (!bundle) return 0;
    // The null entry loads without naming a type; the others request theirs whatever the asset's
    // name suggests.
    const engine::ClassInfo* types[] = {nullptr, &engine::TextAsset::staticClass(), &engine::Texture::staticClass(),
                                        &engine::Template::staticClass()};
    for (const std::string& name : bundle->getAllAssetNames()) {
        // Listing and lookup must agree on every name.
        FUZZ_CHECK(bundle->contains(name));
        (void)bundle->readBytes(name);
        for (const engine::ClassInfo* type : types) {
            auto asset = bundle->loadAsset(name, type);
            // A failed load or another type casts to null and is skipped. Each instance is
            // destroyed at once, keeping the shared world from filling up.
            if (auto t = std::dynamic_pointer_cast<engine::Template>(asset))
                if (engine::SceneObject* made = t->Instantiate(world)) engine::Object::destroyImmediate(made);
        }
    }
    // By now the loop's asset pointers and instances are gone, so nothing here still uses the
    // bundle's assets.
    bundle->unload(true);
    return 0;
}
