// Shared readers of the render assets' JSON declarations.
#include "engine/render/JsonFields.h"

#include "engine/io/JsonParse.h"
#include "engine/render/Texture.h"

#include <rapidjson/error/en.h>

namespace engine::json_fields {

// Every reader below reports through here. The false it returns lets a caller write return
// fail(...), and a null error_ drops the text but still fails. For kind "material" and source
// "a/gold.mat.json", a missing shader reads "material 'a/gold.mat.json': shader: missing".
bool Reader::fail(const std::string& field, const std::string& what) {
    if (error_) *error_ = kind_ + " '" + source_ + "': " + field + ": " + what;
    return false;
}

bool Reader::parse(rapidjson::Document& doc, std::string_view json) {
    if (const JsonParseResult parsed = parseJson(json, doc); !parsed) return fail("text", parsed.describe());
    // The field readers call FindMember on the root, which RapidJSON allows on objects alone, so
    // any other root stops here.
    if (!doc.IsObject()) return fail("text", "must be a JSON object");
    return true;
}

bool Reader::requireString(const rapidjson::Value& o, const char* key, std::string& out, const std::string& where) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd()) return fail(path(where, key), "missing");
    if (!m->value.IsString() || m->value.GetStringLength() == 0) return fail(path(where, key), "must be a non-empty string");
    out.assign(m->value.GetString(), m->value.GetStringLength());
    return true;
}

// The name starts as the file's base name, and optionalString replaces it only when the key is
// present. An empty resolve function ends in the same error as an unknown asset.
bool Reader::textureAndName(const rapidjson::Value& doc, const TextureResolve& resolve, std::shared_ptr<Texture>& texture,
                            std::string& name) {
    std::string path;
    name = baseName(source_);
    if (!requireString(doc, "texture", path) || !optionalString(doc, "name", name)) return false;
    texture = resolve ? resolve(path) : nullptr;
    return texture || fail("texture", "no texture asset '" + path + "'");
}

// The optional readers share one rule: an absent key succeeds and leaves out untouched, so the
// caller puts the default there first. A key that is present with the wrong type, null included,
// is an error. Unlike requireString, this one accepts an empty string.
bool Reader::optionalString(const rapidjson::Value& o, const char* key, std::string& out, const std::string& where) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd()) return true;
    if (!m->value.IsString()) return fail(path(where, key), "must be a string");
    out.assign(m->value.GetString(), m->value.GetStringLength());
    return true;
}

bool Reader::optionalInt(const rapidjson::Value& o, const char* key, int& out, const std::string& where) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd()) return true;
    // IsInt takes whole numbers within 32-bit signed range, so 3.5 and 3000000000 are both
    // refused.
    if (!m->value.IsInt()) return fail(path(where, key), "must be an integer");
    out = m->value.GetInt();
    return true;
}

bool Reader::optionalFloat(const rapidjson::Value& o, const char* key, float& out, const std::string& where) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd()) return true;
    if (!m->value.IsNumber()) return fail(path(where, key), "must be a number");
    out = static_cast<float>(m->value.GetDouble());
    return true;
}

// Strings are appended to whatever out already holds. If an entry is not a string, the ones before
// it have already been added.
bool Reader::optionalStrings(const rapidjson::Value& o, const char* key, std::vector<std::string>& out,
                             const std::string& where) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd()) return true;
    if (!m->value.IsArray()) return fail(path(where, key), "must be an array of strings");
    for (const auto& s : m->value.GetArray()) {
        if (!s.IsString()) return fail(path(where, key), "must be an array of strings");
        out.emplace_back(s.GetString(), s.GetStringLength());
    }
    return true;
}

// The caller's out must have room for n floats. They are written one by one, so a bad third entry
// fails after the first two are stored.
bool Reader::optionalNumbers(const rapidjson::Value& o, const char* key, int n, float* out, const std::string& where) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd()) return true;
    const auto& a = m->value;
    if (!a.IsArray() || static_cast<int>(a.Size()) != n)
        return fail(path(where, key), "must be " + std::to_string(n) + " numbers");
    for (int i = 0; i < n; ++i) {
        if (!a[i].IsNumber()) return fail(path(where, key), "must be " + std::to_string(n) + " numbers");
        out[i] = static_cast<float>(a[i].GetDouble());
    }
    return true;
}

// The folder part is cut first, so a dot in a folder name does not matter; the name then ends at
// its first dot. Without a slash or a dot, find and rfind give npos and the whole text is kept.
std::string baseName(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(file.substr(0, file.find('.')));
}

// Scalars land in x with the other components zero, which is where Material::Parse picks them up.
// On failure out keeps its old value, since arrays are gathered in a local first.
bool readVector(const rapidjson::Value& j, PropertyKind kind, glm::vec4& out) {
    if (kind == PropertyKind::Int) {
        if (!j.IsInt()) return false;
        out = glm::vec4(float(j.GetInt()), 0, 0, 0);
        return true;
    }
    if (kind == PropertyKind::Float) {
        if (!j.IsNumber()) return false;
        out = glm::vec4(float(j.GetDouble()), 0, 0, 0);
        return true;
    }
    if (kind != PropertyKind::Vector && kind != PropertyKind::Color) return false;
    if (!j.IsArray() || j.Size() < 2 || j.Size() > 4) return false;
    // A colour written with three numbers is opaque.
    glm::vec4 v(0, 0, 0, kind == PropertyKind::Color ? 1.0f : 0.0f);
    // Components not given keep their start value: [1, 0.5] becomes (1, 0.5, 0, 0) as a vector and
    // (1, 0.5, 0, 1) as a colour.
    for (rapidjson::SizeType i = 0; i < j.Size(); ++i) {
        if (!j[i].IsNumber()) return false;
        v[int(i)] = float(j[i].GetDouble());
    }
    out = v;
    return true;
}

}  // namespace engine::json_fields
