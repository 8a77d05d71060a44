// Render assets out of bundles.
#include "engine/render/RenderAssetLoader.h"

#include "engine/io/AssetBundle.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A whole asset path first, then one relative to the folder of `from`.
template <class T>
std::shared_ptr<T> resolve(AssetBundle& bundle, const std::string& from, std::string_view ref) {
    if (bundle.Contains(ref)) return bundle.LoadAsset<T>(ref);
    const auto slash = from.rfind('/');
    if (slash == std::string::npos) return nullptr;
    const std::string rel = from.substr(0, slash + 1) + std::string(ref);
    return bundle.Contains(rel) ? bundle.LoadAsset<T>(rel) : nullptr;
}

}  // namespace

const ClassInfo* renderAssetTypeOf(std::string_view p) {
    if (endsWith(p, ".shader.json")) return &Shader::staticClass();
    if (endsWith(p, ".mat.json")) return &Material::staticClass();
    if (endsWith(p, ".sprite.json")) return &Sprite::staticClass();
    if (endsWith(p, ".atlas.json")) return &SpriteAtlas::staticClass();
    return nullptr;
}

std::shared_ptr<Object> loadRenderAsset(const ClassInfo& type, AssetBundle& bundle, const std::string& path,
                                        const std::string& bytes, std::string& error) {
    auto texture = [&](std::string_view ref) { return resolve<Texture>(bundle, path, ref); };
    if (&type == &Shader::staticClass()) {
        auto s = Shader::Parse(bytes, path, &error);
        if (s) {
            const std::string glsl = path.substr(0, path.size() - std::string_view(".shader.json").size()) + ".glsl";
            if (auto src = bundle.ReadBytes(glsl)) s->source = std::move(*src);
        }
        return s;
    }
    if (&type == &Material::staticClass()) {
        Material::Resolver r;
        r.shader = [&](std::string_view ref) { return resolve<Shader>(bundle, path, ref); };
        r.texture = texture;
        return Material::Parse(bytes, path, r, &error);
    }
    if (&type == &Sprite::staticClass()) return Sprite::Parse(bytes, path, texture, &error);
    if (&type == &SpriteAtlas::staticClass()) return SpriteAtlas::Parse(bytes, path, texture, &error);
    error = "no loader for type '" + type.fullName() + "'";
    return nullptr;
}

}  // namespace engine
