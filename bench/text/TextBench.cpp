// Tween stepping: 10,000 running float tweens (with a few eases and back-and-forth loops)
// stepped per frame, against a plain loop applying the same eases to the same floats.
// Rich text: regenerating a 40-character label with one inline sprite, and laying out a UI text
// label of as many characters again, against a plain loop emitting the same quads from cached
// glyph metrics; shaping its text alone, for scale; 100 unchanged UI labels asked for their
// layout. Heap
// allocations per frame and per regeneration counted by a replacement allocator. Skeleton: 50
// bones and 60 slots posed (and meshed, and through the component) per frame, against a plain
// loop of the same world matrices. Counters: a 12-character label given a new value every frame,
// with and without a beat, and a whole frame of a rolling counter. A label showing a glyph new to
// its font's atlas each time, against one of glyphs already there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/common/RatioReporter.h"
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/FontLookup.h"
#include "engine/text/RichText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/tween/TweenSystem.h"
#include "bench/common/AllocationCounter.h"
#include "engine/render/DrawSink.h"
#include "host/text/NumberAddAni.h"
#include "host/text/RichTextBeat.h"


namespace {

using namespace engine;

// Times tweens, rich text and skeletons against hand-written loops doing comparable work on the
// same or similar data, so the ratios show what the engine's own machinery adds. Each case builds
// its data before the timed loop. The cases that report allocations also run their step once
// beforehand, then add up how far a shared counter moves during each iteration, so first-time
// storage is not counted. The main function pairs each engine case with its baseline by name, so
// renaming a benchmark means changing its pair as well.
constexpr int kTweens = 10000;
constexpr float kDt = 1.0f / 60.0f;
constexpr Ease kEases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack};

// Seven lengths from 0.5 to 2 seconds, so the tweens do not all wrap on the same frame. For i = 9,
// 9 % 7 is 2 and the length is 1 second. Both tween cases use it, which keeps their work equal.
float duration(int i) { return 0.5f + float(i % 7) * 0.25f; }

void BM_Step10kTweens(benchmark::State& state) {
    World world;
    TweenSystem tweens(world);
    // Sized once and never resized: each tween is given the address of its element, and a
    // reallocation would leave those addresses dangling.
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        auto h = tweens.valueInto(&values[size_t(i)], 0.0f, float(i), duration(i));
        tweens.setEase(h, kEases[i % 4]);
        // The shortest tween lasts 0.5 seconds, about 30 steps, so without looping the benchmark
        // would soon be stepping finished tweens.
        tweens.setLoops(h, -1, LoopType::Yoyo);
    }
    tweens.step(kDt, kDt);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        tweens.step(kDt, kDt);
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

// The same work by hand: time per float, cycle wrap, back-and-forth, ease, lerp.
void BM_PlainEaseLoop10k(benchmark::State& state) {
    struct Item {
        float elapsed = 0, duration = 1, from = 0, to = 0;
        int cycle = 0;
        Ease ease = Ease::Linear;
    };
    std::vector<Item> items(kTweens);
    std::vector<float> values(kTweens);
    // Same durations, end values and eases as the tween case, index by index, so both sides
    // evaluate each ease equally often.
    for (int i = 0; i < kTweens; ++i) items[size_t(i)] = {0, duration(i), 0, float(i), 0, kEases[i % 4]};
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            it.elapsed += kDt;
            // Subtracting the duration instead of resetting to zero keeps the time left over from
            // the wrap. With a duration of 0.5, an elapsed time of 0.51 becomes 0.01 and the cycle
            // count goes up by one.
            while (it.elapsed >= it.duration) {
                it.elapsed -= it.duration;
                ++it.cycle;
            }
            float p = it.elapsed / it.duration;
            // Odd cycles run backwards. In the example above p is 0.02 in cycle 1, so it becomes
            // 0.98 and the value starts back from its far end without a jump.
            if (it.cycle & 1) p = 1.0f - p;
            values[i] = it.from + (it.to - it.from) * evaluateEase(it.ease, p);
        }
        benchmark::DoNotOptimize(values.data());
    }
}

