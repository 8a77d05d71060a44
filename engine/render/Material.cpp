// Materials: values with shader defaults, keywords, copies, built-in defaults, declarations.
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/JsonFields.h"
#include "engine/render/RenderAssetLoader.h"
#include "engine/render/Texture.h"

namespace engine {

const ClassInfo& Material::staticClass() {
    // Built on the first call, so the static registration below can use it during start-up.
    static const ClassInfo& c = ClassBuilder<Material>("Material").done();
    return c;
}
SLOT_REGISTER(Material);

static const AssetTypeRegistration materialAssets(Material::staticClass(), {".mat.json"}, loadMaterialAsset);

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // Without a shader the name is left as it was.
    if (shader_) setName(shader_->name());
}

// The copy shares the shader and held textures by pointer and takes over the values, keywords and
// queue. The name is set again because the constructor gave it the shader's.
std::shared_ptr<Material> Material::Copy(const Material& o) {
    auto m = std::make_shared<Material>(o.shader_);
    m->setName(o.name());
    m->heldTextures_ = o.heldTextures_;
    m->values_ = o.values_;
    m->keywords_ = o.keywords_;
    m->renderQueue_ = o.renderQueue_;
    return m;
}

// Values, keywords, name and queue stay. Properties without a value of their own now read the new
// shader's defaults.
void Material::setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

namespace {
// The companion vector of a texture, "_MainTex_ST" for "_MainTex": scale in x and y, offset in z
// and w.
std::string stName(std::string_view n) { return std::string(n) + "_ST"; }
}  // namespace

void Material::setTexture(std::string_view n, const Texture* t) {
    values_.setTexture(n, t);
    const std::string st = stName(n);
    // Only a missing scale and offset is filled in, so swapping the texture keeps the tiling set
    // earlier.
    if (!values_.has(st)) values_.setVector(st, glm::vec4(1, 1, 0, 0));
}

void Material::setTextureScale(std::string_view n, const glm::vec2& s) {
    glm::vec4 st = getVector(stName(n));
    // With nothing set on the material, start from scale 1 and offset 0, not from what `getVector`
    // found in the shader or its zero fallback.
    if (!values_.has(stName(n))) st = glm::vec4(1, 1, 0, 0);
    // Replaces the scale and keeps the offset: (1, 1, 0.5, 0) with a scale of (2, 2) becomes (2,
    // 2, 0.5, 0).
    values_.setVector(stName(n), glm::vec4(s, st.z, st.w));
}

void Material::setTextureOffset(std::string_view n, const glm::vec2& o) {
    // Starting from scale 1 means that setting an offset first does not shrink the texture
    // coordinates to zero.
    glm::vec4 st = values_.has(stName(n)) ? values_.getVector(stName(n)) : glm::vec4(1, 1, 0, 0);
    values_.setVector(stName(n), glm::vec4(st.x, st.y, o));
}

glm::vec2 Material::textureScale(std::string_view n) const {
    return values_.has(stName(n)) ? glm::vec2(values_.getVector(stName(n))) : glm::vec2(1, 1);
}
glm::vec2 Material::textureOffset(std::string_view n) const {
    const glm::vec4 st = values_.getVector(stName(n));
    return {st.z, st.w};
}

// Truncates toward zero: 2.9 reads as 2.
int Material::getInt(std::string_view n) const { return int(getFloat(n)); }

// The material's own value comes first, then the shader's default. A name that is unset and
// undeclared, or declared as another kind, reads as 0.
float Material::getFloat(std::string_view n) const {
    if (values_.has(n)) return values_.getFloat(n);
    const ShaderProperty* p = shader_ ? shader_->findProperty(n) : nullptr;
    return p && (p->kind == PropertyKind::Float || p->kind == PropertyKind::Int) ? p->defaultValue.x : 0.0f;
}

glm::vec4 Material::getVector(std::string_view n) const {
    if (values_.has(n)) return values_.getVector(n);
    const ShaderProperty* p = shader_ ? shader_->findProperty(n) : nullptr;
    // The default counts only for a vector or colour declaration; anything else gives all zeros,
    // including alpha.
    return p && (p->kind == PropertyKind::Vector || p->kind == PropertyKind::Color) ? p->defaultValue : glm::vec4(0.0f);
}

