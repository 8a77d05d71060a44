// The tween facility: value, alpha, scale, move and Bézier-path tweens plus delayed calls,
// stepped once per frame with the world's animated values. Tweens are addressed by the handle
// their creation returns; kill by handle, by target object or by a string id.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/BezierPath.h"
#include "engine/tween/Ease.h"

namespace engine {

class Graphic;
class SpriteRenderer;
class Transform;

enum class LoopType { Restart, Yoyo };
using TweenHandle = uint64_t;  // 0 is never a live tween

class TweenSystem : public System {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    static TweenSystem& of(World& world) { return world.ownedSystem<TweenSystem>(); }

    // Creation. Move, scale and fade tweens start from the value the target has when their
    // delay ends. A tween whose target object is destroyed ends silently.
    TweenHandle value(float from, float to, float duration, std::function<void(float)> setter,
                      const Object* target = nullptr);
    // Writes straight into a float the caller keeps alive for the tween's life.
    TweenHandle valueInto(float* destination, float from, float to, float duration);
    TweenHandle fade(Graphic* graphic, float to, float duration);
    TweenHandle fade(SpriteRenderer* renderer, float to, float duration);
    TweenHandle scale(Transform* transform, glm::vec3 to, float duration);
    TweenHandle move(Transform* transform, glm::vec3 to, float duration, bool local = false);
    // World position along the path, at constant speed (eases shape the distance covered).
    TweenHandle movePath(Transform* transform, std::shared_ptr<const BezierPath> path, float duration);
    TweenHandle delayedCall(float seconds, std::function<void()> call, const Object* target = nullptr);

    // Settings of a live tween; false when the handle names none.
    bool setEase(TweenHandle h, Ease ease);
    bool setDelay(TweenHandle h, float seconds);
    // loops: how many cycles in all, -1 endless.
    bool setLoops(TweenHandle h, int loops, LoopType type = LoopType::Restart);
    bool setId(TweenHandle h, std::string id);
    bool setIgnoreTimeScale(TweenHandle h, bool ignore);
    bool setOnComplete(TweenHandle h, std::function<void()> call);

    bool isActive(TweenHandle h) const;
    // Elapsed time within the current cycle and the number of cycles finished.
    float elapsed(TweenHandle h) const;
    int completedLoops(TweenHandle h) const;
    size_t activeCount() const;

    // Kills return how many tweens ended. With `complete`, each is first set to its end value
    // and its completion call runs (endless loops end where their current cycle ends).
    int kill(TweenHandle h, bool complete = false);
    int killTarget(const Object* target, bool complete = false);
    int killId(std::string_view id, bool complete = false);
    void killAll();

    // One step: `scaled` seconds of game time, `unscaled` of real time.
    void step(float scaled, float unscaled);
    void applyAnimation() override;

private:
    enum class Kind : uint8_t { Setter, FadeGraphic, FadeSprite, Scale, Move, MoveLocal, Path, Call };
    // Tweens writing straight into floats live apart, one array per field, so the per-frame
    // walk over thousands of them touches only what it needs and calls nothing per tween.
    enum Flag : uint8_t { kDead = 1, kYoyo = 2, kIgnoreTimeScale = 4, kDelayed = 8 };
    struct FloatLane {
        std::vector<TweenHandle> handle;
        std::vector<float> elapsed, duration, from, to, delay;
        std::vector<int> cycle, loops;
        std::vector<Ease> ease;
        std::vector<uint8_t> flags;
        std::vector<float*> destination;
        std::vector<std::string> id;
        std::vector<std::function<void()>> complete;
        size_t size() const { return handle.size(); }
    };
    // Every other kind: one record each, the target and callbacks resolved when it starts.
    struct Hot {
        TweenHandle handle = 0;
        Kind kind = Kind::Call;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Restart;
        bool ignoreTimeScale = false;
        bool started = false;
        bool dead = false;
        bool hasTarget = false;
        int loops = 1;
        int cycle = 0;
        float duration = 0, delay = 0, elapsed = 0;
        float from = 0, to = 0;  // value and fade tweens
    };
    struct Cold {
        Ref<Object> target;
        std::string id;
        std::function<void(float)> setter;
        std::function<void()> complete;
        std::shared_ptr<const BezierPath> path;
        glm::vec3 from3{0}, to3{0};  // move and scale tweens
    };
    // Which array a handle lives in: odd handles are float tweens.
    static bool inFloatLane(TweenHandle h) { return (h & 1u) != 0; }

    TweenHandle add(Kind kind, float duration, const Object* target);
    int find(TweenHandle h) const;
    int findFloat(TweenHandle h) const;
    void capture(size_t i);
    void apply(size_t i, float eased);
    // Ends tween i: marks it dead first so its completion call may freely make or kill tweens.
    void finish(size_t i, bool runComplete);
    void finishFloat(size_t i, bool runComplete);
    void stepFloats(float scaled, float unscaled);
    void stepOthers(float scaled, float unscaled);
    // The slow path of a float tween: its delay runs, or its last cycle ends.
    bool stepFloatSlow(size_t i, float dt);
    int killWhere(bool complete, const std::function<bool(size_t)>& match,
                  const std::function<bool(size_t)>& matchFloat);
    void compact();

    World& world_;
    FloatLane floats_;
    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    TweenHandle next_ = 0;  // even; each tween takes the next even number, float tweens its odd neighbour
    int stepping_ = 0;
    bool holes_ = false;
};

}  // namespace engine
