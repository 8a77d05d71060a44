// Rect masks; the clipping itself is read by the graphics below them.
#include "engine/ui/RectMask.h"

namespace engine {

const ClassInfo& RectMask::staticClass() {
    static const ClassInfo& c = ClassBuilder<RectMask>("RectMask").base<Component>().done();
    return c;
}
SLOT_REGISTER(RectMask);

}  // namespace engine
