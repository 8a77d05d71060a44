// Cuts a world skeleton's drawing at chosen slots so other renderers can sort between the
// pieces. Piece i (the slots after the i-th separator slot, up to and including the next one)
// is drawn by partsRenderers[i]; pieces past the last renderer go to the last one.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer;
class SkeletonAnimation;

class SkeletonRenderSeparator : public Component, public GeometrySource {
    SLOT_CLASS(SkeletonRenderSeparator)
public:
    std::vector<std::string> separatorSlotNames;
    // Each draws the skeleton's mesh in its own place and with its own sorting; they usually
    // sit on children of the skeleton's object, at its origin.
    std::vector<Ref<MeshRenderer>> partsRenderers;
    // By slot name: the material the slot is drawn with while separated, over the skeleton's.
    std::map<std::string, std::shared_ptr<Material>, std::less<>> slotMaterials;

    // Hands the pieces to the renderers (done each frame as well, after the skeleton meshed).
    void wire();
    // The piece the slot of this index is in.
    int pieceOfSlot(int slot) const;

    void onEnabled() override { wire(); }
    void onLateUpdate() override { wire(); }
    void onDisabled() override;
    void emitFor(Renderer& renderer, DrawSink& sink) override;

private:
    void release(MeshRenderer* r);
    Ref<SkeletonAnimation> skeleton_;
    std::vector<Ref<MeshRenderer>> wired_;  // renderers drawing through this, to let go of
    std::vector<int> slotPieces_;
};

}  // namespace engine
