// The rectangle of a UI object, laid out against its parent's rectangle through anchors.
// It sits beside the object's transform and writes the transform's local position; every
// change lays out this object at once, and its descendants when its rectangle changed (theirs
// depend on it alone: moving a scroll view's content by its position touches no item).
//   reference point = lerp(parent point at anchorMin, parent point at anchorMax, pivot)
//   local position  = reference point + anchoredPosition
//   size            = (anchorMax - anchorMin) * parent size + sizeDelta
#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

class RectTransform : public Component {
    SLOT_CLASS(RectTransform)
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 pivot() const { return pivot_; }
    void setAnchorMin(glm::vec2 v);
    void setAnchorMax(glm::vec2 v);
    void setAnchoredPosition(glm::vec2 v);
    void setSizeDelta(glm::vec2 v);
    void setPivot(glm::vec2 v);
    // Sets the size along both axes by changing sizeDelta.
    void setSize(glm::vec2 size);

    // In local space: x, y of the bottom left relative to the pivot, and the size.
    Rect rect() const;
    // World corners: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> worldCorners() const;
    void getWorldCorners(glm::vec3 out[4]) const;
    // The rect in world space projected on the XY plane (its corners' box).
    Rect worldRect() const;

    // Set by every layout of this rect; cleared by whoever reads it.
    bool hasChanged = true;

    // The parent's rect transform, or none.
    RectTransform* parentRect() const;
    // Lays this object out against its parent, and its descendants when its rect changed.
    void layout();
    // A root's rect when it has no parent rect (a canvas sets it to the screen).
    void setRootSize(glm::vec2 size);

    void onCreated() override { layout(); }
    void onParentChanged() override { layout(); }

private:
    void applyOwn();
    glm::vec2 parentSize() const;
    glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, anchoredPosition_{0.0f}, sizeDelta_{100.0f}, pivot_{0.5f};
    glm::vec2 rootSize_{0.0f};
    bool hasRootSize_ = false;
    // The rect the children were last laid out against.
    Rect laidOut_;
    bool laidOutValid_ = false;
    // The parent's rect transform as last found: valid while the parent is the same, no
    // component joined the world since and the one found is alive.
    mutable Ref<RectTransform> parentRect_;
    mutable const SceneObject* parentRectOf_ = nullptr;
    mutable uint64_t parentRectAt_ = ~uint64_t(0);
};

}  // namespace engine
