// Pose evaluation (linear keys, stepped attachments), world transforms, track timing with
// loop completion and event notices, and quads for region attachments.
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Turns keyed animation data into bone matrices, and those into textured quads, while tracks keep
// time and report what they pass. Applying an animation writes bone locals and slot states but not
// world matrices, so those must be recomputed before a mesh is built. The animation state works in
// two phases: stepping moves the tracks and queues notices, and dispatching hands these to the
// callbacks once the tracks have moved. Posing only reads the track times, so it can run between
// the two.
glm::mat3 localMatrix(float x, float y, float degrees, float sx, float sy) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = {c * sx, s * sx, 0};
    m[1] = {-s * sy, c * sy, 0};
    m[2] = {x, y, 1};
    return m;
}

// The value of a timeline at `t`: held before the first key and after the last.
glm::vec4 sample(const Timeline& tl, float t) {
    const auto& k = tl.keys;
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // Needs keys sorted by time. The returns above leave t strictly between the first and last
    // key, so the result has a neighbour on both sides. Keys 0 and 10 at times 0 and 2 give f =
    // 0.25 and a value of 2.5 at t = 0.5.
    auto it = std::upper_bound(k.begin(), k.end(), t, [](float v, const Timeline::Key& key) { return v < key.time; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
    return a.value + (b.value - a.value) * f;
}

// Unlike sample(), gives nothing before the first key, so the caller can leave the slot alone
// until then. Of several keys at the same time the last in the list wins.
const Timeline::Key* stepKey(const Timeline& tl, float t) {
    const Timeline::Key* found = nullptr;
    for (const auto& k : tl.keys)
        if (k.time <= t) found = &k;
    return found;
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones.resize(data_->bones.size());
    slots.resize(data_->slots.size());
    setToSetupPose();
    updateWorldTransforms();
}

void Skeleton::setToSetupPose() {
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& d = data_->bones[i];
        bones[i].x = d.x;
        bones[i].y = d.y;
        bones[i].rotation = d.rotation;
        bones[i].scaleX = d.scaleX;
        bones[i].scaleY = d.scaleY;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotData& d = data_->slots[i];
        slots[i].color = d.color;
        slots[i].attachment = d.setupAttachment;
    }
}

void Skeleton::apply(const AnimationData& a, float time, bool loop) {
    // A time of 2.5 in a 1 second loop samples at 0.5, and exactly 1 wraps to 0. Without looping,
    // a time past the end holds the last keys.
    if (loop && a.duration > 0) time = std::fmod(time, a.duration);
    for (const Timeline& tl : a.timelines) {
        switch (tl.kind) {
        case Timeline::Rotate:
            // Built from the setup value, not the current one, so applying twice does not
            // accumulate: a setup rotation of 30 with a key of 15 gives 45 each time.
            bones[size_t(tl.index)].rotation = data_->bones[size_t(tl.index)].rotation + sample(tl, time).x;
            break;
        case Timeline::Translate: {
            const glm::vec4 v = sample(tl, time);
            bones[size_t(tl.index)].x = data_->bones[size_t(tl.index)].x + v.x;
            bones[size_t(tl.index)].y = data_->bones[size_t(tl.index)].y + v.y;
            break;
        }
        case Timeline::Scale: {
            const glm::vec4 v = sample(tl, time);
            bones[size_t(tl.index)].scaleX = data_->bones[size_t(tl.index)].scaleX * v.x;
            bones[size_t(tl.index)].scaleY = data_->bones[size_t(tl.index)].scaleY * v.y;
            break;
        }
        case Timeline::Color: slots[size_t(tl.index)].color = sample(tl, time); break;
        case Timeline::Attachment:
            // An empty key name hides the slot through index -1, which buildMesh() skips.
            if (const Timeline::Key* k = stepKey(tl, time))
                slots[size_t(tl.index)].attachment =
                    k->name.empty() ? -1 : data_->slots[size_t(tl.index)].findAttachment(k->name);
            break;
        case Timeline::Event: break;
        }
    }
}

void Skeleton::updateWorldTransforms() {
    // Parents come first in the data, so one pass suffices.
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        const glm::mat3 local = localMatrix(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        const int p = data_->bones[i].parent;
        // The parent's world matrix must already belong to this pass, otherwise children would lag
        // one pose behind. A negative parent marks a root, whose local matrix is its world matrix.
        b.world = p >= 0 ? bones[size_t(p)].world * local : local;
    }
}

void Skeleton::buildMesh(Mesh& mesh, std::vector<int>* quadPages, std::vector<int>* quadSlots) const {
    mesh.vertices.clear();
    mesh.uv.clear();
    mesh.colors.clear();
    mesh.triangles.clear();
    mesh.normals.clear();
    mesh.tangents.clear();
    mesh.uv2.clear();
    if (quadPages) quadPages->clear();
    if (quadSlots) quadSlots->clear();
    const SkeletonAtlas& atlas = data_->atlas;
    for (size_t s = 0; s < slots.size(); ++s) {
        if (slots[s].attachment < 0) continue;
        const SlotData& sd = data_->slots[s];
        const RegionAttachment& ra = sd.attachments[size_t(slots[s].attachment)];
        const glm::mat3& m = bones[size_t(sd.bone)].world;
        const int base = int(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 p = m * glm::vec3(ra.corners[k], 1.0f);
            mesh.vertices.push_back({p.x, p.y, 0});
            mesh.uv.push_back(ra.uvs[k]);
            mesh.colors.push_back(slots[s].color);
        }
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        if (quadPages) quadPages->push_back(atlas.regions[size_t(ra.region)].page);
        // Slots without an attachment add no quad, so quad and slot numbers can differ; entry i
        // goes with vertices 4i to 4i + 3.
        if (quadSlots) quadSlots->push_back(int(s));
    }
    mesh.apply();  // checks the streams and works out the bounds
}

// Name and range are checked first, so a refused call leaves the track as it was. The returned
// pointer goes stale when a higher track number makes tracks_ reallocate.
AnimationState::TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const AnimationData* a = data_->findAnimation(name);
    if (!a || track < 0 || track >= maxTracks) return nullptr;
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    Track& t = tracks_[size_t(track)];
    t.entry = TrackEntry{a, loop};
    t.queue.clear();
    t.active = true;
    return &t.entry;
}

