// Skeleton components: taking data from their asset fields, stepping (by frame or by the clip
// player), meshing into a mesh filter or a UI graphic, and handing part materials to renderers.
#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// Plays skeletons on scene objects in two ways. Two components run an animation state on frame
// time: they step it, pose, rebuild the mesh and only then deliver notices. The third keeps no
// running playback and rebuilds its pose from its animationTime field on each refresh. All three
// take their asset once, guarded by a flag that data set in code also raises. Those that draw
// through a mesh renderer hand themselves to it as geometry source and withdraw when disabled.
template <class T>
const ClassInfo& skeletonClass(ClassBuilder<T>& b) {
    return b.field("skeletonDataAsset", &T::skeletonDataAsset)
        .field("animationName", &T::animationName)
        .field("loop", &T::loop)
        .field("timeScale", &T::timeScale)
        .done();
}

// Takes the asset field's data once and starts the named animation.
template <class T>
void takeData(T& c, SkeletonInstance& instance, bool& taken) {
    if (taken) return;
    // Raised before the work because c.setData() below leads back here through advance() and
    // ensureData().
    taken = true;
    if (!instance.data() && c.skeletonDataAsset) c.setData(c.skeletonDataAsset);
    if (!instance.state() || c.animationName.empty()) return;
    // An unknown name is logged once, as the flag bars a second try.
    if (!instance.state()->setAnimation(0, c.animationName, c.loop))
        Log::error("engine: skeleton '" + instance.data()->name() + "' has no animation '" + c.animationName + "'");
}

void meshInto(SceneObject* o, SkeletonInstance& instance, GeometrySource* source) {
    if (!o || o->destroyed()) return;
    auto* filter = o->getComponent<MeshFilter>();
    if (!filter) filter = o->addComponent<MeshFilter>();
    filter->mesh()->markDynamic();
    instance.buildMesh(*filter->mesh());
    // The renderer is optional, unlike the filter, which is added when absent. Materials are set
    // again only when a part's material changed, the counts differ or the first one differs, such
    // as two parts against one material.
    if (auto* r = o->getComponent<MeshRenderer>();
        r && !instance.parts().empty() && (instance.materialsChanged() || r->sharedMaterials().size() != instance.parts().size() ||
                                           r->sharedMaterial() != instance.parts().front().material.get()))
        r->setSharedMaterials(instance.partMaterials());
    if (auto* r = o->getComponent<MeshRenderer>()) r->setGeometrySource(source);
}

void releaseRenderer(SceneObject* o, GeometrySource* source) {
    auto* r = o ? o->getComponent<MeshRenderer>() : nullptr;
    // Another component may have taken the renderer over since; its source is left in place.
    if (r && r->geometrySource() == source) r->setGeometrySource(nullptr);
}

}  // namespace

const ClassInfo& SkeletonAnimation::staticClass() {
    static const ClassInfo& c = skeletonClass(ClassBuilder<SkeletonAnimation>("SkeletonAnimation").base<Component>());
    return c;
}
SLOT_REGISTER(SkeletonAnimation);

void SkeletonAnimation::setData(std::shared_ptr<const SkeletonData> data) {
    taken_ = true;  // data set in code wins over the asset field
    instance_.setData(std::move(data));
    // A zero step poses and meshes the new data now instead of at the next frame.
    if (instance_.data()) advance(0);
}

void SkeletonAnimation::ensureData() { takeData(*this, instance_, taken_); }

void SkeletonAnimation::advance(float dt) {
    ensureData();
    if (!instance_.state()) return;
    // This scale multiplies with the state's and the entry's own: a dt of 0.02 with 2 here, 0.5 on
    // the state and 1 on the entry moves the track by 0.02.
    instance_.state()->step(dt * timeScale);
    instance_.pose();
    meshInto(sceneObject(), instance_, this);
    // Last: the callbacks may destroy this component, its object or the state.
    instance_.state()->dispatch();
}

void SkeletonAnimation::onUpdate() {
    if (World* w = world()) advance(float(w->time().deltaTime));
}

void SkeletonAnimation::onDisabled() { releaseRenderer(sceneObject(), this); }

