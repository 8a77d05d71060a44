// What every skeleton component shares: its data, pose and animation state, the page
// materials with their override table and a per-slot material map, and the mesh split into
// draw parts, one per run of quads that share a material.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonInstance {
public:
    // Triangles [firstIndex, firstIndex + indexCount) of the mesh, drawn with `material`.
    struct DrawPart {
        int firstIndex = 0;
        int indexCount = 0;
        std::shared_ptr<Material> material;
    };

    // `base` is what page materials are copied from (the sprite default, the UI default...).
    using BaseMaterial = const std::shared_ptr<Material>& (*)();
    explicit SkeletonInstance(BaseMaterial base = &Material::defaultSprite) : base_(base) {}
    void setData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* state() const { return state_.get(); }

    // One material per atlas page (made on first use), or its replacement when overridden.
    Material* pageMaterial(int page);
    const std::shared_ptr<Material>& sharedPageMaterial(int page) { return pageMaterialShared(page); }
    std::map<const Material*, std::shared_ptr<Material>> customMaterialOverride;
    // By slot name: the material a slot's attachment is drawn with, whatever its page.
    std::map<std::string, std::shared_ptr<Material>, std::less<>> customSlotMaterials;

    // Poses from the state and meshes; parts and per-quad pages follow the mesh.
    void pose();
    void buildMesh(Mesh& mesh);
    const std::vector<DrawPart>& parts() const { return parts_; }
    const std::vector<int>& quadPages() const { return quadPages_; }
    const std::vector<int>& quadSlots() const { return quadSlots_; }
    // True when the last build changed which materials the parts use (or their order).
    bool materialsChanged() const { return materialsChanged_; }
    std::vector<std::shared_ptr<Material>> partMaterials() const;

private:
    const std::shared_ptr<Material>& pageMaterialShared(int page);
    const std::shared_ptr<Material>& quadMaterial(int page, int slot);

    BaseMaterial base_;
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::vector<std::shared_ptr<Material>> pageMaterials_;
    std::vector<int> quadPages_, quadSlots_;
    std::vector<const std::shared_ptr<Material>*> pageResolved_;
    std::vector<DrawPart> parts_;
    bool materialsChanged_ = false;
};

}  // namespace engine
