// The masked skeletal member for the animator-driven skeleton, with its own class-wide default
// material.
#pragma once
#include "host/render/mask/CustomerSkeletonMasked.h"

class CustomerSkeletonAnimatorMasked : public CustomerSkeletonMasked {
    SLOT_CLASS(CustomerSkeletonAnimatorMasked)
public:
    static std::shared_ptr<engine::Material> m_defaultMaterial;

protected:
    engine::SkeletonInstance* findSkeleton() override;
    std::shared_ptr<engine::Material>& classDefault() override { return m_defaultMaterial; }
};
