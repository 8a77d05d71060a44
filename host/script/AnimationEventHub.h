// Target of animation events on an object: forwards "AnimationEventFunc" events to the main
// environment's global table "AnimationEventHub" and its function "AnimationEventFunc".
#pragma once
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "luabind/LuaRef.h"

class AnimationEventHub : public engine::Component {
    SLOT_CLASS(AnimationEventHub)
public:
    luabind::LuaTable m_LuaTable;
    luabind::LuaFunction m_LuaAnimationEventFunc;

    // Calls AnimationEventFunc(table, strParam); nothing when the table or function is missing.
    void AnimationEventFunc(const std::string& strParam);

    // Makes sure the main environment exists, then reads the table and its function.
    void onCreated() override;
    // Clip events name the function they call; this hub answers "AnimationEventFunc".
    void onAnimationEvent(const std::string& function, const std::string& parameter) override;
    void onDestroyed() override;
};
