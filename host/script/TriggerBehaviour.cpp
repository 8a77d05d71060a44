// TriggerBehaviour: its declaration.
#include "host/script/TriggerBehaviour.h"

namespace GameLua {

SLOT_DECLARE(TriggerBehaviour, "TriggerBehaviour", "GameLua") {
    declareBound(c);
    c.method<&TriggerBehaviour::Start>("Start");
}

}  // namespace GameLua
