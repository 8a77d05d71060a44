// Render assets out of bundles and built-in resources.
#include "engine/render/RenderAssetLoader.h"

#include "engine/io/TextAsset.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderIncludes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A reference of the declaring asset, as T (see resolveReferencedAsset).
template <class T>
std::shared_ptr<T> resolve(AssetSource& source, std::string_view ref, std::string& why) {
    // The cast gives null both when nothing was resolved and when the object is not a T.
    return std::dynamic_pointer_cast<T>(resolveReferencedAsset(source, ref, T::staticClass(), why));
}

auto textureResolver(AssetSource& source, std::string& why) {
    // Holds references to the loader's source and reason, so it must not be kept beyond the load
    // that made it.
    return [&source, &why](std::string_view ref) { return resolve<Texture>(source, ref, why); };
}

// Adds the referenced asset's own reason to a failed load.
std::shared_ptr<Object> withReason(std::shared_ptr<Object> made, std::string* error, const std::string& why) {
    // Appended to the parser's message rather than replacing it, so the error tells both which
    // declaration failed and why its reference did.
    if (!made && error && !why.empty()) *error += " (" + why + ")";
    return made;
}

}  // namespace

std::shared_ptr<Object> loadShaderAsset(AssetSource& source, std::string* error) {
    auto s = Shader::Parse(source.bytes, source.name, error);
    // Without a resolver no neighbouring file can be looked up, and the shader stays as parsed.
    if (!s || !source.resolver) return s;
    const std::string_view ending = ".shader.json";
    if (source.name.size() > ending.size()) {
        // "assets/x/gold.shader.json" looks for "assets/x/gold.glsl".
        const std::string glsl = source.name.substr(0, source.name.size() - ending.size()) + ".glsl";
        // A separate GLSL file is optional, so the reason for not finding one is dropped and the
        // shader is returned as parsed.
        std::string ignored;
        if (auto text = std::dynamic_pointer_cast<TextAsset>(
                source.resolver->resolveAsset(glsl, &TextAsset::staticClass(), &ignored))) {
            // Included files come out of the same lookup, beside the including file.
            const ShaderIncludeReader read = [&source](const std::string& path, std::string& why) -> std::optional<std::string> {
                auto t = std::dynamic_pointer_cast<TextAsset>(source.resolver->resolveAsset(path, &TextAsset::staticClass(), &why));
                if (!t) return std::nullopt;
                return t->text();
            };
            ExpandedShaderSource src;
            std::string why;
            // Once the GLSL file exists, a failed include fails the whole shader instead of
            // falling back to the parsed source.
            if (!ExpandShaderIncludes(text->text(), glsl, read, src, &why)) {
                if (error) *error = "shader '" + source.name + "': " + why;
                return nullptr;
            }
            s->source = std::move(src.text);
            s->sourceFiles = std::move(src.files);
        }
    }
    return s;
}

std::shared_ptr<Object> loadMaterialAsset(AssetSource& source, std::string* error) {
    std::string why;
    Material::Resolver r;
    r.shader = [&source, &why](std::string_view ref) { return resolve<Shader>(source, ref, why); };
    r.texture = textureResolver(source, why);
    // `why` is passed by reference and read only inside withReason, after Parse has run its
    // resolvers and filled it.
    return withReason(Material::Parse(source.bytes, source.name, r, error), error, why);
}

std::shared_ptr<Object> loadSpriteAsset(AssetSource& source, std::string* error) {
    std::string why;
    return withReason(Sprite::Parse(source.bytes, source.name, textureResolver(source, why), error), error, why);
}

std::shared_ptr<Object> loadSpriteAtlasAsset(AssetSource& source, std::string* error) {
    std::string why;
    return withReason(SpriteAtlas::Parse(source.bytes, source.name, textureResolver(source, why), error), error, why);
}

std::shared_ptr<Object> resolveReferencedAsset(AssetSource& source, std::string_view ref, const ClassInfo& kind,
                                               std::string& why) {
    if (!source.resolver) return nullptr;
    // Each lookup starts clean, so the reason left at the end belongs to the last reference tried.
    why.clear();
    if (auto o = source.resolver->resolveAsset(ref, &kind, &why)) return o;
    // The reference is tried as a whole path first, then beside the declaring asset: "gold.png"
    // named in "assets/x/gold.json" becomes "assets/x/gold.png". A source name without a folder
    // has no second place to look, and the first reason stands.
    const auto slash = source.name.rfind('/');
    if (slash == std::string::npos) return nullptr;
    // Kept apart from `why` so that a plain miss in the folder does not replace the first reason.
    // The test below recognises such a miss by the words "is neither" in the resolver's message,
    // so the two must change together.
    std::string relWhy;
    const std::string rel = source.name.substr(0, slash + 1) + std::string(ref);
    auto o = source.resolver->resolveAsset(rel, &kind, &relWhy);
    // Found relative to the folder but broken: that reason, not the whole path's absence.
    if (!o && !relWhy.empty() && relWhy.find("'" + rel + "' is neither") == std::string::npos) why = relWhy;
    return o;
}

}  // namespace engine
