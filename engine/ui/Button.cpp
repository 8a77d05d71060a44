// Buttons click on a press and release over them.
#include "engine/ui/Button.h"

namespace engine {

const ClassInfo& Button::staticClass() {
    static const ClassInfo& c = ClassBuilder<Button>("Button").base<Component>().field("interactable", &Button::interactable).done();
    return c;
}
SLOT_REGISTER(Button);

void Button::onPointerUpAsButton() {
    if (interactable) onClick.Invoke();
}

}  // namespace engine
