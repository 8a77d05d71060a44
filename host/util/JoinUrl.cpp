// Joining of URL and path parts.
#include "host/util/JoinUrl.h"

// Slashes are trimmed on both sides of the seam, so "a//" and "/b" give "a/b"; an empty root
// returns name untouched.
std::string JoinUrl(std::string_view root, std::string_view name) {
    if (root.empty()) return std::string(name);
    while (!root.empty() && root.back() == '/') root.remove_suffix(1);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::string out(root);
    out += '/';
    out += name;
    return out;
}
