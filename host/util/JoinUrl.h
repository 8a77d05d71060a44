// Joining of URL and path parts, shared by the manifest entries, the packaged bundle list and
// the bundle loader.
#pragma once
#include <string>
#include <string_view>

// Joins two URL or path parts with exactly one "/" between them.
std::string JoinUrl(std::string_view root, std::string_view name);
