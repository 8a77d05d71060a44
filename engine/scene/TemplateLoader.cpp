// Template JSON → TemplateNode tree (types and fields resolved through the class registry),
// and TemplateNode → scene objects.
#include "engine/scene/TemplateLoader.h"

#include <stdexcept>

#include <rapidjson/document.h>
#include "engine/io/JsonParse.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/AssetTypes.h"
#include "engine/io/BuiltinResources.h"

namespace engine {

// Turns template and scene JSON into node trees, and node trees into scene objects. Parsing checks
// the text against the class registry and stops at the first error, so component types, field
// values and reference paths are settled before any object exists. Building keeps a fixed order:
// create an inactive root, add objects, components and plain fields while collecting the
// references, resolve those once the tree is complete, and set the root's active flag last. Both
// halves follow paths with the same walker, each supplying its own steps up and down.
const ClassInfo& Template::staticClass() {
    static const ClassInfo& c = ClassBuilder<Template>("Template").done();
    return c;
}
SLOT_REGISTER(Template);

// Runs during static initialisation and ties the file ending to the parser. staticClass() keeps
// its class in a function-local static, so it is ready whenever this line runs.
static const AssetTypeRegistration templateAssets(Template::staticClass(), {".template.json"},
                                                  [](AssetSource& s, std::string* error) {
    return TemplateLoader::Parse(s.bytes, s.name, error, s.resolver);
});
// The variable exists only to make the call during static initialisation; the comma expression
// drops the call's result and yields true.
[[maybe_unused]] static const bool builtinTemplates = (BuiltinResources::setTemplateType(Template::staticClass()), true);

// Gives none on failure and logs why: an empty error text counts as "no such template" and is a
// warning, while a text means the load itself went wrong and is an error.
std::shared_ptr<Template> Template::loadBuiltin(std::string_view name) {
    std::string error;
    auto t = std::dynamic_pointer_cast<Template>(BuiltinResources::loadAsset(name, &staticClass(), &error));
    if (!t) {
        if (error.empty()) Log::warning("BuiltinResources: no template '" + std::string(name) + "'");
        else Log::error("BuiltinResources: " + error);
    }
    return t;
}

// The root is moved into the member first, so the name has to be read from root_; the parameter is
// already moved from.
Template::Template(TemplateNode root) : root_(std::move(root)) { setName(root_.name); }

SceneObject* Template::Instantiate(World& world, SceneObject* parent) const {
    return TemplateLoader::Instantiate(root_, world, parent);
}

namespace {

using Json = rapidjson::Value;

// Walks a reference path from `self`, or from `root` when it starts with '/'; none when a name
// is missing or ".." would leave the tree. Children are matched by name, the first one wins.
template <class N, class Up, class Child>
N* walkTemplatePath(std::string_view path, N* self, N* root, Up&& up, Child&& child) {
    // An empty path, "." and "/" each take no step: the first two end at the starting object, "/"
    // at the root.
    N* at = self;
    if (!path.empty() && path.front() == '/') {
        at = root;
        path.remove_prefix(1);
    }
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Cuts off the part just read: "../Door/Handle" gives "..", then "Door", then "Handle".
        // Without a slash left, the rest becomes empty and the loop ends after this part.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" and "a/b/" lead to the same object as "a/b".
        if (part.empty() || part == ".") continue;
        // The root is tested before going up, because a tree built under a parent does have an
        // object above its root, and a path must not reach it.
        if (part == "..") at = at == root ? nullptr : up(at);
        else at = child(at, part);
    }
    return at;
}

// State of one parse. The functions below return false after the first problem and callers pass
// that straight up, so error holds the message of the place that failed. The resolver is borrowed
// and may be none, which only matters once a field names an asset.
struct Parser {
    std::string source;
    std::string error;
    AssetResolver* resolver = nullptr;

    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        error = "template '" + source + "': " + where + ": " + what;
        return false;
    }

    // Names the JSON type for error messages; an object is what remains after the other kinds are
    // ruled out.
    static const char* jsonKind(const Json& j) {
        if (j.IsNull()) return "null";
        if (j.IsBool()) return "true or false";
        if (j.IsNumber()) return "a number";
        if (j.IsString()) return "a string";
        if (j.IsArray()) return "an array";
        return "an object";
    }

