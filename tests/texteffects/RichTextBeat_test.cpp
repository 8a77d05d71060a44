// The rich-text beat: transitions of old and new glyphs per position, the strict finish, growth
// and shrinking by alignment, quads kept in character order, materials that appear later, a
// grown atlas, and the pools' steady state.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawSink.h"
#include "engine/text/RichText.h"
#include "host/text/ObjectPool.h"
#include "host/text/RichTextBeat.h"
#include "host/text/TextBeatUtility.h"
#include "tests/text/DemoFont.h"

namespace {

using namespace engine;
using TextBeat::RichTextBeat;

struct Quad {
    glm::vec3 v[4];
    glm::vec2 uv[4];
    int alpha = 0;
};

// Game time in quarter seconds (exact in binary); one position's transition lasts 1 s.
struct Beat : ::testing::Test {
    World world{std::make_unique<FixedStepClock>(0.25)};
    std::shared_ptr<Font> font = texttest::demoFont();
    std::shared_ptr<TextSpriteSheet> sheet = std::make_shared<TextSpriteSheet>();
    Beat() {
        world.makeCurrent();
        sheet->texture = std::make_shared<Texture>(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
        sheet->sprites = {{0, "coin", {0, 0, 32, 32}}};
    }

    RichText* label(const std::string& text, int alignment, bool beat = true) {
        SceneObject* o = world.createObject("label");
        auto* t = o->addComponent<RichText>();
        t->font = font;
        t->spriteAsset = sheet;
        t->isUI = true;
        t->fontSize = 32;
        t->alignment = alignment;
        t->rectSize = {400, 60};
        t->text = text;
        if (beat) {
            auto* b = o->addComponent<RichTextBeat>();
            b->fAlphaTime = 1.0f;
            b->fAniHeight = 100;
        }
        return t;
    }
    // Drawn as a camera would: the label emits through its beat.
    void draw(RichText* t) {
        DrawSink sink;
        sink.begin({});
        sink.add(*t);
    }
    // Frames until every position has settled (a transition is 1 s).
    void settle(RichText* t) {
        for (int i = 0; i < 6; ++i) world.runFrame();
        draw(t);
    }
    static Quad quad(const TextMeshInfo& m, int q) {
        Quad r;
        for (int k = 0; k < 4; ++k) {
            r.v[k] = m.vertices[size_t(q * 4 + k)];
            r.uv[k] = m.uvs0[size_t(q * 4 + k)];
        }
        r.alpha = m.colors32[size_t(q * 4)].a;
        return r;
    }
    // The quads the label lays out with no beat, for reference.
    std::vector<Quad> plain(const std::string& text, int alignment, int material = 0) {
        RichText* t = label(text, alignment, false);
        t->forceMeshUpdate();
        std::vector<Quad> out;
        const TextMeshInfo& m = t->textInfo().meshInfo[size_t(material)];
        for (int q = 0; q < m.vertexCount / 4; ++q) out.push_back(quad(m, q));
        Object::destroy(t->sceneObject());
        return out;
    }
    static int quads(const RichText* t, int material = 0) { return t->textInfo().meshInfo[size_t(material)].vertexCount / 4; }
    static Quad drawn(const RichText* t, int q, int material = 0) { return quad(t->textInfo().meshInfo[size_t(material)], q); }
};

void expectShifted(const Quad& got, const Quad& ref, float dy, int alpha) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(got.v[k].x, ref.v[k].x);
        EXPECT_FLOAT_EQ(got.v[k].y, ref.v[k].y + dy);
        EXPECT_EQ(got.uv[k], ref.uv[k]);
    }
    EXPECT_EQ(got.alpha, alpha);
}

TEST_F(Beat, QuarterWayShowsOldGlyphUpAndNewGlyphBelowThenFinishesStrictlyAfterItsTime) {
    RichText* t = label("1", TopLeft);
    settle(t);
    ASSERT_EQ(quads(t), 1);
    const Quad one = plain("1", TopLeft)[0], two = plain("2", TopLeft)[0];
    expectShifted(drawn(t, 0), one, 0, 255);

    t->text = "2";
    world.runFrame();  // the change: its t = 0 frame is drawn at once
    ASSERT_EQ(quads(t), 2);
    expectShifted(drawn(t, 0), one, 0, 255);
    expectShifted(drawn(t, 1), two, -100, 0);

    world.runFrame();
    draw(t);  // t = 0.25
    ASSERT_EQ(quads(t), 2);
    expectShifted(drawn(t, 0), one, 25, 191);
    expectShifted(drawn(t, 1), two, -75, 63);

    world.runFrames(3);
    draw(t);  // exactly its time after the start: still running
    ASSERT_EQ(quads(t), 2);
    expectShifted(drawn(t, 0), one, 100, 0);
    expectShifted(drawn(t, 1), two, 0, 255);

    world.runFrame();
    draw(t);  // the first frame after: finished
    ASSERT_EQ(quads(t), 1);
    expectShifted(drawn(t, 0), two, 0, 255);
}

