// CoinFly and CoinFlip: the pool, the launch rules, the flight's timing, size and end point,
// and the flip cycle while a coin is shown.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "host/slot/CoinFlip.h"
#include "host/slot/CoinFly.h"
#include "tests/slot/SlotFixture.h"

namespace {

struct CoinFlyTest : SlotFixture {
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    CoinFly* fly = nullptr;

    void makePool(int coins) {
        auto tex = std::make_shared<engine::Texture>(4, 4, std::vector<uint8_t>(64, 255));
        for (int i = 0; i < 3; ++i) frames.push_back(std::make_shared<engine::Sprite>(tex, engine::Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f));
        fly = make<CoinFly>("CoinFly", [&](CoinFly& c) {
            c.m_coinCount = coins;
            c.m_frameTime = 0.25f;
            c.coinFlipSprites = frames;
        });
        world.runFrame();  // the coins' first frame hides them
    }
    int shown() const {
        int n = 0;
        for (auto& c : fly->m_coinFlipList) n += c->sceneObject()->activeSelf();
        return n;
    }
};

TEST_F(CoinFlyTest, APoolIsMadeHiddenAndPublished) {
    makePool(4);
    EXPECT_EQ(CoinFly::instance.get(), fly);
    ASSERT_EQ(fly->m_coinFlipList.size(), 4u);
    EXPECT_EQ(fly->sceneObject()->children().size(), 4u);
    for (auto& c : fly->m_coinFlipList) {
        EXPECT_EQ(c->sceneObject()->parent(), fly->sceneObject());
        EXPECT_NE(c->m_coinImage.get(), nullptr);
        EXPECT_GE(c->m_index, 0);
        EXPECT_LT(c->m_index, 3);
    }
    EXPECT_EQ(shown(), 0);
}

TEST_F(CoinFlyTest, NoCoinsStillCallsDoneAfterOneAndAHalfSeconds) {
    makePool(3);
    int done = 0;
    fly->Fly({0, 0, 0}, {100, 100, 0}, 0, [&] { ++done; });
    EXPECT_EQ(shown(), 0);
    world.runFrames(5);  // 1.25 s
    EXPECT_EQ(done, 0);
    world.runFrame();  // 1.5 s
    EXPECT_EQ(done, 1);
    EXPECT_EQ(shown(), 0);
}

TEST_F(CoinFlyTest, OnlyHiddenCoinsAreLaunchedAndTheyReturnAfterLanding) {
    makePool(3);
    int done = 0;
    fly->Fly({0, 0, 0}, {100, 0, 0}, 2, [&] { ++done; });
    EXPECT_EQ(shown(), 2);
    fly->Fly({0, 0, 0}, {100, 0, 0}, 5, [&] { ++done; });  // one hidden coin left
    EXPECT_EQ(shown(), 3);
    world.runFrames(6);  // 1.5 s: both done actions, coins still in flight (coin n lands at n * 0.12 + 1.5)
    EXPECT_EQ(done, 2);
    EXPECT_EQ(shown(), 3);
    world.runFrames(2);  // 2.0 s: every coin has landed (the last at 1.74 s)
    EXPECT_EQ(shown(), 0);
    // Clear hides without cancelling: a later Fly finds the whole pool again.
    fly->Fly({0, 0, 0}, {100, 0, 0}, 3, {});
    fly->Clear();
    EXPECT_EQ(shown(), 0);
}

TEST_F(CoinFlyTest, ACoinGrowsThenShrinksOnItsWayToTheEnd) {
    clock->setStep(0.03);
    makePool(1);
    CoinFlip* coin = fly->m_coinFlipList[0].get();
    engine::Transform* t = coin->transform();
    const glm::vec3 start(-300, 200, 0), end(400, -100, 0);
    fly->Fly(start, end, 1, [] {});
    EXPECT_EQ(t->localScale(), glm::vec3(0.0f));
    float peak = 0;
    glm::vec3 last = t->position();
    // Launch at 0.12 s, land at 1.62 s: frames up to 1.59 s keep it in flight.
    for (int f = 1; f <= 53; ++f) {
        world.runFrame();
        peak = std::max(peak, t->localScale().x);
        last = t->position();
        ASSERT_TRUE(coin->sceneObject()->activeSelf()) << "frame " << f;
    }
    EXPECT_GE(peak, 1.75f);
    EXPECT_LE(peak, 2.0f + 1e-4f);
    EXPECT_NEAR(t->localScale().x, 0.5f, 0.1f);  // 0.03 s before the end of the shrink
    EXPECT_LT(glm::distance(last, end), 10.0f);
    world.runFrames(2);
    EXPECT_FALSE(coin->sceneObject()->activeSelf());
}

TEST_F(CoinFlyTest, ACoinClearedAndLaunchedAgainFliesOnlyItsNewFlight) {
    makePool(1);
    CoinFlip* coin = fly->m_coinFlipList[0].get();
    fly->Fly({0, 0, 0}, {100, 0, 0}, 1, {});  // would land and hide at 1.62 s
    world.runFrames(2);                        // 0.5 s
    fly->Clear();
    const glm::vec3 end(-200, 300, 0);
    fly->Fly({0, 0, 0}, end, 1, {});  // lands at 2.12 s
    world.runFrames(5);               // 1.75 s: past the first flight's end
    EXPECT_TRUE(coin->sceneObject()->activeSelf());
    world.runFrames(2);  // 2.25 s
    EXPECT_FALSE(coin->sceneObject()->activeSelf());
    EXPECT_LT(glm::distance(coin->transform()->position(), end), 1.0f);
}

TEST_F(CoinFlyTest, AShownCoinCyclesThroughTheFlipFrames) {
    makePool(1);
    CoinFlip* coin = fly->m_coinFlipList[0].get();
    const int first = coin->m_index;
    fly->Fly({0, 0, 0}, {1, 0, 0}, 1, {});
    engine::Image* image = coin->m_coinImage.get();
    EXPECT_EQ(image->sprite, frames[size_t(first % 3)]);
    world.runFrame();
    EXPECT_EQ(image->sprite, frames[size_t((first + 1) % 3)]);
    world.runFrame();
    EXPECT_EQ(image->sprite, frames[size_t((first + 2) % 3)]);
}

}  // namespace
