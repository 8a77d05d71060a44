// Loaders of the render assets: shader declarations (".shader.json", GLSL beside it in
// ".glsl"), materials (".mat.json"), sprite sidecars (".sprite.json") and sprite atlases
// (".atlas.json"). References inside them are asset paths, written whole or relative to the
// declaring file's folder. Each type registers its loader beside its class declaration.
#pragma once
#include <memory>
#include <string>

#include "engine/io/AssetTypes.h"

namespace engine {

std::shared_ptr<Object> loadShaderAsset(AssetSource& source, std::string* error);
std::shared_ptr<Object> loadMaterialAsset(AssetSource& source, std::string* error);
std::shared_ptr<Object> loadSpriteAsset(AssetSource& source, std::string* error);
std::shared_ptr<Object> loadSpriteAtlasAsset(AssetSource& source, std::string* error);
// What the loaders above use for a reference inside a declaration: `ref` as a whole asset path,
// else relative to the declaring asset's folder; `why` gets the resolver's reason on failure.
std::shared_ptr<Object> resolveReferencedAsset(AssetSource& source, std::string_view ref, const ClassInfo& kind,
                                               std::string& why);

}  // namespace engine
