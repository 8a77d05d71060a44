// RotateLoading: the clockwise spinner.
#include "host/slot/RotateLoading.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "host/util/SceneObjectExtention.h"

// Turns a separate object, found by name under this transform, by fSpeed degrees per second of
// game time.
const engine::ClassInfo& RotateLoading::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<RotateLoading>("RotateLoading")
                                            .base<engine::Component>()
                                            .field("fSpeed", &RotateLoading::fSpeed)
                                            .done();
    return c;
}
SLOT_REGISTER(RotateLoading);

// Looked up once; while the reference is empty, onUpdate does nothing.
void RotateLoading::onFirstFrame() { rotateObj.reset(SceneObjectExtention::FindDeepChild(transform(), "rotateObj")); }

void RotateLoading::onUpdate() {
    engine::Transform* t = rotateObj.get();
    if (!t) return;
    const float degrees = float(world()->time().deltaTime) * fSpeed;
    // The minus sign makes a positive fSpeed turn clockwise: 90 over a 0.1 s frame gives -9
    // degrees.
    t->setLocalRotation(t->localRotation() * glm::angleAxis(glm::radians(-degrees), glm::vec3(0, 0, 1)));
}
