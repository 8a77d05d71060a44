// Skeleton data: bones, slots, region attachments from atlas pages, and named animations
// keying bone rotation/translation/scale and slot colour/attachment, plus named events.
// Formats (both JSON, documented in docs/skeleton-format.md): "<name>.skel.json" and
// "<name>.skelatlas.json", each a bundle asset type.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/render/Texture.h"

namespace engine {

struct AssetSource;

struct SkeletonAtlas {
    struct Region {
        std::string name;
        int page = 0;
        Rect rect;  // pixels, y from the top of the page
    };
    struct Page {
        std::string file;
        int width = 0, height = 0;
        std::shared_ptr<Texture> texture;
    };
    std::vector<Page> pages;
    std::vector<Region> regions;
    const Region* find(std::string_view name) const;
    // `pageTexture` gives each page's texture by file name; none is an error naming the page.
    static bool Parse(std::string_view json, std::string_view sourceName, SkeletonAtlas& out,
                      const std::function<std::shared_ptr<Texture>(std::string_view)>& pageTexture,
                      std::string* error);
};

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // setup pose, degrees
};

struct RegionAttachment {
    std::string name;
    int region = -1;  // index in the atlas
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;  // in the bone's space
    // Worked out once from the above and the region: the quad's corners in the bone's space
    // (bottom left, top left, top right, bottom right) and their texture coordinates.
    glm::vec2 corners[4]{};
    glm::vec2 uvs[4]{};
    void computeQuad(const SkeletonAtlas& atlas);
};

struct SlotData {
    std::string name;
    int bone = 0;
    glm::vec4 color{1.0f};
    std::string attachment;  // setup attachment, empty for none
    int setupAttachment = -1;  // its index in `attachments`
    std::vector<RegionAttachment> attachments;
    int findAttachment(std::string_view name) const;
};

struct SkeletonEventData {
    std::string name;
};

struct Timeline {
    enum Kind { Rotate, Translate, Scale, Color, Attachment, Event } kind = Rotate;
    int index = 0;  // bone, slot, or unused for events
    struct Key {
        float time = 0;
        glm::vec4 value{0};   // rotate: x; translate/scale: x,y; colour: rgba
        std::string name;     // attachment or event name
    };
    std::vector<Key> keys;
};

struct AnimationData {
    static constexpr float minDuration = 0.001f;  // seconds, when not 0
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
};

// An atlas description loaded as an asset, its page textures resolved.
class SkeletonAtlasAsset : public Object {
    SLOT_CLASS(SkeletonAtlasAsset)
public:
    SkeletonAtlas atlas;
};

class SkeletonData : public Object {
    SLOT_CLASS(SkeletonData)
public:
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // draw order
    std::vector<SkeletonEventData> events;
    std::vector<AnimationData> animations;
    SkeletonAtlas atlas;

    int findBone(std::string_view n) const;
    int findSlot(std::string_view n) const;
    const AnimationData* findAnimation(std::string_view n) const;

    // None and `error` naming the file on bad input: unknown parents, bone cycles, slots on
    // unknown bones, attachments naming missing regions, animations keyed to missing bones,
    // slots or events.
    static std::shared_ptr<SkeletonData> Parse(std::string_view json, std::string_view sourceName,
                                               SkeletonAtlas atlas, std::string* error);
};

// The asset loaders: a skeleton names its atlas ("atlas", an asset path, whole or relative to
// the skeleton's folder; by default "<name>.skelatlas.json" beside it), an atlas its pages.
std::shared_ptr<Object> loadSkeletonDataAsset(AssetSource& source, std::string* error);
std::shared_ptr<Object> loadSkeletonAtlasAsset(AssetSource& source, std::string* error);

}  // namespace engine
