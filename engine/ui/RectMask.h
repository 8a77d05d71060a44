// Clips the UI graphics below it to its rect (see Graphic::clipRect).
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {
    SLOT_CLASS(RectMask)
};

}  // namespace engine
