// LoadingRotate: the counter-clockwise spinner.
#include "host/slot/LoadingRotate.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

// Turns its own object about the z axis on each update, scaling speed by the frame time so the
// rate does not depend on the frame rate.
const engine::ClassInfo& LoadingRotate::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<LoadingRotate>("LoadingRotate").base<engine::Component>().field("speed", &LoadingRotate::speed).done();
    return c;
}
SLOT_REGISTER(LoadingRotate);

void LoadingRotate::onUpdate() {
    engine::Transform* t = transform();
    // At 360 degrees per second, a 0.02 s frame turns 7.2 degrees.
    const float degrees = speed * float(world()->time().deltaTime);
    t->setLocalRotation(t->localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}
