// CoinFlip: the per-coin flip animation.
#include "host/slot/CoinFlip.h"

#include "engine/core/SceneObject.h"
#include "host/slot/CoinFly.h"
#include "host/slot/EffectRandom.h"

// Steps a pooled coin's image through the sprites of CoinFly::instance. The first frame picks a
// random start sprite, caches the wait and hides the coin. A later enabling starts the cycle,
// which ends once the coin is inactive or its image or sprites are gone.
const engine::ClassInfo& CoinFlip::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<CoinFlip>("CoinFlip")
                                            .base<engine::Component>()
                                            .field("m_coinImage", &CoinFlip::m_coinImage)
                                            .field("m_index", &CoinFlip::m_index)
                                            .done();
    return c;
}
SLOT_REGISTER(CoinFlip);

void CoinFlip::onFirstFrame() {
    CoinFly* fly = CoinFly::instance.get();
    const int frames = fly ? int(fly->coinFlipSprites.size()) : 0;
    m_index = EffectRandom::range(0, frames);
    m_waitForFrame = engine::WaitSeconds{fly ? fly->m_frameTime : 0.0f};
    m_coinImage.reset(sceneObject()->getComponent<engine::Image>());
    sceneObject()->setActive(false);
}

void CoinFlip::onEnabled() {
    // While m_coinImage is unset, enabling the coin starts no cycle.
    if (m_coinImage.get()) startRoutine(FlipCycle());
}

engine::Routine CoinFlip::FlipCycle() {
    while (sceneObject()->activeInHierarchy()) {
        CoinFly* fly = CoinFly::instance.get();
        engine::Image* image = m_coinImage.get();
        if (!fly || !image || fly->coinFlipSprites.empty()) co_return;
        // The index wraps only here: with 6 sprites, index 8 shows sprite 2. It outlives the
        // routine, so the next showing carries on from it.
        image->sprite = fly->coinFlipSprites[size_t(m_index) % fly->coinFlipSprites.size()];
        co_await m_waitForFrame;
        ++m_index;
    }
}
