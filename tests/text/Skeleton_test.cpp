// Skeletons: parsing and its errors, the pose at a keyed time against hand-computed bone
// positions, track completion and events once per loop, and the mesh of region attachments.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetBundle.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderSeparator.h"
#include "engine/render/DrawSink.h"
#include "tests/support/ZipWriter.h"

namespace {

using namespace engine;

// Takes small JSON skeletons through parsing, posing, meshing and drawing, and compares the
// results with numbers worked out by hand. Parsing gives SkeletonData; a Skeleton holds a pose
// made from it, and an AnimationState moves its tracks in time with update and writes them to the
// pose with apply. Later tests run the same rig through components, from bundle files and
// templates, and split its mesh by material. The expected values come from "wave": in one second
// the arm turns from 0 to 90 degrees and the root moves from 0 to 4 along x.
const char* kAtlas = R"({"pages": [{"file": "hero.png", "regions": [
    {"name": "body", "x": 0, "y": 0, "width": 32, "height": 64},
    {"name": "fist", "x": 32, "y": 0, "width": 16, "height": 16}]}]})";

// Bones listed child first: the loader orders parents before children.
const char* kSkeleton = R"({
  "bones": [{"name": "hand", "parent": "arm", "x": 10},
            {"name": "root"},
            {"name": "arm", "parent": "root", "x": 10, "length": 10}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body",
             "attachments": [{"name": "body", "width": 32, "height": 64}]},
            {"name": "fist", "bone": "hand", "attachment": "fist", "color": [1, 1, 1, 1],
             "attachments": [{"name": "fist", "rotation": 0}, {"name": "open", "region": "fist"}]}],
  "events": ["step"],
  "animations": {"wave": {"duration": 1,
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
                "root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": 0}]}},
      "slots": {"fist": {"color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0, 0, 0]}],
                         "attachment": [{"time": 0.4, "name": "open"}]}},
      "events": [{"time": 0.25, "name": "step"}]}}
})";

// The callback stands in for the page loader: it knows "hero.png" alone and answers null for other
// names. Its 64 x 64 texture matters to the UV checks, since regions are divided by the page size.
// With a null error pointer the message goes to a local string.
SkeletonAtlas atlas(std::string* error = nullptr) {
    SkeletonAtlas a;
    std::string e;
    EXPECT_TRUE(SkeletonAtlas::Parse(kAtlas, "hero.atlas.json", a,
                                     [](std::string_view f) {
                                         return f == "hero.png" ? std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255))
                                                                : nullptr;
                                     },
                                     error ? error : &e));
    return a;
}

