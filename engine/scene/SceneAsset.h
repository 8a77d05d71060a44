// Scenes packed as assets: a named list of root objects in the template format, loaded into the
// world as a new scene (single or additive). The format is in docs/content-build.md ("Scenes").
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/scene/TemplateLoader.h"

namespace engine {

class AssetBundle;
class World;

class SceneAsset : public Object {
    SLOT_CLASS(SceneAsset)
public:
    static constexpr std::string_view kEnding = ".scene.json";

    SceneAsset() = default;
    SceneAsset(std::string sceneName, std::vector<TemplateNode> roots);

    const std::string& sceneName() const { return sceneName_; }
    const std::vector<TemplateNode>& roots() const { return roots_; }

    // None and `error` set on bad input; the scene is named by its file when the text gives no name.
    static std::shared_ptr<SceneAsset> Parse(std::string_view json, std::string_view sourceName,
                                             std::string* error = nullptr, AssetResolver* resolver = nullptr);
    // Builds the scene in `world`: in single mode every other scene goes first.
    Scene& Load(World& world, LoadSceneMode mode) const;

    // The path in `bundle` of the scene asset `nameOrPath`: an asset path as it stands, else the
    // first scene asset whose file is <name>.scene.json (compared in lower case). Empty if none.
    static std::string FindInBundle(const AssetBundle& bundle, std::string_view nameOrPath);

private:
    std::string sceneName_;
    std::vector<TemplateNode> roots_;
};

}  // namespace engine