    // [a, b, …] or {"k0": a, "k1": b, …}; `minimum` < n lets the last parts take `fill`.
    static bool numbersFrom(const Json& j, int n, float* out, const char* const* keys, int minimum = -1,
                            float fill = 0.0f) {
        // The default of -1 means that all n numbers are required.
        if (minimum < 0) minimum = n;
        if (j.IsArray()) {
            const int size = static_cast<int>(j.Size());
            // Too many elements fail as well as too few: with n 4 and a minimum of 3, sizes 3 and
            // 4 pass and 5 does not.
            if (size < minimum || size > n) return false;
            for (int i = 0; i < n; ++i) {
                if (i >= size) { out[i] = fill; continue; }
                if (!j[i].IsNumber()) return false;
                out[i] = static_cast<float>(j[i].GetDouble());
            }
            return true;
        }
        if (j.IsObject()) {
            for (int i = 0; i < n; ++i) {
                // Members are looked up by key, so their order is free and unknown keys are
                // ignored, unlike extra array elements. A missing key takes the fill only from
                // index minimum on.
                auto m = j.FindMember(keys[i]);
                if (m == j.MemberEnd()) {
                    if (i < minimum) return false;
                    out[i] = fill;
                    continue;
                }
                if (!m->value.IsNumber()) return false;
                out[i] = static_cast<float>(m->value.GetDouble());
            }
            return true;
        }
        return false;
    }

    // Needs exactly n numbers in an array, or the first n of the keys x, y, z, w in an object; n
    // must not exceed 4.
    static bool vecFrom(const Json& j, int n, float* out) {
        static const char* const keys[] = {"x", "y", "z", "w"};
        return numbersFrom(j, n, out, keys);
    }

