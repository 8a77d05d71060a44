// Skeleton files as bundle assets: "<name>.skel.json" loads with the atlas it names, and
// "<name>.skelatlas.json" with its page textures; every failure names the asset it is about.
#include <rapidjson/document.h>

#include "engine/io/AssetTypes.h"
#include "engine/render/RenderAssetLoader.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Registers the skeleton and atlas classes and turns bundle bytes into assets of those types. The
// skeleton loader finds its atlas path, resolves that atlas through the asset source, which leads
// to the atlas loader and its page textures, and then parses the skeleton against the result.
// Failures return null and write their message to `error` when the caller passed one.
const ClassInfo& SkeletonData::staticClass() {
    static const ClassInfo& c = ClassBuilder<SkeletonData>("SkeletonData").done();
    return c;
}
SLOT_REGISTER(SkeletonData);

const ClassInfo& SkeletonAtlasAsset::staticClass() {
    static const ClassInfo& c = ClassBuilder<SkeletonAtlasAsset>("SkeletonAtlasAsset").done();
    return c;
}
SLOT_REGISTER(SkeletonAtlasAsset);

namespace {

std::string withReason(std::string what, const std::string& why) { return why.empty() ? what : what + ": " + why; }

}  // namespace

std::shared_ptr<Object> loadSkeletonAtlasAsset(AssetSource& source, std::string* error) {
    auto out = std::make_shared<SkeletonAtlasAsset>();
    std::string why;
    const auto page = [&](std::string_view file) {
        return std::dynamic_pointer_cast<Texture>(resolveReferencedAsset(source, file, Texture::staticClass(), why));
    };
    if (!SkeletonAtlas::Parse(source.bytes, source.name, out->atlas, page, error)) {
        if (error && !why.empty()) *error += ": " + why;
        return nullptr;
    }
    out->setName(source.name);
    return out;
}

std::shared_ptr<Object> loadSkeletonDataAsset(AssetSource& source, std::string* error) {
    // The atlas comes first: the skeleton's attachments are checked against its regions.
    rapidjson::Document doc;
    // This parse only looks for the "atlas" field. Broken JSON falls through to the default atlas
    // name, and SkeletonData::Parse reports the syntax error once that atlas has loaded.
    doc.Parse(source.bytes.data(), source.bytes.size());
    std::string atlasPath;
    if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("atlas")) {
        if (!doc["atlas"].IsString()) {
            if (error) *error = "skeleton '" + source.name + "': \"atlas\" must be an asset path";
            return nullptr;
        }
        atlasPath = doc["atlas"].GetString();
    } else {
        // With no '/' in the name, rfind gives npos and adding 1 wraps to 0, so the whole name is
        // kept. "chars/hero.skel.json" becomes "hero.skelatlas.json".
        std::string_view file = std::string_view(source.name).substr(source.name.rfind('/') + 1);
        atlasPath = std::string(file.substr(0, file.find('.'))) + ".skelatlas.json";
    }
    std::string why;
    // The cast also gives null for an asset of another type, so that is reported as a missing
    // atlas too.
    auto atlas = std::dynamic_pointer_cast<SkeletonAtlasAsset>(
        resolveReferencedAsset(source, atlasPath, SkeletonAtlasAsset::staticClass(), why));
    if (!atlas) {
        if (error) *error = withReason("skeleton '" + source.name + "': atlas '" + atlasPath + "' is missing", why);
        return nullptr;
    }
    auto data = SkeletonData::Parse(source.bytes, source.name, atlas->atlas, error);
    return data;
}

static const AssetTypeRegistration skeletonAssets(SkeletonData::staticClass(), {".skel.json"}, loadSkeletonDataAsset);
static const AssetTypeRegistration skeletonAtlasAssets(SkeletonAtlasAsset::staticClass(), {".skelatlas.json"},
                                                       loadSkeletonAtlasAsset);

}  // namespace engine
