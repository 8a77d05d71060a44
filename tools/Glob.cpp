// Backtracking matcher; patterns are short, so the simple recursion is plenty.
#include "tools/Glob.h"

namespace tools {

// Walks both strings left to right, matching literals and "?" in place; at a wildcard it tries one
// end after another for it and calls itself on what remains of both, so the first split that works
// decides the answer.
bool GlobMatch(std::string_view pattern, std::string_view path) {
    size_t p = 0, s = 0;
    while (p < pattern.size()) {
        if (pattern.compare(p, 2, "**") == 0) {
            size_t rest = p + 2;
            const bool folderForm = rest < pattern.size() && pattern[rest] == '/';
            if (folderForm) {
                // "**/": zero or more whole folders.
                std::string_view tail = pattern.substr(rest + 1);
                for (size_t at = s; at <= path.size(); ++at)
                    if ((at == s || path[at - 1] == '/') && GlobMatch(tail, path.substr(at))) return true;
                return false;
            }
            std::string_view tail = pattern.substr(rest);
            for (size_t at = s; at <= path.size(); ++at)
                if (GlobMatch(tail, path.substr(at))) return true;
            return false;
        }
        const char c = pattern[p];
        if (c == '*') {
            std::string_view tail = pattern.substr(p + 1);
            for (size_t at = s; at <= path.size(); ++at) {
                if (GlobMatch(tail, path.substr(at))) return true;
                // The split at the slash itself was tried just above, so "*" may end there but not
                // pass it: "*.lua" against "Lua/Main.lua" stops at 3 and fails.
                if (at < path.size() && path[at] == '/') break;
            }
            return false;
        }
        if (s >= path.size()) return false;
        if (c == '?') {
            if (path[s] == '/') return false;
        } else if (c != path[s]) {
            return false;
        }
        ++p;
        ++s;
    }
    // The pattern must cover the whole path; leftover characters mean no match.
    return s == path.size();
}

}  // namespace tools