    // [r, g, b(, a)], {"r":…, "g":…, "b":…(, "a":…)} or "#RRGGBB" / "#RRGGBBAA".
    static bool colorFrom(const Json& j, Color& out) {
        static const char* const keys[] = {"r", "g", "b", "a"};
        if (j.IsString()) {
            std::string_view s(j.GetString(), j.GetStringLength());
            if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
            // Alpha starts at 1, so the six-digit form is opaque.
            float c[4] = {0, 0, 0, 1};
            // Reads two digits per channel after the '#': "#FF8000" gives 255, 128 and 0, stored
            // as 1.0, about 0.502 and 0.0.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int v = 0;
                for (size_t d = i; d < i + 2; ++d) {
                    // Lower-casing first lets one range test cover both "FF" and "ff". The cast to
                    // unsigned char is needed because tolower is undefined for negative values
                    // other than EOF.
                    const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(s[d])));
                    if (ch >= '0' && ch <= '9') v = v * 16 + (ch - '0');
                    else if (ch >= 'a' && ch <= 'f') v = v * 16 + (ch - 'a' + 10);
                    else return false;
                }
                c[k] = static_cast<float>(v) / 255.0f;
            }
            out = Color(c[0], c[1], c[2], c[3]);
            return true;
        }
        float c[4];
        // Three numbers are enough; a missing alpha becomes 1. The numbers are taken as written,
        // with no division by 255 as in the hex form.
        if (!numbersFrom(j, 4, c, keys, 3, 1.0f)) return false;
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Arrays say which element broke them, since a long list is hard to scan by eye.
    bool arrayFrom(const Json& j, ValueType type, Value& out, std::string& why) {
        if (!j.IsArray()) {
            why = std::string("must be an array, not ") + jsonKind(j);
            return false;
        }
        const rapidjson::SizeType n = j.Size();
        // Builds messages such as "element 3 is a string, not an integer", counting from 0, and
        // returns false for the caller to pass on.
        auto bad = [&](rapidjson::SizeType i, const char* want) {
            why = "element " + std::to_string(i) + " is " + jsonKind(j[i]) + ", not " + want;
            return false;
        };
        if (type == ValueType::IntArray) {
            IntArray a;
            a.reserve(n);
            for (rapidjson::SizeType i = 0; i < n; ++i) {
                // A number written as 3.0 is a double to RapidJSON and fails here, as does an
                // integer beyond the signed 64-bit range. An empty array passes and gives an empty
                // value.
                if (!j[i].IsInt64()) return bad(i, "an integer");
                a.push_back(j[i].GetInt64());
            }
            out = std::move(a);
        } else if (type == ValueType::StringArray) {
            StringArray a;
            a.reserve(n);
            for (rapidjson::SizeType i = 0; i < n; ++i) {
                if (!j[i].IsString()) return bad(i, "a string");
                // The length is passed along because a JSON string may contain a zero character,
                // which would end a plain C string early.
                a.emplace_back(j[i].GetString(), j[i].GetStringLength());
            }
            out = std::move(a);
        } else if (type == ValueType::FloatArray) {
            FloatArray a;
            a.reserve(n);
            for (rapidjson::SizeType i = 0; i < n; ++i) {
                if (!j[i].IsNumber()) return bad(i, "a number");
                a.push_back(static_cast<float>(j[i].GetDouble()));
            }
            out = std::move(a);
        } else {
            static const char* const keys[] = {"x", "y", "z", "w"};
            VectorArray a;
            a.reserve(n);
            for (rapidjson::SizeType i = 0; i < n; ++i) {
                float v[4];
                // Elements of different lengths may share one array; missing parts become 0, so
                // [1, 2] is stored as (1, 2, 0, 0).
                if (!numbersFrom(j[i], 4, v, keys, 2)) return bad(i, "a vector of 2 to 4 numbers");
                a.emplace_back(v[0], v[1], v[2], v[3]);
            }
            out = std::move(a);
        }
        return true;
    }

    // Resolves an asset path while the template is being parsed, so a missing asset fails the
    // whole load. The value then holds the asset itself and building needs no resolver.
    bool assetFrom(const Json& j, const FieldInfo& field, Value& out, std::string& why) {
        if (j.IsNull()) {
            // null is a valid choice and still carries the declared kind, so the value stays an
            // asset reference that points at nothing.
            out = AssetRef{field.assetKind, nullptr};
            return true;
        }
        const std::string kindName = field.assetKind ? field.assetKind->fullName() : std::string("asset");
        if (!j.IsString()) {
            why = std::string("must be the path of a ") + kindName + " (a string) or null, not " + jsonKind(j);
            return false;
        }
        const std::string path(j.GetString(), j.GetStringLength());
        if (path.empty()) {
            why = "an empty asset path";
            return false;
        }
        // Checked only after null was accepted, so a template without asset paths parses with no
        // resolver.
        if (!resolver) {
            why = "asset '" + path + "' (" + kindName + "): nothing to resolve asset paths from here";
            return false;
        }
        std::string reason;
        std::shared_ptr<Object> asset = resolver->resolveAsset(path, field.assetKind, &reason);
        if (!asset) {
            // A resolver may fail without giving a reason; the message then says "not found".
            why = "asset '" + path + "' (" + kindName + "): " + (reason.empty() ? "not found" : reason);
            return false;
        }
        const ClassInfo* got = asset->classInfo();
        // The resolver was told the kind, but its answer is still compared with the field's class.
        // A field that declares no kind takes whatever asset came back.
        if (field.assetKind && (!got || !got->isA(field.assetKind))) {
            why = "asset '" + path + "' is a " + asset->typeName() + ", not a " + kindName;
            return false;
        }
        out = AssetRef{field.assetKind, std::move(asset)};
        return true;
    }

    // JSON → Value of the field's declared type; false (with `why` when it helps) when it does not fit.
    bool fieldValue(const Json& j, const FieldInfo& field, Value& out, std::string& why) {
        float v[4];
        switch (field.type) {
            case ValueType::Bool:
                if (!j.IsBool()) return false;
                out = j.GetBool();
                return true;
            case ValueType::Int:
                // Integers up to the signed 64-bit maximum pass; larger ones are refused rather
                // than wrapped. true and false are accepted as 1 and 0, while 2.0 is a double and
                // is not.
                if (j.IsInt64()) out = j.GetInt64();
                else if (j.IsUint64()) return false;
                else if (j.IsBool()) out = int64_t(j.GetBool());
                else return false;
                return true;
            case ValueType::Float:
                if (!j.IsNumber()) return false;
                out = j.GetDouble();
                return true;
            case ValueType::String:
                if (!j.IsString()) return false;
                out = std::string(j.GetString(), j.GetStringLength());
                return true;
            case ValueType::Vec2:
                if (!vecFrom(j, 2, v)) return false;
                out = glm::vec2(v[0], v[1]);
                return true;
            case ValueType::Vec3:
                if (!vecFrom(j, 3, v)) return false;
                out = glm::vec3(v[0], v[1], v[2]);
                return true;
            case ValueType::Vec4:
                if (!vecFrom(j, 4, v)) return false;
                out = glm::vec4(v[0], v[1], v[2], v[3]);
                return true;
            case ValueType::Quat:
                // Four numbers must be tried first: the three-number reader ignores extra keys, so
                // an object with x, y, z and w would pass there as angles. The constructor takes w
                // first, so [0, 0, 0, 1] becomes the identity. Three numbers are Euler angles in
                // degrees: [0, 90, 0] turns about 1.571 radians around y.
                if (vecFrom(j, 4, v)) out = glm::quat(v[3], v[0], v[1], v[2]);  // written x, y, z, w
                else if (vecFrom(j, 3, v)) out = glm::quat(glm::radians(glm::vec3(v[0], v[1], v[2])));
                else return false;
                return true;
            case ValueType::Color: {
                Color c;
                if (!colorFrom(j, c)) return false;
                out = c;
                return true;
            }
            case ValueType::Rect: {
                static const char* const keys[] = {"x", "y", "width", "height"};
                if (!numbersFrom(j, 4, v, keys)) return false;
                out = Rect{v[0], v[1], v[2], v[3]};
                return true;
            }
            case ValueType::IntArray:
            case ValueType::FloatArray:
            case ValueType::VectorArray:
            case ValueType::StringArray: return arrayFrom(j, field.type, out, why);
            case ValueType::Asset: return assetFrom(j, field, out, why);
            case ValueType::Object:
                // A path inside the template is taken by component(); here only "none" is left.
                if (!j.IsNull()) {
                    why = std::string("must be a path inside the template (a string) or null, not ") + jsonKind(j);
                    return false;
                }
                // An empty variant stands for "no object", since null names no target to store.
                out = std::monostate{};
                return true;
            case ValueType::Nil: return false;
        }
        return false;
    }

    // Reads one component declaration into out without creating anything. Plain values and
    // references go into separate lists, because values can be set as soon as the component exists
    // and references only when the whole tree does. On failure out may be half filled; node() then
    // drops it.
    bool component(const Json& j, const std::string& where, TemplateComponent& out) {
        if (!j.IsObject()) return fail(where, "a component must be an object");
        auto t = j.FindMember("type");
        if (t == j.MemberEnd() || !t->value.IsString()) return fail(where, "a component needs a \"type\" string");
        const std::string typeName = t->value.GetString();
        out.type = ClassRegistry::global().find(typeName);
        if (!out.type) return fail(where, "unknown component type '" + typeName + "'");
        // The registry also knows classes that are no components, such as Template itself, and
        // components that have no way to be created.
        if (!out.type->isComponent || !out.type->createComponent)
            return fail(where, "'" + typeName + "' is not a component type that can be added");
        if (auto e = j.FindMember("enabled"); e != j.MemberEnd()) {
            if (!e->value.IsBool()) return fail(where, "\"enabled\" must be true or false");
            out.enabled = e->value.GetBool();
        }
        auto f = j.FindMember("fields");
        // A component without "fields" is complete and keeps the values it is created with.
        if (f == j.MemberEnd()) return true;
        if (!f->value.IsObject()) return fail(where, "\"fields\" must be an object");
        for (auto& m : f->value.GetObject()) {
            const std::string fieldName(m.name.GetString(), m.name.GetStringLength());
            const FieldInfo* field = out.type->findField(fieldName);
            if (!field) return fail(where, typeName + " has no field '" + fieldName + "'");
            // The path is stored unresolved together with its place in the text, so that later
            // errors can still point at the declaration. Other JSON kinds for an object field go
            // on to fieldValue(), which accepts only null.
            if (field->type == ValueType::Object && m.value.IsString()) {
                std::string path(m.value.GetString(), m.value.GetStringLength());
                if (path.empty()) return fail(where, typeName + "." + fieldName + ": an empty path");
                out.references.push_back({field, std::move(path), "template '" + source + "': " + where});
                continue;
            }
            Value v;
            std::string why;
            if (!fieldValue(m.value, *field, v, why)) {
                const std::string named = typeName + "." + fieldName;
                // Kinds that leave no reason get a general sentence with the type the field
                // expects.
                return fail(where, why.empty() ? "value of " + named + " does not fit a " + valueTypeName(field->type)
                                               : named + ": " + why);
            }
            // An empty text means the value is within the field's range. This needs the converted
            // value, so it comes after fieldValue().
            if (std::string problem = field->rangeProblem(v); !problem.empty())
                return fail(where, typeName + "." + fieldName + ": " + problem);
            // Kept in file order, so a field written twice is also set twice when the component is
            // built, the later value last.
            out.fields.emplace_back(field, std::move(v));
        }
        return true;
    }

    // Every reference path must name an object of its own tree, so a misspelt name fails the
    // load (and the content build) rather than leaving a field empty in the game.
    bool checkReferences(const TemplateNode& root) {
        // The keys are node addresses, so the tree must be complete and must not move while this
        // runs. node() still moves children into their parents' vectors, which is why the check is
        // a separate step after it.
        std::unordered_map<const TemplateNode*, const TemplateNode*> parents;
        std::vector<const TemplateNode*> stack{&root};
        while (!stack.empty()) {
            const TemplateNode* n = stack.back();
            stack.pop_back();
            for (const TemplateNode& c : n->children) {
                parents[&c] = n;
                stack.push_back(&c);
            }
            for (const TemplateComponent& comp : n->components)
                for (const TemplateReference& ref : comp.references) {
                    auto up = [&](const TemplateNode* at) { return parents[at]; };
                    auto child = [](const TemplateNode* at, std::string_view name) -> const TemplateNode* {
                        for (const TemplateNode& c : at->children)
                            if (c.name == name) return &c;
                        return nullptr;
                    };
                    // Only the path is checked. Whether the object it names has a component that
                    // the field takes is found out in resolveReferences().
                    if (!walkTemplatePath(ref.path, n, &root, up, child)) {
                        error = ref.where + ": " + comp.type->fullName() + "." + ref.field->name + ": path '" +
                                ref.path + "' names no object in the template";
                        return false;
                    }
                }
        }
        return true;
    }

    // Reads one object and its children recursively. where is the place by index, such as
    // "roots[0].children[2]", and is extended for each child.
    bool node(const Json& j, const std::string& where, TemplateNode& out, int depth) {
        // The root has depth 0, so 65 levels pass and the next one fails. This also bounds the
        // recursion of build() over a parsed tree.
        if (depth > 64) return fail(where, "nested too deeply");
        if (!j.IsObject()) return fail(where, "a scene object must be a JSON object");
        // Errors inside components name the object as well as its place in the tree.
        std::string named = where;
        // Looked up ahead of the loop, because "components" may stand before "name" in the text. A
        // name that is no string is left for the loop to refuse.
        if (auto n = j.FindMember("name"); n != j.MemberEnd() && n->value.IsString())
            named += " '" + std::string(n->value.GetString(), n->value.GetStringLength()) + "'";
        // Keys may come in any order, and one that is absent leaves the node's default. If a key
        // is repeated, a single value is overwritten while components and children are appended.
        for (auto& m : j.GetObject()) {
            const std::string key(m.name.GetString(), m.name.GetStringLength());
            const Json& v = m.value;
            float f[3];
            if (key == "name") {
                if (!v.IsString()) return fail(where, "\"name\" must be a string");
                out.name.assign(v.GetString(), v.GetStringLength());
            } else if (key == "active") {
                if (!v.IsBool()) return fail(where, "\"active\" must be true or false");
                out.active = v.GetBool();
            } else if (key == "tag") {
                if (!v.IsString()) return fail(where, "\"tag\" must be a string");
                out.tag.assign(v.GetString(), v.GetStringLength());
            } else if (key == "layer") {
                // Must fit an int; a fraction or a layer name in quotes is refused.
                if (!v.IsInt()) return fail(where, "\"layer\" must be an integer");
                out.layer = v.GetInt();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                if (!vecFrom(v, 3, f)) return fail(where, "\"" + key + "\" must be three numbers");
                // All three keys share one reader and differ only in where the result goes; the
                // rotation stays as Euler angles until build() hands it to the transform.
                glm::vec3& target = key == "position" ? out.position : key == "rotation" ? out.eulerAngles : out.scale;
                target = glm::vec3(f[0], f[1], f[2]);
            } else if (key == "components") {
                if (!v.IsArray()) return fail(where, "\"components\" must be an array");
                for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
                    TemplateComponent c;
                    // Gives places such as "root.children[2] 'Door'.components[0]" in the
                    // messages.
                    if (!component(v[i], named + ".components[" + std::to_string(i) + "]", c)) return false;
                    out.components.push_back(std::move(c));
                }
            } else if (key == "children") {
                if (!v.IsArray()) return fail(where, "\"children\" must be an array");
                for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
                    TemplateNode child;
                    // Children get where without the object's name, so deep places stay a plain
                    // chain of indexes.
                    if (!node(v[i], where + ".children[" + std::to_string(i) + "]", child, depth + 1)) return false;
                    out.children.push_back(std::move(child));
                }
            }
            // Other keys are notes for authors and tools.
        }
        return true;
    }
};