const ClassInfo& SkeletonGraphic::staticClass() {
    static const ClassInfo& c = skeletonClass(ClassBuilder<SkeletonGraphic>("SkeletonGraphic").base<Graphic>());
    return c;
}
SLOT_REGISTER(SkeletonGraphic);

SkeletonGraphic::SkeletonGraphic() : mesh_(std::make_shared<Mesh>()) { mesh_->markDynamic(); }

void SkeletonGraphic::setData(std::shared_ptr<const SkeletonData> data) {
    // Keeps takeData() from reading the asset field later, and also from starting animationName.
    taken_ = true;
    instance_.setData(std::move(data));
    if (instance_.data()) advance(0);
}

void SkeletonGraphic::ensureData() { takeData(*this, instance_, taken_); }

void SkeletonGraphic::advance(float dt) {
    ensureData();
    if (!instance_.state()) return;
    instance_.state()->step(dt * timeScale);
    instance_.pose();
    instance_.buildMesh(*mesh_);
    // A UI graphic draws with one material: the first part's (a multi-page skeleton's other
    // parts are in parts() for a drawer that splits them).
    if (!instance_.parts().empty() && sharedMaterial() != instance_.parts().front().material)
        setMaterial(instance_.parts().front().material);
    instance_.state()->dispatch();  // last, as the callbacks may destroy this graphic
}

void SkeletonGraphic::onUpdate() {
    if (World* w = world()) advance(float(w->time().deltaTime));
}

Texture* SkeletonGraphic::mainTexture() const {
    const auto& d = instance_.data();
    if (!d || d->atlas.pages.empty()) return Graphic::mainTexture();
    return d->atlas.pages.front().texture.get();
}

// Copies the mesh left by the last advance() without posing, so a changed track shows only after
// the next one.
void SkeletonGraphic::buildGeometry(SpriteGeometry& out) const {
    out.clear();
    out.positions.assign(mesh_->vertices.begin(), mesh_->vertices.end());
    out.uvs.assign(mesh_->uv.begin(), mesh_->uv.end());
    out.indices.assign(mesh_->triangles.begin(), mesh_->triangles.end());
}

const ClassInfo& SkeletonAnimator::staticClass() {
    static const ClassInfo& c = ClassBuilder<SkeletonAnimator>("SkeletonAnimator")
                                    .base<Component>()
                                    .field("skeletonDataAsset", &SkeletonAnimator::skeletonDataAsset)
                                    .field("animationName", &SkeletonAnimator::animationName)
                                    .field("loop", &SkeletonAnimator::loop)
                                    .field("timeScale", &SkeletonAnimator::timeScale)
                                    .field("animationTime", &SkeletonAnimator::animationTime)
                                    .done();
    return c;
}
SLOT_REGISTER(SkeletonAnimator);

void SkeletonAnimator::setData(std::shared_ptr<const SkeletonData> data) {
    // Raised before refresh(), whose ensureData() would otherwise fall back to the asset field
    // when null data is passed.
    taken_ = true;
    instance_.setData(std::move(data));
    refresh();
}

// Starts no animation; refresh() looks the name up each time, so a changed animationName takes
// effect at the next refresh.
void SkeletonAnimator::ensureData() {
    if (taken_) return;
    taken_ = true;
    if (!instance_.data() && skeletonDataAsset) instance_.setData(skeletonDataAsset);
}

void SkeletonAnimator::onFirstFrame() {
    ensureData();
    refresh();
}

// The pose comes from the fields alone, not from earlier calls, so the time may jump in either
// direction. No notices are raised.
void SkeletonAnimator::refresh() {
    ensureData();
    Skeleton* s = instance_.skeleton();
    if (!s) return;
    // No animation state: the player's time is the pose, `timeScale` stretching it.
    s->setToSetupPose();
    // An empty or unknown name leaves the setup pose. An animationTime of 1.5 with a timeScale of
    // 2 samples at 3, which a looping 2 second animation wraps to 1; a negative product becomes 0.
    if (const AnimationData* a = animationName.empty() ? nullptr : instance_.data()->findAnimation(animationName))
        s->apply(*a, std::max(animationTime * timeScale, 0.0f), loop);
    s->updateWorldTransforms();
    meshInto(sceneObject(), instance_, this);
}

void SkeletonAnimator::onDisabled() { releaseRenderer(sceneObject(), this); }

}  // namespace engine