TEST(Skeleton, PoseAtHalfASecondMatchesHandComputedPositions) {
    std::string error;
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas(), &error);
    ASSERT_TRUE(data) << error;
    // In the JSON the root comes second and the hand first. After loading, the root has index 0
    // and the hand a higher index than its parent.
    EXPECT_EQ(data->bones[0].name, "root");
    EXPECT_LT(data->bones[size_t(data->findBone("hand"))].parent, data->findBone("hand"));
    Skeleton s(data);
    AnimationState state(data);
    ASSERT_TRUE(state.setAnimation(0, "wave", true));
    // A name that is not found must leave the track alone: the pose checked below is still that of
    // "wave".
    EXPECT_FALSE(state.setAnimation(0, "nope", true));
    // update moves the track's time; the bones and slots do not follow until apply writes them.
    state.update(0.5f);
    state.apply(s);
    const float c = std::cos(glm::radians(45.0f)), sn = std::sin(glm::radians(45.0f));
    const glm::vec2 arm = s.bones[size_t(data->findBone("arm"))].worldPosition();
    const glm::vec2 hand = s.bones[size_t(data->findBone("hand"))].worldPosition();
    // Half-way through the animation the root is at 2 and the arm 10 further along.
    EXPECT_NEAR(arm.x, 12.0f, 1e-4f);  // root moved 2 along x
    EXPECT_NEAR(arm.y, 0.0f, 1e-4f);
    // The hand sits 10 along the arm, which has turned 45 degrees: x is 12 + 7.07 = 19.07 and y is
    // 7.07.
    EXPECT_NEAR(hand.x, 12.0f + 10.0f * c, 1e-4f);
    EXPECT_NEAR(hand.y, 10.0f * sn, 1e-4f);
    const int fist = data->findSlot("fist");
    // Green is keyed from 1 to 0, so half-way it is 0.5.
    EXPECT_NEAR(s.slots[size_t(fist)].color.g, 0.5f, 1e-5f);
    // The number is the place in the slot's own attachment list, where "fist" is 0 and "open" is
    // 1. The key at 0.4 has passed by 0.5 and stays in force.
    EXPECT_EQ(s.slots[size_t(fist)].attachment, 1);  // switched to "open" at 0.4

    Mesh mesh;
    std::vector<int> pages;
    s.buildMesh(mesh, &pages);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // One page index for each of the two quads, both on the atlas's single page. Vertices 0 to 3
    // are the body, 4 to 7 the fist.
    EXPECT_EQ(pages, (std::vector<int>{0, 0}));
    // The fist quad is centred on the hand, turned 45 degrees with the arm.
    glm::vec3 centre(0);
    for (int k = 4; k < 8; ++k) centre += mesh.vertices[size_t(k)] / 4.0f;
    EXPECT_NEAR(centre.x, hand.x, 1e-3f);
    EXPECT_NEAR(centre.y, hand.y, 1e-3f);
    // "open" gives no size in the JSON, so its quad takes the region's 16 x 16. Turning with the
    // arm must not change the side length.
    EXPECT_NEAR(glm::distance(mesh.vertices[4], mesh.vertices[5]), 16.0f, 1e-3f);
    // The region starts at x = 32 on a page 64 wide, and 32 / 64 = 0.5.
    EXPECT_NEAR(mesh.uv[5].x, 0.5f, 1e-6f);  // the fist region starts half-way across
}

TEST(Skeleton, CompletionAndEventsFireOncePerLoop) {
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas(), nullptr);
    ASSERT_TRUE(data);
    AnimationState state(data);
    std::vector<std::string> notices;
    state.onComplete = [&](int, const AnimationState::TrackEntry&) { notices.push_back("complete"); };
    state.onEvent = [&](int, const AnimationState::TrackEntry&, const std::string& e) { notices.push_back(e); };
    state.setAnimation(0, "wave", true);
    // Runs to 2.5 s in steps of 0.1. The event at 0.25 is passed at 0.25, 1.25 and 2.25, and a
    // loop ends at 1 and 2, hence three steps with two completions between them. Notices come from
    // update; no pose is applied.
    for (int i = 0; i < 25; ++i) state.update(0.1f);  // 2.5 loops
    EXPECT_EQ(notices, (std::vector<std::string>{"step", "complete", "step", "complete", "step"}));

    notices.clear();
    // Without looping the same 2.5 s pass the event once and the end once. The time after the end
    // must not report completion again.
    state.setAnimation(0, "wave", false);
    for (int i = 0; i < 25; ++i) state.update(0.1f);
    EXPECT_EQ(notices, (std::vector<std::string>{"step", "complete"}));
}

