// Hands the 3D theme's materials the world positions of the reel window's upper and lower edge.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

class ThemeReal3DMaskModify : public engine::Component {
    SLOT_CLASS(ThemeReal3DMaskModify)
public:
    engine::Ref<engine::Transform> _WorldPosMaskPosUp;
    engine::Ref<engine::Transform> _WorldPosMaskPosDown;
    std::vector<std::shared_ptr<engine::Material>> mOriMaterialList;

    void ModifyMaterialInfo();
};
