// Draw lists, temporary render textures and blits.
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

void RenderSystem::add(Renderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}

void RenderSystem::remove(Renderer* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it == renderers_.end()) return;
    *it = nullptr;
    ++holes_;
    for (DrawItem& d : drawList_)
        if (d.renderer == r) d.renderer = nullptr;
}

namespace {
bool before(const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
}
}  // namespace

void RenderSystem::draw(Camera& camera) {
    if (holes_) {
        std::erase(renderers_, nullptr);
        holes_ = 0;
    }
    const Transform* ct = camera.transform();
    const glm::vec3 eye = ct->position();
    const glm::vec3 forward = ct->forward();
    // An orthographic camera sees a box; perspective views are not culled here.
    const float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
    const glm::vec3 right = ct->right(), up = ct->up();
    drawList_.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || r->sharedMaterials().empty()) continue;
        const RenderBounds& b = r->bounds();
        const glm::vec3 d = b.center - eye;
        if (camera.orthographic) {
            const glm::vec3 e = b.extents;
            const float rx = std::abs(right.x) * e.x + std::abs(right.y) * e.y + std::abs(right.z) * e.z;
            const float ry = std::abs(up.x) * e.x + std::abs(up.y) * e.y + std::abs(up.z) * e.z;
            if (std::abs(glm::dot(d, right)) > halfW + rx || std::abs(glm::dot(d, up)) > halfH + ry) continue;
        }
        const Material* m = r->sharedMaterials()[0].get();
        drawList_.push_back({r, m ? m->renderQueue() : 2000, r->sortingLayerID, r->sortingOrder, glm::dot(d, forward)});
    }
    // Usually already in order from the frame before: then the check is one pass.
    if (!std::is_sorted(drawList_.begin(), drawList_.end(), before))
        std::stable_sort(drawList_.begin(), drawList_.end(), before);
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
    if (&source != &destination) destination.copyFrom(source);
    blits_.push_back({&source, &destination, material, pass});
}

}  // namespace engine
