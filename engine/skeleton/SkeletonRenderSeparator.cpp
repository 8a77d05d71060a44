// The render separator: which piece each slot is in, the part renderers' wiring, and each
// piece's triangles with the slot's or the skeleton's materials.
#include "engine/skeleton/SkeletonRenderSeparator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawSink.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Splits one skeleton's posed mesh among several mesh renderers by slot. The wiring step claims
// the skeleton's drawing, numbers the slots by piece and installs this component as geometry
// source on the listed renderers. Each of them then asks here for its triangles and gets the quads
// of its own piece, picked through the quad and part lists the skeleton built. That callback
// relies on the claim and the numbering left by the wiring; disabling gives back both the claim
// and the renderers.
const ClassInfo& SkeletonRenderSeparator::staticClass() {
    // The slot names are what a template can say; the renderers (scene references) and the slot
    // materials are set from code and scripts.
    static const ClassInfo& c = ClassBuilder<SkeletonRenderSeparator>("SkeletonRenderSeparator")
                                    .base<Component>()
                                    .field("separatorSlotNames", &SkeletonRenderSeparator::separatorSlotNames)
                                    .done();
    return c;
}
SLOT_REGISTER(SkeletonRenderSeparator);

void SkeletonRenderSeparator::wire() {
    SceneObject* o = sceneObject();
    if (!o || destroyed()) return;
    SkeletonAnimation* skeleton = skeleton_.get();
    if (!skeleton) {
        skeleton = o->getComponent<SkeletonAnimation>();
        skeleton_.reset(skeleton);
    }
    auto* ownFilter = o->getComponent<MeshFilter>();
    // Until the skeleton has a mesh and the list has an entry, the claim is not made and the
    // skeleton goes on drawing itself whole.
    const bool drawing = skeleton && ownFilter && ownFilter->sharedMesh && !partsRenderers.empty();
    if (skeleton) skeleton->setDrawnElsewhere(drawing ? this : nullptr);
    // Renderers wired earlier keep this as their source, but emitFor gives them nothing while the
    // claim is off.
    if (!drawing) return;

    const auto& data = skeleton->data();
    slotPieces_.resize(data ? data->slots.size() : 0);
    int piece = 0;
    for (size_t s = 0; s < slotPieces_.size(); ++s) {
        // Stored before the name is tested, so a separator slot closes its own piece: slots a, b,
        // c, d with separator b give 0, 0, 1, 1.
        slotPieces_[s] = piece;
        if (std::find(separatorSlotNames.begin(), separatorSlotNames.end(), data->slots[s].name) != separatorSlotNames.end())
            ++piece;
    }
    // Renderers taken off the list stop drawing through this one.
    for (size_t i = 0; i < wired_.size();) {
        // A null entry counts as not kept: release ignores it and it is erased. The index advances
        // only for kept entries, since erasing shifts the next one into place.
        MeshRenderer* r = wired_[i].get();
        const bool kept = r && std::any_of(partsRenderers.begin(), partsRenderers.end(),
                                           [r](const Ref<MeshRenderer>& p) { return p.get() == r; });
        if (kept) {
            ++i;
            continue;
        }
        release(r);
        wired_.erase(wired_.begin() + std::ptrdiff_t(i));
    }
    for (const Ref<MeshRenderer>& ref : partsRenderers) {
        MeshRenderer* r = ref.get();
        if (!r || r->sceneObject() == o) continue;  // the skeleton's own renderer is never a part
        auto* filter = r->sceneObject()->getComponent<MeshFilter>();
        // The part gets the skeleton's mesh through a filter of its own, as emitFor gives up on a
        // renderer without a mesh.
        if (!filter) filter = r->sceneObject()->addComponent<MeshFilter>();
        if (filter->sharedMesh != ownFilter->sharedMesh) filter->sharedMesh = ownFilter->sharedMesh;
        // Already wired, so a second wired_ entry is not added on later runs.
        if (r->geometrySource() == this) continue;
        r->setGeometrySource(this);
        wired_.emplace_back(r);
    }
}