Texture* Material::getTexture(std::string_view n) const {
    // A texture entry ends the search even when its pointer is null, so the shader's default does
    // not replace it.
    if (const PropertyValue* v = values_.find(n); v && v->kind == PropertyKind::Texture) return v->texture.get();
    const ShaderProperty* p = shader_ ? shader_->findProperty(n) : nullptr;
    // "white" is the one default name resolved here; any other gives null.
    if (p && p->kind == PropertyKind::Texture && p->defaultTexture == "white") return Texture::white().get();
    return nullptr;
}

std::vector<float> Material::getFloatArray(std::string_view n) const {
    // Arrays have no shader default: an unset name gives an empty vector, and a set one is
    // returned as a copy.
    const auto* a = values_.getFloatArray(n);
    return a ? *a : std::vector<float>{};
}
std::vector<glm::vec4> Material::getVectorArray(std::string_view n) const {
    const auto* a = values_.getVectorArray(n);
    return a ? *a : std::vector<glm::vec4>{};
}

glm::vec4 Material::color() const {
    // Tested first because `getVector` would give transparent black for an unknown name, while a
    // material without a colour should tint by white.
    if (values_.has("_Color") || hasProperty("_Color")) return getVector("_Color");
    return glm::vec4(1.0f);
}

void Material::enableKeyword(std::string_view k) {
    // Keeps the list free of duplicates, in the order the keywords were enabled.
    if (!isKeywordEnabled(k)) keywords_.emplace_back(k);
}
void Material::disableKeyword(std::string_view k) {
    std::erase_if(keywords_, [&](const std::string& s) { return s == k; });
}
bool Material::isKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

namespace {
std::shared_ptr<Material> builtin(const char* shaderName, int queue) {
    auto s = std::make_shared<Shader>();
    s->setName(shaderName);
    s->renderQueue = queue;
    // With these two declarations a material that sets no values draws with the white texture and
    // a white colour.
    s->properties.push_back({"_MainTex", PropertyKind::Texture, glm::vec4(0.0f), "white"});
    s->properties.push_back({"_Color", PropertyKind::Color, glm::vec4(1.0f), {}});
    auto m = std::make_shared<Material>(std::move(s));
    // Replaces the name the constructor took from the shader, so the two can be told apart.
    m->setName(std::string(shaderName) + " material");
    return m;
}
}  // namespace

// One instance, made on first use and shared by all callers, so a change to it shows everywhere it
// is used. Take a `Copy` to vary it.
const std::shared_ptr<Material>& Material::defaultSprite() {
    static const std::shared_ptr<Material> m = builtin("Sprites/Default", 3000);
    return m;
}
const std::shared_ptr<Material>& Material::defaultUI() {
    static const std::shared_ptr<Material> m = builtin("UI/Default", 3000);
    return m;
}
const std::shared_ptr<Material>& Material::defaultParticle() {
    static const std::shared_ptr<Material> m = builtin("Particles/Default", 3000);
    return m;
}