AnimationState::TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track < 0 || track >= maxTracks) return nullptr;
    // An idle track has nothing to wait for, so the animation starts at once and the delay is
    // dropped.
    if (size_t(track) >= tracks_.size() || !tracks_[size_t(track)].active) return setAnimation(track, name, loop);
    const AnimationData* a = data_->findAnimation(name);
    if (!a) return nullptr;
    Track& t = tracks_[size_t(track)];
    // A negative or non-finite delay counts as 0. The returned pointer lasts only until the queue
    // next changes.
    t.queue.push_back(TrackEntry{a, loop, 0, 1, std::isfinite(delay) ? std::max(delay, 0.0f) : 0.0f});
    return &t.queue.back();
}

AnimationState::TrackEntry* AnimationState::current(int track) {
    if (track < 0 || size_t(track) >= tracks_.size() || !tracks_[size_t(track)].active) return nullptr;
    return &tracks_[size_t(track)].entry;
}

void AnimationState::clearTrack(int track) {
    if (track >= 0 && size_t(track) < tracks_.size()) {
        // The entry stays in place, hidden by the flag, and notices already queued are still
        // delivered.
        tracks_[size_t(track)].active = false;
        tracks_[size_t(track)].queue.clear();
    }
}

namespace {

// Which loop of duration `d` time `t` falls in, in doubles and clamped, so any float time
// gives a count that can be stepped through and subtracted.
int64_t loopOf(double t, double d) {
    const double q = std::floor(t / d);
    // Two clamped counts differ by at most 8e18, which still fits in int64_t, whose top is about
    // 9.2e18.
    constexpr double limit = 4.0e18;
    return q >= limit ? int64_t(limit) : q <= -limit ? -int64_t(limit) : int64_t(q);
}

}  // namespace

void AnimationState::update(float dt) {
    step(dt);
    dispatch();
}

