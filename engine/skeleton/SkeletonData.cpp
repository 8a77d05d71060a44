// Skeleton and atlas JSON: parsing, name resolution, parent ordering and the checks that
// turn bad files into errors naming them.
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "engine/render/JsonFields.h"

namespace engine {

namespace {

using JV = rapidjson::Value;

// The first number field read that is out of float range (or not finite) in the file being
// parsed: the parse then fails naming it.
thread_local const char* badNumber = nullptr;

// Reads an optional number: a missing or non-number field gives `fallback` silently. A value too
// large for float, such as 1e39, also gives `fallback` but records the key in badNumber, so
// parsing carries on and the parser must call badNumberIn before it reports success.
float num(const JV& o, const char* key, float fallback) {
    auto m = o.FindMember(key);
    if (m == o.MemberEnd() || !m->value.IsNumber()) return fallback;
    const double d = m->value.GetDouble();
    // Written as a negated <= so that NaN, which fails every comparison, is caught along with the
    // oversized values.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) {
        // The key pointer is stored without a copy, so callers must pass string literals or other
        // text that outlives the parse.
        if (!badNumber) badNumber = key;
        return fallback;
    }
    return float(d);
}

// Turns the recorded key into the parse error. It doesn't clear badNumber; each parser resets that
// before it reads its first number.
bool badNumberIn(std::string* error, std::string_view source) {
    if (!badNumber) return false;
    if (error) *error = std::string(source) + ": field \"" + badNumber + "\" is out of the range of numbers";
    return true;
}

// A missing field and one that isn't a string both read as empty, so callers test for empty where
// a name is required. The explicit length keeps text after an embedded NUL.
std::string str(const JV& o, const char* key) {
    auto m = o.FindMember(key);
    return m != o.MemberEnd() && m->value.IsString() ? std::string(m->value.GetString(), m->value.GetStringLength())
                                                     : std::string();
}

// Returns false so that a parser can report and leave in one statement. A null `error` drops the
// message but still fails.
bool fail(std::string* error, std::string_view source, const std::string& what) {
    if (error) *error = std::string(source) + ": " + what;
    return false;
}

}  // namespace

