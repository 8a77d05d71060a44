// Group alpha: members added on the first frame, and taken away (their drawings restored) when
// the group goes.
#include "host/render/mask/SpriteGroupAlpha.h"

#include "engine/core/SceneObject.h"
#include "host/render/mask/SpriteGroupAlphaChildren.h"
#include "luabind/Declare.h"

// Gives the drawings below the group a member that ties them to it, and destroys the members when
// the group goes. The tree is walked once, on the first frame, so children added later are not
// picked up here.
SLOT_DECLARE(SpriteGroupAlpha, "SpriteGroupAlpha") { c.base<engine::Component>().field<&SpriteGroupAlpha::m_fAlpha>("m_fAlpha"); }

namespace {
void addMembers(SpriteGroupAlpha& group, engine::SceneObject& o) {
    // Loops over a copy, so changes to the child list cannot disturb the walk.
    for (engine::SceneObject* child : std::vector<engine::SceneObject*>(o.children())) {
        // A drawing that already has a member keeps it and its parent, but its children are still
        // visited.
        if (SpriteGroupAlphaChildren::HasDrawing(*child) && !child->getComponent<SpriteGroupAlphaChildren>())
            child->addComponent<SpriteGroupAlphaChildren>()->m_Parent.reset(&group);
        addMembers(group, *child);
    }
}
}  // namespace

void SpriteGroupAlpha::onFirstFrame() { addMembers(*this, *sceneObject()); }

void SpriteGroupAlpha::onDestroyed() {
    for (SpriteGroupAlphaChildren* m : sceneObject()->getComponentsInChildren<SpriteGroupAlphaChildren>(true))
        engine::Object::destroyImmediate(m);
}
