// Variant compilation and lookup.
#include "engine/render/gles3/ShaderVariants.h"

#include <algorithm>

#include "BuiltinSpriteShader.h"
#include "ShaderPrelude.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine::gles3 {

namespace {
// Solid magenta, for materials without a shader. It declares neither uMatrix, aPosition nor
// fragColor, so the prelude that StageSource puts in front has to provide them.
constexpr std::string_view kError = R"(
#ifdef VERTEX
void main() { gl_Position = uMatrix * vec4(aPosition, 1.0); }
#else
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// Serves both the cache key and the log. The order counts: "A B" and "B A" are two keys and
// compile separately.
std::string joined(const std::vector<std::string>& keywords) {
    std::string out;
    for (const auto& k : keywords) {
        if (!out.empty()) out += ' ';
        out += k;
    }
    return out.empty() ? "<no keywords>" : out;
}

// The first line of a compiler log, which names the line of the failing source.
std::string firstLine(const std::string& log) {
    const auto end = log.find('\n');
    return end == std::string::npos ? log : log.substr(0, end);
}

// Keywords are pasted into #define lines, so one with a space or line break would change the
// source: "A B" would define A as "B 1".
bool validKeyword(std::string_view k) {
    if (k.empty()) return false;
    for (char c : k)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}
}  // namespace

std::string_view DefaultSpriteSource() { return kBuiltinSpriteShader; }
std::string_view ShaderPrelude() { return kShaderPrelude; }

// Builds one stage's text from a source that holds both stages and picks between them with VERTEX
// and FRAGMENT. GLSL requires the version line first; the defines come before the prelude, so the
// prelude can test them too.
std::string StageSource(std::string_view source, bool vertex, int pass, const std::vector<std::string>& keywords) {
    std::string out = "#version 300 es\n";
    out += vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    out += "#define PASS " + std::to_string(pass) + "\n";
    for (const auto& k : keywords)
        if (validKeyword(k)) out += "#define " + k + " 1\n";
    out.append(kShaderPrelude);
    // A directive must start its own line, so the prelude has to end with a line break before the
    // #line below.
    if (!out.empty() && out.back() != '\n') out += '\n';
    // The source's own version line goes; the line count stays for the compiler's messages.
    std::string_view rest = source;
    const auto start = rest.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && rest.substr(start, 8) == "#version") {
        const auto eol = rest.find('\n', start);
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol);
    }
    // Restarts the numbering, so compiler messages count lines from the source and not from the
    // defines and prelude.
    out += "#line 1\n";
    out.append(rest);
    return out;
}

// Entries of failed variants hold no program. These are GL calls, so the context must still be
// current.
ShaderVariants::~ShaderVariants() {
    for (auto& [k, v] : programs_)
        if (v.program) glDeleteProgram(v.program->id);
    if (error_) glDeleteProgram(error_->id);
}

// Finds a material's program through a per-material cache, so a settled material needs no key
// string built for each draw. Returns the error program when there is no shader, and null for a
// pass out of range or a variant that failed to build. The pointer may be deleted by releaseDead,
// so callers should not keep it across frames.
const Program* ShaderVariants::programFor(const Material& material, int pass) {
    MaterialEntry& e = materials_[&material];
    const Shader* shader = material.shader();
    const size_t passes = size_t(shader ? shader->passCount() : 1);
    // The map is keyed by address, and a new material may be given a freed one's address; the
    // instance id tells them apart. A change of shader, keywords or pass count also restarts the
    // entry.
    if (e.materialId != material.instanceId() || e.shader != shader || e.keywords != material.keywords() ||
        e.programs.size() != passes) {
        e.materialId = material.instanceId();
        e.material.reset(&material);
        e.shader = shader;
        e.keywords = material.keywords();
        e.programs.assign(passes, nullptr);
        e.built.assign(e.programs.size(), false);
    }
    if (!shader) {
        if (!e.noShaderLogged)
            Log::error("gles: material '" + material.name() + "' has no shader; drawn with the error shader");
        e.noShaderLogged = true;
        return errorProgram();
    }
    if (pass < 0 || size_t(pass) >= e.programs.size()) return nullptr;
    if (!e.built[size_t(pass)]) {
        // Null alone cannot tell "not tried" from "failed", so the flag is set before the attempt,
        // and a broken variant is not compiled again on every draw.
        e.built[size_t(pass)] = true;
        e.programs[size_t(pass)] = variant(*shader, pass, e.keywords);
    }
    return e.programs[size_t(pass)];
}

