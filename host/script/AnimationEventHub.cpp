// AnimationEventHub: animation events into the main script environment.
#include "host/script/AnimationEventHub.h"

#include "host/script/LuaMainEnv.h"
#include "luabind/LuaEnv.h"

// Bridges animation events to Lua: onCreated looks up the script table and its function once and
// keeps both handles, onAnimationEvent lets a single function name through, and the call passes
// the table first, as self.
const engine::ClassInfo& AnimationEventHub::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<AnimationEventHub>("AnimationEventHub").done();
    return c;
}

void AnimationEventHub::onCreated() {
    LuaMainEnv::Instance();
    luabind::LuaEnv* env = LuaMainEnv::mLuaClientEnv.get();
    if (!env || env->IsDisposed()) return;
    m_LuaTable = env->GetTable("AnimationEventHub");
    if (m_LuaTable.valid()) m_LuaAnimationEventFunc = m_LuaTable.getFunction("AnimationEventFunc");
}

void AnimationEventHub::AnimationEventFunc(const std::string& strParam) {
    // The handles stay empty when the environment was absent or disposed at creation; such events
    // are dropped without a log.
    if (!m_LuaTable.valid() || !m_LuaAnimationEventFunc.valid()) return;
    m_LuaAnimationEventFunc.call(m_LuaTable, strParam);
}

void AnimationEventHub::onAnimationEvent(const std::string& function, const std::string& parameter) {
    if (function == "AnimationEventFunc") AnimationEventFunc(parameter);
}

void AnimationEventHub::onDestroyed() {
    m_LuaAnimationEventFunc.reset();
    m_LuaTable.reset();
}
