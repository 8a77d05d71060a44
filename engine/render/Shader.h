// A shader asset: GLSL source plus the declaration of its properties (name, kind, default),
// keywords and passes. Property queries answer from the declaration alone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/PropertySheet.h"

namespace engine {

struct ShaderProperty {
    std::string name;
    PropertyKind kind = PropertyKind::Float;
    glm::vec4 defaultValue{0.0f};
    std::string defaultTexture;  // "white", "black" or empty
};

// One way of drawing with the shader's source: pass i is compiled with "#define PASS i".
struct ShaderPass {
    std::string name;
};

class Shader : public Object {
    SLOT_CLASS(Shader)
public:
    Shader() = default;

    std::string source;  // GLSL; vertex and fragment stages split by the drawing backend
    // The files the source was put together from (its includes, see ShaderIncludes.h), by the
    // source-string number compiler messages give; empty for a source made in code.
    std::vector<std::string> sourceFiles;
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords;
    int renderQueue = 2000;
    std::vector<ShaderPass> passes;  // none declared: one pass, number 0

    int passCount() const { return passes.empty() ? 1 : int(passes.size()); }
    // The pass of that name (as declared, case-sensitive), or -1.
    int findPass(std::string_view name) const;

    bool hasProperty(std::string_view name) const { return findProperty(name) != nullptr; }
    const ShaderProperty* findProperty(std::string_view name) const;
    bool declaresKeyword(std::string_view keyword) const;

    // Parses a declaration:
    //   {"name": "Customer/CurveItem", "queue": 3000, "keywords": ["CLIP_ON"],
    //    "properties": [{"name": "_MainTex", "kind": "texture", "default": "white"},
    //                   {"name": "_Color", "kind": "color", "default": [1,1,1,1]}],
    //    "passes": [{"name": "DownSample"}, {"name": "BlurHorizontal"}]}
    // None and `error` naming `sourceName` and the field when it is malformed.
    static std::shared_ptr<Shader> Parse(std::string_view json, std::string_view sourceName, std::string* error);
    // The id components keep for a property name: a stable digest of it (FNV-1a), the same in
    // every run. Values are set by name; the id is what code that looked one up holds.
    static int32_t PropertyToID(std::string_view name);
};

}  // namespace engine
