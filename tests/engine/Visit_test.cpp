// Visiting wide objects: every object once in hierarchy order even when the visitor reparents
// mid-walk, nested wide lists included, and a visitor that throws leaves the next visit whole.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace {

TEST(Visit, WideListsAreWalkedAsTheyWereWhenTheVisitStarted) {
    engine::World world;
    world.makeCurrent();
    engine::SceneObject* root = world.createObject("root");
    engine::SceneObject* aside = world.createObject("aside");
    std::vector<std::string> expected{"root"};
    for (int i = 0; i < 30; ++i) {
        engine::SceneObject* row = world.createObject("r" + std::to_string(i), root);
        expected.push_back(row->name());
        for (int j = 0; j < 20; ++j) expected.push_back(world.createObject(row->name() + "c" + std::to_string(j), row)->name());
    }
    std::vector<std::string> seen;
    root->visit([&](engine::SceneObject& o) {
        seen.push_back(o.name());
        // Moving a row away while its parent's list is walked changes nothing in this walk.
        if (o.name().size() == 2 && o.name()[1] == '3') o.setParent(aside);
    });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(root->children().size(), 29u);

    int visited = 0;
    EXPECT_THROW(root->visit([&](engine::SceneObject&) {
        if (++visited == 100) throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    visited = 0;
    root->visit([&](engine::SceneObject&) { ++visited; });
    EXPECT_EQ(visited, 1 + 29 * 21);
}

}  // namespace
