// Rect mask group: the rectangle of its mask sprite, its member list and the per-frame change test.
#include "host/render/mask/CustomerRectMaskGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/render/mask/CustomerRectMaskGroupChildren.h"
#include "host/render/mask/MaskMaterials.h"
#include "luabind/Declare.h"

// Keeps one world rectangle taken from a mask sprite and tells its members to fetch it again when
// the sprite's bounds change. Members pull the rectangle themselves: the group only calls
// UpdateMaskGroupClipRect on each, so mMaskRect must be current before that. Members join through
// AddMaskChild, either from the search on the first frame or by their own switching.
SLOT_DECLARE(CustomerRectMaskGroup, "CustomerRectMaskGroup") {
    c.base<engine::Component>()
        .field<&CustomerRectMaskGroup::m_SpriteMask>("m_SpriteMask")
        .method<&CustomerRectMaskGroup::UpdateAllMaskChild>("UpdateAllMaskChild")
        .method<&CustomerRectMaskGroup::GetWorldRect>("GetWorldRect")
        .method<&CustomerRectMaskGroup::AddMaskChild>("AddMaskChild")
        .params({"child"})
        .method<&CustomerRectMaskGroup::RemoveMaskChild>("RemoveMaskChild")
        .params({"child"});
}

void CustomerRectMaskGroup::onCreated() {
    mChildrenList = std::make_unique<std::vector<engine::Ref<CustomerRectMaskGroupChildren>>>();
    Init();
    if (m_SpriteMask) m_SpriteMask->setEnabled(false);  // the mask itself is never drawn
    mChildrenList->clear();
}

void CustomerRectMaskGroup::Init() {
    // An assigned mask wins over a sprite renderer on the same object. With neither, the rectangle
    // keeps its default and onUpdate stops early.
    if (!m_SpriteMask) m_SpriteMask.reset(sceneObject()->getComponent<engine::SpriteRenderer>());
    SetWorldRect();
}

void CustomerRectMaskGroup::SetWorldRect() {
    engine::SpriteRenderer* r = m_SpriteMask.get();
    if (!r) return;
    mLastMaskBounds = r->bounds();
    const glm::vec2 size(mLastMaskBounds.size());
    const glm::vec3 p = r->transform()->position();
    // The rectangle is stored as its lower corner and size, centred on the transform: position
    // (10, 5) with bounds 4 by 2 gives x 8, y 4, width 4, height 2.
    mMaskRect = {p.x - size.x / 2, p.y - size.y / 2, size.x, size.y};
}

void CustomerRectMaskGroup::AddMaskChild(CustomerRectMaskGroupChildren* child) {
    if (!child || !mChildrenList) return;
    auto& list = *mChildrenList;
    // A member can arrive both by the group's search and by its own switch; a second entry would
    // refresh it twice.
    if (std::find(list.begin(), list.end(), child) == list.end()) list.emplace_back(child);
}

void CustomerRectMaskGroup::RemoveMaskChild(CustomerRectMaskGroupChildren* child) {
    if (mChildrenList && child) {
        auto& list = *mChildrenList;
        auto it = std::find(list.begin(), list.end(), child);
        if (it != list.end()) list.erase(it);
    }
    // Raised even if the child was not listed, so the next ClearLostChildren sweeps the whole list
    // once for dead entries.
    bChildrenLost = true;
}

void CustomerRectMaskGroup::ClearLostChildren() {
    if (!bChildrenLost) return;
    if (mChildrenList)
        std::erase_if(*mChildrenList, [](const engine::Ref<CustomerRectMaskGroupChildren>& c) {
            return !c || !c->sceneObject() || c->sceneObject()->destroyed();
        });
    bChildrenLost = false;
}

void CustomerRectMaskGroup::UpdateAllMaskChild() {
    if (!mChildrenList) return;
    ClearLostChildren();
    // A refresh may move members between groups: walk a snapshot by index.
    for (size_t i = 0; i < mChildrenList->size(); ++i)
        if (CustomerRectMaskGroupChildren* c = (*mChildrenList)[i].get()) c->UpdateMaskGroupClipRect();
}

void CustomerRectMaskGroup::InitAllMaskChild() {
    // Members that chose their group by hand are passed over, even when they sit below this
    // object.
    for (CustomerRectMaskGroupChildren* c : sceneObject()->getComponentsInChildren<CustomerRectMaskGroupChildren>())
        if (c->m_ValidParentMaskGroup) AddMaskChild(c);
}

void CustomerRectMaskGroup::onFirstFrame() {
    InitAllMaskChild();
    UpdateAllMaskChild();
}

void CustomerRectMaskGroup::onUpdate() {
    ClearLostChildren();
    engine::SpriteRenderer* r = m_SpriteMask.get();
    if (!r) return;
    if (!mask::ApproxEqual(r->bounds(), mLastMaskBounds)) {
        // SetWorldRect also stores the new bounds, so the test above is quiet again next frame
        // until the sprite changes.
        SetWorldRect();
        UpdateAllMaskChild();
    }
}

void CustomerRectMaskGroup::onDestroyed() {
    if (mChildrenList) mChildrenList->clear();
    // The other methods test the list for null, so a member that leaves after this point does no
    // harm to it.
    mChildrenList.reset();
}
