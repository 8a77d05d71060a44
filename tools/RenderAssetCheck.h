// Checks the render assets of a bundle while it is built: shader declarations, materials,
// sprite sidecars and atlases, fonts and text sprite sheets, skeletons with their atlases,
// animation clips, scenes and templates load with every asset they refer to (PNGs decoding within the size limit), so
// a broken one fails the build naming the file and the field.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// `names` are the bundle's entry names (lower case); `bytes` gives an entry's contents or none.
// Returns the first problem as "<bundle>: <reason>", or an empty string.
std::string CheckRenderAssets(const std::string& bundleName, const std::vector<std::string>& names,
                              const std::function<const std::string*(std::string_view)>& bytes);
