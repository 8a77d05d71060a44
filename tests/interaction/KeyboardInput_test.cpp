// Keyboard input: queued key events become each frame's held / went-down / went-up state at the
// input step, repeats and stray releases are not events, and a key posted mid-frame waits.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/KeyboardInput.h"

using namespace engine;

namespace {

// Reads the keyboard in its update, as a script's Update does, and may post a key there.
struct KeyReader : Component {
    KeyCode postOnUpdate = KeyCode::None;
    bool sawDown = false;
    void onUpdate() override {
        auto& keys = KeyboardInput::of(*world());
        sawDown = keys.wentDown(KeyCode::Space);
        if (postOnUpdate != KeyCode::None) keys.post(postOnUpdate, true);
        postOnUpdate = KeyCode::None;
    }
};

TEST(KeyboardInputTest, EachFrameReadsTheEventsPostedBeforeIt) {
    World world;
    auto& keys = KeyboardInput::of(world);
    struct Step {
        std::vector<KeyEvent> posted;  // before the frame
        bool held, down, up;           // Space in that frame
        size_t events;
    };
    const KeyCode S = KeyCode::Space;
    const Step steps[] = {
        {{}, false, false, false, 0},
        {{{S, true}}, true, true, false, 1},
        {{}, true, false, false, 0},                    // still held, no new press
        {{{S, true}, {S, true}}, true, false, false, 0},  // a window's auto-repeat
        {{{S, false}}, false, false, true, 1},
        {{{S, false}}, false, false, false, 0},          // a release of a key not down
        {{{S, true}, {S, false}}, false, true, true, 2},  // a tap shorter than a frame is not lost
        {{{KeyCode::A, true}, {S, true}, {KeyCode::A, false}}, true, true, false, 3},
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        for (const KeyEvent& e : s.posted) EXPECT_TRUE(keys.post(e.key, e.down));
        world.runFrame();
        EXPECT_EQ(keys.held(S), s.held);
        EXPECT_EQ(keys.wentDown(S), s.down);
        EXPECT_EQ(keys.wentUp(S), s.up);
        EXPECT_EQ(keys.events().size(), s.events);
    }
    EXPECT_EQ(keys.events().back().key, KeyCode::A);
    EXPECT_FALSE(keys.events().back().down);
    EXPECT_TRUE(keys.wentDown(KeyCode::A) && keys.wentUp(KeyCode::A) && !keys.held(KeyCode::A));
    EXPECT_TRUE(keys.anyHeld());

    // Codes outside the key range are refused and read as never down.
    EXPECT_FALSE(keys.post(static_cast<KeyCode>(-1), true));
    EXPECT_FALSE(keys.post(static_cast<KeyCode>(kKeyCodeLimit), true));
    EXPECT_FALSE(keys.post(KeyCode::None, true));
    world.runFrame();
    EXPECT_TRUE(keys.events().empty());
    EXPECT_FALSE(keys.held(static_cast<KeyCode>(100000)));
}

TEST(KeyboardInputTest, AKeyPostedDuringAFrameIsSeenByTheNextOne) {
    World world;
    auto* reader = world.createObject("reader")->addComponent<KeyReader>();
    world.runFrame();
    reader->postOnUpdate = KeyCode::Space;
    world.runFrame();
    EXPECT_FALSE(reader->sawDown);
    EXPECT_FALSE(KeyboardInput::of(world).held(KeyCode::Space));
    world.runFrame();
    EXPECT_TRUE(reader->sawDown);
    world.runFrame();
    EXPECT_FALSE(reader->sawDown) << "went-down lasts one frame";
    EXPECT_TRUE(KeyboardInput::of(world).held(KeyCode::Space));
}

}  // namespace
