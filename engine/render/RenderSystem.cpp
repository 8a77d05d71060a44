// Draw lists, temporary render textures and blits.
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <bit>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/core/Camera.h"
#include "engine/core/Transform.h"

namespace engine {

void RenderSystem::add(Renderer* r) {
    if (r->drawIndex_ < renderers_.size() && renderers_[r->drawIndex_] == r) return;
    r->drawIndex_ = renderers_.size();
    renderers_.push_back(r);
    listStale_ = true;
}

void RenderSystem::remove(Renderer* r) {
    if (r->drawIndex_ >= renderers_.size() || renderers_[r->drawIndex_] != r) return;
    renderers_[r->drawIndex_] = nullptr;
    ++holes_;
    listStale_ = true;
    if (r->listIndex_ < drawList_.size() && drawList_[r->listIndex_].renderer == r)
        drawList_[r->listIndex_].renderer = nullptr;
}

void RenderSystem::addGroup(DrawGroup* g) {
    if (std::find(groups_.begin(), groups_.end(), g) == groups_.end()) groups_.push_back(g);
}

void RenderSystem::removeGroup(DrawGroup* g) { std::erase(groups_, g); }

namespace {
inline uint64_t biased(int v) { return uint64_t(uint32_t(v) ^ 0x80000000u); }
// Greater depth gives a smaller value, so ascending keys run back to front.
inline uint64_t farFirst(float depth) {
    uint32_t bits = std::bit_cast<uint32_t>(depth + 0.0f);  // -0 and +0 alike
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);  // now ascending with depth
    return ~bits;
}
inline DrawKey keyOf(int queue, int layer, int order, float depth) {
    return {biased(queue) << 32 | biased(layer), biased(order) << 32 | farFirst(depth)};
}
inline bool before(const DrawItem& a, const DrawItem& b) { return a.key < b.key; }
}  // namespace

DrawKey drawKeyOf(int queue, int layer, int order, float depth) { return keyOf(queue, layer, order, depth); }

void RenderSystem::sortAndRemember() {
    // The list holds the renderers that kept their order, in walk order and so already sorted
    // (ties keep the walk order, which makes the order stable without a buffer); the few that
    // moved out of order are sorted apart and merged in.
    auto byKey = [](const DrawItem& a, const DrawItem& b) {
        if (a.key == b.key) return a.index < b.index;
        return a.key < b.key;
    };
    std::sort(displaced_.begin(), displaced_.end(), byKey);
    merged_.resize(drawList_.size() + displaced_.size());
    std::merge(drawList_.begin(), drawList_.end(), displaced_.begin(), displaced_.end(), merged_.begin(), byKey);
    drawList_.swap(merged_);
    displaced_.clear();
    // The renderers are walked in this order from now on, so an unchanged scene arrives sorted.
    size_t k = 0;
    for (const DrawItem& d : drawList_) {
        d.renderer->listIndex_ = k;
        renderers_[k++] = d.renderer;
    }
    for (Renderer* r : scratch_) renderers_[k++] = r;
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->drawIndex_ = i;
}

bool RenderSystem::unchangedSinceLastList() const {
    // What decides a renderer's place and visibility: bounds, material and its queue, sorting.
    for (const Renderer* r : renderers_) {
        const Material* m = r->firstMaterial_;
        r->bounds();
        if (r->listedBounds_ != r->boundsStamp_ || m != r->listedMaterial_ || r->sortingLayerID != r->listedLayer_ ||
            r->sortingOrder != r->listedOrder_ || (m && m->renderQueue() != r->listedQueue_))
            return false;
    }
    return true;
}

void RenderSystem::draw(Camera& camera) {
    if (holes_) {
        std::erase(renderers_, nullptr);
        holes_ = 0;
        for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->drawIndex_ = i;
    }
    const Transform* ct = camera.transform();
    // A camera that did not move or change keeps every renderer's last visibility test.
    const float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
    const CameraKey key{&camera, ct->version(), camera.orthographic, halfH, halfW};
    if (!(key == lastCamera_)) {
        lastCamera_ = key;
        ++cameraStamp_;
    }
    // An unchanged scene seen by an unchanged camera keeps last frame's list as it is.
    if (!listStale_ && listCamera_ == cameraStamp_ && unchangedSinceLastList()) return;
    rebuildList(camera);
    listStale_ = false;
    listCamera_ = cameraStamp_;
}

