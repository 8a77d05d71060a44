// Skeleton data: parse any text against the theme's atlas, then play every animation it holds,
// looped and once, over steps from tiny to huge, posing and meshing after each.
#include <string>

#include "FuzzCheck.h"
#include "FuzzTheme.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

FUZZ_TARGET(skeleton) {
    FuzzTheme& theme = FuzzTheme::get();
    std::string error;
    auto object = theme.loadInput(engine::SkeletonData::staticClass(), "fuzz.skel.json",
                                  std::string(reinterpret_cast<const char*>(data), size), &error);
    auto skeleton = std::dynamic_pointer_cast<engine::SkeletonData>(object);
    if (!skeleton) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    engine::Skeleton pose(skeleton);
    engine::AnimationState state(skeleton);
    size_t notices = 0;
    state.onEvent = [&](int, const engine::AnimationState::TrackEntry&, const std::string&) { ++notices; };
    state.onComplete = [&](int, const engine::AnimationState::TrackEntry&) { ++notices; };
    engine::Mesh mesh;
    for (const engine::AnimationData& a : skeleton->animations) {
        FUZZ_CHECK(state.setAnimation(0, a.name, true));
        FUZZ_CHECK(state.setAnimation(1, a.name, false));
        FUZZ_CHECK(state.addAnimation(1, a.name, true, 0.5f));
        for (float dt : {0.0f, 1e-7f, 1.0f / 60, 0.5f, 3.0f, 1e4f, 1e9f}) {
            notices = 0;
            state.update(dt);
            // Each step reports a bounded number of notices, whatever the durations and times.
            const size_t eventKeys = [&] {
                size_t n = 0;
                for (const auto& tl : a.timelines)
                    if (tl.kind == engine::Timeline::Event) n += tl.keys.size();
                return n;
            }();
            FUZZ_CHECK(notices <= 2 * (eventKeys + 2) * size_t(engine::AnimationState::maxLoopsPerStep + 2));
            state.apply(pose);
            pose.buildMesh(mesh);
        }
    }
    return 0;
}