// Exact match by linear search, the first of any duplicates winning. The pointer refers into
// `regions` and dies when that vector reallocates.
const SkeletonAtlas::Region* SkeletonAtlas::find(std::string_view name) const {
    for (const auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

// Fills `out` page by page. It is reset once "pages" is known to be a list, so a later failure
// leaves it partly filled and the caller must discard it.
bool SkeletonAtlas::Parse(std::string_view json, std::string_view source, SkeletonAtlas& out,
                          const std::function<std::shared_ptr<Texture>(std::string_view)>& pageTexture,
                          std::string* error) {
    json_fields::Reader r(source, "atlas", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return false;
    auto pages = doc.FindMember("pages");
    if (pages == doc.MemberEnd() || !pages->value.IsArray()) return fail(error, source, "\"pages\" must be a list");
    out = SkeletonAtlas{};
    badNumber = nullptr;
    for (const JV& p : pages->value.GetArray()) {
        if (!p.IsObject()) return fail(error, source, "a page must be an object");
        Page page;
        page.file = str(p, "file");
        // An empty file name or an empty callback gives no texture, which the next check reports
        // as a missing page.
        page.texture = pageTexture && !page.file.empty() ? pageTexture(page.file) : nullptr;
        if (!page.texture) return fail(error, source, "atlas page '" + page.file + "' is missing");
        // The page size comes from the loaded texture, not from the JSON, so texture coordinates
        // are worked out against the real pixel size.
        page.width = page.texture->width();
        page.height = page.texture->height();
        auto regs = p.FindMember("regions");
        if (regs != p.MemberEnd() && regs->value.IsArray())
            for (const JV& g : regs->value.GetArray()) {
                if (!g.IsObject()) return fail(error, source, "a region must be an object");
                // The page is pushed only after its regions are read, so the current size of
                // `pages` is the index this page is about to get.
                Region region{str(g, "name"), int(out.pages.size()),
                              {num(g, "x", 0), num(g, "y", 0), num(g, "width", 0), num(g, "height", 0)}};
                if (region.name.empty()) return fail(error, source, "a region has no name");
                out.regions.push_back(std::move(region));
            }
        out.pages.push_back(std::move(page));
    }
    // Out-of-range numbers are reported last, so a structural error found on the way takes
    // precedence over them.
    return !badNumberIn(error, source);
}

// Rotates the quad about its centre, moves it to (x, y), then maps the atlas rectangle to texture
// coordinates. The result is cached, so it has to run again after a change to the placement, size,
// region or atlas.
void RegionAttachment::computeQuad(const SkeletonAtlas& atlas) {
    const float r = glm::radians(rotation), c = std::cos(r), s = std::sin(r);
    const float hw = width * 0.5f, hh = height * 0.5f;
    // The order is bottom left, top left, top right, bottom right, and `uvs` below must match it.
    // With size 2 by 2, rotation 90 and no offset, the bottom left (-1, -1) lands at (1, -1).
    const glm::vec2 local[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
    for (int k = 0; k < 4; ++k)
        corners[k] = {x + c * local[k].x - s * local[k].y, y + s * local[k].x + c * local[k].y};
    // Without a valid region the corners are still set and the texture coordinates keep their
    // previous values.
    if (region < 0 || size_t(region) >= atlas.regions.size()) return;
    const SkeletonAtlas::Region& reg = atlas.regions[size_t(region)];
    const SkeletonAtlas::Page& page = atlas.pages[size_t(reg.page)];
    // A page size of zero is raised to 1 to avoid dividing by zero.
    const float pw = float(std::max(page.width, 1)), ph = float(std::max(page.height, 1));
    const float u0 = reg.rect.x / pw, u1 = reg.rect.xMax() / pw;
    // Region y runs down from the top of the page while v runs up, hence the flip. On a page 128
    // high, a region at y 32 with height 32 gets vTop 0.75 and vBottom 0.5.
    const float vTop = 1.0f - reg.rect.y / ph, vBottom = 1.0f - reg.rect.yMax() / ph;
    uvs[0] = {u0, vBottom}, uvs[1] = {u0, vTop}, uvs[2] = {u1, vTop}, uvs[3] = {u1, vBottom};
}

// Gives -1 when the name isn't found; the parser uses that to reject unknown setup attachments and
// attachment keys.
int SlotData::findAttachment(std::string_view n) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == n) return int(i);
    return -1;
}

// The index is into the parents-first order, which can differ from the order in the file.
int SkeletonData::findBone(std::string_view n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return int(i);
    return -1;
}

// Slot names aren't checked for duplicates in Parse, so a repeated name finds the first slot that
// has it.
int SkeletonData::findSlot(std::string_view n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return int(i);
    return -1;
}

const AnimationData* SkeletonData::findAnimation(std::string_view n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

// Builds the data in dependency order: bones, slots with their attachments, events, then
// animations, because each stage resolves names against the ones before it. The first error
// returns null and drops the partly built object. Names become indices here, so the stored data
// depends on these vectors keeping their order.
std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view json, std::string_view source, SkeletonAtlas atlas,
                                                  std::string* error) {
    json_fields::Reader r(source, "skeleton", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    auto data = std::make_shared<SkeletonData>();
    data->setName(std::string(source));
    data->atlas = std::move(atlas);
    auto err = [&](const std::string& what) -> std::shared_ptr<SkeletonData> {
        fail(error, source, what);
        return nullptr;
    };
    // Clears what an earlier parse on this thread may have left behind, which would otherwise fail
    // this file.
    badNumber = nullptr;

    // Bones: read in file order, then ordered parents first.
    auto bones = doc.FindMember("bones");
    if (bones == doc.MemberEnd() || !bones->value.IsArray() || bones->value.Empty())
        return err("\"bones\" must be a non-empty list");
    std::vector<BoneData> raw;
    std::vector<std::string> parentNames;
    for (const JV& b : bones->value.GetArray()) {
        if (!b.IsObject()) return err("a bone must be an object");
        BoneData bd;
        bd.name = str(b, "name");
        if (bd.name.empty()) return err("a bone has no name");
        // Parents, slots and timelines refer to bones by name, so a duplicate would make those
        // references ambiguous.
        for (const auto& o : raw)
            if (o.name == bd.name) return err("bone '" + bd.name + "' is declared twice");
        bd.length = num(b, "length", 0);
        bd.x = num(b, "x", 0);
        bd.y = num(b, "y", 0);
        bd.rotation = num(b, "rotation", 0);
        bd.scaleX = num(b, "scaleX", 1);
        bd.scaleY = num(b, "scaleY", 1);
        // Kept as text for now because a bone may name a parent that appears later in the file.
        parentNames.push_back(str(b, "parent"));
        raw.push_back(std::move(bd));
    }
    auto rawIndex = [&](const std::string& n) {
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i].name == n) return int(i);
        return -1;
    };
    // Parent indices here refer to `raw`, in file order; -1 marks a root. More than one root is
    // accepted.
    std::vector<int> rawParent(raw.size(), -1);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (parentNames[i].empty()) continue;
        rawParent[i] = rawIndex(parentNames[i]);
        if (rawParent[i] < 0) return err("bone '" + raw[i].name + "' has unknown parent '" + parentNames[i] + "'");
    }
    // Follows each bone's parents up to a root. Meeting the bone again is a cycle; the step limit
    // also stops a bone that merely leads into one, as with A under B, B under C and C under B,
    // where the walk never returns to A. This must pass before `place` runs, since its recursion
    // would not end on a cycle.
    for (size_t i = 0; i < raw.size(); ++i) {
        int p = rawParent[i];
        for (size_t steps = 0; p >= 0; ++steps, p = rawParent[size_t(p)])
            if (steps > raw.size() || p == int(i)) return err("bone '" + raw[i].name + "' is in a parent cycle");
    }
    std::vector<int> newIndex(raw.size(), -1);
    // Appends a bone after its parent and does nothing if it is already placed. For a file listing
    // hand, arm, root, with hand under arm and arm under root, placing hand first recurses to give
    // root 0, arm 1, hand 2. The std::function lets the lambda call itself.
    std::function<void(size_t)> place = [&](size_t i) {
        if (newIndex[i] >= 0) return;
        if (rawParent[i] >= 0) place(size_t(rawParent[i]));
        newIndex[i] = int(data->bones.size());
        data->bones.push_back(raw[i]);
        // The parent index is translated from file order to the new order; the parent's entry is
        // already set by the call above.
        data->bones.back().parent = rawParent[i] >= 0 ? newIndex[size_t(rawParent[i])] : -1;
    };
    for (size_t i = 0; i < raw.size(); ++i) place(i);

    // Slots are optional and keep their file order. The bones must be in their final order by now,
    // because `sd.bone` stores an index into it.
    auto slots = doc.FindMember("slots");
    if (slots != doc.MemberEnd() && slots->value.IsArray())
        for (const JV& s : slots->value.GetArray()) {
            if (!s.IsObject()) return err("a slot must be an object");
            SlotData sd;
            sd.name = str(s, "name");
            const std::string bone = str(s, "bone");
            sd.bone = data->findBone(bone);
            if (sd.bone < 0) return err("slot '" + sd.name + "' is on unknown bone '" + bone + "'");
            auto c = s.FindMember("color");
            // A colour that isn't a list of exactly four entries is ignored and the slot stays
            // white; within a list of four, an entry that isn't a number becomes 1.
            if (c != s.MemberEnd() && c->value.IsArray() && c->value.Size() == 4)
                for (rapidjson::SizeType k = 0; k < 4; ++k)
                    sd.color[int(k)] = c->value[k].IsNumber() ? float(c->value[k].GetDouble()) : 1.0f;
            sd.attachment = str(s, "attachment");
            auto at = s.FindMember("attachments");
            if (at != s.MemberEnd() && at->value.IsArray())
                for (const JV& a : at->value.GetArray()) {
                    if (!a.IsObject()) return err("an attachment must be an object");
                    RegionAttachment ra;
                    ra.name = str(a, "name");
                    std::string region = str(a, "region");
                    // An attachment without a "region" field uses the atlas region of its own
                    // name.
                    if (region.empty()) region = ra.name;
                    const SkeletonAtlas::Region* reg = data->atlas.find(region);
                    if (!reg) return err("attachment '" + ra.name + "' names missing atlas region '" + region + "'");
                    // `reg` points into `data->atlas.regions`, so the pointer difference is its
                    // index. An index survives moves of the data where the pointer might not.
                    ra.region = int(reg - data->atlas.regions.data());
                    ra.x = num(a, "x", 0);
                    ra.y = num(a, "y", 0);
                    ra.rotation = num(a, "rotation", 0);
                    // The size defaults to the region's pixel size, so a 64 by 32 region gives a
                    // quad 64 by 32 units in bone space.
                    ra.width = num(a, "width", reg->rect.width);
                    ra.height = num(a, "height", reg->rect.height);
                    ra.computeQuad(data->atlas);
                    sd.attachments.push_back(std::move(ra));
                }
            // Resolved only once the slot's whole attachment list is read, since the name is
            // looked up in it. -1 stands for starting with no attachment.
            sd.setupAttachment = sd.attachment.empty() ? -1 : sd.findAttachment(sd.attachment);
            if (!sd.attachment.empty() && sd.setupAttachment < 0)
                return err("slot '" + sd.name + "' starts with unknown attachment '" + sd.attachment + "'");
            data->slots.push_back(std::move(sd));
        }

    // Declared before the animations are read because their event keys are checked against this
    // list. Entries that aren't strings are skipped.
    auto events = doc.FindMember("events");
    if (events != doc.MemberEnd() && events->value.IsArray())
        for (const JV& e : events->value.GetArray())
            if (e.IsString()) data->events.push_back({e.GetString()});

    auto anims = doc.FindMember("animations");
    if (anims != doc.MemberEnd() && anims->value.IsObject())
        for (const auto& am : anims->value.GetObject()) {
            AnimationData ad;
            ad.name = am.name.GetString();
            const JV& a = am.value;
            if (!a.IsObject()) return err("animation '" + ad.name + "' must be an object");
            // The latest key time over all of this animation's timelines, used as the duration
            // when the file gives none.
            float last = 0;
            // Reads one key list into `t`, with `read` filling in the part that depends on the
            // timeline kind. It returns false for a value that isn't a list, an entry that isn't
            // an object, times that go backwards, or an empty list, so an accepted timeline has at
            // least one key.
            auto keysOf = [&](const JV& list, Timeline& t, auto&& read) -> bool {
                if (!list.IsArray()) return false;
                for (const JV& k : list.GetArray()) {
                    if (!k.IsObject()) return false;
                    Timeline::Key key;
                    key.time = num(k, "time", 0);
                    // Equal times are allowed: 0, 0.5, 0.5 passes and 0, 0.5, 0.4 fails. A key
                    // without "time" counts as 0, so it fails after any later key.
                    if (!t.keys.empty() && key.time < t.keys.back().time) return false;
                    read(k, key);
                    last = std::max(last, key.time);
                    t.keys.push_back(std::move(key));
                }
                return !t.keys.empty();
            };
            const std::string where = "animation '" + ad.name + "'";
            auto bonesM = a.FindMember("bones");
            if (bonesM != a.MemberEnd() && bonesM->value.IsObject())
                for (const auto& bm : bonesM->value.GetObject()) {
                    const int bone = data->findBone(bm.name.GetString());
                    if (bone < 0) return err(where + " keys missing bone '" + std::string(bm.name.GetString()) + "'");
                    if (!bm.value.IsObject()) return err(where + ": bone keys must be an object");
                    for (const auto& tm : bm.value.GetObject()) {
                        const std::string kind = tm.name.GetString();
                        Timeline t;
                        t.index = bone;
                        bool ok = false;
                        if (kind == "rotate") {
                            t.kind = Timeline::Rotate;
                            // Only `value.x` is used for rotation; a key without "angle" means 0.
                            ok = keysOf(tm.value, t, [](const JV& k, Timeline::Key& key) { key.value.x = num(k, "angle", 0); });
                        } else if (kind == "translate" || kind == "scale") {
                            t.kind = kind == "scale" ? Timeline::Scale : Timeline::Translate;
                            // A missing axis takes the value that changes nothing: 1 for scale, 0
                            // for translation. A scale key with only x 2 is therefore (2, 1).
                            const float d = kind == "scale" ? 1.0f : 0.0f;
                            ok = keysOf(tm.value, t, [d](const JV& k, Timeline::Key& key) {
                                key.value.x = num(k, "x", d);
                                key.value.y = num(k, "y", d);
                            });
                        } else {
                            return err(where + ": unknown bone timeline '" + kind + "'");
                        }
                        if (!ok) return err(where + ": bad keys in '" + kind + "' of bone '" + bm.name.GetString() + "'");
                        ad.timelines.push_back(std::move(t));
                    }
                }
            auto slotsM = a.FindMember("slots");
            if (slotsM != a.MemberEnd() && slotsM->value.IsObject())
                for (const auto& sm : slotsM->value.GetObject()) {
                    const int slot = data->findSlot(sm.name.GetString());
                    if (slot < 0) return err(where + " keys missing slot '" + std::string(sm.name.GetString()) + "'");
                    if (!sm.value.IsObject()) return err(where + ": slot keys must be an object");
                    for (const auto& tm : sm.value.GetObject()) {
                        const std::string kind = tm.name.GetString();
                        Timeline t;
                        t.index = slot;
                        bool ok = false;
                        if (kind == "color") {
                            t.kind = Timeline::Color;
                            ok = keysOf(tm.value, t, [](const JV& k, Timeline::Key& key) {
                                // Channels that are missing or not numbers stay at 1, so a key
                                // without a usable colour is opaque white.
                                key.value = glm::vec4(1);
                                auto c = k.FindMember("color");
                                if (c != k.MemberEnd() && c->value.IsArray() && c->value.Size() == 4)
                                    for (rapidjson::SizeType i = 0; i < 4; ++i)
                                        if (c->value[i].IsNumber()) key.value[int(i)] = float(c->value[i].GetDouble());
                            });
                        } else if (kind == "attachment") {
                            t.kind = Timeline::Attachment;
                            ok = keysOf(tm.value, t, [](const JV& k, Timeline::Key& key) { key.name = str(k, "name"); });
                            // Checks the names against this slot's own attachments. An empty name
                            // passes, as the key for no attachment. This runs before `ok` is
                            // tested, so an unknown name among the keys read so far is reported
                            // ahead of a malformed list.
                            for (const auto& key : t.keys)
                                if (!key.name.empty() && data->slots[size_t(slot)].findAttachment(key.name) < 0)
                                    return err(where + " keys unknown attachment '" + key.name + "' of slot '" +
                                               data->slots[size_t(slot)].name + "'");
                        } else {
                            return err(where + ": unknown slot timeline '" + kind + "'");
                        }
                        if (!ok) return err(where + ": bad keys in '" + kind + "' of slot '" + sm.name.GetString() + "'");
                        ad.timelines.push_back(std::move(t));
                    }
                }
            auto evM = a.FindMember("events");
            // Unlike "bones" and "slots", which are skipped when they aren't objects, an "events"
            // member that is present must be a valid, non-empty key list.
            if (evM != a.MemberEnd()) {
                Timeline t;
                t.kind = Timeline::Event;
                if (!keysOf(evM->value, t, [](const JV& k, Timeline::Key& key) { key.name = str(k, "name"); }))
                    return err(where + ": bad event keys");
                // A key without a name reads as empty and fails here too, unless an empty event
                // name was declared.
                for (const auto& key : t.keys)
                    if (std::none_of(data->events.begin(), data->events.end(), [&](const SkeletonEventData& e) { return e.name == key.name; }))
                        return err(where + " fires unknown event '" + key.name + "'");
                ad.timelines.push_back(std::move(t));
            }
            // Must follow all the timelines, since `last` is complete only then. Keys ending at
            // 1.2 s give a duration of 1.2; an explicit "duration" replaces that, even if it is
            // shorter.
            ad.duration = num(a, "duration", last);
            // Checked before the duration is judged, because an out-of-range field has been
            // replaced by its fallback and could otherwise pass or give a misleading message.
            if (badNumberIn(error, source)) return nullptr;
            // A looping animation steps through its loops every frame: a duration below a
            // millisecond would be thousands of loops (and their events) per frame.
            if (ad.duration < 0 || (ad.duration > 0 && ad.duration < AnimationData::minDuration))
            {
                char what[128];
                // A duration of 0.0005 is reported as neither 0 nor at least 0.001 s. snprintf is
                // bounded by the buffer, so the text can't overrun it.
                std::snprintf(what, sizeof what, ": \"duration\" %g is neither 0 nor at least %g s", double(ad.duration),
                              double(AnimationData::minDuration));
                return err(where + what);
            }
            data->animations.push_back(std::move(ad));
        }
    // The check inside the loop runs once per animation, so this one covers bone and slot numbers
    // in a file that has no animations.
    if (badNumberIn(error, source)) return nullptr;
    return data;
}

}  // namespace engine
