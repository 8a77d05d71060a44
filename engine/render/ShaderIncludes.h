// `#include "name.glsl"` in shader sources: each include line is replaced by the named file,
// found in the including file's folder, with #line directives giving file k (Shader::sourceFiles)
// source-string number k and lines numbered from k * kShaderIncludeLineBase: a compiler that
// drops the source number (some do) still reports a line that names the file and its own line.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Shader;

// The text of `path` (an asset path or a file path), or none with the reason in `why`.
using ShaderIncludeReader = std::function<std::optional<std::string>(const std::string& path, std::string& why)>;

struct ExpandedShaderSource {
    std::string text;
    std::vector<std::string> files;  // [0] the shader's own file, then every file included, by source-string number
};

// Each #include is expanded where it stands (no include-once: the same file may be included in
// both stages). Nested includes are followed up to kMaxShaderIncludeDepth. False with `error`
// naming the including file and line for a missing, cyclic, too deep or malformed include, or
// one past the bounds below.
inline constexpr int kMaxShaderIncludeDepth = 8;
inline constexpr int kShaderIncludeLineBase = 100000;
// Bounds on what includes may add up to (a file included many times at every level would
// otherwise grow without end): included files in all, and bytes of expanded source.
inline constexpr int kMaxShaderIncludes = 256;
inline constexpr size_t kMaxShaderSourceBytes = size_t(1) << 20;
bool ExpandShaderIncludes(const std::string& text, const std::string& path, const ShaderIncludeReader& read,
                          ExpandedShaderSource& out, std::string* error);

// A shader declared in `folder/name.shader.json` with its source in `folder/name.glsl`, read
// from disk with its includes (tools, tests and benchmarks; the game loads shaders as assets).
std::shared_ptr<Shader> LoadShaderFiles(const std::string& folder, const std::string& name, std::string* error);

}  // namespace engine
