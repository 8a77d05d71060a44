// Shader declarations and their parsing.
#include "engine/render/Shader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/render/JsonFields.h"
#include "engine/render/RenderAssetLoader.h"

namespace engine {

// Turns a JSON shader declaration into a Shader object and answers lookups on it by linear search.
// Parse fills a fresh Shader field by field and uses hasProperty and findPass on that half-built
// object to catch repeated names. It hands the object out only once everything has been read, so a
// caller gets a whole declaration or null. The GLSL text plays no part here: source and
// sourceFiles are still empty when Parse returns.
const ClassInfo& Shader::staticClass() {
    static const ClassInfo& c = ClassBuilder<Shader>("Shader").done();
    return c;
}
SLOT_REGISTER(Shader);

// Goes through staticClass() rather than a plain global: its function-local static is built on
// first use, so the class info exists whatever order static objects are initialised in.
static const AssetTypeRegistration shaderAssets(Shader::staticClass(), {".shader.json"}, loadShaderAsset);

int32_t Shader::PropertyToID(std::string_view name) {
    uint32_t h = 2166136261u;
    // Unsigned char matters: a signed char above 127 would be sign-extended and give another
    // digest. The product wraps modulo 2^32. An id can be negative (an empty name gives
    // -2128831035), so a negative id does not mean "not found".
    for (const unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return int32_t(h);
}

// The result points into the properties vector, so adding or removing properties may leave it
// dangling.
const ShaderProperty* Shader::findProperty(std::string_view name) const {
    for (const ShaderProperty& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

bool Shader::declaresKeyword(std::string_view keyword) const {
    for (const std::string& k : keywords)
        if (k == keyword) return true;
    return false;
}

int Shader::findPass(std::string_view name) const {
    for (size_t i = 0; i < passes.size(); ++i)
        if (passes[i].name == name) return int(i);
    // With no passes declared this is the answer for any name, although passCount() is then 1.
    return -1;
}

std::shared_ptr<Shader> Shader::Parse(std::string_view json, std::string_view sourceName, std::string* error) {
    json_fields::Reader r(sourceName, "shader", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    auto shader = std::make_shared<Shader>();
    std::string name;
    if (!r.requireString(doc, "name", name)) return nullptr;
    shader->setName(name);
    if (!r.optionalInt(doc, "queue", shader->renderQueue)) return nullptr;
    if (!r.optionalStrings(doc, "keywords", shader->keywords)) return nullptr;
    if (auto m = doc.FindMember("properties"); m != doc.MemberEnd()) {
        // The comma operator reports the error, drops the result of fail and returns null.
        if (!m->value.IsArray()) return r.fail("properties", "must be an array"), nullptr;
        for (rapidjson::SizeType i = 0; i < m->value.Size(); ++i) {
            const auto& pj = m->value[i];
            const std::string where = "properties[" + std::to_string(i) + "]";
            if (!pj.IsObject()) return r.fail(where, "must be an object"), nullptr;
            ShaderProperty p;
            std::string kind;
            if (!r.requireString(pj, "name", p.name, where) || !r.requireString(pj, "kind", kind, where)) return nullptr;
            if (!propertyKindFromName(kind, p.kind)) return r.fail(where + ".kind", "unknown kind '" + kind + "'"), nullptr;
            // Checked before p is appended, so p is not compared with itself.
            if (shader->hasProperty(p.name)) return r.fail(where + ".name", "'" + p.name + "' declared twice"), nullptr;
            // Without a "default" key the property keeps a zero vector and an empty
            // defaultTexture.
            if (auto d = pj.FindMember("default"); d != pj.MemberEnd()) {
                const std::string field = where + ".default";
                if (p.kind == PropertyKind::Texture) {
                    // The type is tested first because GetString may only be called on a string
                    // value.
                    if (!d->value.IsString()) return r.fail(field, "a texture default must be \"white\" or \"black\""), nullptr;
                    p.defaultTexture = d->value.GetString();
                    if (p.defaultTexture != "white" && p.defaultTexture != "black")
                        return r.fail(field, "a texture default must be \"white\" or \"black\""), nullptr;
                } else if (!json_fields::readVector(d->value, p.kind, p.defaultValue)) {
                    return r.fail(field, std::string("does not fit a ") + propertyKindName(p.kind)), nullptr;
                }
            }
            shader->properties.push_back(std::move(p));
        }
    }
    if (auto m = doc.FindMember("passes"); m != doc.MemberEnd()) {
        // An empty array is refused, so after parsing an empty passes vector means the key was
        // absent.
        if (!m->value.IsArray() || m->value.Empty()) return r.fail("passes", "must be a non-empty array"), nullptr;
        for (rapidjson::SizeType i = 0; i < m->value.Size(); ++i) {
            const auto& pj = m->value[i];
            const std::string where = "passes[" + std::to_string(i) + "]";
            if (!pj.IsObject()) return r.fail(where, "must be an object"), nullptr;
            ShaderPass pass;
            if (!r.requireString(pj, "name", pass.name, where)) return nullptr;
            if (shader->findPass(pass.name) >= 0) return r.fail(where + ".name", "'" + pass.name + "' declared twice"), nullptr;
            shader->passes.push_back(std::move(pass));
        }
    }
    return shader;
}

}  // namespace engine
