// Skeleton atlases: parse any text, its pages resolved to the theme's pictures, and work out
// the quad of an attachment on every region.
#include <string>

#include "FuzzCheck.h"
#include "FuzzTheme.h"
#include "engine/skeleton/SkeletonData.h"

FUZZ_TARGET(skeleton_atlas) {
    FuzzTheme& theme = FuzzTheme::get();
    std::string error;
    auto object = theme.loadInput(engine::SkeletonAtlasAsset::staticClass(), "fuzz.skelatlas.json",
                                  std::string(reinterpret_cast<const char*>(data), size), &error);
    auto atlas = std::dynamic_pointer_cast<engine::SkeletonAtlasAsset>(object);
    if (!atlas) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (size_t i = 0; i < atlas->atlas.regions.size(); ++i) {
        const auto& r = atlas->atlas.regions[i];
        FUZZ_CHECK(r.page >= 0 && size_t(r.page) < atlas->atlas.pages.size());
        FUZZ_CHECK(atlas->atlas.find(r.name));
        engine::RegionAttachment a;
        a.region = int(i);
        a.width = r.rect.width;
        a.height = r.rect.height;
        a.computeQuad(atlas->atlas);
    }
    return 0;
}
