// Packs the separate pictures a sprite sheet source lists ("<name>.spritesheet.src.json") into
// one sheet picture and the sheet declaration the game loads (docs/text.md).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct PackedSpriteSheet {
    std::string declaration;   // "<name>.spritesheet.json"
    std::vector<uint8_t> png;  // the sheet picture it names
};

// `source` is the text of `sourceFile`; its pictures are named relative to that file's folder
// and must lie inside `contentRoot`. `pictureName` is the file name the declaration gives the
// sheet picture. Throws BuildError naming the source file and the field on a problem.
PackedSpriteSheet PackSpriteSheet(std::string_view source, const std::filesystem::path& sourceFile,
                                  const std::filesystem::path& contentRoot, const std::string& pictureName);

}  // namespace tools