// A reference field waiting for the tree to be complete. The component is held as a Ref, so one
// destroyed in the meantime reads as none. ref points into the node tree, which has to outlive the
// list; both instantiate functions use the list up before they return.
struct PendingReference {
    Ref<Component> component;
    SceneObject* owner;
    const TemplateReference* ref;
};

// Fills an object that already exists, then creates and fills its children. The caller must keep
// the root inactive meanwhile, since components are added and enabled before their fields are set.
void build(const TemplateNode& node, SceneObject& obj, std::vector<PendingReference>& pending) {
    obj.setTag(node.tag);
    obj.setLayer(node.layer);
    Transform* t = obj.transform();
    t->setLocalPosition(node.position);
    t->setLocalEulerAngles(node.eulerAngles);
    t->setLocalScale(node.scale);
    for (const TemplateComponent& decl : node.components) {
        Component* c = obj.addComponent(*decl.type);
        // A component that cannot be added is passed over with its fields and references; the rest
        // of the object is still built.
        if (!c) continue;
        c->setEnabled(decl.enabled);
        for (const auto& [field, value] : decl.fields) {
            // Used when the setter just returns false; an exception replaces it with its own
            // message.
            std::string why = "refused its value";
            bool set = false;
            try {
                set = field->set(*c, value);
            } catch (const std::invalid_argument& e) {  // a value the class checks itself (an unknown layer name)
                why = e.what();
            }
            // Unlike an error in the text, a refused value does not stop the build: the component
            // stays and only this field is left unset.
            if (!set) Log::warning("template: " + decl.type->fullName() + "." + field->name + " of '" + obj.name() + "': " + why);
        }
        // Put off because the path may name an object that is created later, such as a following
        // sibling.
        for (const TemplateReference& ref : decl.references) pending.push_back({Ref<Component>(c), &obj, &ref});
    }
    for (const TemplateNode& childNode : node.children) {
        SceneObject* child = obj.world().createObject(childNode.name, &obj);
        // The child can take its flag before its components exist, because the inactive root keeps
        // the whole branch inactive.
        child->setActive(childNode.active);
        build(childNode, *child, pending);
    }
}

