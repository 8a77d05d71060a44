// Scene assets: parsing through the template parser and building the scene's roots.
#include "engine/scene/SceneAsset.h"

#include "engine/core/AsciiText.h"
#include "engine/core/World.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/AssetTypes.h"

namespace engine {

// Registers scene assets by their file ending, parses their JSON into template nodes and, on load,
// builds one object tree per node in a new scene. Load only reads the parsed nodes, so one asset
// can be loaded repeatedly.
const ClassInfo& SceneAsset::staticClass() {
    static const ClassInfo& c = ClassBuilder<SceneAsset>("SceneAsset").done();
    return c;
}
SLOT_REGISTER(SceneAsset);

static const AssetTypeRegistration sceneAssets(SceneAsset::staticClass(), {std::string(SceneAsset::kEnding)},
                                               [](AssetSource& s, std::string* error) {
    return SceneAsset::Parse(s.bytes, s.name, error, s.resolver);
});

SceneAsset::SceneAsset(std::string sceneName, std::vector<TemplateNode> roots)
    : sceneName_(std::move(sceneName)), roots_(std::move(roots)) {
    setName(sceneName_);
}

std::shared_ptr<SceneAsset> SceneAsset::Parse(std::string_view json, std::string_view sourceName, std::string* error,
                                              AssetResolver* resolver) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text:
    // "levels/Cave.scene.json" and "Cave.scene.json" both give "Cave".
    std::string_view file = sourceName.substr(sourceName.rfind('/') + 1);
    if (file.ends_with(kEnding)) file.remove_suffix(kEnding.size());
    std::string name(file);
    std::vector<TemplateNode> roots;
    // The name goes in as the file's name and is replaced only when the text holds one.
    if (!TemplateLoader::ParseScene(json, sourceName, name, roots, error, resolver)) return nullptr;
    if (name.empty()) {
        if (error) *error = "scene '" + std::string(sourceName) + "': the scene has no name";
        return nullptr;
    }
    return std::make_shared<SceneAsset>(std::move(name), std::move(roots));
}

Scene& SceneAsset::Load(World& world, LoadSceneMode mode) const {
    return world.loadScene(sceneName_, mode == LoadSceneMode::Additive, [&](Scene& scene) {
        for (const TemplateNode& node : roots_) TemplateLoader::InstantiateInto(node, world, scene);
    });
}

std::string SceneAsset::FindInBundle(const AssetBundle& bundle, std::string_view nameOrPath) {
    const std::string lower = toLowerAscii(nameOrPath);
    if (lower.ends_with(kEnding) && bundle.contains(lower)) return lower;
    const std::string file = lower + std::string(kEnding);
    // The slash test lets "cave" match "levels/cave.scene.json" but not
    // "levels/bigcave.scene.json". Its index cannot drop below zero, because a path equal to the
    // file was accepted just before.
    for (const std::string& path : bundle.getAllAssetNames())
        if (path == file || (path.ends_with(file) && path[path.size() - file.size() - 1] == '/')) return path;
    return {};
}

}  // namespace engine
