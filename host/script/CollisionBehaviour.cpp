// CollisionBehaviour: its declaration.
#include "host/script/CollisionBehaviour.h"

namespace GameLua {

SLOT_DECLARE(CollisionBehaviour, "CollisionBehaviour", "GameLua") {
    declareBound(c);
    c.method<&CollisionBehaviour::Start>("Start");
}

}  // namespace GameLua