TEST(Skeleton, ComponentMeshesEachFrameWithPageMaterialOverrides) {
    World world;
    world.makeCurrent();
    // The cast is unchecked and relies on the world's clock being a FixedStepClock. With 0.1 s a
    // frame, frame counts turn into exact animation times.
    static_cast<FixedStepClock&>(world.clock()).setStep(0.1);
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas(), nullptr);
    ASSERT_TRUE(data);
    SceneObject* o = world.createObject("hero");
    auto* renderer = o->addComponent<MeshRenderer>();
    auto* skel = o->addComponent<SkeletonAnimation>();
    skel->setData(data);
    skel->state()->setAnimation(0, "wave", true);
    world.runFrames(5);  // 0.5 s
    // The test adds no MeshFilter itself, so the skeleton component has to provide the one its
    // mesh is put in.
    const Mesh* mesh = o->getComponent<MeshFilter>()->sharedMesh.get();
    ASSERT_EQ(mesh->vertices.size(), 8u);
    EXPECT_NEAR(skel->skeleton()->bones[size_t(data->findBone("arm"))].worldPosition().x, 12.0f, 1e-3f);
    Material* page = skel->pageMaterial(0);
    EXPECT_EQ(page->mainTexture(), data->atlas.pages[0].texture.get());
    EXPECT_EQ(renderer->sharedMaterial(), page);
    auto replacement = Material::Copy(*page);
    // The override is keyed by the page's own material pointer. The renderer takes it on the next
    // frame, so a frame must run before the check.
    skel->customMaterialOverride()[page] = replacement;
    world.runFrame();
    EXPECT_EQ(renderer->sharedMaterial(), replacement.get());
}

TEST(Skeleton, BadFilesAreErrorsNamingThem) {
    struct Row {
        const char* json;
        const char* expect;
    };
    // Each row is meant to fail for one reason, with a piece of the message that tells it from the
    // others. The loop also wants the file name in the message, so that a bad asset can be found
    // from the log.
    const Row rows[] = {
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "parent cycle"},
        {R"({"bones": [{"name": "a", "parent": "ghost"}]})", "unknown parent 'ghost'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "unknown bone 'x'"},
        {R"({"bones": [{"name": "a"}], "animations": {"run": {"slots": {"gone": {"color": [{"time": 0}]}}}}})",
         "keys missing slot 'gone'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a",
             "attachments": [{"name": "x", "region": "nowhere"}]}]})", "missing atlas region 'nowhere'"},
        {R"({"bones": [{"name": "a"}], "animations": {"run": {"events": [{"time": 0, "name": "boom"}]}}})",
         "unknown event 'boom'"},
        {R"({"bones": []})", "non-empty"},
        {"not json", "not valid JSON"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expect);
        std::string error;
        EXPECT_FALSE(SkeletonData::Parse(r.json, "bad.skel.json", atlas(), &error));
        EXPECT_NE(error.find(r.expect), std::string::npos) << error;
        EXPECT_NE(error.find("bad.skel.json"), std::string::npos) << error;
    }
    SkeletonAtlas a;
    std::string error;
    // The loader answers null for the page, so the atlas itself fails to parse, and the message
    // must name both the missing picture and the atlas file.
    EXPECT_FALSE(SkeletonAtlas::Parse(kAtlas, "hero.atlas.json", a, [](std::string_view) { return nullptr; }, &error));
    EXPECT_NE(error.find("atlas page 'hero.png' is missing"), std::string::npos) << error;
    EXPECT_NE(error.find("hero.atlas.json"), std::string::npos);
}

// The atlas page: a 64 x 64 picture of the test's own, not the demo's art.
std::string pagePng() {
    // The size matches the regions in the atlas JSON: 64 x 64 pixels of four bytes, each byte set
    // to 200.
    const std::vector<uint8_t> px(64u * 64u * 4u, 200);
    const auto bytes = engine::Texture::EncodePng(64, 64, px);
    // Copied by iterators, because PNG data contains zero bytes and a C string would end at the
    // first one.
    return {bytes.begin(), bytes.end()};
}

// Puts the key in front by replacing the opening brace and keeping the rest, giving {"atlas":
// "hero.skelatlas.json", "bones": ... The comma is right because the skeleton has other keys after
// it. The path goes in unescaped, so it must hold no quotes or backslashes.
std::string withAtlasKey(const std::string& atlasPath) {
    std::string json = kSkeleton;
    return "{\"atlas\": \"" + atlasPath + "\"," + json.substr(json.find('{') + 1);
}

