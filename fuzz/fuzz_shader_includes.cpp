// Shader include expansion: the input is a few files split at NUL bytes, the first the shader's
// own, the others "f1.glsl", "f2.glsl", ... beside it (a name of them in an include resolves).
// Expansion ends within its bounds, with an error or a numbered file list.
#include <map>
#include <string>

#include "FuzzCheck.h"
#include "engine/render/ShaderIncludes.h"

FUZZ_TARGET(shader_includes) {
    std::map<std::string, std::string> files;
    std::string current;
    int index = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            files[index == 0 ? "fx/main.glsl" : "fx/f" + std::to_string(index) + ".glsl"] = current;
            current.clear();
            if (++index > 8) break;
        } else {
            current += char(data[i]);
        }
    }
    engine::ExpandedShaderSource out;
    std::string error;
    const bool ok = engine::ExpandShaderIncludes(
        files["fx/main.glsl"], "fx/main.glsl",
        [&](const std::string& path, std::string&) -> std::optional<std::string> {
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        },
        out, &error);
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(!out.files.empty() && out.files[0] == "fx/main.glsl");
    FUZZ_CHECK(int(out.files.size()) <= engine::kMaxShaderIncludes + 1);
    FUZZ_CHECK(out.text.size() <= engine::kMaxShaderSourceBytes);
    return 0;
}