constexpr const char* kLabel = "Total win: <sprite=0> 1,250,000 coins now";  // 40 characters

std::shared_ptr<Font> benchFont() {
    // Binary mode keeps the font's bytes unchanged on their way into the string handed to
    // Font::Load.
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return Font::Load("DejaVuSans", s.str(), 32);
}

// Shared body of the two label benchmarks, which differ only in whether the label's material
// carries a clip rectangle. The text never changes between iterations, so the loop measures forced
// rebuilds of an unchanged label.
void regenerateRichLabel(benchmark::State& state, bool instanceMaterial) {
    World world;
    world.makeCurrent();
    auto* t = world.createObject("label")->addComponent<RichText>();
    t->font = benchFont();
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->texture = std::make_shared<Texture>(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
    sheet->sprites = {{0, "coin", {0, 0, 32, 32}}};
    t->spriteAsset = sheet;
    t->isUI = true;
    t->rectSize = {2000, 100};
    t->text = kLabel;
    if (instanceMaterial) {
        // The clip settings are made before the untimed regeneration, so the timed loop does not
        // include setting up the material.
        t->fontMaterial()->enableKeyword(RichText::kClipKeyword);
        t->fontMaterial()->setVector("_ClipRect", {-500, -50, 500, 50});
    }
    // Takes one-off work, such as shaping the runs that the label then caches, out of both the
    // time and the allocation count.
    t->forceMeshUpdate();
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        t->forceMeshUpdate();
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(t->textInfo().meshInfo[0].vertices.data());
    }
    state.counters["allocs_per_regen"] = double(allocs) / double(state.iterations());
}

// A 12-character counter label given a new value and regenerated every frame (30 frames per
// second of game time), plain and with a beat: the beat's snapshot of the new layout and its
// rebuild of the buffers on the change and once more for the draw, as a camera would.
const char* const kCounterTexts[] = {"1,234,567.89", "1,234,568.01", "1,234,571.55", "1,234,590.20"};

void counterLabel(benchmark::State& state, bool beat) {
    World world;
    world.makeCurrent();
    auto* t = world.createObject("counter")->addComponent<RichText>();
    t->font = benchFont();
    t->isUI = true;
    t->rectSize = {2000, 100};
    t->alignment = Center;
    t->text = kCounterTexts[0];
    if (beat) t->sceneObject()->addComponent<TextBeat::RichTextBeat>();
    world.runFrame();
    DrawSink sink;
    // Warm up: every text once, so the glyphs are in the atlas and the buffers have grown.
    for (int i = 0; i < 40; ++i) {
        world.time().time += 1.0 / 30.0;
        t->text = kCounterTexts[i % 4];
        t->forceMeshUpdate();
        sink.begin({});
        sink.add(*t);
    }
    long long allocs = 0;
    size_t k = 0;
    for (auto _ : state) {
        world.time().time += 1.0 / 30.0;
        const long long before = gAllocations.load();
        t->text = kCounterTexts[++k % 4];
        t->forceMeshUpdate();
        sink.begin({});
        sink.add(*t);
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(sink.vertices().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
void BM_RegenerateCounterLabel12(benchmark::State& state) { counterLabel(state, false); }
void BM_BeatingCounterLabel12(benchmark::State& state) { counterLabel(state, true); }

// A whole steady frame of a counter rolling through large values on a rich-text label.
void BM_RollingCounterFrame(benchmark::State& state) {
    World world;
    world.makeCurrent();
    SceneObject* o = world.createObject("win");
    auto* t = o->addComponent<RichText>();
    t->font = benchFont();
    t->isUI = true;
    t->rectSize = {2000, 100};
    auto* n = o->addComponent<NumberAddAni>();
    world.runFrame();
    n->ChangeTo(1000000000, 1e6f);
    world.runFrames(60);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        world.runFrame();
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(t->textInfo().meshInfo[0].vertices.data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

void BM_RegenerateRichLabel(benchmark::State& state) { regenerateRichLabel(state, false); }
// The same label drawn with its own clip material.
void BM_RegenerateClippedRichLabel(benchmark::State& state) { regenerateRichLabel(state, true); }

// A label that shows a glyph not in its font's atlas yet each time (chat, player names), as
// drawn: regenerated and its atlas texture brought up to date. The baseline is the same label
// given glyphs already in the atlas. A new font (not timed) when the face's glyphs run out.
std::vector<uint32_t> drawableCodePoints(Font& font) {
    std::vector<uint32_t> out;
    for (uint32_t cp = 0x21; cp < 0x3000; ++cp)
        if (font.hasCharacter(cp)) out.push_back(cp);
    return out;
}

std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) s += char(cp);
    else if (cp < 0x800) s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3F));
    else s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3F)), s += char(0x80 | (cp & 0x3F));
    return s;
}

