// Skeleton meshing shared by the world, UI and player-driven components: page and slot
// materials, and draw parts rebuilt with the mesh without allocating once their count is stable.
#include "engine/skeleton/SkeletonInstance.h"

namespace engine {

// Turns a posed skeleton into a mesh and a list of draw parts, one per run of neighbouring quads
// with the same material. New data replaces the skeleton and animation state together and drops
// what was cached for the old data. In a frame, pose applies the state to the skeleton first and
// buildMesh then meshes it. A quad's material comes from its slot's entry, else its page's
// override, else a copy of the base material made on first use.
void SkeletonInstance::setData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    skeleton_ = data_ ? std::make_unique<Skeleton>(data_) : nullptr;
    state_ = data_ ? std::make_unique<AnimationState>(data_) : nullptr;
    pageMaterials_.clear();
    parts_.clear();
    quadPages_.clear();
    quadSlots_.clear();
}

const std::shared_ptr<Material>& SkeletonInstance::pageMaterialShared(int page) {
    static const std::shared_ptr<Material> none;
    if (!data_ || page < 0 || size_t(page) >= data_->atlas.pages.size()) return none;
    // Sized for all pages at once, so the references handed out and the pointers in pageResolved_
    // hold until setData clears the list.
    if (pageMaterials_.size() < data_->atlas.pages.size()) pageMaterials_.resize(data_->atlas.pages.size());
    auto& m = pageMaterials_[size_t(page)];
    if (!m) {
        m = Material::Copy(*base_());
        m->setName(data_->atlas.pages[size_t(page)].file);
        m->setMainTexture(data_->atlas.pages[size_t(page)].texture.get());
    }
    // Overrides are keyed by the page's own material, and a null entry counts as no override.
    auto it = customMaterialOverride.find(m.get());
    return it != customMaterialOverride.end() && it->second ? it->second : m;
}

Material* SkeletonInstance::pageMaterial(int page) { return pageMaterialShared(page).get(); }

const std::shared_ptr<Material>& SkeletonInstance::quadMaterial(int page, int slot) {
    if (!customSlotMaterials.empty()) {
        auto it = customSlotMaterials.find(data_->slots[size_t(slot)].name);
        if (it != customSlotMaterials.end() && it->second) return it->second;
    }
    // Each page's material (after its override) looked up once per build.
    if (size_t(page) < pageResolved_.size()) {
        if (!pageResolved_[size_t(page)]) pageResolved_[size_t(page)] = &pageMaterialShared(page);
        return *pageResolved_[size_t(page)];
    }
    return pageMaterialShared(page);
}

void SkeletonInstance::pose() {
    if (state_) state_->apply(*skeleton_);
}

void SkeletonInstance::buildMesh(Mesh& mesh) {
    materialsChanged_ = false;
    if (!skeleton_) return;
    skeleton_->buildMesh(mesh, &quadPages_, &quadSlots_);
    pageResolved_.assign(data_->atlas.pages.size(), nullptr);
    size_t n = 0;
    for (size_t q = 0; q < quadPages_.size(); ++q) {
        const std::shared_ptr<Material>& m = quadMaterial(quadPages_[q], quadSlots_[q]);
        // Joining only with the last part keeps draw order: materials A, A, B, A give three parts
        // of 12, 6 and 6 indices.
        if (n > 0 && parts_[n - 1].material == m) {
            parts_[n - 1].indexCount += 6;
            continue;
        }
        if (n == parts_.size()) {
            parts_.emplace_back();
            materialsChanged_ = true;
        }
        DrawPart& p = parts_[n++];
        // Parts left from the previous build are compared in place, so an unchanged sequence
        // leaves the flag false.
        if (p.material != m) {
            p.material = m;
            materialsChanged_ = true;
        }
        p.firstIndex = int(q * 6);
        p.indexCount = 6;
    }
    if (n != parts_.size()) {
        parts_.resize(n);
        materialsChanged_ = true;
    }
}

std::vector<std::shared_ptr<Material>> SkeletonInstance::partMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(parts_.size());
    for (const DrawPart& p : parts_) out.push_back(p.material);
    return out;
}

}  // namespace engine