// Stops at the first problem, words it through the reader and returns null; the half-filled
// material is dropped, so callers get a complete one or none.
std::shared_ptr<Material> Material::Parse(std::string_view json, std::string_view sourceName, const Resolver& resolve,
                                          std::string* error) {
    json_fields::Reader r(sourceName, "material", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    std::string shaderPath;
    if (!r.requireString(doc, "shader", shaderPath)) return nullptr;
    // A resolver without a shader function ends up in the same error as an unknown path.
    std::shared_ptr<Shader> shader = resolve.shader ? resolve.shader(shaderPath) : nullptr;
    // The comma runs `fail` for its message, then yields the null that is returned.
    if (!shader) return r.fail("shader", "no shader asset '" + shaderPath + "'"), nullptr;
    auto m = std::make_shared<Material>(shader);
    // The file's base name stands unless the declaration gives a "name".
    std::string name = json_fields::baseName(sourceName);
    if (!r.optionalString(doc, "name", name)) return nullptr;
    m->setName(name);
    if (!r.optionalInt(doc, "queue", m->renderQueue_)) return nullptr;
    std::vector<std::string> keywords;
    if (!r.optionalStrings(doc, "keywords", keywords)) return nullptr;
    // Goes through `enableKeyword`, so a keyword listed twice is kept once.
    for (const auto& k : keywords) m->enableKeyword(k);
    auto props = doc.FindMember("properties");
    // The properties are optional; without them the shader's defaults apply.
    if (props == doc.MemberEnd()) return m;
    if (!props->value.IsObject()) return r.fail("properties", "must be an object"), nullptr;
    for (const auto& p : props->value.GetObject()) {
        const std::string pname(p.name.GetString(), p.name.GetStringLength());
        const std::string field = "properties." + pname;
        const rapidjson::Value* value = &p.value;
        PropertyKind kind;
        bool kindKnown = false;
        // The explicit form, an object whose single member names the kind. From here on `value`
        // points at the inner value, so both forms share the checks below.
        if (value->IsObject()) {
            if (value->MemberCount() != 1) return r.fail(field, "must be {\"<kind>\": value}"), nullptr;
            const auto& only = *value->MemberBegin();
            if (!propertyKindFromName(only.name.GetString(), kind))
                return r.fail(field, std::string("unknown kind '") + only.name.GetString() + "'"), nullptr;
            kindKnown = true;
            value = &only.value;
        }
        // The shader's declaration decides the kind. One named in the file may only agree with it;
        // a conflict is an error, not a conversion.
        if (const ShaderProperty* decl = shader->findProperty(pname)) {
            if (kindKnown && kind != decl->kind)
                return r.fail(field, std::string("the shader declares a ") + propertyKindName(decl->kind)), nullptr;
            kind = decl->kind;
            kindKnown = true;
        }
        if (!kindKnown) {
            // Neither the file nor the shader named a kind, so the JSON type chooses: "a.png" is a
            // texture, 0.5 a float, [1, 0, 0, 1] a vector. Integers, colours and array kinds are
            // not inferred; they have to be named or declared.
            if (value->IsString()) kind = PropertyKind::Texture;
            else if (value->IsNumber()) kind = PropertyKind::Float;
            else if (value->IsArray()) kind = PropertyKind::Vector;
            else return r.fail(field, "value of unknown kind"), nullptr;
        }
        const std::string wrong = std::string("does not fit a ") + propertyKindName(kind);
        switch (kind) {
            case PropertyKind::Texture: {
                if (!value->IsString()) return r.fail(field, wrong), nullptr;
                const std::string path = value->GetString();
                std::shared_ptr<Texture> t = resolve.texture ? resolve.texture(path) : nullptr;
                if (!t) return r.fail(field, "no texture asset '" + path + "'"), nullptr;
                // `setTexture` is handed only a raw pointer, so the shared one is kept here for as
                // long as the material lives.
                m->heldTextures_.push_back(t);
                // Also fills in the texture's "_ST" vector when it is absent. One listed earlier
                // in the file is kept and one listed later overwrites it, so their order does not
                // matter.
                m->setTexture(pname, t.get());
                break;
            }
            case PropertyKind::FloatArray: {
                if (!value->IsArray()) return r.fail(field, wrong), nullptr;
                std::vector<float> a;
                for (const auto& x : value->GetArray()) {
                    if (!x.IsNumber()) return r.fail(field, wrong), nullptr;
                    a.push_back(float(x.GetDouble()));
                }
                m->setFloatArray(pname, a);
                break;
            }
            case PropertyKind::VectorArray: {
                if (!value->IsArray()) return r.fail(field, wrong), nullptr;
                std::vector<glm::vec4> a;
                for (const auto& x : value->GetArray()) {
                    // Each element is read as a vector of its own, and one bad element fails the
                    // whole property.
                    glm::vec4 v;
                    if (!json_fields::readVector(x, PropertyKind::Vector, v)) return r.fail(field, wrong), nullptr;
                    a.push_back(v);
                }
                m->setVectorArray(pname, a);
                break;
            }
            default: {
                // Single numbers pass through the same vec4, with the value in x.
                glm::vec4 v;
                if (!json_fields::readVector(*value, kind, v)) return r.fail(field, wrong), nullptr;
                // The value has been a float on the way, so 2.7 becomes 2, and whole numbers above
                // 16777216 may be rounded.
                if (kind == PropertyKind::Int) m->setInt(pname, int(v.x));
                else if (kind == PropertyKind::Float) m->setFloat(pname, v.x);
                else if (kind == PropertyKind::Color) m->setColor(pname, v);
                else m->setVector(pname, v);
            }
        }
    }
    return m;
}

}  // namespace engine
