// The masked animator-driven skeleton.
#include "host/render/mask/CustomerSkeletonAnimatorMasked.h"

#include "engine/core/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "luabind/Declare.h"

// Supplies the skeleton of a SkeletonAnimator to the masking steps inherited from
// CustomerSkeletonMasked, and keeps a default material apart from the base class's.
std::shared_ptr<engine::Material> CustomerSkeletonAnimatorMasked::m_defaultMaterial;

SLOT_DECLARE(CustomerSkeletonAnimatorMasked, "CustomerSkeletonAnimatorMasked") { c.base<CustomerSkeletonMasked>(); }

engine::SkeletonInstance* CustomerSkeletonAnimatorMasked::findSkeleton() {
    auto* a = sceneObject()->getComponent<engine::SkeletonAnimator>();
    if (!a) return nullptr;
    // Must come before the instance is returned, because onCreated reads its data at once to count
    // pages.
    a->refresh();  // takes its data
    return &a->instance();
}
