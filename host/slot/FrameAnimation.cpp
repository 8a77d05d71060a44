// FrameAnimation: registered so scenes that name it still load.
#include "host/slot/FrameAnimation.h"

const engine::ClassInfo& FrameAnimation::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<FrameAnimation>("FrameAnimation").base<engine::Component>().done();
    return c;
}
SLOT_REGISTER(FrameAnimation);