// Points each reference field at the object its path names, or at the first component there
// that the field takes; one error line per path that does not resolve (the field stays none).
void resolveReferences(const std::vector<PendingReference>& pending, SceneObject& root) {
    auto up = [](SceneObject* at) { return at->parent(); };
    auto child = [](SceneObject* at, std::string_view name) -> SceneObject* {
        // Destroyed objects may still be listed among the children, so they are passed over and a
        // live one of the same name can match.
        for (SceneObject* c : at->children())
            if (!c->destroyed() && c->name() == name) return c;
        return nullptr;
    };
    for (const PendingReference& p : pending) {
        Component* c = p.component.get();
        // The component is gone, so there is no field left to fill and nothing to report.
        if (!c) continue;
        const TemplateReference& ref = *p.ref;
        const std::string named = ref.where + ": " + c->classInfo()->fullName() + "." + ref.field->name + ": path '" + ref.path + "'";
        // The walk starts at the object that owns the component, and root limits it to this
        // instance even if it was created under a parent.
        SceneObject* target = walkTemplatePath(ref.path, p.owner, &root, up, child);
        if (!target) {
            Log::error(named + " names no object in the template");
            continue;
        }
        // The object itself is offered first. If the field refuses it, its live components follow
        // in order, and the first one accepted ends the search: a field for the second component's
        // class is refused twice and set on the third try.
        bool set = ref.field->set(*c, Ref<Object>(target));
        for (Component* candidate : target->components()) {
            if (set) break;
            if (isAlive(candidate)) set = ref.field->set(*c, Ref<Object>(candidate));
        }
        if (!set) {
            // A field without a declared kind gets a general phrase in the message.
            const std::string kind = ref.field->objectKind ? ref.field->objectKind->fullName() : std::string("component the field takes");
            Log::error(named + " leads to '" + target->name() + "', which has no " + kind);
        }
    }
}

}  // namespace

