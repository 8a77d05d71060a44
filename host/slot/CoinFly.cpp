// CoinFly: the coin pool and its flights.
#include "host/slot/CoinFly.h"

#include <array>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "host/slot/CoinFlip.h"
#include "host/slot/CoinFlyCount.h"
#include "host/slot/EffectRandom.h"
#include "luabind/Declare.h"

// Launches pooled coins along curved paths from one world point to another. onCreated fills
// m_coinFlipList; Fly takes inactive coins from it, staggers their starts and schedules the tweens
// that move, scale and finally deactivate them, which frees them for reuse. Clear deactivates the
// coins at once but leaves their tweens in place, and the next Fly to reuse a coin kills them.
// CoinFlip reads its sprites and frame time through instance.
engine::Ref<CoinFly> CoinFly::instance;

SLOT_DECLARE(CoinFly, "CoinFly") {
    c.base<engine::Component>()
        .field<&CoinFly::m_coinCount>("m_coinCount")
        .field<&CoinFly::m_frameTime>("m_frameTime")
        .field<&CoinFly::coinFlipSprites>("coinFlipSprites")
        .field<&CoinFly::m_coinFlipList>("m_coinFlipList")
        .staticField("instance", &CoinFly::instance)
        .method<&CoinFly::Fly>("Fly")
        .params({"worldStart", "worldEnd", "coinFlyCount", "doneAction"})
        .method<&CoinFly::Clear>("Clear")
        .enumeration<CoinFlyCount>("CoinFlyCount", {{"Few", CoinFlyCount::Few},
                                                    {"middle", CoinFlyCount::middle},
                                                    {"many", CoinFlyCount::many}});
}

namespace {
constexpr float kFlightSeconds = 1.5f;
constexpr float kLaunchGap = 0.12f;
}  // namespace

// The latest CoinFly created becomes the instance. Each coin carries its Image on the same object
// as its CoinFlip, which looks it up there; a count of zero or less makes no coins.
void CoinFly::onCreated() {
    instance.reset(this);
    for (int32_t i = 0; i < m_coinCount; ++i) {
        engine::SceneObject* coin = engine::SceneObject::create(*world(), "coin", sceneObject());
        coin->addComponent<engine::RectTransform>();
        coin->addComponent<engine::Image>();
        m_coinFlipList.emplace_back(coin->addComponent<CoinFlip>());
    }
}

void CoinFly::Fly(glm::vec3 worldStart, glm::vec3 worldEnd, int32_t coinFlyCount, std::function<void()> doneAction) {
    engine::TweenSystem& tweens = engine::TweenSystem::of(*world());
    int launched = 0;
    for (const auto& ref : m_coinFlipList) {
        if (launched >= coinFlyCount) break;
        CoinFlip* flip = ref.get();
        // An active coin counts as in flight. When too few are idle, fewer coins than asked for
        // are launched.
        if (!flip || flip->sceneObject()->activeSelf()) continue;
        const int n = ++launched;
        engine::SceneObject* coin = flip->sceneObject();
        engine::Transform* t = coin->transform();
        coin->setActive(true);
        const float r1 = EffectRandom::range(-50.0f, 50.0f);
        const float r2 = EffectRandom::range(-50.0f, 50.0f);
        // Zero scale keeps the coin invisible through its launch delay, until the grow tween
        // begins.
        t->setLocalScale(glm::vec3(0.0f));

        // The third coin, n = 3, waits 0.36 s, grows until 1.11 s, shrinks until 1.86 s and is
        // then hidden.
        const float d = float(n) * kLaunchGap;
        const glm::vec3 bend(r1, r2, worldStart.z);
        // A pooled coin flies again on its own path object; what is left of an earlier
        // flight (after Clear) must not move, scale or hide it during this one.
        if (flip->flightPath) {
            tweens.killTarget(t);
            tweens.killTarget(coin);
        } else {
            flip->flightPath = std::make_shared<engine::BezierPath>();
        }
        // Both middle points are the same bend, which lies within 50 units of the world origin in
        // x and y, whatever the start and end.
        const std::array<glm::vec3, 4> points{worldStart, bend, bend, worldEnd};
        flip->flightPath->setPoints(points);
        const engine::TweenHandle move = tweens.movePath(t, flip->flightPath, kFlightSeconds);
        tweens.setEase(move, engine::Ease::InOutQuad);
        tweens.setDelay(move, d);

        const float s = EffectRandom::range(1.8f, 2.0f);
        const engine::TweenHandle grow = tweens.scale(t, glm::vec3(s), kFlightSeconds / 2);
        tweens.setDelay(grow, d);
        const engine::TweenHandle shrink = tweens.scale(t, glm::vec3(0.5f), kFlightSeconds / 2);
        tweens.setDelay(shrink, d + kFlightSeconds / 2);

        // The coin is the call's target: a destroyed coin's call never runs, so a plain
        // pointer (kept in the call's own storage) is enough.
        tweens.delayedCall(d + kFlightSeconds, [coin] { coin->setActive(false); }, coin);
    }
    // Runs once, 1.5 s after the call, however many coins were launched; Clear does not cancel it.
    if (doneAction) tweens.delayedCall(kFlightSeconds, std::move(doneAction), this);
}

void CoinFly::Clear() {
    for (const auto& ref : m_coinFlipList)
        if (CoinFlip* flip = ref.get()) flip->sceneObject()->setActive(false);
}