void AnimationState::step(float dt) {
    if (!std::isfinite(dt)) return;
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        Track& t = tracks_[ti];
        if (!t.active) continue;
        TrackEntry& e = t.entry;
        const float before = e.trackTime;
        const float after = before + dt * timeScale * e.timeScale;
        if (!std::isfinite(after)) continue;  // a scale or time out of float range holds the track
        e.trackTime = after;
        const float d = e.animation->duration;
        const int track = int(ti);
        const bool looped = e.loop && d > 0;
        // Loops passed in (before, after]; only the last maxLoopsPerStep are reported.
        const int64_t loopsBefore = looped ? loopOf(before, d) : 0, loopsAfter = looped ? loopOf(after, d) : 0;
        // With d = 1, moving from 0.9 to 2.1 gives loops 0 and 2, so two completions are queued.
        // Moving from 0 to 100 starts at 36 and queues 64.
        const int64_t firstLoop = std::max(loopsBefore, loopsAfter - maxLoopsPerStep);
        // Events whose keys fall in (before, after], unrolled across loops.
        for (const Timeline& tl : e.animation->timelines) {
            if (tl.kind != Timeline::Event) continue;
            for (const auto& k : tl.keys) {
                if (!looped) {
                    // The half-open range alone would miss a key at 0 on a fresh track, so that
                    // case is added; it needs forward movement, so a zero step does not fire it.
                    if ((k.time > before && k.time <= after) || (before == 0 && k.time == 0 && after > 0))
                        pending_.push_back({track, e, &k.name});
                    continue;
                }
                // Occurrences k.time + n*d in (before, after]; a key at 0 fires at each loop's start.
                const int64_t n0 = std::max({loopOf(double(before) - k.time, d), loopsAfter - maxLoopsPerStep, int64_t(0)});
                for (int64_t n = n0; n <= loopsAfter; ++n) {
                    const double at = double(k.time) + double(n) * double(d);
                    if (at > double(after)) break;
                    if (at > double(before) || (before == 0 && at == 0)) pending_.push_back({track, e, &k.name});
                }
            }
        }
        if (looped) {
            for (int64_t n = firstLoop; n < loopsAfter; ++n) pending_.push_back({track, e, nullptr});
        } else if (!e.completeFired && after >= d) {
            // Keeps a track resting past its end from completing again on every step.
            e.completeFired = true;
            pending_.push_back({track, e, nullptr});
        }
        if (!t.queue.empty() && (e.loop ? after >= d + t.queue.front().delay && d > 0 : after >= d + t.queue.front().delay)) {
            // The overshoot carries over: a 1 second entry played once, followed by a delay of
            // 0.5, hands over at 1.7 with the next entry starting at 0.2. A step takes at most one
            // queued entry per track.
            const float over = after - d - t.queue.front().delay;
            t.entry = t.queue.front();
            t.queue.erase(t.queue.begin());
            t.entry.trackTime = std::max(over, 0.0f);
        }
    }
}

bool AnimationState::dispatch() {
    if (pending_.empty()) return true;
    std::vector<Notice> notices;
    // Callbacks may step this state and queue more notices, so the list being walked is first
    // taken out of the member.
    notices.swap(pending_);
    const std::weak_ptr<char> alive = alive_;
    const auto data = data_;  // the event names stay valid whatever the callbacks do
    for (const Notice& n : notices) {
        if (n.event) {
            if (onEvent) {
                const auto call = onEvent;  // a callback may replace the handler it runs in
                call(n.track, n.entry, *n.event);
            }
        } else if (onComplete) {
            const auto call = onComplete;
            call(n.track, n.entry);
        }
        // Reads only a local, so the test works even when this state is gone; the remaining
        // notices are then dropped.
        if (alive.expired()) return false;
    }
    notices.clear();
    if (pending_.empty()) pending_.swap(notices);  // keeps the capacity for the next step
    return true;
}

void AnimationState::apply(Skeleton& skeleton) const {
    skeleton.setToSetupPose();
    // Tracks go in rising order, so where two set the same bone or slot value the higher one wins.
    for (const Track& t : tracks_)
        if (t.active) skeleton.apply(*t.entry.animation, t.entry.trackTime, t.entry.loop);
    skeleton.updateWorldTransforms();
}

}  // namespace engine
