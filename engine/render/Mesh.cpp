// Mesh checks, bounds and mesh declarations.
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/io/AssetTypes.h"
#include "engine/render/JsonFields.h"

namespace engine {

// Builds meshes from JSON declarations and checks hand-written ones before they are drawn. Parsing
// copies the JSON arrays into the public streams, then hands over to apply, which code that fills
// the streams itself also calls. Apply checks the stream lengths and triangle indices, and only
// then recomputes the bounds and raises the version. Mesh renderers compare that version to notice
// new bounds, so streams edited without a following apply leave both out of date.
const ClassInfo& Mesh::staticClass() {
    static const ClassInfo& c = ClassBuilder<Mesh>("Mesh").done();
    return c;
}
SLOT_REGISTER(Mesh);

// Runs during static initialisation; the class info is a function-local static, built on its first
// call, so it is ready here whatever the order of the other globals.
static const AssetTypeRegistration meshAssets(Mesh::staticClass(), {".mesh.json"},
                                              [](AssetSource& s, std::string* error) -> std::shared_ptr<Object> {
                                                  return Mesh::Parse(s.bytes, s.name, error);
                                              });

namespace {

// An optional array of N-number entries into `out`; false (the reader told why) when malformed.
template <int N, class V>
bool readStream(json_fields::Reader& r, const rapidjson::Value& doc, const char* key, std::vector<V>& out) {
    auto m = doc.FindMember(key);
    // An absent key leaves the stream empty, which apply accepts as not supplied. Parse tests for
    // "vertices" itself because this would let it pass.
    if (m == doc.MemberEnd()) return true;
    if (!m->value.IsArray()) return r.fail(key, "must be an array of " + std::to_string(N) + "-number entries");
    out.reserve(m->value.Size());
    for (rapidjson::SizeType i = 0; i < m->value.Size(); ++i) {
        const auto& e = m->value[i];
        if (!e.IsArray() || e.Size() != N)
            return r.fail(std::string(key) + "[" + std::to_string(i) + "]", "must be " + std::to_string(N) + " numbers");
        V v{};
        for (int k = 0; k < N; ++k) {
            if (!e[k].IsNumber())
                return r.fail(std::string(key) + "[" + std::to_string(i) + "]", "must be " + std::to_string(N) + " numbers");
            v[k] = float(e[k].GetDouble());
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Parse(std::string_view json, std::string_view sourceName, std::string* error) {
    json_fields::Reader r(sourceName, "mesh", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    auto m = std::make_shared<Mesh>();
    std::string name = json_fields::baseName(sourceName);
    if (!r.optionalString(doc, "name", name)) return nullptr;
    if (!doc.HasMember("vertices")) return r.fail("vertices", "missing"), nullptr;
    if (!readStream<3>(r, doc, "vertices", m->vertices) || !readStream<2>(r, doc, "uv", m->uv) ||
        !readStream<4>(r, doc, "colors", m->colors) || !readStream<3>(r, doc, "normals", m->normals))
        return nullptr;
    auto tris = doc.FindMember("triangles");
    if (tris == doc.MemberEnd()) return r.fail("triangles", "missing"), nullptr;
    if (!tris->value.IsArray()) return r.fail("triangles", "must be an array of vertex indices"), nullptr;
    m->triangles.reserve(tris->value.Size());
    for (const auto& i : tris->value.GetArray()) {
        // IsInt turns away fractions and numbers beyond int's range. A negative index still gets
        // through here and is caught by apply.
        if (!i.IsInt()) return r.fail("triangles", "must be an array of vertex indices"), nullptr;
        m->triangles.push_back(i.GetInt());
    }
    // Checked under the file's name, so the error names the declaration.
    m->setName(std::string(sourceName));
    if (!m->apply(error)) return nullptr;
    m->setName(name);
    return m;
}

bool Mesh::apply(std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = "mesh '" + name() + "': " + what;
        return false;
    };
    const size_t n = vertices.size();
    // Length 0 means the stream is not used. With 4 vertices, a uv stream of 0 or 4 entries passes
    // and one of 3 fails.
    auto check = [&](size_t len, const char* stream) { return len == 0 || len == n ? true : fail(std::string(stream) + " has " + std::to_string(len) + " entries for " + std::to_string(n) + " vertices"); };
    if (!check(uv.size(), "uv") || !check(uv2.size(), "uv2") || !check(colors.size(), "colors") ||
        !check(normals.size(), "normals") || !check(tangents.size(), "tangents"))
        return false;
    if (triangles.size() % 3 != 0) return fail("triangles is not a multiple of three");
    // With 4 vertices the valid indices are 0 to 3; with none, a single triangle is enough to
    // fail.
    for (int i : triangles)
        if (i < 0 || size_t(i) >= n) return fail("triangle index " + std::to_string(i) + " out of range");
    // Reached only once every check has passed, so a failed apply keeps the earlier bounds and
    // version. Bounds given through setBounds are replaced here.
    recalculateBounds();
    ++version_;
    return true;
}

void Mesh::clear() {
    vertices.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    normals.clear();
    tangents.clear();
    triangles.clear();
    bounds_ = {};
    // Emptying counts as a change too, so renderers that compare versions drop the old bounds.
    ++version_;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 2 and 5 give 2 to 5,
    // not 0 to 5.
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = RenderBounds::fromMinMax(lo, hi);
}

}  // namespace engine
