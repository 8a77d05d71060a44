// The skeleton component: poses its skeleton from its animation state each frame and builds
// the mesh its mesh filter holds; page materials can be replaced through an override table.
#pragma once
#include <map>
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonAnimation : public Component {
    SLOT_CLASS(SkeletonAnimation)
public:
    void setData(std::shared_ptr<const SkeletonData> data);
    Skeleton* skeleton() { return skeleton_.get(); }
    AnimationState* state() { return state_.get(); }
    float timeScale = 1;

    // One material per atlas page (made on first use), or its replacement when overridden.
    Material* pageMaterial(int page);
    std::map<const Material*, std::shared_ptr<Material>> customMaterialOverride;
    const std::vector<int>& quadPages() const { return quadPages_; }

    // Steps the state by `dt` seconds, poses and rebuilds the mesh.
    void advance(float dt);
    void onUpdate() override;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::vector<std::shared_ptr<Material>> pageMaterials_;
    std::vector<int> quadPages_;
};

}  // namespace engine
