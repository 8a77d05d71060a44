// The skeleton components. SkeletonAnimation (world) steps its animation state each frame and
// meshes into its object's mesh filter; SkeletonGraphic is the same drawn as a UI graphic under
// a canvas; SkeletonAnimator is posed by the clip player, which keys its animation name, time
// and loop flag like any registered fields. Each loads its data from a template's asset field.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonInstance.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The world kinds mesh into their object's mesh filter and draw through its mesh renderer,
// as that renderer's geometry source: each draw part with its own material (SkeletonDraw.cpp).
class SkeletonAnimation : public Component, public GeometrySource {
    SLOT_CLASS(SkeletonAnimation)
public:
    // Registered for templates and clips: the data (taken on the first frame, or on first use,
    // when none was set in code) and the animation started on track 0 when it is taken.
    std::shared_ptr<SkeletonData> skeletonDataAsset;
    std::string animationName;
    bool loop = true;
    float timeScale = 1;

    void setData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& data() const { return instance_.data(); }
    Skeleton* skeleton() { return instance_.skeleton(); }
    AnimationState* state() { ensureData(); return instance_.state(); }
    SkeletonInstance& instance() { return instance_; }

    Material* pageMaterial(int page) { return instance_.pageMaterial(page); }
    std::map<const Material*, std::shared_ptr<Material>>& customMaterialOverride() { return instance_.customMaterialOverride; }
    std::map<std::string, std::shared_ptr<Material>, std::less<>>& customSlotMaterials() { return instance_.customSlotMaterials; }
    const std::vector<int>& quadPages() const { return instance_.quadPages(); }
    const std::vector<SkeletonInstance::DrawPart>& parts() const { return instance_.parts(); }

    // Steps the state by `dt` seconds, poses and rebuilds the mesh.
    void advance(float dt);
    void onFirstFrame() override { ensureData(); }
    void onUpdate() override;
    void onDisabled() override;
    void emitFor(Renderer& renderer, DrawSink& sink) override;
    // While a render separator draws the pieces, the object's own renderer draws nothing.
    void setDrawnElsewhere(const GeometrySource* by) { drawnElsewhere_ = by; }
    const GeometrySource* drawnElsewhere() const { return drawnElsewhere_; }

private:
    void ensureData();
    SkeletonInstance instance_;
    const GeometrySource* drawnElsewhere_ = nullptr;
    bool taken_ = false;
};

class SkeletonGraphic : public Graphic {
    SLOT_CLASS(SkeletonGraphic)
public:
    SkeletonGraphic();
    // Registered for templates and clips: the data (taken on the first frame, or on first use,
    // when none was set in code) and the animation started on track 0 when it is taken.
    std::shared_ptr<SkeletonData> skeletonDataAsset;
    std::string animationName;
    bool loop = true;
    float timeScale = 1;

    void setData(std::shared_ptr<const SkeletonData> data);
    Skeleton* skeleton() { return instance_.skeleton(); }
    AnimationState* state() { ensureData(); return instance_.state(); }
    SkeletonInstance& instance() { return instance_; }
    // The posed mesh with slot colours (in the rect transform's local units) and its parts;
    // the graphic's own geometry is the same triangles.
    const Mesh& mesh() const { return *mesh_; }

    void advance(float dt);
    Texture* mainTexture() const override;
    void buildGeometry(SpriteGeometry& out) const override;
    void emit(DrawSink& sink) override;
    void onFirstFrame() override { ensureData(); }
    void onUpdate() override;

private:
    void ensureData();
    SkeletonInstance instance_{&Material::defaultUI};
    std::shared_ptr<Mesh> mesh_;
    bool taken_ = false;
};

class SkeletonAnimator : public Component, public GeometrySource {
    SLOT_CLASS(SkeletonAnimator)
public:
    // Registered for templates and clips: the data (taken on the first frame, or on first use,
    // when none was set in code) and the animation started on track 0 when it is taken.
    std::shared_ptr<SkeletonData> skeletonDataAsset;
    std::string animationName;
    bool loop = true;
    float timeScale = 1;
    // Keyed by the object's clip player: which animation, where in it, and whether it wraps.
    float animationTime = 0;

    void setData(std::shared_ptr<const SkeletonData> data);
    Skeleton* skeleton() { return instance_.skeleton(); }
    SkeletonInstance& instance() { return instance_; }
    const std::vector<SkeletonInstance::DrawPart>& parts() const { return instance_.parts(); }

    // Poses at `animationTime` of `animationName` and meshes; runs after the player wrote.
    void refresh();
    void onFirstFrame() override;
    void onAnimatedValuesApplied() override { refresh(); }
    void onDisabled() override;
    void emitFor(Renderer& renderer, DrawSink& sink) override;

private:
    void ensureData();
    SkeletonInstance instance_;
    bool taken_ = false;
};

}  // namespace engine