// A template with each skeleton component, all taking the bundle's skeleton.
const char* kTemplate = R"({"name": "Hero", "components": [
    {"type": "SkeletonAnimation", "fields": {"skeletonDataAsset": "assets/hero.skel.json", "animationName": "wave"}},
    {"type": "MeshRenderer"}],
  "children": [
    {"name": "Ui", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
       {"type": "SkeletonGraphic", "fields": {"skeletonDataAsset": "assets/hero.skel.json", "animationName": "wave"}}]},
    {"name": "Driven", "components": [
       {"type": "SkeletonAnimator", "fields": {"skeletonDataAsset": "assets/hero.skel.json", "animationName": "wave"}},
       {"type": "AnimationPlayer", "fields": {"clip": "assets/drive.anim.json"}}]}]})";

// The clip keys the driven skeleton's time: 0 -> 2 s over 1 s of playback.
const char* kDriveClip = R"({"length": 1, "curves": [{"component": "SkeletonAnimator", "field": "animationTime",
    "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]})";

TEST(Skeleton, FilesLoadFromBundlesIntoTemplatesOfEveryVariant) {
    World world;
    world.makeCurrent();
    static_cast<FixedStepClock&>(world.clock()).setStep(0.1);
    std::string error;
    // The skeleton names its atlas, and the atlas its page, without a folder, yet both are stored
    // under "assets/": the names must resolve beside the file that mentions them.
    auto bundle = AssetBundle::loadFromMemory(
        testsupport::makeZip({{"assets/hero.skel.json", withAtlasKey("hero.skelatlas.json")},
                              {"assets/hero.skelatlas.json", kAtlas},
                              {"assets/hero.png", pagePng()},
                              {"assets/drive.anim.json", kDriveClip},
                              {"assets/hero.template.json", kTemplate}}),
        "hero", &error);
    ASSERT_TRUE(bundle) << error;
    auto data = bundle->loadAsset<SkeletonData>("assets/hero.skel.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->atlas.pages[0].texture->width(), 64);
    auto t = bundle->loadAsset<Template>("assets/hero.template.json");
    ASSERT_TRUE(t);
    SceneObject* hero = t->Instantiate(world);
    world.runFrames(5);  // 0.5 s: the first frame takes the data and steps too

    const int arm = data->findBone("arm");
    auto* world3d = hero->getComponent<SkeletonAnimation>();
    ASSERT_TRUE(world3d->skeleton());
    // At 0.5 s the root has moved 2, so the arm is at 12. The UI variant below must reach the same
    // pose from the same data.
    EXPECT_NEAR(world3d->skeleton()->bones[size_t(arm)].worldPosition().x, 12.0f, 1e-3f);
    EXPECT_EQ(hero->getComponent<MeshFilter>()->sharedMesh->vertices.size(), 8u);

    auto* ui = hero->find("Ui")->getComponent<SkeletonGraphic>();
    ASSERT_TRUE(ui->skeleton());
    EXPECT_NEAR(ui->skeleton()->bones[size_t(arm)].worldPosition().x, 12.0f, 1e-3f);
    SpriteGeometry g;
    ui->buildGeometry(g);
    // Two quads, one for the body and one for the fist, as in the mesh of the 3D variant.
    EXPECT_EQ(g.quadCount(), 2u);
    EXPECT_EQ(ui->mainTexture(), data->atlas.pages[0].texture.get());
    EXPECT_TRUE(ui->canvas());

    // 0.5 s of playback: the clip wrote time 1.0, one whole loop of "wave", so the pose is at 0.
    auto* driven = hero->find("Driven")->getComponent<SkeletonAnimator>();
    ASSERT_TRUE(driven->skeleton());
    // The clip goes from 0 to 2 in one second, so 0.5 s of playback writes 1.0. The skeleton then
    // shows the time it was given rather than counting frames itself.
    EXPECT_NEAR(driven->animationTime, 1.0f, 1e-4f);
    EXPECT_NEAR(driven->skeleton()->bones[size_t(arm)].worldPosition().x, 10.0f, 1e-3f);
    world.runFrames(1);  // time 1.2 -> wave at 0.2: root 0.8 along, arm turned 18 degrees
    const auto& b = driven->skeleton()->bones;
    EXPECT_NEAR(b[size_t(data->findBone("root"))].worldPosition().x, 0.8f, 1e-3f);
    // The root's 0.8 plus the arm's offset of 10. The root's shift lies along x, so the turn of
    // the arm does not enter here.
    EXPECT_NEAR(b[size_t(arm)].worldPosition().x, 10.8f, 1e-3f);
    const int hand = data->findBone("hand");
    const float r = glm::radians(18.0f);
    // The angle is 0.2 * 90 = 18 degrees, which puts the hand at about x = 10.8 + 9.51 = 20.31 and
    // y = 3.09.
    EXPECT_NEAR(b[size_t(hand)].worldPosition().x, 10.8f + 10 * std::cos(r), 1e-3f);
    EXPECT_NEAR(b[size_t(hand)].worldPosition().y, 10 * std::sin(r), 1e-3f);
}

TEST(Skeleton, BundleFilesWithBadPartsAreErrorsNamingTheAsset) {
    struct Row {
        const char* what;
        testsupport::ZipEntries entries;
        const char* expect;
    };
    const std::string cycle = R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})";
    // kSkeleton has no "atlas" key here, so the loader falls back to a name formed from the
    // skeleton's own, "hero.skelatlas.json". The cycle row brings a complete atlas and page, which
    // leaves the bones as its one fault.
    const Row rows[] = {
        {"atlas file missing", {{"assets/hero.skel.json", kSkeleton}}, "skeleton 'assets/hero.skel.json': atlas 'hero.skelatlas.json' is missing"},
        {"atlas page missing", {{"assets/hero.skel.json", kSkeleton}, {"assets/hero.skelatlas.json", kAtlas}},
         "atlas page 'hero.png' is missing"},
        {"bone cycle", {{"assets/hero.skel.json", cycle}, {"assets/hero.skelatlas.json", kAtlas}, {"assets/hero.png", pagePng()}},
         "parent cycle"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto bundle = AssetBundle::loadFromMemory(testsupport::makeZip(r.entries), "bad");
        ASSERT_TRUE(bundle);
        // Started after the bundle has opened, so the messages examined come from loading the
        // asset. loadAsset gives no error string here; the log is where the reason appears.
        LogCapture log;
        EXPECT_FALSE(bundle->loadAsset<SkeletonData>("assets/hero.skel.json"));
        EXPECT_TRUE(log.containsSubstring(r.expect)) << testing::PrintToString(log.texts());
        // The short piece matches both "hero.skel.json" and "hero.skelatlas.json", since the file
        // at fault differs between rows.
        EXPECT_TRUE(log.containsSubstring("hero.s")) << testing::PrintToString(log.texts());
    }
}

