// Holds the mesh a mesh renderer on the same object draws.
#pragma once
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
    SLOT_CLASS(MeshFilter)
public:
    std::shared_ptr<Mesh> sharedMesh;
    // The mesh, made empty on first use when none is set.
    Mesh* mesh();
};

}  // namespace engine
