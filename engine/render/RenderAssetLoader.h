// Loads the render assets of a bundle: shader declarations (".shader.json", GLSL beside it in
// ".glsl"), materials (".mat.json"), sprite sidecars (".sprite.json") and sprite atlases
// (".atlas.json"). References inside them are asset paths of the same bundle, written whole
// or relative to the declaring file's folder.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AssetBundle;
class ClassInfo;
class Object;

// The render type an asset path's ending names, or nullptr.
const ClassInfo* renderAssetTypeOf(std::string_view lowerPath);
// Builds the asset; none and `error` naming the asset and the field when it does not load.
std::shared_ptr<Object> loadRenderAsset(const ClassInfo& type, AssetBundle& bundle, const std::string& path,
                                        const std::string& bytes, std::string& error);

}  // namespace engine