// Parses one template, or returns none with the reason in error when the caller passed one.
// Nothing is created in a world.
std::shared_ptr<Template> TemplateLoader::Parse(std::string_view json, std::string_view sourceName,
                                                std::string* error, AssetResolver* resolver) {
    rapidjson::Document doc;
    // Makes RapidJSON refuse strings that are not valid in their encoding, so names and paths are
    // well formed from here on.
    const JsonParseResult parsed = parseJson<rapidjson::kParseValidateEncodingFlag>(json, doc);
    Parser p{std::string(sourceName), {}, resolver};
    if (!parsed) {
        if (error) *error = "template '" + p.source + "': " + parsed.describe();
        return nullptr;
    }
    TemplateNode root;
    // The order matters: references are checked only on a tree that was read completely, and
    // either step leaves its message in p.error.
    if (!p.node(doc, "root", root, 0) || !p.checkReferences(root)) {
        if (error) *error = p.error;
        return nullptr;
    }
    auto t = std::make_shared<Template>(std::move(root));
    // The constructor named the asset after its root object; without such a name it takes its
    // source name, so messages can still tell it apart.
    if (t->name().empty()) t->setName(p.source);
    return t;
}

// Parses a scene into several separate trees. roots is written only on success, while name may
// already be replaced when a later step fails.
bool TemplateLoader::ParseScene(std::string_view json, std::string_view sourceName, std::string& name,
                                std::vector<TemplateNode>& roots, std::string* error, AssetResolver* resolver) {
    rapidjson::Document doc;
    const JsonParseResult parsed = parseJson<rapidjson::kParseValidateEncodingFlag>(json, doc);
    Parser p{std::string(sourceName), {}, resolver};
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!parsed) return fail("scene '" + p.source + "': " + parsed.describe());
    if (!doc.IsObject()) return fail("scene '" + p.source + "': a scene must be a JSON object");
    // Without this key the caller's name stays. An empty one is an error and does not fall back to
    // it.
    if (auto n = doc.FindMember("name"); n != doc.MemberEnd()) {
        if (!n->value.IsString() || n->value.GetStringLength() == 0)
            return fail("scene '" + p.source + "': \"name\" must be a non-empty string");
        name.assign(n->value.GetString(), n->value.GetStringLength());
    }
    auto r = doc.FindMember("roots");
    if (r == doc.MemberEnd() || !r->value.IsArray())
        return fail("scene '" + p.source + "': \"roots\" must be an array of scene objects");
    // Collected apart from the result, so a bad root leaves the caller's list untouched.
    std::vector<TemplateNode> out;
    for (rapidjson::SizeType i = 0; i < r->value.Size(); ++i) {
        TemplateNode node;
        // Each root is checked alone, so a path cannot lead from one root object to another and
        // "/" means the root it is written under. One parser serves them all, because the first
        // failure ends the loop.
        if (!p.node(r->value[i], "roots[" + std::to_string(i) + "]", node, 0) || !p.checkReferences(node))
            return fail(p.error);
        out.push_back(std::move(node));
    }
    roots = std::move(out);
    return true;
}

