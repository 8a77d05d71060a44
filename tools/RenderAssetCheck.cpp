// Build-time loading of a bundle's render assets through the engine's own loaders.
#include "tools/RenderAssetCheck.h"

#include <map>
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/io/AssetTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAsset.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "host/script/LuaEnvFactory.h"

namespace {

// Textures are checked where a declaration uses them; loose pictures load (or not) in the game.
bool checked(const engine::ClassInfo& t) {
    return &t == &engine::Shader::staticClass() ||
           &t == &engine::Material::staticClass() || &t == &engine::Sprite::staticClass() ||
           &t == &engine::SpriteAtlas::staticClass() || &t == &engine::Font::staticClass() ||
           &t == &engine::TextSpriteSheet::staticClass() || &t == &engine::SceneAsset::staticClass() ||
           &t == &engine::SkeletonData::staticClass() || &t == &engine::SkeletonAtlasAsset::staticClass() ||
           &t == &engine::AnimationClip::staticClass() || &t == &engine::Template::staticClass() ||
           &t == &engine::Mesh::staticClass();
}

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Resolves references inside the bundle being built, each asset loaded once.
class BundleResolver : public engine::AssetResolver {
public:
    explicit BundleResolver(const std::function<const std::string*(std::string_view)>& bytes) : bytes_(bytes) {}

    // Looks up the lower-cased path, loading it on first use. With no `kind` the type follows from
    // the path. On failure it returns null, and a missing entry is reported under the path as the
    // caller spelled it.
    std::shared_ptr<engine::Object> resolveAsset(std::string_view path, const engine::ClassInfo* kind,
                                                 std::string* error) override {
        const std::string key = lower(path);
        const engine::ClassInfo& type = kind ? *kind : engine::AssetTypes::typeOfPath(key);
        // The type is part of the key because one file may be asked for as two kinds, and each
        // needs its own object.
        if (auto it = loaded_.find({key, &type}); it != loaded_.end()) return it->second;
        const std::string* data = bytes_(key);
        if (!data) {
            if (error) *error = "'" + std::string(path) + "' is not in the bundle";
            return nullptr;
        }
        // The resolver passes itself along, so references met while loading come back through
        // resolveAsset and share the same cache.
        engine::AssetSource source{key, *data, this};
        auto made = engine::AssetTypes::load(type, source, error);
        // Only successes are kept; a failed asset is tried again on the next request and fills in
        // `error` afresh.
        if (made) loaded_[{key, &type}] = made;
        return made;
    }

private:
    // Held by reference: the caller's function must outlive the resolver, as it does within
    // CheckRenderAssets.
    const std::function<const std::string*(std::string_view)>& bytes_;
    std::map<std::pair<std::string, const engine::ClassInfo*>, std::shared_ptr<engine::Object>> loaded_;
};

}  // namespace

std::string CheckRenderAssets(const std::string& bundleName, const std::vector<std::string>& names,
                              const std::function<const std::string*(std::string_view)>& bytes) {
    // Templates name the host's components, which join the class registry when they are
    // declared for export: the game's one export does that, here as before the game loads any.
    LuaEnvFactory::Exports();
    BundleResolver resolver(bytes);
    for (const std::string& name : names) {
        const engine::ClassInfo& type = engine::AssetTypes::typeOfPath(name);
        if (!checked(type)) continue;
        std::string error;
        if (!resolver.resolveAsset(name, &type, &error))
            return "bundle '" + bundleName + "': " + name + " does not load as " + type.fullName() + ": " + error;
    }
    return {};
}
