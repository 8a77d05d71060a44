// Draw lists, temporary render textures and blits.
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

void RenderSystem::add(Renderer* r) {
    if (r->drawIndex_ < renderers_.size() && renderers_[r->drawIndex_] == r) return;
    r->drawIndex_ = renderers_.size();
    renderers_.push_back(r);
}

void RenderSystem::remove(Renderer* r) {
    if (r->drawIndex_ >= renderers_.size() || renderers_[r->drawIndex_] != r) return;
    renderers_[r->drawIndex_] = nullptr;
    ++holes_;
    for (DrawItem& d : drawList_)
        if (d.renderer == r) d.renderer = nullptr;
}

namespace {
inline bool before(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
}
}  // namespace

void RenderSystem::sortAndRemember() {
    // Ties keep the registration order, which makes the sort stable without a buffer.
    for (DrawItem& d : drawList_) d.index = d.renderer->drawIndex_;
    std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (before(a, b)) return true;
        if (before(b, a)) return false;
        return a.index < b.index;
    });
    // The renderers are walked in this order from now on, so an unchanged scene arrives sorted.
    size_t k = 0;
    for (const DrawItem& d : drawList_) renderers_[k++] = d.renderer;
    for (Renderer* r : scratch_) renderers_[k++] = r;
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->drawIndex_ = i;
}

void RenderSystem::draw(Camera& camera) {
    if (holes_) {
        std::erase(renderers_, nullptr);
        holes_ = 0;
        for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->drawIndex_ = i;
    }
    const Transform* ct = camera.transform();
    const glm::vec3 eye = ct->position();
    const glm::vec3 forward = ct->forward();
    // An orthographic camera sees a box; perspective views are not culled here.
    const float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
    const glm::vec3 right = ct->right(), up = ct->up();
    // A camera that did not move or change keeps every renderer's last visibility test.
    const CameraKey key{&camera, ct->version(), camera.orthographic, halfH, halfW};
    if (!(key == lastCamera_)) {
        lastCamera_ = key;
        ++cameraStamp_;
    }
    drawList_.clear();
    scratch_.clear();
    for (Renderer* r : renderers_) {
        const Material* m = r->firstMaterial_;
        if (!m || !r->isActiveAndEnabled()) {
            scratch_.push_back(r);
            continue;
        }
        const RenderBounds& b = r->bounds();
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
        drawList_.push_back({r, m->renderQueue(), r->sortingLayerID, r->sortingOrder, r->cullDepth_});
    }
    // Usually already in order from the frame before: then the check is one pass.
    if (!std::is_sorted(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) { return before(a, b); }))
        sortAndRemember();
}

void RenderSystem::endFrame() {}

RenderTexture* RenderSystem::getTemporary(int width, int height, RenderTextureFormat format) {
    for (Temporary& t : temporaries_)
        if (!t.inUse && t.format == format && t.texture->width() == width && t.texture->height() == height) {
            t.inUse = true;
            return t.texture.get();
        }
    temporaries_.push_back({std::make_unique<RenderTexture>(width, height), format, true});
    temporaries_.back().texture->setName("TempBuffer " + std::to_string(temporaries_.size()));
    return temporaries_.back().texture.get();
}

void RenderSystem::releaseTemporary(RenderTexture* texture) {
    for (Temporary& t : temporaries_)
        if (t.texture.get() == texture) t.inUse = false;
}

void RenderSystem::blit(const RenderTexture& source, RenderTexture& destination, const Material* material, int pass) {
    const bool done = blitBackend_ && material && blitBackend_->blit(source, destination, *material, pass);
    if (!done && &source != &destination) destination.copyFrom(source);
    blits_.push_back({&source, &destination, material, pass});
}

}  // namespace engine
