// Small helpers that read the render assets' JSON declarations and word their errors the same
// way: "<kind> '<asset>': <field>: <what is wrong>".
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include <glm/glm.hpp>

#include "engine/render/PropertySheet.h"

namespace engine {
class Texture;
}

namespace engine::json_fields {

class Reader {
public:
    Reader(std::string_view source, std::string_view kind, std::string* error)
        : source_(source), kind_(kind), error_(error) {}

    bool fail(const std::string& field, const std::string& what);
    bool parse(rapidjson::Document& doc, std::string_view json);

    bool requireString(const rapidjson::Value& o, const char* key, std::string& out, const std::string& where = {});
    bool optionalString(const rapidjson::Value& o, const char* key, std::string& out, const std::string& where = {});
    bool optionalInt(const rapidjson::Value& o, const char* key, int& out, const std::string& where = {});
    bool optionalFloat(const rapidjson::Value& o, const char* key, float& out, const std::string& where = {});
    bool optionalStrings(const rapidjson::Value& o, const char* key, std::vector<std::string>& out,
                         const std::string& where = {});
    // Exactly n numbers.
    bool optionalNumbers(const rapidjson::Value& o, const char* key, int n, float* out, const std::string& where = {});
    // A picture declaration's "texture", resolved to its asset, and its "name" (default: the
    // file's base name).
    using TextureResolve = std::function<std::shared_ptr<Texture>(std::string_view)>;
    bool textureAndName(const rapidjson::Value& doc, const TextureResolve& resolve, std::shared_ptr<Texture>& texture,
                        std::string& name);

    static std::string path(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

private:
    std::string source_, kind_;
    std::string* error_;
};

// The file name of an asset path without its endings: "a/b/coin.sprite.json" → "coin".
std::string baseName(std::string_view path);

// A number (int, float) or an array of 2-4 numbers (vector, colour) into a vec4.
bool readVector(const rapidjson::Value& j, PropertyKind kind, glm::vec4& out);

}  // namespace engine::json_fields
