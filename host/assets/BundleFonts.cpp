// Fonts for UI text labels, found by name among the open asset bundles.
#include "host/assets/BundleFonts.h"

#include <map>

#include "engine/core/AsciiText.h"
#include "engine/io/AssetBundle.h"
#include "engine/text/Font.h"
#include "host/assets/AssetBundleManager.h"

// Resolves a label's font name by scanning the open bundles in name order, and remembers hits
// weakly, so a font nobody holds any more is searched for again and a miss is retried on each
// call.
std::shared_ptr<engine::Font> BundleFonts::Find(const std::string& name, int, engine::FontStyle) {
    static std::map<std::string, std::weak_ptr<engine::Font>, std::less<>> found;
    if (name.empty()) return nullptr;
    if (auto it = found.find(name); it != found.end())
        if (auto f = it->second.lock()) return f;
    AssetBundleManager* bundles = AssetBundleManager::readOnlyInstance();
    if (!bundles) return nullptr;
    // The leading slash forces a whole file name: "Arial" becomes "/arial.font.json", which
    // "fonts/myarial.font.json" does not contain.
    const std::string file = engine::toLowerAscii("/" + name + ".font.json");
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
