// Skeleton component: frame stepping, meshing into the mesh filter and page materials.
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const ClassInfo& SkeletonAnimation::staticClass() {
    static const ClassInfo& c =
        ClassBuilder<SkeletonAnimation>("SkeletonAnimation").base<Component>().field("timeScale", &SkeletonAnimation::timeScale).done();
    return c;
}

void SkeletonAnimation::setData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    skeleton_ = data_ ? std::make_unique<Skeleton>(data_) : nullptr;
    state_ = data_ ? std::make_unique<AnimationState>(data_) : nullptr;
    pageMaterials_.clear();
    if (data_) advance(0);
}

Material* SkeletonAnimation::pageMaterial(int page) {
    if (!data_ || page < 0 || size_t(page) >= data_->atlas.pages.size()) return nullptr;
    if (pageMaterials_.size() < data_->atlas.pages.size()) pageMaterials_.resize(data_->atlas.pages.size());
    auto& m = pageMaterials_[size_t(page)];
    if (!m) {
        m = Material::Copy(*Material::defaultSprite());
        m->setName(data_->atlas.pages[size_t(page)].file);
        m->setMainTexture(data_->atlas.pages[size_t(page)].texture.get());
    }
    auto it = customMaterialOverride.find(m.get());
    return it != customMaterialOverride.end() && it->second ? it->second.get() : m.get();
}

void SkeletonAnimation::advance(float dt) {
    if (!data_) return;
    state_->update(dt * timeScale);
    state_->apply(*skeleton_);
    SceneObject* o = sceneObject();
    if (!o) return;
    auto* filter = o->getComponent<MeshFilter>();
    if (!filter) filter = o->addComponent<MeshFilter>();
    filter->mesh()->markDynamic();
    skeleton_->buildMesh(*filter->mesh(), &quadPages_);
    if (auto* r = o->getComponent<MeshRenderer>(); r && !quadPages_.empty()) {
        Material* m = pageMaterial(quadPages_.front());
        for (auto& pm : pageMaterials_)
            if (pm && pm.get() == m) r->setSharedMaterial(pm);
        for (auto& [from, to] : customMaterialOverride)
            if (to && to.get() == m) r->setSharedMaterial(to);
    }
}

void SkeletonAnimation::onUpdate() {
    if (World* w = world()) advance(float(w->time().deltaTime));
}

}  // namespace engine