TEST(Skeleton, SlotMaterialsSplitTheMeshIntoDrawParts) {
    World world;
    world.makeCurrent();
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas(), nullptr);
    ASSERT_TRUE(data);
    SceneObject* o = world.createObject("hero");
    auto* renderer = o->addComponent<MeshRenderer>();
    auto* skel = o->addComponent<SkeletonAnimation>();
    skel->setData(data);
    // setData alone builds the parts; no frame has run yet. Two quads of six indices on one
    // material make a single part of 12.
    ASSERT_EQ(skel->parts().size(), 1u);  // both slots on page 0
    EXPECT_EQ(skel->parts()[0].indexCount, 12);

    auto glow = Material::Copy(*skel->pageMaterial(0));
    skel->customSlotMaterials()["fist"] = glow;
    // A step of zero rebuilds the parts with the current materials and leaves the animation time
    // as it was.
    skel->advance(0);
    ASSERT_EQ(skel->parts().size(), 2u);
    EXPECT_EQ(skel->parts()[0].firstIndex, 0);
    EXPECT_EQ(skel->parts()[0].indexCount, 6);
    // The fist's six indices follow the body's six in the same index buffer. The renderer's
    // material list keeps the order of the parts, so entry 1 belongs to the fist.
    EXPECT_EQ(skel->parts()[1].firstIndex, 6);
    EXPECT_EQ(skel->parts()[1].material, glow);
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[1], glow);

    // A slot material beats the page override; the other slot takes the override.
    auto replacement = Material::Copy(*skel->pageMaterial(0));
    skel->customMaterialOverride()[skel->pageMaterial(0)] = replacement;
    skel->advance(0);
    EXPECT_EQ(renderer->sharedMaterials()[0], replacement);
    EXPECT_EQ(renderer->sharedMaterials()[1], glow);
    // With the slot material gone, both slots use the page override again, and neighbours with
    // equal material join into one part.
    skel->customSlotMaterials().clear();
    skel->advance(0);
    EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
}