TEST_F(Beat, LeftAlignedGrowthRollsEveryChangedPositionAtOnce) {
    RichText* t = label("99", TopLeft);
    settle(t);
    const std::vector<Quad> nine = plain("99", TopLeft), hundred = plain("100", TopLeft);
    t->text = "100";
    world.runFrames(2);
    draw(t);  // t = 0.25 for every position
    ASSERT_EQ(quads(t), 5);  // old and new at positions 0 and 1, only the new one at 2
    expectShifted(drawn(t, 0), nine[0], 25, 191);
    expectShifted(drawn(t, 1), hundred[0], -75, 63);
    expectShifted(drawn(t, 2), nine[1], 25, 191);
    expectShifted(drawn(t, 3), hundred[1], -75, 63);
    expectShifted(drawn(t, 4), hundred[2], -75, 63);
}

TEST_F(Beat, CentredGrowthWaitsForRunningPositionsThenReplacesAllAndRollsOnlyTheChanged) {
    RichText* t = label("12", Center);
    settle(t);
    t->text = "13";
    world.runFrames(2);  // position 1 is running
    t->text = "135";
    world.runFrame();
    draw(t);
    // Still the two positions of "13": the new length waits.
    ASSERT_EQ(quads(t), 3);  // '1', and '2' rolling out over '3' rolling in
    EXPECT_EQ(t->sceneObject()->getComponent<RichTextBeat>()->Input.characterCount(), 2);

    world.runFrames(3);  // position 1 finishes: the pending text is placed
    draw(t);
    const std::vector<Quad> after = plain("135", Center), before = plain("13", Center);
    ASSERT_EQ(quads(t), 3);  // '1' and '3' re-placed at once, '5' rolling in
    expectShifted(drawn(t, 0), after[0], 0, 255);
    expectShifted(drawn(t, 1), after[1], 0, 255);
    EXPECT_EQ(drawn(t, 2).v[0].x, after[2].v[0].x);
    EXPECT_LT(drawn(t, 2).v[0].y, after[2].v[0].y);
    // The outgoing glyphs followed the new placement by the difference of the first vertices.
    const RichTextBeat* b = t->sceneObject()->getComponent<RichTextBeat>();
    EXPECT_FLOAT_EQ(b->lastInput.mListMeshInfo[0]->vertices[0].x, after[0].v[0].x);
    EXPECT_NE(before[0].v[0].x, after[0].v[0].x);
}

TEST_F(Beat, ShorterTextRollsTheSurplusOutOnceAndDropsIt) {
    RichText* t = label("123", TopLeft);
    settle(t);
    const std::vector<Quad> was = plain("123", TopLeft);
    t->text = "1";
    world.runFrames(2);
    draw(t);
    ASSERT_EQ(quads(t), 3);
    expectShifted(drawn(t, 0), was[0], 0, 255);
    expectShifted(drawn(t, 1), was[1], 25, 191);
    expectShifted(drawn(t, 2), was[2], 25, 191);
    const RichTextBeat* b = t->sceneObject()->getComponent<RichTextBeat>();
    EXPECT_EQ(b->Input.characterCount(), 1);

    for (int i = 0; i < 12; ++i) {  // gone for good: no second roll-out
        world.runFrame();
        draw(t);
        if (i >= 4) ASSERT_EQ(quads(t), 1) << "frame " << i;
    }
    EXPECT_EQ(b->lastInput.characterCount(), 1);
}

TEST_F(Beat, SameTextAgainChangesNothing) {
    RichText* t = label("777", TopLeft);
    settle(t);
    const Quad q = drawn(t, 1);
    t->text = "777";
    world.runFrame();
    draw(t);
    ASSERT_EQ(quads(t), 3);
    expectShifted(drawn(t, 1), q, 0, 255);
}

// A hidden character in the middle becoming visible: its quad goes where its position is, so
// the glyph after it keeps its own quad.
TEST_F(Beat, GlyphAppearingInTheMiddleKeepsQuadsInCharacterOrder) {
    RichText* t = label("1\n3", TopLeft);
    settle(t);
    t->text = "123";
    world.runFrames(6);
    draw(t);
    const std::vector<Quad> ref = plain("123", TopLeft);
    ASSERT_EQ(quads(t), 3);
    EXPECT_EQ(drawn(t, 1).uv[0], ref[1].uv[0]);  // '2', not '3'
    EXPECT_NE(drawn(t, 2).uv[0], ref[1].uv[0]);
}

// Decision: a material that appears after the first change (an inline sprite) gets a mesh info
// in every snapshot and rolls like any glyph.
TEST_F(Beat, SpriteMaterialAddedLaterRollsIn) {
    RichText* t = label("1", TopLeft);
    settle(t);
    t->text = "1<sprite=0>";
    world.runFrames(2);
    draw(t);
    ASSERT_EQ(quads(t, 1), 1);
    const Quad coin = plain("1<sprite=0>", TopLeft, 1)[0];
    expectShifted(drawn(t, 0, 1), coin, -75, 63);
    world.runFrames(4);
    draw(t);
    expectShifted(drawn(t, 0, 1), coin, 0, 255);
}