void labelWithGlyphs(benchmark::State& state, bool newGlyphs) {
    World world;
    world.makeCurrent();
    auto font = benchFont();
    const std::vector<uint32_t> cps = drawableCodePoints(*font);
    std::vector<std::string> texts;
    for (uint32_t cp : cps) texts.push_back("Chat: " + utf8(cp));
    auto* t = world.createObject("label")->addComponent<RichText>();
    t->font = font;
    t->isUI = true;
    t->rectSize = {2000, 100};
    t->text = "Chat: ";
    t->forceMeshUpdate();
    for (int i = 0; i < 8; ++i) {  // the baseline's glyphs
        t->text = texts[size_t(i)];
        t->forceMeshUpdate();
    }
    font->texture();
    long long allocs = 0;
    size_t k = newGlyphs ? 8 : 0;
    for (auto _ : state) {
        if (newGlyphs && k == texts.size()) {
            state.PauseTiming();
            font = benchFont();
            t->font = font;
            k = 0;
            state.ResumeTiming();
        }
        const long long before = gAllocations.load();
        t->text = texts[newGlyphs ? k++ : k++ % 8];
        t->forceMeshUpdate();
        benchmark::DoNotOptimize(font->texture().get());
        allocs += gAllocations.load() - before;
    }
    state.counters["allocs_per_label"] = double(allocs) / double(state.iterations());
    state.counters["atlas_side"] = double(font->atlasWidth());
}
void BM_LabelAddingANewGlyph(benchmark::State& state) { labelWithGlyphs(state, true); }
void BM_LabelOfKnownGlyphs(benchmark::State& state) { labelWithGlyphs(state, false); }

// A UI text label of the same 40 characters (a star where the sprite was) laid out again, its
// colour changed each time (a fade): the text's shaped runs are kept, lines and positions redone.
void BM_RelayoutUiLabel(benchmark::State& state) {
    World world;
    world.makeCurrent();
    auto font = benchFont();
    FontLookup fonts(&world, [font](const std::string&, int, FontStyle) { return font; });
    SceneObject* o = world.createObject("label");
    o->addComponent<RectTransform>()->setSizeDelta({2000, 100});
    auto* t = o->addComponent<Text>();
    t->font = "DejaVuSans";
    t->fontSize = 32;
    t->text = "Total win: * 1,250,000 coins now, today";
    t->layout();
    long long allocs = 0;
    int k = 0;
    for (auto _ : state) {
        t->color.a = (++k & 1) ? 0.5f : 1.0f;
        const long long before = gAllocations.load();
        benchmark::DoNotOptimize(t->layout());
        allocs += gAllocations.load() - before;
    }
    state.counters["allocs_per_layout"] = double(allocs) / double(state.iterations());
}

// 100 UI text labels asked for their layout on a frame where none changed (what drawing does
// every frame).
void BM_SteadyUiLabels100(benchmark::State& state) {
    World world;
    world.makeCurrent();
    auto font = benchFont();
    FontLookup fonts(&world, [font](const std::string&, int, FontStyle) { return font; });
    std::vector<Text*> labels;
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = world.createObject("label");
        o->addComponent<RectTransform>()->setSizeDelta({300, 60});
        auto* t = o->addComponent<Text>();
        t->font = "DejaVuSans";
        t->fontSize = 24;
        t->text = "WIN " + std::to_string(1000 + i);
        t->layout();
        labels.push_back(t);
    }
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        for (Text* t : labels) benchmark::DoNotOptimize(t->layout());
        allocs += gAllocations.load() - before;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

