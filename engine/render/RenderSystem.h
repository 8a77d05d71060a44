// The world's drawing bookkeeping on the CPU side: the enabled renderers, each camera's
// sorted draw list (what a GPU backend walks), temporary render textures and recorded blits.
// A steady frame re-sorts nothing and allocates nothing.
#pragma once
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/RenderTexture.h"
#include "engine/render/SortingLayers.h"

namespace engine {

class Camera;
class DrawGroup;
class Material;
class Renderer;

// The drawing order packed into two integers compared in turn: render queue and sorting layer,
// then sorting order and depth (farther first).
struct DrawKey {
    uint64_t group = 0, order = 0;
    friend bool operator==(const DrawKey&, const DrawKey&) = default;
    friend bool operator<(const DrawKey& a, const DrawKey& b) {
        return a.group != b.group ? a.group < b.group : a.order < b.order;
    }
};

// The key a renderer of that queue, sorting layer, order and view depth would be listed with,
// for drawables a backend places among the list's renderers.
DrawKey drawKeyOf(int queue, int layer, int order, float depth);

struct DrawItem {
    Renderer* renderer = nullptr;
    DrawKey key;
    size_t index = 0;  // walk order, the last tie-break
};

struct BlitRecord {
    const RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    const Material* material = nullptr;
    int pass = -1;
};

// Runs a material blit on a GPU instead of the CPU copy; false leaves the copy to do. It draws
// the pass asked for (every pass in turn for -1) into the destination at its own size.
class BlitBackend {
public:
    virtual ~BlitBackend() = default;
    virtual bool blit(const RenderTexture& source, RenderTexture& destination, const Material& material, int pass) = 0;
};

enum class RenderTextureFormat { ARGB32 = 0, Default = 7 };

class RenderSystem : public System {
public:
    explicit RenderSystem(World& world) : world_(&world) {}
    static RenderSystem& of(World& world) { return world.ownedSystem<RenderSystem>(); }
    World& world() const { return *world_; }

    void add(Renderer* r);
    void remove(Renderer* r);
    size_t rendererCount() const { return renderers_.size() - holes_; }

    // Canvases and other groups drawn after the renderers, in the order they joined.
    void addGroup(DrawGroup* g);
    void removeGroup(DrawGroup* g);
    const std::vector<DrawGroup*>& groups() const { return groups_; }

    // The world's sorting-layer table (from the content; "Default" alone until set).
    SortingLayers& sortingLayers() { return layers_; }
    const SortingLayers& sortingLayers() const { return layers_; }

    // Collects the renderers the camera sees, in drawing order: queue, sorting layer, sorting
    // order, then back to front.
    void draw(Camera& camera) override;
    void endFrame() override;
    const std::vector<DrawItem>& drawList() const { return drawList_; }

    // Temporary render textures: a released one of the size and format asked for is handed
    // out again (at that size, whatever was done to it) before a new one is made. One released
    // and not asked for again for kTemporaryFrames frames is freed at the end of a frame.
    RenderTexture* getTemporary(int width, int height, RenderTextureFormat format = RenderTextureFormat::Default);
    void releaseTemporary(RenderTexture* texture);
    size_t temporaryCount() const { return temporaries_.size(); }
    size_t temporariesInUse() const;
    static constexpr int64_t kTemporaryFrames = 30;

    // Draws the source into the destination at the destination's own size (one of no size
    // takes the source's): with a material, its pass (every pass in turn for -1) on the GPU
    // backend; otherwise, or without a backend, a bilinear copy on the CPU. A pass the
    // material's shader does not have draws nothing (logged once per material).
    void blit(const RenderTexture& source, RenderTexture& destination, const Material* material = nullptr,
              int pass = -1);
    // This frame's blits, in order.
    const std::vector<BlitRecord>& blits() const { return blits_; }
    void setBlitBackend(BlitBackend* backend) { blitBackend_ = backend; }
    void clearBlits() { blits_.clear(); }

private:
    void sortAndRemember();
    bool unchangedSinceLastList() const;
    void rebuildList(const Camera& camera);
    struct CameraKey {
        const Camera* camera = nullptr;
        uint64_t version = 0;
        bool orthographic = false;
        float halfHeight = 0, halfWidth = 0;
        friend bool operator==(const CameraKey&, const CameraKey&) = default;
    };
    CameraKey lastCamera_;
    uint64_t cameraStamp_ = 1;
    World* world_;
    std::vector<Renderer*> renderers_;  // removal leaves a hole, filled at the next draw
    size_t holes_ = 0;
    // Renderers joined or left since the last list, or the list was made for another camera.
    bool listStale_ = true;
    uint64_t listCamera_ = 0;
    std::vector<DrawItem> drawList_;
    std::vector<Renderer*> scratch_;  // renderers not drawn this time, in walk order
    std::vector<DrawItem> displaced_, merged_;  // drawn ones out of walk order, and the merge's room
    struct Temporary {
        std::unique_ptr<RenderTexture> texture;
        RenderTextureFormat format;
        int width, height;  // as asked for
        bool inUse;
        int64_t lastUsed;   // frame handed out or released
    };
    std::vector<Temporary> temporaries_;
    std::vector<BlitRecord> blits_;
    int64_t blitsFrame_ = -1;
    std::unordered_set<int64_t> badPassLogged_;  // materials, by instance id
    BlitBackend* blitBackend_ = nullptr;
    std::vector<DrawGroup*> groups_;
    SortingLayers layers_;
};

}  // namespace engine