TEST_F(Beat, ColourChangeWithTheSameTextIsTakenWithoutRolling) {
    RichText* t = label("42", TopLeft);
    settle(t);
    t->color = {1, 0, 0, 0.5f};
    world.runFrame();
    draw(t);
    ASSERT_EQ(quads(t), 2);
    EXPECT_EQ(t->textInfo().meshInfo[0].colors32[0], glm::u8vec4(255, 0, 0, 128));
}

TEST_F(Beat, GrownAtlasMovesTheUVsOfEveryKeptGlyph) {
    font = texttest::demoFont(64);  // a big size: its first atlas fills soon
    RichText* t = label("8", TopLeft);
    settle(t);
    t->text = "9";
    world.runFrames(2);  // '8' rolling out, '9' in
    const uint64_t before = font->atlasVersion();
    // Other text fills the atlas until it grows (Latin, Greek and Cyrillic letters).
    for (uint32_t cp = 0xC0; font->atlasVersion() == before && cp < 0x500; ++cp) {
        CharacterInfo ci;
        font->getCharacterInfo(cp, ci);
    }
    ASSERT_NE(font->atlasVersion(), before);
    draw(t);
    CharacterInfo eight, nine;
    font->getCharacterInfo('8', eight);
    font->getCharacterInfo('9', nine);
    ASSERT_EQ(quads(t), 2);
    EXPECT_EQ(drawn(t, 0).uv[0], eight.uvBottomLeft);
    EXPECT_EQ(drawn(t, 1).uv[2], nine.uvTopRight);
}

TEST_F(Beat, SnapshotsGoBackToThePoolsAndSteadyChangesReuseThem) {
    using Pool = TextBeat::ObjectPool<TextBeat::RichTextMeshInfo::CharacterInfo>;
    RichText* t = label("1,000", TopLeft);
    settle(t);
    t->text = "2,000";
    settle(t);
    const size_t queued = Pool::Count();
    t->text = "3,000";
    settle(t);
    EXPECT_EQ(Pool::Count(), queued);  // what one change took came back
    Object::destroy(t->sceneObject());
    world.runFrame();
    EXPECT_GE(Pool::Count(), queued + 15);  // three snapshots of five characters
}

}  // namespace

namespace {

TEST_F(Beat, RemovingTheBeatOrTheLabelLeavesTheOtherWhole) {
    RichText* t = label("12", TopLeft);
    settle(t);
    t->text = "34";
    world.runFrames(2);  // mid-roll
    Object::destroy(t->sceneObject()->getComponent<RichTextBeat>());
    world.runFrame();
    EXPECT_EQ(t->geometrySource(), nullptr);
    draw(t);
    ASSERT_EQ(quads(t), 2);  // the label's own layout, not a frame of the roll
    expectShifted(drawn(t, 0), plain("34", TopLeft)[0], 0, 255);

    RichText* other = label("56", TopLeft);
    settle(other);
    other->text = "78";
    SceneObject* holder = other->sceneObject();
    Object::destroy(other);
    world.runFrames(3);  // the beat outlives its label
    EXPECT_EQ(holder->getComponent<RichText>(), nullptr);
    EXPECT_NE(holder->getComponent<RichTextBeat>(), nullptr);
}

TEST(TextBeatUtility, AlignmentOfEveryLabelKind) {
    using TextBeat::TextBeatAlign;
    using TextBeat::TextBeatUtility;
    EXPECT_EQ(TextBeatUtility::GetAlign(TextAlignment::Left), TextBeatAlign::Left);
    EXPECT_EQ(TextBeatUtility::GetAlign(TextAlignment::Center), TextBeatAlign::Center);
    EXPECT_EQ(TextBeatUtility::GetAlign(TextAlignment(7)), TextBeatAlign::Right);
    const TextBeatAlign anchors[9] = {TextBeatAlign::Left,  TextBeatAlign::Center, TextBeatAlign::Right,
                                      TextBeatAlign::Left,  TextBeatAlign::Center, TextBeatAlign::Right,
                                      TextBeatAlign::Left,  TextBeatAlign::Center, TextBeatAlign::Right};
    for (int a = 0; a < 9; ++a) EXPECT_EQ(TextBeatUtility::GetAlign(TextAnchor(a)), anchors[a]) << a;
    struct Row {
        int option;
        TextBeatAlign want;
    } const rows[] = {{257, TextBeatAlign::Left},   {513, TextBeatAlign::Left},   {1025, TextBeatAlign::Left},
                      {258, TextBeatAlign::Center}, {514, TextBeatAlign::Center}, {1026, TextBeatAlign::Center},
                      {516, TextBeatAlign::Right},  {260, TextBeatAlign::Right},  {1, TextBeatAlign::Right}};
    for (const Row& r : rows) EXPECT_EQ(TextBeatUtility::GetAlign(TextAlignmentOption(r.option)), r.want) << r.option;
}

}  // namespace