void RenderSystem::rebuildList(const Camera& camera) {
    const Transform* ct = camera.transform();
    const glm::vec3 eye = ct->position();
    const glm::vec3 forward = ct->forward();
    // An orthographic camera sees a box; perspective views are not culled here.
    const float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
    const glm::vec3 right = ct->right(), up = ct->up();
    drawList_.clear();
    displaced_.clear();
    scratch_.clear();
    for (Renderer* r : renderers_) {
        const Material* m = r->firstMaterial_;
        const RenderBounds& b = r->bounds();
        r->listedBounds_ = r->boundsStamp_;
        r->listedMaterial_ = m;
        r->listedLayer_ = r->sortingLayerID;
        r->listedOrder_ = r->sortingOrder;
        r->listedQueue_ = m ? m->renderQueue() : 0;
        if (!m || !r->isActiveAndEnabled()) {
            scratch_.push_back(r);
            continue;
        }
        if (r->cullBounds_ != r->boundsStamp_ || r->cullCamera_ != cameraStamp_) {
            const glm::vec3 d = b.center - eye;
            bool visible = true;
            if (camera.orthographic) {
                const glm::vec3 e = b.extents;
                const float rx = std::abs(right.x) * e.x + std::abs(right.y) * e.y + std::abs(right.z) * e.z;
                const float ry = std::abs(up.x) * e.x + std::abs(up.y) * e.y + std::abs(up.z) * e.z;
                visible = std::abs(glm::dot(d, right)) <= halfW + rx && std::abs(glm::dot(d, up)) <= halfH + ry;
            }
            r->cullVisible_ = visible;
            r->cullDepth_ = glm::dot(d, forward);
            r->cullBounds_ = r->boundsStamp_;
            r->cullCamera_ = cameraStamp_;
        }
        if (!r->cullVisible_) {
            scratch_.push_back(r);
            continue;
        }
        const DrawItem item{r, keyOf(r->listedQueue_, r->listedLayer_, r->listedOrder_, r->cullDepth_), r->drawIndex_};
        // Usually in order from the frame before; one that comes out of order (moved, or came
        // into view from the end of the walk) waits to be merged in.
        if (!drawList_.empty() && before(item, drawList_.back())) {
            displaced_.push_back(item);
            continue;
        }
        r->listIndex_ = drawList_.size();
        drawList_.push_back(item);
    }
    if (!displaced_.empty()) sortAndRemember();
}

void RenderSystem::endFrame() {
    // A released temporary nobody asked for again in a while (the screen or the effect changed
    // size) gives its memory back.
    const int64_t frame = world_->time().frameCount;
    std::erase_if(temporaries_, [&](const Temporary& t) { return !t.inUse && frame - t.lastUsed > kTemporaryFrames; });
}

RenderTexture* RenderSystem::getTemporary(int width, int height, RenderTextureFormat format) {
    width = std::max(0, width);
    height = std::max(0, height);
    const int64_t frame = world_->time().frameCount;
    for (Temporary& t : temporaries_)
        if (!t.inUse && t.format == format && t.width == width && t.height == height) {
            // Matched by the size asked for: one resized while lent out gets that size back.
            if (t.texture->width() != width || t.texture->height() != height) t.texture->resize(width, height);
            t.inUse = true;
            t.lastUsed = frame;
            return t.texture.get();
        }
    temporaries_.push_back({std::make_unique<RenderTexture>(width, height), format, width, height, true, frame});
    temporaries_.back().texture->setName("TempBuffer " + std::to_string(temporaries_.size()));
    return temporaries_.back().texture.get();
}

void RenderSystem::releaseTemporary(RenderTexture* texture) {
    for (Temporary& t : temporaries_)
        if (t.texture.get() == texture) {
            t.inUse = false;
            t.lastUsed = world_->time().frameCount;
        }
}

size_t RenderSystem::temporariesInUse() const {
    return size_t(std::count_if(temporaries_.begin(), temporaries_.end(), [](const Temporary& t) { return t.inUse; }));
}

void RenderSystem::blit(const RenderTexture& source, RenderTexture& destination, const Material* material, int pass) {
    const int64_t frame = world_->time().frameCount;
    if (blitsFrame_ != frame) {
        blits_.clear();
        blitsFrame_ = frame;
    }
    if (material && (pass < -1 || pass >= material->passCount())) {
        if (badPassLogged_.insert(material->instanceId()).second)
            Log::error("render: blit with material '" + material->name() + "' asks for pass " + std::to_string(pass) +
                       ", its shader '" + (material->shader() ? material->shader()->name() : std::string()) + "' has " +
                       std::to_string(material->passCount()) + " (0.." + std::to_string(material->passCount() - 1) +
                       ", or -1 for all); nothing drawn");
        return;
    }
    if (destination.width() <= 0 || destination.height() <= 0) destination.resize(source.width(), source.height());
    const bool done = blitBackend_ && material && blitBackend_->blit(source, destination, *material, pass);
    if (!done && &source != &destination) destination.scaleFrom(source);
    blits_.push_back({&source, &destination, material, pass});
}

}  // namespace engine