// Builds a tree as a root object of the given scene, which need not be the active one.
SceneObject* TemplateLoader::InstantiateInto(const TemplateNode& node, World& world, Scene& scene) {
    SceneObject* root = world.createObject(node.name);
    root->setActive(false);
    // A new root object is expected in the active scene, so it is handed over when the target is
    // another one. Doing this before build() means that components are added to an object already
    // in its own scene.
    if (&world.activeScene() != &scene)
        if (auto owned = world.releaseRoot(root)) world.adoptRoot(std::move(owned), &scene);
    std::vector<PendingReference> pending;
    build(node, *root, pending);
    // Comes before the activation below, so hooks that run then find the reference fields filled.
    resolveReferences(pending, *root);
    root->setActive(node.active);
    return root;
}

// Does the same under a parent, or as a root when parent is none. The object is created in its
// final place, so no move between scenes is needed.
SceneObject* TemplateLoader::Instantiate(const TemplateNode& node, World& world, SceneObject* parent) {
    SceneObject* root = world.createObject(node.name, parent);
    root->setActive(false);  // hooks run once the whole tree has its fields
    std::vector<PendingReference> pending;
    build(node, *root, pending);
    resolveReferences(pending, *root);
    // Applies the template's own flag: a root declared inactive stays so, and its hooks wait until
    // someone activates it.
    root->setActive(node.active);
    return root;
}

}  // namespace engine
