// The flat reel board.
#include "host/slot/ThemeRuler.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "host/slot/ThemeLayout.h"
#include "host/slot/ThemeSimulation.h"
#include "luabind/Declare.h"

namespace Spinfair {

namespace {
// Destroys the first "Reel..." child of `holder` until none is left, at most 1,000 rounds.
void clearReels(engine::SceneObject& holder) {
    // Destroying a reel changes the child list, so each round searches again from the start: five
    // reels take five rounds, and the sixth finds none and returns. The cap ends the loop even if
    // a child stays listed.
    for (int round = 0; round < 1000; ++round) {
        engine::SceneObject* reel = nullptr;
        for (engine::SceneObject* c : holder.children())
            if (c->name().starts_with("Reel")) { reel = c; break; }
        if (!reel) return;
        engine::Object::destroyImmediate(reel);
    }
}
}  // namespace

// Both possible holders are swept, and when they are the same object it is swept once.
void ThemeRuler::Clear() {
    if (engine::SceneObject* data = goLevelData.get()) clearReels(*data);
    // The reels are made under this object: with another level-data object they would pile up
    // one grid per layout run.
    if (goLevelData.get() != sceneObject()) clearReels(*sceneObject());
}

void ThemeRuler::SetPosition() {
    // With no level-data object set, this object takes the role and keeps it for later runs.
    if (!goLevelData) goLevelData.reset(sceneObject());
    Clear();
    engine::SceneObject* ruler = ThemeLayout::ResolveRuler(*world(), goRuler.get());
    ThemeLayout::Markers m;
    // The old reels are already gone here, so missing markers leave the board empty and the stored
    // centre as it was.
    if (!ThemeLayout::ReadMarkers("ThemeRuler", ruler, m)) return;
    const glm::vec3 c = ThemeLayout::BoardCentre(m);
    m_fCentBoardX = c.x, m_fCentBoardY = c.y, m_fCentBoardZ = c.z;
    // The move comes before the grid is built: when the level data is this very object, moving it
    // afterwards would carry the new reels along.
    goLevelData->transform()->setPosition(c);
    ThemeLayout::BuildGrid("ThemeRuler", *sceneObject(), m, c, nReelCount, nRowCount, mSymbolTemplate,
                           [](engine::SceneObject&) { return true; });
}

// Only the rate and the count are passed on; the layout plays no part.
void ThemeRuler::Simulation() { ThemeSimulation::Run(m_enumSimRateType, m_SimulationCount); }

SLOT_DECLARE(ThemeRuler, "ThemeRuler", "Spinfair") {
    c.base<engine::Component>()
        .field<&ThemeRuler::m_enumLevelType>("m_enumLevelType")
        .field<&ThemeRuler::m_enumSimRateType>("m_enumSimRateType")
        .field<&ThemeRuler::m_SimulationCount>("m_SimulationCount")
        .field<&ThemeRuler::goRuler>("goRuler")
        .field<&ThemeRuler::goLevelData>("goLevelData")
        .field<&ThemeRuler::nRowCount>("nRowCount")
        .field<&ThemeRuler::nReelCount>("nReelCount")
        .field<&ThemeRuler::mSymbolTemplate>("mSymbolTemplate")
        .field<&ThemeRuler::m_fCentBoardX>("m_fCentBoardX")
        .field<&ThemeRuler::m_fCentBoardY>("m_fCentBoardY")
        .field<&ThemeRuler::m_fCentBoardZ>("m_fCentBoardZ")
        .method<&ThemeRuler::SetPosition>("SetPosition")
        .method<&ThemeRuler::Simulation>("Simulation");
}

}  // namespace Spinfair