// Shares programs between materials with the same shader, pass and keywords. The key reads like
// "12|0|FOG GLOW" for shader id 12.
const Program* ShaderVariants::variant(const Shader& shader, int pass, const std::vector<std::string>& keywords) {
    std::string key = std::to_string(shader.instanceId()) + "|" + std::to_string(pass) + "|" + joined(keywords);
    auto it = programs_.find(key);
    // A failed build is stored as null and also counts as found, so its error is logged once.
    if (it != programs_.end()) return it->second.program.get();
    const std::string_view source = shader.source.empty() ? kBuiltinSpriteShader : std::string_view(shader.source);
    std::string variantName = joined(keywords);
    if (shader.passCount() > 1)
        variantName = "pass " + std::to_string(pass) + " '" + shader.passes[size_t(pass)].name + "', " + variantName;
    auto made = build(shader.name(), variantName, source, pass, keywords);
    // Taken before the move empties made. The program sits on the heap, so the pointer holds when
    // the map grows.
    const Program* p = made.get();
    programs_.emplace(std::move(key), Variant{std::move(made), Ref<Shader>(&shader)});
    return p;
}

void ShaderVariants::releaseDead() {
    std::erase_if(materials_, [](const auto& m) { return !m.second.material.alive(); });
    std::vector<const Program*> deleted;
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->second.shader.alive()) {
            ++it;
            continue;
        }
        if (it->second.program) {
            glDeleteProgram(it->second.program->id);
            // Noted before the erase frees it; from then on it serves only as an address to
            // compare.
            deleted.push_back(it->second.program.get());
        }
        it = programs_.erase(it);
    }
    if (deleted.empty()) return;
    // A live material may still hold a shader destroyed under it: it looks its programs up
    // again instead of keeping deleted ones.
    for (auto& [m, e] : materials_)
        for (const Program* p : e.programs)
            if (p && std::find(deleted.begin(), deleted.end(), p) != deleted.end()) {
                // The next programFor sees a different shader and rebuilds the entry, instead of
                // returning a freed program.
                e.shader = nullptr;
                break;
            }
}

const Program* ShaderVariants::errorProgram() {
    // The flag stops a failed error shader from being compiled again; callers then get null and
    // draw nothing.
    if (!errorTried_) {
        errorTried_ = true;
        error_ = build("error", "<no keywords>", kError, 0, {});
    }
    return error_.get();
}

// Compiles both stages, links them and lists the active uniforms for the binder. Any failure is
// logged, frees what was made so far and returns null.
std::unique_ptr<Program> ShaderVariants::build(std::string_view name, std::string_view variantName,
                                               std::string_view source, int pass,
                                               const std::vector<std::string>& keywords) {
    GLuint stages[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const bool vertex = s == 0;
        const std::string text = StageSource(source, vertex, pass, keywords);
        const GLuint id = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        const char* ptr = text.c_str();
        glShaderSource(id, 1, &ptr, nullptr);
        glCompileShader(id);
        GLint ok = 0;
        glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            GLint len = 0;
            glGetShaderiv(id, GL_INFO_LOG_LENGTH, &len);
            // The reported length includes the closing zero and may be 0, so the buffer has at
            // least one character.
            std::string log(size_t(std::max(len, 1)), '\0');
            glGetShaderInfoLog(id, len, nullptr, log.data());
            Log::error("gles: shader '" + std::string(name) + "' variant '" + std::string(variantName) + "' " +
                       (vertex ? "vertex" : "fragment") + " stage does not compile: " + firstLine(log.c_str()));
            glDeleteShader(id);
            // When the fragment stage fails, the vertex stage has already been compiled and must
            // go too.
            if (stages[0]) glDeleteShader(stages[0]);
            return nullptr;
        }
        stages[s] = id;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    // Locations take effect at link time, so they are set before it. They match the attribute
    // table in GlesRenderer::resize; names a shader does not use are ignored.
    glBindAttribLocation(program, 0, "aPosition");
    glBindAttribLocation(program, 1, "aUV");
    glBindAttribLocation(program, 2, "aColor");
    glBindAttribLocation(program, 3, "aLocal");
    glBindAttribLocation(program, 4, "aUV2");
    glLinkProgram(program);
    // An attached shader is only marked here and is freed together with the program.
    glDeleteShader(stages[0]);
    glDeleteShader(stages[1]);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(program, len, nullptr, log.data());
        Log::error("gles: shader '" + std::string(name) + "' variant '" + std::string(variantName) +
                   "' does not link: " + firstLine(log.c_str()));
        glDeleteProgram(program);
        return nullptr;
    }
    auto p = std::make_unique<Program>();
    p->id = program;
    p->matrix = glGetUniformLocation(program, "uMatrix");
    p->worldToCanvas = glGetUniformLocation(program, "uWorldToCanvas");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof buf, &len, &size, &type, buf);
        std::string n(buf, size_t(len));
        // GL reports an array as "_Weights[0]", while materials use "_Weights". The location below
        // is still asked for with GL's own name.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        // The renderer sets these two itself, so the binder must not see them and overwrite them
        // with defaults.
        if (n == "uMatrix" || n == "uWorldToCanvas") continue;
        p->uniforms.push_back({n, glGetUniformLocation(program, buf), type, size});
    }
    // Counts programs that linked, the error program included; failed builds return earlier.
    ++compiled_;
    return p;
}

}  // namespace engine::gles3
