// Lays a theme's reel grid out between the ruler's four markers and bends every symbol onto a
// drum: each symbol's "CurvePos" part goes round a horizontal cylinder by its arc length.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "host/base/SpinfairEnums.h"
#include "luabind/LuaRef.h"

namespace Spinfair {

class ThemeReal3D : public engine::Component {
    SLOT_CLASS(ThemeReal3D)
public:
    engine::Ref<engine::SceneObject> goRuler;
    enumLEVELTYPE m_enumLevelType = enumLEVELTYPE::enumLevelType_Null;
    int32_t nRowCount = 0;
    int32_t nReelCount = 0;
    std::shared_ptr<engine::Template> mSymbolTemplate;
    enumReturnRateTYPE m_enumSimRateType = enumReturnRateTYPE::enumReturnType_Rate95;
    int32_t m_SimulationCount = 0;
    int32_t m_nSimRateType = 0;
    int32_t m_nSimulationMaxCoins = 200;
    int32_t m_nSimulationCoin0Count = 10;
    static engine::Ref<ThemeReal3D> instance;
    glm::vec3 center{0.0f};
    float fRadius = 0;
    bool bRealTimeCurve = false;
    float m_fCentBoardX = 0, m_fCentBoardY = 0, m_fCentBoardZ = 0;
    luabind::LuaTable m_LuaTable;
    luabind::LuaFunction m_LuaSimulationFunc, m_LuaInitLevelParamFunc;
    std::vector<engine::Ref<engine::SceneObject>> mObjList;
    std::string currentSceneName;

    void SetPosition();
    void Simulation();

    void onCreated() override { instance.reset(this); }
    void onFirstFrame() override;
    // With bRealTimeCurve set, the cells the scripts moved this frame are bent onto the drum
    // after every update, before the shadows read their place.
    void onLateUpdate() override { RealTimeUpdateCurve(); }

    // Private in the scripts' view: the layout's own steps.
    void Clear();
    bool CalculateSymbolTransform(engine::SceneObject& symbol);
    void RealTimeUpdateCurve();

private:
    // The bend of one cell whose "CurvePos" is known: no lookup, nothing allocated.
    void bend(engine::Transform& symbol, engine::Transform& part) const;
    // Each mObjList cell's "CurvePos", found once when the list is filled (none: the cell has none).
    std::vector<engine::Ref<engine::Transform>> curvePos_;
};

}  // namespace Spinfair