// Shaping the label's text once, as a regeneration would without the label's cache of its
// shaped runs.
void BM_ShapeLabelText(benchmark::State& state) {
    auto font = benchFont();
    std::vector<uint32_t> cps;
    // X takes the place of the sprite tag, which is markup and not text to shape. Going through
    // uint8_t first keeps a byte above 127 from being sign-extended into a huge code point.
    for (const char* p = "Total win: X 1,250,000 coins now"; *p; ++p) cps.push_back(uint32_t(uint8_t(*p)));
    // One output entry for each code point, allocated here so that the loop reuses the same
    // buffer.
    std::vector<ShapedCharacter> out(cps.size());
    font->shape(cps.data(), cps.size(), out.data());
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        font->shape(cps.data(), cps.size(), out.data());
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_shape"] = double(allocs) / double(state.iterations());
}

// The same 40 quads (39 glyphs, one sprite) from metrics looked up once, into the same kind of
// buffers (vertex, uv, colour, normal, tangent streams and the mesh's copies and triangles).
void BM_PlainQuadLoop40(benchmark::State& state) {
    auto font = benchFont();
    struct Cached {
        float advance, x0, x1, y0, y1;
        glm::vec2 uv[4];
    };
    std::vector<Cached> glyphs;
    CharacterInfo ci;
    for (const char* p = "Total win: X 1,250,000 coins now"; *p; ++p) {
        font->getCharacterInfo(uint32_t(*p), ci);
        // The texture corners are stored as bottom left, top left, top right, bottom right, the
        // order in which the vertices are written below. Changing one order without the other
        // would turn or mirror the glyphs.
        glyphs.push_back({float(ci.advance), float(ci.minX), float(ci.maxX), float(ci.minY), float(ci.maxY),
                          {ci.uvBottomLeft, ci.uvTopLeft, ci.uvTopRight, ci.uvBottomRight}});
    }
    while (glyphs.size() < 40) glyphs.push_back(glyphs[size_t(glyphs.size() % 8)]);
    // The text has 32 characters and the padding above repeats the first eight, which gives 40
    // quads and so 160 vertices.
    const size_t n = glyphs.size() * 4;
    std::vector<glm::vec3> vertices(n), normals(n);
    std::vector<glm::vec4> tangents(n);
    std::vector<glm::vec2> uvs(n), uvs2(n);
    std::vector<glm::u8vec4> colors(n);
    Mesh mesh;
    for (auto _ : state) {
        float x = 0;
        for (size_t g = 0; g < glyphs.size(); ++g) {
            const Cached& c = glyphs[g];
            const size_t b = g * 4;
            vertices[b] = {x + c.x0, c.y0, 0};
            vertices[b + 1] = {x + c.x0, c.y1, 0};
            vertices[b + 2] = {x + c.x1, c.y1, 0};
            vertices[b + 3] = {x + c.x1, c.y0, 0};
            for (size_t q = 0; q < 4; ++q) {
                uvs[b + q] = c.uv[q];
                uvs2[b + q] = {0, 0};
                colors[b + q] = {255, 255, 255, 255};
                normals[b + q] = {0, 0, -1};
                tangents[b + q] = {-1, 0, 0, 1};
            }
            x += c.advance;
        }
        // Copying into the mesh is part of the measured work. assign reuses the capacity a vector
        // already has, so equal sizes need no new storage.
        mesh.vertices.assign(vertices.begin(), vertices.end());
        mesh.uv.assign(uvs.begin(), uvs.end());
        mesh.uv2.assign(uvs2.begin(), uvs2.end());
        mesh.normals.assign(normals.begin(), normals.end());
        mesh.tangents.assign(tangents.begin(), tangents.end());
        mesh.colors.resize(n);
        // Colour bytes become floats from 0 to 1; 255 gives exactly 1.
        for (size_t i = 0; i < n; ++i) mesh.colors[i] = glm::vec4(colors[i]) / 255.0f;
        mesh.triangles.resize(n / 4 * 6);
        for (size_t q = 0; q < n / 4; ++q) {
            const int b = int(q * 4);
            int* t = &mesh.triangles[q * 6];
            // Two triangles share the diagonal from the bottom left to the top right corner. For
            // the second quad b is 4, giving 4, 5, 6 and 6, 7, 4.
            t[0] = b, t[1] = b + 1, t[2] = b + 2, t[3] = b + 2, t[4] = b + 3, t[5] = b;
        }
        mesh.apply();
        mesh.recalculateBounds();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}

// Writes a skeleton as JSON text and parses it, so the bench needs no asset file. Every skeleton
// case and the plain matrix loop use this same data.
std::shared_ptr<SkeletonData> benchSkeleton() {
    std::string bones = "[", slots = "[", keys = "{";
    for (int i = 0; i < 50; ++i) {
        // The bones form a binary tree: bone i hangs from bone (i - 1) / 2, so bones 5 and 6 both
        // hang from bone 2. A parent's index is always lower than its child's, and the plain
        // matrix loop relies on that. Bone 0 is the root and has no parent, offset or rotation.
        bones += std::string(i ? "," : "") + "{\"name\": \"b" + std::to_string(i) + "\"" +
                 (i ? ", \"parent\": \"b" + std::to_string((i - 1) / 2) + "\", \"x\": 5, \"rotation\": 10" : "") + "}";
        // Every bone turns from 0 to 30 degrees over one second, so no bone can be skipped as
        // unanimated.
        keys += std::string(i ? "," : "") + "\"b" + std::to_string(i) +
                "\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 1, \"angle\": 30}]}";
    }
    // There are more slots than bones, so the index wraps: slots 50 to 59 sit on bones 0 to 9. All
    // slots show the single atlas region r.
    for (int i = 0; i < 60; ++i)
        slots += std::string(i ? "," : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"b" +
                 std::to_string(i % 50) + "\", \"attachment\": \"r\", \"attachments\": [{\"name\": \"r\"}]}";
    // The keys string still has its opening brace unclosed. The four braces at the end close the
    // keys, animation a, the animation table and the document, in that order.
    const std::string json = "{\"bones\": " + bones + "], \"slots\": " + slots +
                             "], \"animations\": {\"a\": {\"bones\": " + keys + "}}}}";
    SkeletonAtlas atlas;
    // The texture callback returns the white texture for whatever page it is asked for, so no
    // image is read.
    SkeletonAtlas::Parse(R"({"pages": [{"file": "p", "regions": [{"name": "r", "width": 8, "height": 8}]}]})", "b", atlas,
                         [](std::string_view) { return Texture::white(); }, nullptr);
    std::string error;
    auto data = SkeletonData::Parse(json, "bench", atlas, &error);
    if (!data) std::fprintf(stderr, "%s\n", error.c_str());
    return data;
}

void BM_PoseAndMeshSkeleton(benchmark::State& state) {
    auto data = benchSkeleton();
    Skeleton s(data);
    AnimationState anim(data);
    // Looping keeps the one-second animation moving however many iterations the benchmark runs.
    anim.setAnimation(0, "a", true);
    Mesh mesh;
    for (auto _ : state) {
        // The order matters: time advances first, apply then writes the pose into the skeleton,
        // and buildMesh reads that pose. Building the mesh earlier would use the previous frame's
        // pose.
        anim.update(1.0f / 60.0f);
        anim.apply(s);
        s.buildMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}

// The pose alone (timelines sampled, world transforms), the like-for-like of the plain loop.
void BM_PoseSkeleton(benchmark::State& state) {
    auto data = benchSkeleton();
    Skeleton s(data);
    AnimationState anim(data);
    anim.setAnimation(0, "a", true);
    for (auto _ : state) {
        anim.update(1.0f / 60.0f);
        anim.apply(s);
        benchmark::DoNotOptimize(s.bones.data());
    }
}

// A whole frame of the component: pose, mesh into its mesh filter, draw parts and materials.
void BM_SkeletonComponentFrame(benchmark::State& state) {
    World world;
    world.makeCurrent();
    SceneObject* o = world.createObject("hero");
    o->addComponent<MeshRenderer>();
    auto* c = o->addComponent<SkeletonAnimation>();
    // The data goes in before the animation is chosen, because animation a is defined in that
    // data.
    c->setData(benchSkeleton());
    c->state()->setAnimation(0, "a", true);
    // An untimed first frame, so storage that is set up once does not count as an allocation per
    // frame.
    c->advance(1.0f / 60.0f);
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        c->advance(1.0f / 60.0f);
        allocs += gAllocations.load() - before;
        benchmark::DoNotOptimize(c->parts().data());
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}

// World matrices of the same bones from the same angles, no timelines, slots or mesh.
void BM_PlainBoneMatrices(benchmark::State& state) {
    auto data = benchSkeleton();
    std::vector<glm::mat3> world(data->bones.size());
    float t = 0;
    for (auto _ : state) {
        // Wraps after one second, the length of the skeleton's animation, so the angles cover the
        // same range as the sampled keys.
        t = std::fmod(t + 1.0f / 60.0f, 1.0f);
        for (size_t i = 0; i < data->bones.size(); ++i) {
            const BoneData& b = data->bones[i];
            // Stands for sampling a linear key: at t = 0.5 the animation adds 15 degrees, so a
            // child bone with a rotation of 10 is turned by 25.
            const float r = glm::radians(b.rotation + 30.0f * t), c = std::cos(r), sn = std::sin(r);
            glm::mat3 m(1.0f);
            // The columns are the bone's scaled x axis, its scaled y axis and its position within
            // the parent.
            m[0] = {c * b.scaleX, sn * b.scaleX, 0};
            m[1] = {-sn * b.scaleY, c * b.scaleY, 0};
            m[2] = {b.x, b.y, 1};
            // Needs the parent's world matrix from this same pass, which holds because parents
            // come before their children. A negative parent index marks the root, whose local
            // matrix is already its world matrix.
            world[i] = b.parent >= 0 ? world[size_t(b.parent)] * m : m;
        }
        benchmark::DoNotOptimize(world.data());
    }
}

}  // namespace

BENCHMARK(BM_PoseAndMeshSkeleton);
BENCHMARK(BM_PoseSkeleton);
BENCHMARK(BM_SkeletonComponentFrame);
BENCHMARK(BM_PlainBoneMatrices);
BENCHMARK(BM_RegenerateRichLabel);
BENCHMARK(BM_RegenerateCounterLabel12);
BENCHMARK(BM_BeatingCounterLabel12);
BENCHMARK(BM_RollingCounterFrame);
BENCHMARK(BM_RegenerateClippedRichLabel);
BENCHMARK(BM_RelayoutUiLabel);
BENCHMARK(BM_LabelAddingANewGlyph)->Iterations(2000);  // the same glyphs each run
BENCHMARK(BM_LabelOfKnownGlyphs);
BENCHMARK(BM_SteadyUiLabels100);
BENCHMARK(BM_PlainQuadLoop40);
BENCHMARK(BM_ShapeLabelText);
BENCHMARK(BM_Step10kTweens);
BENCHMARK(BM_PlainEaseLoop10k);

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_Step10kTweens", "BM_PlainEaseLoop10k"},
                                                       {"BM_RegenerateRichLabel", "BM_PlainQuadLoop40"},
                                                       {"BM_RegenerateClippedRichLabel", "BM_PlainQuadLoop40"},
                                                       {"BM_BeatingCounterLabel12", "BM_RegenerateCounterLabel12"},
                                                       {"BM_RelayoutUiLabel", "BM_PlainQuadLoop40"},
                                                       {"BM_LabelAddingANewGlyph", "BM_LabelOfKnownGlyphs"},
                                                       {"BM_ShapeLabelText", "BM_PlainQuadLoop40"},
                                                       {"BM_PoseAndMeshSkeleton", "BM_PlainBoneMatrices"},
                                                       {"BM_PoseSkeleton", "BM_PlainBoneMatrices"},
                                                       {"BM_SkeletonComponentFrame", "BM_PlainBoneMatrices"}});
}
