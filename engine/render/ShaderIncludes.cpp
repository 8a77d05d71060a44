// Include expansion of shader sources, and shaders read from files.
#include "engine/render/ShaderIncludes.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/render/Shader.h"

namespace engine {

namespace {

// Replaces the include lines of a shader source with the files they name, and builds a Shader from
// a declaration and a source on disk. ExpandShaderIncludes records the shader's own file as number
// 0 and starts an Expander, whose expand copies plain lines and calls itself for each included
// file. The levels of recursion share one output, one file list and one chain of open files, so
// numbering, bounds and the cycle check span the whole expansion. The first error ends it with
// false and may leave the output partly filled.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // The slash is kept so a name can be appended directly: "ui/a.glsl" gives "ui/", and a path
    // without a slash gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The quoted name of an include line, "" for a line that is no include; `bad` for one that is
// written wrong.
std::string includeName(std::string_view line, bool& bad) {
    bad = false;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string_view::npos || line.substr(i, 7) != "include") return {};
    i = line.find_first_not_of(" \t", i + 7);
    // From here on the line is certainly an include, so every early return reports it as malformed
    // until the last check has passed.
    bad = true;
    if (i == std::string_view::npos || line[i] != '"') return {};
    const size_t close = line.find('"', i + 1);
    // Empty quotes are refused, so a well-formed include has a non-empty name. expand reads an
    // empty name as "no include", and safeName calls front() on it.
    if (close == std::string_view::npos || close == i + 1) return {};
    const std::string_view rest = line.substr(close + 1);
    // Lines are split at '\n' alone, so a file with CRLF endings leaves a '\r' here. A trailing //
    // comment is accepted too.
    const size_t after = rest.find_first_not_of(" \t\r");
    if (after != std::string_view::npos && rest.substr(after, 2) != "//") return {};
    bad = false;
    // For #include "a.glsl" the quotes are at 9 and 16, so this takes 6 characters from 10.
    return std::string(line.substr(i + 1, close - i - 1));
}

// A name that stays inside the including file's folder tree.
bool safeName(const std::string& name) {
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    // The test is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // size, and finds an empty part.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, end - start);
        // Refusing "." and empty parts also keeps one file from being spelled in several ways,
        // which the cycle check in expand needs because it compares paths as strings.
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

struct Expander {
    const ShaderIncludeReader& read;
    ExpandedShaderSource& out;
    std::string* error;
    std::vector<std::string> chain;  // the files being expanded, outermost first

    bool fail(const std::string& what) {
        if (error) *error = what;
        return false;
    }

    // `index` is this file's place in out.files. The chain is popped on success only; after a
    // failure the whole expansion is given up, so its state no longer matters.
    bool expand(const std::string& text, const std::string& path, int index) {
        chain.push_back(path);
        size_t pos = 0;
        int line = 0;
        while (pos < text.size()) {
            // A last line without a newline ends at the text's size; it is still copied, and gains
            // a newline.
            const size_t eol = std::min(text.find('\n', pos), text.size());
            const std::string_view l(text.data() + pos, eol - pos);
            ++line;
            bool bad = false;
            const std::string name = includeName(l, bad);
            const std::string where = path + ":" + std::to_string(line);
            if (bad) return fail(where + ": #include wants a quoted file name: " + std::string(l));
            if (name.empty()) {
                out.text.append(l);
                out.text += '\n';
            } else {
                if (!safeName(name)) return fail(where + ": #include \"" + name + "\" leaves the shader folder");
                const std::string target = folderOf(path) + name;
                // Only files still open are compared, so including one file twice in a row is fine
                // while a loop is caught.
                for (const std::string& open : chain)
                    if (open == target) return fail(where + ": #include \"" + name + "\" includes itself (through " + chainText() + ")");
                // The chain counts the shader's own file: at size 8 an include is still followed,
                // at size 9 it is refused, which leaves 8 levels below the shader.
                if (int(chain.size()) > kMaxShaderIncludeDepth)
                    return fail(where + ": #include \"" + name + "\" nests includes deeper than " + std::to_string(kMaxShaderIncludeDepth));
                // files[0] is the shader itself, so a size of 256 means 255 includes and one more
                // is allowed.
                if (int(out.files.size()) > kMaxShaderIncludes)
                    return fail(where + ": #include \"" + name + "\" is one more than the " +
                                std::to_string(kMaxShaderIncludes) + " included files a shader may have");
                std::string why;
                std::optional<std::string> body = read(target, why);
                if (!body) return fail(where + ": #include \"" + name + "\": no such file" + (why.empty() ? "" : " (" + why + ")"));
                const int k = int(out.files.size());
                // Listed before the recursion, so that files nested in this one get later numbers
                // and k stays its own.
                out.files.push_back(target);
                out.text += lineDirective(k, 1);
                if (!expand(*body, target, k)) return false;
                out.text += lineDirective(index, line + 1);
            }
            if (out.text.size() > kMaxShaderSourceBytes)
                return fail(where + ": the source with its includes is larger than " +
                            std::to_string(kMaxShaderSourceBytes >> 10) + " KiB");
            pos = eol + 1;
        }
        chain.pop_back();
        return true;
    }
    static std::string lineDirective(int file, int line) {
        return "#line " + std::to_string(file * kShaderIncludeLineBase + line) + " " + std::to_string(file) + "\n";
    }
    std::string chainText() const {
        std::string s;
        for (const std::string& c : chain) s += (s.empty() ? "" : " -> ") + c;
        return s;
    }
};

std::optional<std::string> readDiskFile(const std::string& path, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = "cannot open " + path;
        return std::nullopt;
    }
    std::stringstream s;
    // An empty file sets the stream's fail bit here, but str() still returns "", so it counts as
    // read.
    s << f.rdbuf();
    return s.str();
}

}  // namespace

bool ExpandShaderIncludes(const std::string& text, const std::string& path, const ShaderIncludeReader& read,
                          ExpandedShaderSource& out, std::string* error) {
    out.text.clear();
    out.files.assign(1, path);
    // A source with no include goes through as it is.
    if (text.find("include") == std::string::npos) {
        out.text = text;
        return true;
    }
    Expander e{read, out, error, {}};
    return e.expand(text, path, 0);
}

std::shared_ptr<Shader> LoadShaderFiles(const std::string& folder, const std::string& name, std::string* error) {
    const std::string base = folder + "/" + name;
    std::string why;
    auto json = readDiskFile(base + ".shader.json", why);
    if (!json) {
        if (error) *error = why;
        return nullptr;
    }
    auto s = Shader::Parse(*json, name + ".shader.json", error);
    if (!s) return nullptr;
    auto glsl = readDiskFile(base + ".glsl", why);
    if (!glsl) return s;  // a declaration alone, as a bundle may hold it
    ExpandedShaderSource src;
    if (!ExpandShaderIncludes(*glsl, base + ".glsl", readDiskFile, src, error)) return nullptr;
    s->source = std::move(src.text);
    s->sourceFiles = std::move(src.files);
    return s;
}

}  // namespace engine
