// The 3D reel board: grid, drum bend and the simulation hand-off to the scripts.
#include "host/slot/ThemeReal3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "host/slot/ThemeLayout.h"
#include "host/slot/ThemeSimulation.h"
#include "luabind/Declare.h"

namespace Spinfair {

// Rebuilds a board of symbol cells under its own object and bends each cell's CurvePos part onto a
// drum. SetPosition clears the old board, reads the markers, stores the centre and has
// ThemeLayout::BuildGrid place flat cells, with CalculateSymbolTransform run on each.
// RealTimeUpdateCurve repeats the bend for existing cells through two parallel lists, mObjList and
// curvePos_. Both paths end in bend, which relies on the stored centre and fRadius.
engine::Ref<ThemeReal3D> ThemeReal3D::instance;

void ThemeReal3D::onFirstFrame() { currentSceneName = world()->activeScene().name(); }

void ThemeReal3D::Clear() {
    engine::SceneObject* self = sceneObject();
    // Takes the first child afresh each round, because destroying it changes the list. The bound
    // of 1000 ensures the loop ends even if a child stays, and also limits how many children one
    // call removes.
    for (int round = 0; round < 1000 && !self->children().empty(); ++round) engine::Object::destroyImmediate(self->children().front());
}

void ThemeReal3D::SetPosition() {
    Clear();
    // The cached cells were destroyed with the old grid: the next per-frame pass collects the new one.
    mObjList.clear();
    curvePos_.clear();
    // Created before the markers are read, so it exists even when a missing marker ends the
    // layout. Its name does not start with Reel, which keeps its children out of mObjList when
    // RealTimeUpdateCurve collects cells.
    world()->createObject("StickySymbolsDir", sceneObject());
    engine::SceneObject* ruler = ThemeLayout::ResolveRuler(*world(), goRuler.get());
    ThemeLayout::Markers m;
    if (!ThemeLayout::ReadMarkers("ThemeReal3D", ruler, m)) return;
    const glm::vec3 c = ThemeLayout::BoardCentre(m);
    // Stored before BuildGrid, since each cell is bent as soon as it is placed and bend reads
    // m_fCentBoardY.
    m_fCentBoardX = c.x, m_fCentBoardY = c.y, m_fCentBoardZ = c.z;
    ThemeLayout::BuildGrid("ThemeReal3D", *sceneObject(), m, c, nReelCount, nRowCount, mSymbolTemplate,
                           [this](engine::SceneObject& symbol) { return CalculateSymbolTransform(symbol); });
}

bool ThemeReal3D::CalculateSymbolTransform(engine::SceneObject& symbol) {
    engine::SceneObject* part = ThemeLayout::FindDescendant(symbol, "CurvePos");
    if (!part) {
        engine::Log::error("ThemeReal3D: symbol '" + symbol.name() + "' has no descendant named CurvePos");
        // False stops BuildGrid at this cell; the cells placed so far stay.
        return false;
    }
    bend(*symbol.transform(), *part->transform());
    return true;
}

// Treats the flat height above the board centre as an arc length on a cylinder, limited to half a
// turn either way. With fRadius 10 and a height of 5, the angle is 0.5 radians, y becomes about
// 4.79 and z drops by about 8.78. Only the part is moved; the symbol keeps its flat position, so
// repeated calls do not add up.
void ThemeReal3D::bend(engine::Transform& symbol, engine::Transform& part) const {
    const glm::vec3 p = symbol.position();
    const float pi = std::numbers::pi_v<float>;
    const float a = std::clamp((p.y - m_fCentBoardY) / fRadius, -pi, pi);
    part.setPosition({p.x, std::sin(a) * fRadius, p.z - std::cos(a) * fRadius});
    part.setLocalRotation(glm::angleAxis(a, glm::vec3(1, 0, 0)));
}

void ThemeReal3D::RealTimeUpdateCurve() {
    if (!bRealTimeCurve) return;
    if (mObjList.empty()) {
        // Without this, a new list as long as the old one would pass the size check below and keep
        // the old parts.
        curvePos_.clear();
        for (engine::SceneObject* reel : sceneObject()->children())
            if (reel->name().starts_with("Reel"))
                for (engine::SceneObject* symbol : reel->children()) mObjList.emplace_back(symbol);
    }
    // Each cell's part is looked up once (again when the list changed length); a cell without
    // one is named once and ends every pass where it stands, as it ends a layout run.
    if (curvePos_.size() != mObjList.size()) {
        curvePos_.clear();
        for (const auto& s : mObjList) {
            engine::SceneObject* part = s ? ThemeLayout::FindDescendant(*s.get(), "CurvePos") : nullptr;
            if (s && !part) engine::Log::error("ThemeReal3D: symbol '" + s->name() + "' has no descendant named CurvePos");
            // An entry is added even when the symbol or its part is missing, so that an index
            // means the same cell in both lists.
            curvePos_.emplace_back(part ? part->transform() : nullptr);
        }
    }
    for (size_t i = 0; i < mObjList.size(); ++i) {
        engine::SceneObject* symbol = mObjList[i].get();
        if (!symbol) continue;  // destroyed since: nothing to place
        engine::Transform* part = curvePos_[i].get();
        if (!part) return;
        bend(*symbol->transform(), *part);
    }
}

void ThemeReal3D::Simulation() { ThemeSimulation::Run(m_enumSimRateType, m_SimulationCount); }

SLOT_DECLARE(ThemeReal3D, "ThemeReal3D", "Spinfair") {
    // The instance property is given as a function, so it returns what the Ref holds when called,
    // not a value fixed at declaration. Enum values are listed by hand; a new enumerator needs its
    // own entry here.
    c.base<engine::Component>()
        .field<&ThemeReal3D::goRuler>("goRuler")
        .field<&ThemeReal3D::m_enumLevelType>("m_enumLevelType")
        .field<&ThemeReal3D::nRowCount>("nRowCount")
        .field<&ThemeReal3D::nReelCount>("nReelCount")
        .field<&ThemeReal3D::mSymbolTemplate>("mSymbolTemplate")
        .field<&ThemeReal3D::m_enumSimRateType>("m_enumSimRateType")
        .field<&ThemeReal3D::m_SimulationCount>("m_SimulationCount")
        .field<&ThemeReal3D::m_nSimRateType>("m_nSimRateType")
        .field<&ThemeReal3D::m_nSimulationMaxCoins>("m_nSimulationMaxCoins")
        .field<&ThemeReal3D::m_nSimulationCoin0Count>("m_nSimulationCoin0Count")
        .field<&ThemeReal3D::center>("center")
        .field<&ThemeReal3D::fRadius>("fRadius")
        .field<&ThemeReal3D::bRealTimeCurve>("bRealTimeCurve")
        .field<&ThemeReal3D::m_fCentBoardX>("m_fCentBoardX")
        .field<&ThemeReal3D::m_fCentBoardY>("m_fCentBoardY")
        .field<&ThemeReal3D::m_fCentBoardZ>("m_fCentBoardZ")
        .field<&ThemeReal3D::m_LuaTable>("m_LuaTable")
        .field<&ThemeReal3D::m_LuaSimulationFunc>("m_LuaSimulationFunc")
        .field<&ThemeReal3D::m_LuaInitLevelParamFunc>("m_LuaInitLevelParamFunc")
        .field<&ThemeReal3D::mObjList>("mObjList")
        .field<&ThemeReal3D::currentSceneName>("currentSceneName")
        .staticProperty("instance", [] { return ThemeReal3D::instance.get(); })
        .method<&ThemeReal3D::SetPosition>("SetPosition")
        .method<&ThemeReal3D::Simulation>("Simulation")
        .enumeration<enumLEVELTYPE>("enumLEVELTYPE", {{"enumLevelType_Null", enumLEVELTYPE::enumLevelType_Null}}, "Spinfair")
        .enumeration<enumReturnRateTYPE>("enumReturnRateTYPE",
                                         {{"enumReturnType_None", enumReturnRateTYPE::enumReturnType_None},
                                          {"enumReturnType_Rate50", enumReturnRateTYPE::enumReturnType_Rate50},
                                          {"enumReturnType_Rate95", enumReturnRateTYPE::enumReturnType_Rate95},
                                          {"enumReturnType_Rate200", enumReturnRateTYPE::enumReturnType_Rate200}},
                                         "Spinfair");
}

}  // namespace Spinfair
