// One clipping rectangle in world x/y for the members beneath it: the area of its (hidden) mask
// sprite, handed to every member again whenever the sprite's world bounds change.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/render/RenderBounds.h"
#include "engine/render/SpriteRenderer.h"

class CustomerRectMaskGroupChildren;

class CustomerRectMaskGroup : public engine::Component {
    SLOT_CLASS(CustomerRectMaskGroup)
public:
    engine::Ref<engine::SpriteRenderer> m_SpriteMask;
    std::unique_ptr<std::vector<engine::Ref<CustomerRectMaskGroupChildren>>> mChildrenList;
    engine::Rect mMaskRect;
    engine::RenderBounds mLastMaskBounds;
    bool bChildrenLost = false;

    void AddMaskChild(CustomerRectMaskGroupChildren* child);
    void RemoveMaskChild(CustomerRectMaskGroupChildren* child);
    void UpdateAllMaskChild();
    engine::Rect GetWorldRect() const { return mMaskRect; }

    void Init();
    void SetWorldRect();
    void InitAllMaskChild();
    void ClearLostChildren();

    void onCreated() override;
    void onFirstFrame() override;
    void onUpdate() override;
    void onDestroyed() override;
};
