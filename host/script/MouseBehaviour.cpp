// MouseBehaviour: its declaration.
#include "host/script/MouseBehaviour.h"

namespace GameLua {

SLOT_DECLARE(MouseBehaviour, "MouseBehaviour", "GameLua") {
    declareBound(c);
    c.method<&MouseBehaviour::Start>("Start");
}

}  // namespace GameLua