// What one renderer draws: the index count and material of each batch.
std::vector<std::pair<uint32_t, const Material*>> drawn(Renderer& r) {
    DrawSink sink;
    // The sink is made new for each call and must be begun before a renderer is added, so batches
    // of another renderer cannot slip into the result.
    sink.begin({});
    sink.add(r);
    std::vector<std::pair<uint32_t, const Material*>> out;
    for (const DrawBatch& b : sink.batches()) out.emplace_back(b.indexCount, b.key.material);
    return out;
}

TEST(Skeleton, RenderSeparatorDrawsEachPieceThroughItsPartRenderer) {
    using Drawn = std::vector<std::pair<uint32_t, const Material*>>;
    World world;
    world.makeCurrent();
    auto data = SkeletonData::Parse(kSkeleton, "hero.skel.json", atlas(), nullptr);
    ASSERT_TRUE(data);
    SceneObject* o = world.createObject("hero");
    auto* own = o->addComponent<MeshRenderer>();
    auto* skel = o->addComponent<SkeletonAnimation>();
    skel->setData(data);
    auto* separator = o->addComponent<SkeletonRenderSeparator>();
    // A named slot closes its piece: "body" ends the first, and the slots after it, here just the
    // fist, form the second.
    separator->separatorSlotNames = {"body"};  // body (first in draw order) alone, then fist
    auto* back = world.createObject("back", o)->addComponent<MeshRenderer>();
    auto* front = world.createObject("front", o)->addComponent<MeshRenderer>();
    front->sortingOrder = 5;
    separator->partsRenderers = {back, front};
    auto glow = Material::Copy(*skel->pageMaterial(0));
    glow->setColor({1, 0.8f, 0.2f, 1});
    // Set on the separator, not on the skeleton. The material shows while the separator draws and
    // leaves the skeleton's own slot map empty.
    separator->slotMaterials["fist"] = glow;
    world.runFrame();

    Material* page = skel->pageMaterial(0);
    EXPECT_EQ(drawn(*own), Drawn{}) << "the skeleton's own renderer gives way to its parts";
    // Piece n goes to renderer n, so the body's six indices land in the first part renderer and
    // the fist's six in the second.
    EXPECT_EQ(drawn(*back), (Drawn{{6, page}}));
    EXPECT_EQ(drawn(*front), (Drawn{{6, glow.get()}})) << "the slot material of the separator";
    EXPECT_TRUE(skel->customSlotMaterials().empty()) << "the skeleton's own map is untouched";

    // Fewer renderers than pieces: the last one draws the rest.
    separator->partsRenderers = {back};
    world.runFrame();
    // Both pieces go through the one renderer as separate batches, still in draw order, since
    // their materials differ.
    EXPECT_EQ(drawn(*back), (Drawn{{6, page}, {6, glow.get()}}));
    EXPECT_EQ(drawn(*front), Drawn{}) << "no longer a part";
    EXPECT_EQ(front->geometrySource(), nullptr) << "let go of, so it outlives the separator safely";

    // Switched off: the skeleton draws itself again, the parts draw nothing.
    separator->setEnabled(false);
    world.runFrame();
    // One batch of 12 indices on the page material: the separator's glow for the fist no longer
    // applies once it is disabled.
    EXPECT_EQ(drawn(*own), (Drawn{{12, page}}));
    EXPECT_EQ(drawn(*back), Drawn{});
    EXPECT_EQ(back->geometrySource(), nullptr);
}

}  // namespace
