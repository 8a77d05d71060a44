// Lays a theme's flat reel grid out between the ruler's four markers, under a level-data
// object moved to the board centre.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "host/base/SpinfairEnums.h"

namespace Spinfair {

class ThemeRuler : public engine::Component {
    SLOT_CLASS(ThemeRuler)
public:
    enumLEVELTYPE m_enumLevelType = enumLEVELTYPE::enumLevelType_Null;
    enumReturnRateTYPE m_enumSimRateType = enumReturnRateTYPE::enumReturnType_Rate95;
    int32_t m_SimulationCount = 0;
    engine::Ref<engine::SceneObject> goRuler;
    engine::Ref<engine::SceneObject> goLevelData;
    int32_t nRowCount = 0;
    int32_t nReelCount = 0;
    std::shared_ptr<engine::Template> mSymbolTemplate;
    float m_fCentBoardX = 0, m_fCentBoardY = 0, m_fCentBoardZ = 0;
    std::vector<engine::Ref<engine::SceneObject>> mObjList;

    void SetPosition();
    void Simulation();
    void Clear();
};

}  // namespace Spinfair
