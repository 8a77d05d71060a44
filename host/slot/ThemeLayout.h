// What the two reel-board layouts share: the board centre between the ruler's four markers,
// the flat grid of symbol copies, and the lookups that abort a layout when they fail.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/TemplateLoader.h"

namespace Spinfair {

struct ThemeLayout {
    // The ruler's markers' world positions; false (logged, naming `who` and the marker) when the
    // ruler or one of them is missing.
    struct Markers { glm::vec3 right, left, top, bottom; };
    static bool ReadMarkers(std::string_view who, engine::SceneObject* ruler, Markers& out);
    static glm::vec3 BoardCentre(const Markers& m);
    // One "Reel<i>" per reel under `parent`, each with `rows` copies of `symbol`; `placed`
    // runs on each copy right after it is placed. False (logged) when the template is missing.
    template <class F>
    static bool BuildGrid(std::string_view who, engine::SceneObject& parent, const Markers& m, glm::vec3 centre,
                          int reels, int rows, const std::shared_ptr<engine::Template>& symbol, F&& placed);
    // The first descendant named `name`, at any depth, in hierarchy order.
    static engine::SceneObject* FindDescendant(engine::SceneObject& root, std::string_view name);
    // The ruler by its scene path when none is set.
    static engine::SceneObject* ResolveRuler(engine::World& world, engine::SceneObject* set);

    static constexpr const char* kRulerPath = "LevelInfo/LevelBG/BiaoChi";
};

}  // namespace Spinfair

// The grid, as a template so each layout's per-copy step is inlined.

template <class F>
bool Spinfair::ThemeLayout::BuildGrid(std::string_view who, engine::SceneObject& parent, const Markers& m, glm::vec3 centre,
                                      int reels, int rows, const std::shared_ptr<engine::Template>& symbol, F&& placed) {
    engine::World& world = parent.world();
    for (int i = 0; i < reels; ++i) {
        engine::SceneObject* reel = world.createObject("Reel" + std::to_string(i), &parent);
        reel->transform()->setLocalScale({1, 1, 1});
        const float x = centre.x + (m.right.x - m.left.x) / float(reels) * (float(i) - float(reels - 1) * 0.5f);
        reel->transform()->setPosition({x, centre.y, centre.z});
        for (int j = 0; j < rows; ++j) {
            if (!symbol) {
                engine::Log::error(std::string(who) + ": mSymbolTemplate is not set");
                return false;
            }
            engine::SceneObject* copy = symbol->Instantiate(world);
            copy->setParent(reel, false);
            copy->transform()->setRotation(glm::quat(1, 0, 0, 0));
            copy->transform()->setLocalScale({1, 1, 1});
            const float y = centre.y + (m.top.y - m.bottom.y) / float(rows) * (float(j) - float(rows - 1) * 0.5f);
            copy->transform()->setPosition({x, y, centre.z});
            copy->setName(copy->name() + std::to_string(j));
            if (!placed(*copy)) return false;
        }
    }
    return true;
}
