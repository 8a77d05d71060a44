// Per-renderer shader values laid over a shared material without copying it.
#pragma once
#include "engine/render/PropertySheet.h"

namespace engine {

class PropertyBlock : public PropertySheet {
public:
    bool isEmpty() const { return empty(); }
    void Clear() { clear(); }
};

}  // namespace engine
