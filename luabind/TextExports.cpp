// The tween facility, text and skeleton components as the scripts see them.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderSeparator.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphic.h"
#include "luabind/Convert.h"
#include "luabind/Listener.h"
#include "luabind/LuaEnv.h"

namespace luabind {

namespace {

using namespace engine;

// A float argument that is a number: NaN and infinities (also doubles beyond float range,
// which arrive as infinities) are refused naming the function.
float finiteArgument(const char* function, const char* argument, float v) {
    if (!std::isfinite(v))
        throw std::invalid_argument(std::string(function) + ": " + argument + " must be a finite number");
    // Handing the value back lets a caller wrap the argument in place, inside the call that uses
    // it.
    return v;
}

// Valid tracks run from 0 to maxTracks - 1, and the message prints that range. SetAnimation and
// AddAnimation pass their index through here under their own script names, so the error tells the
// script which call was wrong.
int checkedTrack(const char* function, int track) {
    if (track < 0 || track >= AnimationState::maxTracks)
        throw std::invalid_argument(std::string(function) + ": track " + std::to_string(track) + " is not in 0.." +
                                    std::to_string(AnimationState::maxTracks - 1));
    return track;
}

using V3 = glm::vec3;

// The current world is asked for on each call and nothing is cached. A Tween kept by a script
// therefore holds no pointer to a world: its handle is looked up in the system of whichever world
// is current at that moment, and with no world at all every tween function throws.
TweenSystem& tweens() {
    World* w = World::current();
    if (!w) throw std::runtime_error("no running world");
    return TweenSystem::of(*w);
}

// A script's handle on one tween; its setters return it again so calls chain.
struct Tween {
    // The only state is this number, so copies of a Tween all act on the same tween. The setters
    // are const because they change the tween inside the TweenSystem, not this struct, and the
    // copy they return carries the same handle, which is what makes chaining work.
    TweenHandle handle = 0;
    Tween SetEase(Ease e) const { tweens().setEase(handle, e); return *this; }
    Tween SetDelay(float s) const { tweens().setDelay(handle, s); return *this; }
    Tween SetLoops(int n, LoopType t) const { tweens().setLoops(handle, n, t); return *this; }
    Tween SetId(std::string id) const { tweens().setId(handle, std::move(id)); return *this; }
    Tween SetUpdate(bool ignoreTimeScale) const { tweens().setIgnoreTimeScale(handle, ignoreTimeScale); return *this; }
    Tween OnComplete(std::function<void()> f) const { tweens().setOnComplete(handle, std::move(f)); return *this; }
    bool IsActive() const { return tweens().isActive(handle); }
    float Elapsed() const { return tweens().elapsed(handle); }
    int CompletedLoops() const { return tweens().completedLoops(handle); }
    int Kill(bool complete) const { return tweens().kill(handle, complete); }
};

Tween makePath(Transform& t, const std::vector<V3>& points, float duration) {
    auto path = std::make_shared<BezierPath>();
    std::string error;
    // The points are checked before a tween is created, so a refused list starts nothing and the
    // script sees the reason given by setPoints, prefixed with the name it called.
    if (!path->setPoints(points, &error)) throw std::runtime_error("Tween.MovePath: " + error);
    return {tweens().movePath(&t, std::move(path), duration)};
}

// SetLoops, Kill, Value, Fade, KillTarget and KillId are each registered twice with different
// signatures. A params call names the arguments of the entry just before it, leaving out the
// object for methods, so the two must stay together when entries are moved or added.
void exportTween(Exporter& ex) {
    ex.enumeration<Ease>("Ease", {{"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
                                  {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
                                  {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
                                  {"OutBack", Ease::OutBack}});
    ex.enumeration<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    // `id` is the numeric handle and has nothing to do with SetId, which attaches a string; KillId
    // takes a string too. The short SetLoops uses Restart, and the short Kill passes false for
    // `complete`.
    ex.cls<Tween>("Tween")
        .readonly("id", [](const Tween& t) { return lua_Integer(t.handle); })
        .method<&Tween::SetEase>("SetEase")
        .params({"ease"})
        .method<&Tween::SetDelay>("SetDelay")
        .params({"seconds"})
        .method<&Tween::SetLoops>("SetLoops")
        .params({"count", "loopType"})
        .method("SetLoops", [](const Tween& t, int n) { return t.SetLoops(n, LoopType::Restart); })
        .params({"count"})
        .method<&Tween::SetId>("SetId")
        .params({"id"})
        .method<&Tween::SetUpdate>("SetUpdate")
        .params({"ignoreTimeScale"})
        .method<&Tween::OnComplete>("OnComplete")
        .params({"onComplete"})
        .method<&Tween::IsActive>("IsActive")
        .method<&Tween::Elapsed>("Elapsed")
        .method<&Tween::CompletedLoops>("CompletedLoops")
        .method<&Tween::Kill>("Kill")
        .params({"complete"})
        .method("Kill", [](const Tween& t) { return t.Kill(false); })
        .staticFunction("Value", [](float from, float to, float d, std::function<void(float)> f) {
            // This form has no object behind it, whereas the overload below passes one on to the
            // tween system as the tween's target.
            return Tween{tweens().value(from, to, d, std::move(f))};
        })
        .params({"from", "to", "duration", "onUpdate: fun(value: number)"})
        .staticFunction("Value", [](float from, float to, float d, std::function<void(float)> f, Object* target) {
            return Tween{tweens().value(from, to, d, std::move(f), target)};
        })
        .params({"from", "to", "duration", "onUpdate: fun(value: number)", "target"})
        // A tween needs its target: nil is an error at the call, not a dead tween.
        .staticFunction("Fade", [](Graphic& g, float to, float d) { return Tween{tweens().fade(&g, to, d)}; })
        .params({"graphic", "to", "duration"})
        .staticFunction("Fade", [](SpriteRenderer& r, float to, float d) { return Tween{tweens().fade(&r, to, d)}; })
        .params({"spriteRenderer", "to", "duration"})
        .staticFunction("Scale", [](Transform& t, V3 to, float d) { return Tween{tweens().scale(&t, to, d)}; })
        .params({"transform", "to", "duration"})
        .staticFunction("Move", [](Transform& t, V3 to, float d) { return Tween{tweens().move(&t, to, d)}; })
        .params({"transform", "to", "duration"})
        .staticFunction("MoveLocal", [](Transform& t, V3 to, float d) { return Tween{tweens().move(&t, to, d, true)}; })
        .params({"transform", "to", "duration"})
        .staticFunction("MovePath", &makePath)
        .params({"transform", "points", "duration"})
        .staticFunction("DelayedCall", [](float s, std::function<void()> f) {
            // The delayed call comes back as a Tween like the others, so a script can keep it and
            // Kill it before it runs.
            return Tween{tweens().delayedCall(s, std::move(f))};
        })
        .params({"seconds", "callback"})
        .staticFunction("KillTarget", [](Object* o, bool complete) { return tweens().killTarget(o, complete); })
        .params({"obj", "complete"})
        .staticFunction("KillTarget", [](Object* o) { return tweens().killTarget(o); })
        .params({"obj"})
        .staticFunction("KillId", [](const std::string& id, bool complete) { return tweens().killId(id, complete); })
        .params({"id", "complete"})
        .staticFunction("KillId", [](const std::string& id) { return tweens().killId(id); })
        .params({"id"})
        .staticFunction("KillAll", [] { tweens().killAll(); })
        .staticFunction("ActiveCount", [] { return lua_Integer(tweens().activeCount()); });
}

void exportText(Exporter& ex) {
    ex.enumeration<TextAlignment>("TextAlignment", {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center},
                                                    {"Right", TextAlignment::Right}});
    ex.cls<CharacterInfo>("CharacterInfo")
        .readonly("index", [](const CharacterInfo& c) { return lua_Integer(c.index); })
        .readonly("size", [](const CharacterInfo& c) { return c.size; })
        .readonly("advance", [](const CharacterInfo& c) { return c.advance; })
        .readonly("minX", [](const CharacterInfo& c) { return c.minX; })
        .readonly("maxX", [](const CharacterInfo& c) { return c.maxX; })
        .readonly("minY", [](const CharacterInfo& c) { return c.minY; })
        .readonly("maxY", [](const CharacterInfo& c) { return c.maxY; })
        .readonly("uvBottomLeft", [](const CharacterInfo& c) { return c.uvBottomLeft; })
        .readonly("uvBottomRight", [](const CharacterInfo& c) { return c.uvBottomRight; })
        .readonly("uvTopLeft", [](const CharacterInfo& c) { return c.uvTopLeft; })
        .readonly("uvTopRight", [](const CharacterInfo& c) { return c.uvTopRight; })
        .readonly("missing", [](const CharacterInfo& c) { return c.missing; });
    // Font has no setters here: scripts read its metrics and ask for characters, but cannot assign
    // its material or texture.
    ex.cls<Font>()
        .base<Object>()
        .readonly("fontSize", &Font::fontSize)
        .readonly("lineHeight", &Font::lineHeight)
        .readonly("ascent", &Font::ascent)
        .readonly("material", [](Font& f) { return f.material(); })
        .readonly("texture", [](Font& f) { return f.texture(); })
        .method("RequestCharactersInTexture", [](Font& f, const std::string& text) { f.requestCharacters(text); })
        .params({"text"})
        .method("HasCharacter", [](const Font& f, lua_Integer cp) { return f.hasCharacter(uint32_t(cp)); })
        .params({"codePoint"})
        .method("GetCharacterInfo", [](Font& f, lua_Integer cp) {
            // The struct is local and returned by value, so the script holds the answer of this
            // one call and not a view into the font. It has to ask again to see later changes.
            CharacterInfo info;
            f.getCharacterInfo(uint32_t(cp), info);
            return info;
        })
        .params({"codePoint"});
    // The mesh stores its colour as a vec4 while scripts work with engine::Color, so both
    // directions convert. The getter builds a new value each time: changing a channel of a colour
    // that was read does nothing to the mesh until the colour is assigned back.
    ex.cls<TextMesh>()
        .base<Component>()
        .property("color", [](const TextMesh& t) { return engine::Color(t.color); }, [](TextMesh& t, engine::Color c) { t.color = c.toVec4(); })
        .readonly("size", &TextMesh::size)
        .method("Rebuild", [](TextMesh& t) { t.rebuild(); });
}

// Returns a reference into the text's own mesh data, so writes through it land there. Use it at
// once and do not keep it across a call that may rebuild the text.
TextMeshInfo& meshInfo(RichText& t, int material) {
    auto& all = t.textInfo().meshInfo;
    // The limit is the size of the list, not the materialCount that scripts can read. With two
    // entries, 0 and 1 pass while 2 and -1 throw.
    if (material < 0 || size_t(material) >= all.size()) throw std::runtime_error("no material " + std::to_string(material));
    return all[size_t(material)];
}

// Checks both indexes, the material through meshInfo and then the vertex, which is why GetVertex
// and SetVertex also call it when they have no use for the colour.
glm::u8vec4& vertexColor(RichText& t, int material, int vertex) {
    TextMeshInfo& mi = meshInfo(t, material);
    // The limit is vertexCount and not the length of an array, so colors32 and vertices must both
    // hold at least that many entries.
    if (vertex < 0 || vertex >= mi.vertexCount) throw std::runtime_error("no vertex " + std::to_string(vertex));
    return mi.colors32[size_t(vertex)];
}

void exportRichText(Exporter& ex) {
    ex.enumeration<TextAlignmentOption>("TextAlignmentOptions",
        {{"TopLeft", TopLeft}, {"Top", Top}, {"TopRight", TopRight}, {"Left", Left}, {"Center", Center},
         {"Right", Right}, {"BottomLeft", BottomLeft}, {"Bottom", Bottom}, {"BottomRight", BottomRight}});
    // `character` goes out as an integer code, not as a one-letter string, so scripts compare it
    // with numbers.
    ex.cls<TextCharacterInfo>("TextCharacterInfo")
        .readonly("character", [](const TextCharacterInfo& c) { return lua_Integer(c.character); })
        .readonly("materialReferenceIndex", [](const TextCharacterInfo& c) { return c.materialReferenceIndex; })
        .readonly("vertexIndex", [](const TextCharacterInfo& c) { return c.vertexIndex; })
        .readonly("isVisible", [](const TextCharacterInfo& c) { return c.isVisible; });
    // `find` takes either a name or an id; scripts get two separately named functions for it, and
    // both reduce the returned pointer to a yes or no.
    ex.cls<TextSpriteSheet>()
        .base<Object>()
        .readonly("texture", [](const TextSpriteSheet& s) { return s.texture; })
        .readonly("spriteCount", [](const TextSpriteSheet& s) { return lua_Integer(s.sprites.size()); })
        .method("HasSprite", [](const TextSpriteSheet& s, const std::string& name) { return s.find(name) != nullptr; })
        .params({"name"})
        .method("HasSpriteId", [](const TextSpriteSheet& s, int id) { return s.find(id) != nullptr; })
        .params({"id"});
    // SetVertexColor and SetVertex write into the mesh data arrays and do nothing more.
    // UpdateVertexData is a call of its own, so a script can change many vertices in a loop and
    // then make that call once. The colour property converts between vec4 and engine::Color, as in
    // TextMesh.
    ex.cls<RichText>()
        .base<engine::Renderer>()
        .property("color", [](const RichText& t) { return engine::Color(t.color); }, [](RichText& t, engine::Color c) { t.color = c.toVec4(); })
        .method("ForceMeshUpdate", [](RichText& t) { t.forceMeshUpdate(); })
        .method("SetAlpha", [](RichText& t, float alpha) { t.setAlpha(alpha); })
        .params({"alpha"})
        .property("fontSharedMaterial", [](const RichText& t) { return t.fontSharedMaterial(); },
                  [](RichText& t, std::shared_ptr<Material> m) { t.setFontSharedMaterial(std::move(m)); })
        .property("fontMaterial", [](RichText& t) { return t.fontMaterial(); },
                  [](RichText& t, std::shared_ptr<Material> m) { t.setFontMaterial(std::move(m)); })
        // As (xMin, yMin, xMax, yMax), the form of "_ClipRect".
        .method("MakeClipMaterial", [](RichText& t) { return t.makeClipMaterial(); })
        .method("MakeClipMaterial", [](RichText& t, std::shared_ptr<Material> source) {
            return t.makeClipMaterial(source);
        })
        .params({"source"})
        .readonly("localRect", [](const RichText& t) { return t.localRect(); })
        .readonly("layoutSize", [](const RichText& t) { return t.layoutSize(); })
        .method("UpdateVertexData", [](RichText& t) { t.updateVertexData(); })
        .readonly("preferredWidth", [](RichText& t) { return t.preferredWidth(); })
        .readonly("preferredHeight", [](RichText& t) { return t.preferredHeight(); })
        .readonly("characterCount", [](const RichText& t) { return t.textInfo().characterCount; })
        .readonly("materialCount", [](const RichText& t) { return t.textInfo().materialCount; })
        .readonly("lineCount", [](const RichText& t) { return t.textInfo().lineCount; })
        .method("GetCharacterInfo", [](const RichText& t, int i) {
            const auto& all = t.textInfo().characterInfo;
            // characterCount is the limit, not the length of the list, so entries beyond the count
            // cannot be reached. With a count of 5, indexes 0 to 4 pass.
            if (i < 0 || i >= t.textInfo().characterCount) throw std::runtime_error("no character " + std::to_string(i));
            // The lambda's deduced return type drops the reference, so the script receives a copy
            // that later layouts leave unchanged.
            return all[size_t(i)];
        })
        .params({"index"})
        .method("GetVertexCount", [](RichText& t, int m) { return meshInfo(t, m).vertexCount; })
        .params({"material"})
        .method("GetVertexColor", [](RichText& t, int m, int v) { return engine::Color(glm::vec4(vertexColor(t, m, v)) / 255.0f); })
        .params({"material", "vertex"})
        .method("SetVertexColor", [](RichText& t, int m, int v, engine::Color c) {
            const glm::vec4 c4 = c.toVec4();
            // This has to come before the clamp, which would quietly turn an infinity into 0 or 1.
            // A NaN could get through it, and converting NaN to a byte is undefined.
            for (int k = 0; k < 4; ++k) finiteArgument("SetVertexColor", "color", c4[k]);
            // Channels are stored as bytes, so values are limited to 0..1 and rounded: 0.5 gives
            // 127.5 and is stored as 128, and GetVertexColor then returns 128 / 255, about 0.502.
            // Scripts should not expect to read back exactly what they wrote.
            vertexColor(t, m, v) = glm::u8vec4(glm::round(glm::clamp(c4, 0.0f, 1.0f) * 255.0f));
        })
        .params({"material", "vertex", "color"})
        .method("GetVertex", [](RichText& t, int m, int v) {
            vertexColor(t, m, v);  // range check
            // The line above has already vouched for both indexes, so vertices can be indexed
            // directly.
            return meshInfo(t, m).vertices[size_t(v)];
        })
        .params({"material", "vertex"})
        .method("SetVertex", [](RichText& t, int m, int v, glm::vec3 p) {
            // Called only for its exceptions. Without it a wrong vertex index would write outside
            // the array below.
            vertexColor(t, m, v);
            meshInfo(t, m).vertices[size_t(v)] = p;
        })
        .params({"material", "vertex", "position"})
        .staticFunction("AddTextChangedListener", [](std::function<void(RichText*)> f) {
            // Listeners are registered on the class and not on one text, so the callback is given
            // the RichText concerned and has to pick out the one it cares about. The returned
            // value is the id that RemoveTextChangedListener expects.
            return RichText::addTextChangedListener(std::move(f));
        })
        .params({"listener: fun(text: Host.RichText)"})
        .staticFunction("RemoveTextChangedListener", [](int id) { RichText::removeTextChangedListener(id); })
        .params({"id"});
}

// Material choices every skeleton component offers.
template <class T>
void exportSkeletonMaterials(ClassExport<T>& cls) {
    // Shared by SkeletonAnimation, SkeletonGraphic and SkeletonAnimator. All that the lambdas ask
    // of T is instance(), so another component that has it can use this function unchanged.
    cls.method("PageMaterial", [](T& s, int page) { return s.instance().sharedPageMaterial(page); })
        .params({"page"})
        .method("SetMaterialOverride", [](T& s, Material* original, std::shared_ptr<Material> replacement) {
            // Overrides are keyed by the pointer of the original material, so it must be the very
            // object in use, such as one returned by PageMaterial, and nil cannot serve as a key.
            if (!original) throw std::invalid_argument("SetMaterialOverride needs the material to replace");
            // Passing nil as the replacement removes the entry instead of storing an empty
            // pointer, so the map holds only real materials.
            if (replacement) s.instance().customMaterialOverride[original] = std::move(replacement);
            else s.instance().customMaterialOverride.erase(original);
        })
        .params({"original", "replacement"})
        .method("ClearMaterialOverrides", [](T& s) { s.instance().customMaterialOverride.clear(); })
        .method("SetSlotMaterial", [](T& s, const std::string& slot, std::shared_ptr<Material> m) {
            const auto& d = s.instance().data();
            // A misspelt slot is reported here, even when the material is nil. With no skeleton
            // data yet there is nothing to check against, so the name is accepted and stored as
            // given.
            if (d && d->findSlot(slot) < 0) throw std::invalid_argument("skeleton '" + d->name() + "' has no slot '" + slot + "'");
            if (m) s.instance().customSlotMaterials[slot] = std::move(m);
            else s.instance().customSlotMaterials.erase(slot);
        })
        .params({"slotName", "material"})
        .method("ClearSlotMaterials", [](T& s) { s.instance().customSlotMaterials.clear(); })
        .readonly("skeletonData", [](T& s) { return std::const_pointer_cast<SkeletonData>(s.instance().data()); })
        .method("FindBonePosition", [](T& s, const std::string& bone) {
            const Skeleton* k = s.instance().skeleton();
            // A missing skeleton is turned into -1, the same as an unknown bone, so both end in
            // the error below. The index found in the data is then used on the skeleton's own
            // bones, which relies on both lists having the same order.
            const int i = k ? k->data().findBone(bone) : -1;
            if (i < 0) throw std::invalid_argument("no bone '" + bone + "'");
            const glm::vec2 p = k->bones[size_t(i)].worldPosition();
            // The bone's 2D position is passed on with z set to 0. The component's Transform is
            // not applied here.
            return V3{p.x, p.y, 0};
        })
        .params({"boneName"});
}

// Tracks of the components that run their own animation state.
template <class T>
void exportSkeletonTracks(ClassExport<T>& cls) {
    // Every track function except Advance goes through this lambda, so a component without data
    // gives a script error naming its type instead of a null dereference. T must offer state(),
    // typeName() and advance().
    auto state = [](T& s) -> AnimationState& {
        if (!s.state()) throw std::runtime_error(std::string(s.typeName()) + " has no skeleton data");
        return *s.state();
    };
    // For setters that need something playing: an empty track is an error here, while GetCurrent
    // answers it with a default entry. The reference belongs to the animation state, so it is
    // written to at once and never stored.
    auto entry = [state](T& s, int track) -> AnimationState::TrackEntry& {
        AnimationState::TrackEntry* e = state(s).current(track);
        if (!e) throw std::invalid_argument("track " + std::to_string(track) + " plays nothing");
        return *e;
    };
    cls.method("SetAnimation", [state](T& s, int track, const std::string& name, bool loop) {
           // The script gets a boolean telling whether an entry came back, not the entry itself.
           // state(s) is evaluated before the arguments, so missing skeleton data is reported
           // ahead of a bad track number.
           return state(s).setAnimation(checkedTrack("SetAnimation", track), name, loop) != nullptr;
       })
        .params({"trackIndex", "animationName", "loop"})
        .method("AddAnimation", [state](T& s, int track, const std::string& name, bool loop, float delay) {
            return state(s).addAnimation(checkedTrack("AddAnimation", track), name, loop,
                                         finiteArgument("AddAnimation", "delay", delay)) != nullptr;
        })
        .params({"trackIndex", "animationName", "loop", "delay"})
        .method("GetCurrent", [state](T& s, int track) {
            const AnimationState::TrackEntry* e = state(s).current(track);
            // The entry is copied out, so a script holds a snapshot: its trackTime does not move
            // on while the animation plays, and GetCurrent has to be called again for fresh
            // values. An empty track yields a default entry, not nil.
            return e ? *e : AnimationState::TrackEntry{};
        })
        .params({"trackIndex"})
        .method("SetTrackTime", [entry](T& s, int track, float t) {
            // The finite check must run inside the max, because std::max(NaN, 0) returns NaN.
            // Negative times become 0, so -2 rewinds to the start.
            entry(s, track).trackTime = std::max(finiteArgument("SetTrackTime", "time", t), 0.0f);
        })
        .params({"track", "time"})
        .method("SetTrackTimeScale", [entry](T& s, int track, float k) {
            // Only NaN and infinities are refused; zero and negative scales go through as given.
            entry(s, track).timeScale = finiteArgument("SetTrackTimeScale", "scale", k);
        })
        .params({"track", "scale"})
        .method("ClearTrack", [state](T& s, int track) { state(s).clearTrack(track); })
        .params({"track"})
        .method("Advance", [](T& s, float dt) { s.advance(finiteArgument("Advance", "delta", dt)); })
        .params({"deltaTime"})
        .method("OnComplete", [state](T& s, std::function<void(int)> f) {
            // Assignment means one listener per animation state: a second OnComplete replaces the
            // first. The wrapper drops the entry and passes just the track number, and it tests f
            // because calling an empty std::function throws.
            state(s).onComplete = [f = std::move(f)](int track, const AnimationState::TrackEntry&) { if (f) f(track); };
        })
        .params({"listener: fun(trackIndex: integer)"})
        .method("OnEvent", [state](T& s, std::function<void(int, std::string)> f) {
            // Has the same single-listener rule as OnComplete, but also passes the event's name.
            // Everything a script needs must go through these two arguments, since the track entry
            // is left out.
            state(s).onEvent = [f = std::move(f)](int track, const AnimationState::TrackEntry&, const std::string& e) {
                if (f) f(track, e);
            };
        })
        .params({"listener: fun(trackIndex: integer, eventName: string)"});
}

void exportSkeleton(Exporter& ex) {
    // An entry may have no animation, in which case its name reads as an empty string. isComplete
    // reports completeFired, the flag kept by the state, and does not compare trackTime with the
    // duration.
    ex.cls<AnimationState::TrackEntry>("TrackEntry")
        .readonly("animationName", [](const AnimationState::TrackEntry& e) { return e.animation ? e.animation->name : std::string(); })
        .readonly("loop", [](const AnimationState::TrackEntry& e) { return e.loop; })
        .readonly("trackTime", [](const AnimationState::TrackEntry& e) { return e.trackTime; })
        .readonly("timeScale", [](const AnimationState::TrackEntry& e) { return e.timeScale; })
        .readonly("delay", [](const AnimationState::TrackEntry& e) { return e.delay; })
        .readonly("isComplete", [](const AnimationState::TrackEntry& e) { return e.completeFired; });
    // The components hold this data as const, and their skeletonData property casts that away to
    // hand it to scripts. Each entry here takes it by const reference, and new ones should as
    // well, or a script could alter data that its owner treats as fixed.
    ex.cls<SkeletonData>()
        .readonly("boneCount", [](const SkeletonData& d) { return int(d.bones.size()); })
        .readonly("slotCount", [](const SkeletonData& d) { return int(d.slots.size()); })
        .readonly("animationNames", [](const SkeletonData& d) {
            // Builds a new list on every read, in the order the data stores its animations. A
            // script that loops over the names should read the property once.
            std::vector<std::string> out;
            for (const auto& a : d.animations) out.push_back(a.name);
            return out;
        })
        .method("FindAnimationDuration", [](const SkeletonData& d, const std::string& name) {
            const AnimationData* a = d.findAnimation(name);
            // An unknown name is an error and not a duration of 0, which a script could mistake
            // for a real but empty animation.
            if (!a) throw std::invalid_argument("skeleton '" + d.name() + "' has no animation '" + name + "'");
            return a->duration;
        })
        .params({"animationName"});

    // separatorSlotNames is a registry field (a template writes it too).
    ex.cls<SkeletonRenderSeparator>()
        .base<Component>()
        .field<&SkeletonRenderSeparator::partsRenderers>("partsRenderers")
        .property(
            "slotMaterials",
            [](const SkeletonRenderSeparator& s) {
                // A copy, so editing the map that was read leaves the component alone. To change
                // one slot, a script reads the map, edits it and assigns it back.
                return std::map<std::string, std::shared_ptr<Material>>(s.slotMaterials.begin(), s.slotMaterials.end());
            },
            [](SkeletonRenderSeparator& s, std::map<std::string, std::shared_ptr<Material>> m) {
                // Replaces the whole set: slots absent from the assigned map lose the material
                // they had.
                s.slotMaterials = {m.begin(), m.end()};
            });
    // Kept in a variable because the shared helpers take the export by reference and add their
    // methods to it.
    auto world3d = ex.cls<SkeletonAnimation>();
    world3d.base<Component>();
    exportSkeletonTracks(world3d);
    exportSkeletonMaterials(world3d);
    // Gets the same track and material functions as SkeletonAnimation; only the base class
    // differs, so a change to either helper reaches both.
    auto ui = ex.cls<SkeletonGraphic>();
    ui.base<Graphic>();
    exportSkeletonTracks(ui);
    exportSkeletonMaterials(ui);
    // Has no track functions, as it is not passed to exportSkeletonTracks; scripts get Refresh and
    // the material choices only.
    auto driven = ex.cls<SkeletonAnimator>();
    driven.base<Component>();
    driven.method("Refresh", [](SkeletonAnimator& s) { s.refresh(); });
    exportSkeletonMaterials(driven);

    // A negative length is stored as 0. wrapMode travels as a plain integer in both directions, so
    // its setter has to check the range itself.
    ex.cls<AnimationClip>()
        .property("length", [](const AnimationClip& c) { return c.length; }, [](AnimationClip& c, float l) { c.length = std::max(l, 0.0f); })
        .property("wrapMode", [](const AnimationClip& c) { return int(c.wrapMode); },
                  [](AnimationClip& c, int w) {
                      // ClampForever serves as the highest value, so 3 or -1 throws before the
                      // cast can produce a mode that does not exist. An enumerator added after it
                      // would need both this limit and the message changed.
                      if (w < 0 || w > int(WrapMode::ClampForever)) throw std::invalid_argument("wrapMode is 0, 1 or 2");
                      c.wrapMode = WrapMode(w);
                  })
        .readonly("curveCount", [](const AnimationClip& c) { return int(c.curves.size()); })
        .method("AddEvent", [](AnimationClip& c, float time, const std::string& function, const std::string& parameter) {
            c.addEvent({time, function, parameter});
        })
        .params({"time", "functionName", "parameter"})
        .staticFunction("Parse", [](const std::string& json, const std::string& name) {
            std::string error;
            auto clip = AnimationClip::Parse(json, name, &error);
            // Parse reports failure with a null clip and a text in `error`. Throwing that text
            // means a script gets either a usable clip or an error, never nil.
            if (!clip) throw std::invalid_argument(error);
            return clip;
        })
        .params({"json", "name"});
}

}  // namespace

// The one function here that can be called from outside, as the rest sits in an unnamed namespace.
// A new group of exports reaches scripts only once it is called from here.
void ExportTextClasses(Exporter& ex) {
    exportTween(ex);
    exportText(ex);
    exportRichText(ex);
    exportSkeleton(ex);
}

}  // namespace luabind
