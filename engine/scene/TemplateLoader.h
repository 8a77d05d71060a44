// Template objects: a JSON scene-object tree parsed once and instantiated any number of times.
//   {"name": "Console", "active": true, "tag": "Untagged", "layer": 0,
//    "position": [0,0,0], "rotation": [0,0,0] (euler degrees), "scale": [1,1,1],
//    "components": [{"type": "LogConsole", "enabled": true, "fields": {"mMaxLines": 200}}],
//    "children": [ ...same shape... ]}
// Field values by kind are listed in docs/content-build.md ("Template objects").
// Component types and their fields are looked up in engine::ClassRegistry when the text is
// parsed, so a misspelt type or field is an error at load, not a silent gap at instantiate.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

class Scene;
class SceneObject;
class World;

// A scene-object field written as a path inside the template: "Glow" or "Glow/Ring" from the
// component's own object ("." itself, ".." its parent), "/Frame/Lights" from the template's root
// ("/" the root). Resolved once the whole tree is built, before it is activated.
struct TemplateReference {
    const FieldInfo* field = nullptr;
    std::string path;
    std::string where;  // template, place in the tree and object, for the error when it does not resolve
};

struct TemplateComponent {
    const ClassInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, Value>> fields;  // in the order written
    std::vector<TemplateReference> references;
};

struct TemplateNode {
    std::string name;
    bool active = true;
    std::string tag = "Untagged";
    int layer = 0;
    glm::vec3 position{0.0f};
    glm::vec3 eulerAngles{0.0f};  // degrees
    glm::vec3 scale{1.0f};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

// A loaded template object. Instantiate builds the tree inactive, sets every field, then
// activates it, so created/enabled hooks see finished objects.
class Template : public Object {
    SLOT_CLASS(Template)
public:
    Template() = default;
    explicit Template(TemplateNode root);

    // The built-in template `name`, parsed once and shared; none (logged) when absent or bad.
    static std::shared_ptr<Template> loadBuiltin(std::string_view name);

    const TemplateNode& root() const { return root_; }
    // A new scene object tree at the root of the world's active scene, or under `parent`.
    SceneObject* Instantiate(World& world, SceneObject* parent = nullptr) const;

private:
    TemplateNode root_;
};

class TemplateLoader {
public:
    // Parses template JSON; none and `error` set (naming `sourceName`) on bad input. Asset
    // paths in fields are loaded through `resolver` while parsing, so a template that parsed
    // holds every asset it names; with no resolver an asset path is an error.
    static std::shared_ptr<Template> Parse(std::string_view json, std::string_view sourceName,
                                           std::string* error = nullptr, AssetResolver* resolver = nullptr);
    static SceneObject* Instantiate(const TemplateNode& node, World& world, SceneObject* parent = nullptr);
    // The same, as a root object of `scene` (placed there before any of its hooks run).
    static SceneObject* InstantiateInto(const TemplateNode& node, World& world, Scene& scene);
    // Parses the root objects of a scene asset: {"name": "...", "roots": [node, ...]} (see
    // SceneAsset.h). `name` is left as it was when the text has none.
    static bool ParseScene(std::string_view json, std::string_view sourceName, std::string& name,
                           std::vector<TemplateNode>& roots, std::string* error = nullptr,
                           AssetResolver* resolver = nullptr);
};

}  // namespace engine
