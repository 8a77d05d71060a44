// An authoring aid: one copy of a model per skin material, each drawn with that material.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/scene/TemplateLoader.h"

namespace Spinfair {

class ThemeReal3DModelChangeSkin : public engine::Component {
    SLOT_CLASS(ThemeReal3DModelChangeSkin)
public:
    std::shared_ptr<engine::Template> model;
    std::vector<std::shared_ptr<engine::Material>> mSkinMaterialList;

    // The model's meshes are drawn by mesh renderers: a skin is only their shared material.
    void Execute();
};

}  // namespace Spinfair