void SkeletonRenderSeparator::release(MeshRenderer* r) {
    // If another source has taken the renderer over, neither its source nor its mesh is touched.
    if (!r || r->geometrySource() != this) return;
    // The part stops drawing the skeleton rather than falling back to its bare mesh.
    r->setGeometrySource(nullptr);
    if (auto* filter = r->sceneObject()->getComponent<MeshFilter>()) filter->sharedMesh = nullptr;
}

int SkeletonRenderSeparator::pieceOfSlot(int slot) const {
    // A slot outside the table counts as piece 0.
    return slot >= 0 && size_t(slot) < slotPieces_.size() ? slotPieces_[size_t(slot)] : 0;
}

void SkeletonRenderSeparator::onDisabled() {
    // Another separator's claim on the skeleton is left alone.
    if (SkeletonAnimation* skeleton = skeleton_.get(); skeleton && skeleton->drawnElsewhere() == this)
        skeleton->setDrawnElsewhere(nullptr);
    for (const Ref<MeshRenderer>& ref : wired_) release(ref.get());
    wired_.clear();
}

void SkeletonRenderSeparator::emitFor(Renderer& r, DrawSink& sink) {
    SkeletonAnimation* skeleton = skeleton_.get();
    auto& renderer = static_cast<MeshRenderer&>(r);  // set as the source of mesh renderers only
    const Mesh* mesh = renderer.mesh();
    Material* fallback = renderer.sharedMaterial();
    if (!skeleton || skeleton->drawnElsewhere() != this || !mesh || !fallback || !skeleton->data()) return;
    int index = -1;
    for (size_t i = 0; i < partsRenderers.size(); ++i)
        if (partsRenderers[i].get() == &renderer) index = int(i);
    // A renderer that has left the list draws nothing, even while still wired.
    if (index < 0) return;
    const bool last = size_t(index) + 1 == partsRenderers.size();

    const SkeletonInstance& instance = skeleton->instance();
    const std::vector<int>& quadSlots = instance.quadSlots();
    const auto& parts = instance.parts();
    const auto& slots = skeleton->data()->slots;
    if (mesh->triangles.size() < quadSlots.size() * 6) return;  // not meshed from this pose

    // Taken before the vertices are added, so it is the sink position of this mesh's vertex 0; the
    // mesh's own indices are shifted by it.
    const uint32_t base = uint32_t(sink.vertices().size());
    bool started = false;
    BatchKey key = renderer.batchKey(fallback);
    key.mainTexture = nullptr;  // each material brings its page
    size_t part = 0;
    for (size_t q = 0; q < quadSlots.size(); ++q) {
        const int slot = quadSlots[q];
        const int piece = pieceOfSlot(slot);
        // The last renderer also takes the pieces past its own: with 2 renderers and pieces 0 to
        // 3, index 1 draws 1, 2 and 3.
        if (piece != index && !(last && piece > index)) continue;
        while (part + 1 < parts.size() && size_t(parts[part].firstIndex + parts[part].indexCount) <= q * 6) ++part;
        // Quads and parts both run in mesh order, so the part cursor only moves forward. With
        // parts over indices 0 to 11 and 12 to 17, quad 2 starts at 12 and uses the second.
        const Material* material = part < parts.size() && parts[part].material ? parts[part].material.get() : fallback;
        if (auto it = slotMaterials.find(slots[size_t(slot)].name); it != slotMaterials.end() && it->second)
            material = it->second.get();
        // The whole mesh's vertices go in once, at the first quad of this piece, so an empty piece
        // adds nothing.
        if (!started) {
            if (!sink.meshVertices(*mesh, renderer.transform()->localToWorldMatrix(), *fallback)) return;
            started = true;
        }
        key.material = material;
        const DrawSink::Span s = sink.append(0, 6);
        for (int k = 0; k < 6; ++k) s.indices[k] = base + uint32_t(mesh->triangles[q * 6 + size_t(k)]);
        sink.join(key, 6);
    }
}

}  // namespace engine
