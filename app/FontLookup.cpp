// Fonts for UI text labels, found by name among the open asset bundles.
#include "app/FontLookup.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/io/AssetBundle.h"
#include "engine/text/Font.h"
#include "host/assets/AssetBundleManager.h"

// Answers from a map of weak references while something still holds the font; otherwise it
// searches the open bundles again and remembers the hit. The map itself keeps no font alive.
std::shared_ptr<engine::Font> FindBundleFont(const std::string& name) {
    static std::map<std::string, std::weak_ptr<engine::Font>> found;
    if (auto f = found[name].lock()) return f;
    AssetBundleManager* bundles = AssetBundleManager::readOnlyInstance();
    if (!bundles || name.empty()) return nullptr;
    // The leading slash forces a match of the whole file name: "Arial" becomes "/arial.font.json",
    // which "fonts/myarial.font.json" does not end with.
    std::string file = "/" + name + ".font.json";
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& [bundleName, bundle] : bundles->mBundleDic) {
        const std::string* path = bundle ? bundle->findPathContaining(file) : nullptr;
        if (!path || !path->ends_with(file)) continue;
        if (auto font = bundle->loadAsset<engine::Font>(*path)) {
            found[name] = font;
            return font;
        }
    }
    return nullptr;
}
