// The slot effects drawn: coins in flight, attracted particles mid-flight and a highlighted
// winning line, each against its golden image with probes at the things that move (inside
// each coin, particle and highlight edge, and just outside it).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GlesFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "host/slot/CoinFlip.h"
#include "host/slot/CoinFly.h"
#include "host/slot/EffectRandom.h"
#include "host/slot/ElementController.h"
#include "host/slot/ParticleAttractor.h"
#include "host/slot/ScrollRectActiveHelper.h"

namespace {

using namespace glestest;

const glm::u8vec4 kBackground(26, 26, 41, 255);  // the fixture camera's clear colour

struct SlotGoldens : GlesScene {
    SceneObject* canvas = nullptr;
    void SetUp() override {
        GlesScene::SetUp();
        if (IsSkipped()) return;
        canvas = world.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
    }
    // An overlay canvas unit is a screen pixel, from the bottom left.
    static glm::u8vec4 atScreen(const golden::Image& i, float x, float y) {
        return at(i, int(std::floor(x)), i.height - 1 - int(std::floor(y)));
    }
};

TEST_F(SlotGoldens, CoinsInFlight) {
    EffectRandom::seed(11);
    SceneObject* pool = world.createObject("coins", canvas);
    pool->addComponent<RectTransform>();
    pool->setActive(false);
    auto* fly = pool->addComponent<CoinFly>();
    fly->m_coinCount = 6;
    fly->m_frameTime = 0.1f;
    fly->coinFlipSprites = {std::make_shared<Sprite>(SolidTexture({250, 200, 40, 255}), Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f),
                            std::make_shared<Sprite>(SolidTexture({250, 170, 30, 255}), Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f)};
    pool->setActive(true);
    for (auto& c : fly->m_coinFlipList) c->sceneObject()->getComponent<RectTransform>()->setSize({8, 8});
    frame();  // the pool hides itself
    fly->Fly({20, 15, 0}, {140, 105, 0}, 6, [] {});
    golden::Image i;
    for (int f = 0; f < 27; ++f) i = frame();  // 0.9 s: every coin launched, none landed

    struct Coin { glm::vec2 at; float half; };
    std::vector<Coin> coins;
    for (auto& c : fly->m_coinFlipList) {
        ASSERT_TRUE(c->sceneObject()->activeSelf());
        coins.push_back({glm::vec2(c->transform()->position()), 4.0f * c->transform()->localScale().x});
    }
    auto covered = [&](glm::vec2 p) {
        for (const Coin& c : coins)
            if (std::abs(p.x - c.at.x) <= c.half + 1 && std::abs(p.y - c.at.y) <= c.half + 1) return true;
        return false;
    };
    auto gold = [](glm::u8vec4 c) { return near(c, {250, 200, 40, 255}, 8) || near(c, {250, 170, 30, 255}, 8); };
    int probed = 0;
    for (const Coin& c : coins) {
        SCOPED_TRACE("coin at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        ASSERT_GT(c.half, 1.5f);
        // The curve bends towards the world origin, so a coin may be off the screen's edge.
        if (c.at.x - c.half < 1 || c.at.y - c.half < 1 || c.at.x + c.half > 158 || c.at.y + c.half > 118) continue;
        ++probed;
        const glm::u8vec4 inside = atScreen(i, c.at.x, c.at.y);
        EXPECT_TRUE(gold(inside)) << str(inside);
        EXPECT_TRUE(gold(atScreen(i, c.at.x + c.half - 1.5f, c.at.y))) << "just inside the right edge";
        const glm::vec2 out(c.at.x + c.half + 1.5f, c.at.y);
        if (!covered(out)) {
            EXPECT_TRUE(near(atScreen(i, out.x, out.y), kBackground)) << "just outside it: " << str(atScreen(i, out.x, out.y));
        }
    }
    EXPECT_GE(probed, 3);
    EXPECT_GOLDEN("slot-coins-in-flight", i);
}

TEST_F(SlotGoldens, AttractedParticlesMidFlight) {
    camera->orthographicSize = 1200;
    camera->transform()->setPosition({0, -1200, -10});
    SceneObject* o = world.createObject("burst");
    o->setActive(false);
    auto* ps = o->addComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startSpeed = 0;
    ps->startLifetime = 100;
    ps->startColor = {0.95f, 0.8f, 0.25f, 1};
    ps->maxParticles = 16;
    o->addComponent<ParticleSystemRenderer>();
    auto* attractor = o->addComponent<ParticleAttractor>();
    attractor->m_speed = 800;
    attractor->m_finalSize = 40;
    o->setActive(true);
    frame();
    attractor->Play({0, 0, 0}, {1100, -300, 0});
    const std::vector<glm::vec3> start{{-900, -1800, 0}, {-300, -2100, 0}, {0, -1700, 0}, {600, -1950, 0}, {-700, -700, 0}};
    std::vector<Particle> placed(start.size());
    for (size_t k = 0; k < start.size(); ++k) {
        placed[k].position = start[k];
        placed[k].startSize = 160;
        placed[k].startColor = ps->startColor;
        placed[k].startLifetime = placed[k].remainingLifetime = 100;
    }
    ps->SetParticles(placed);
    frame();  // captured: the four below the line
    ASSERT_EQ(attractor->m_dict.size(), 4u);
    golden::Image i;
    for (int f = 0; f < 30; ++f) i = frame();  // 1 s of flights of 2 to 3 s

    std::vector<Particle> now;
    ps->GetParticles(now);
    ASSERT_EQ(now.size(), start.size());
    for (size_t k = 0; k < now.size(); ++k) {
        SCOPED_TRACE("particle " + std::to_string(k));
        const glm::u8vec4 c = atWorld(i, glm::vec2(now[k].position));
        EXPECT_FALSE(near(c, kBackground, 40)) << str(c);
        if (k < 4) {
            EXPECT_GT(glm::distance(now[k].position, start[k]), 300.0f);  // on its way
            EXPECT_LT(now[k].position.y, -300.0f);
            // Where it started is empty now (no other particle lies within reach of it).
            bool clear = true;
            for (const Particle& q : now) clear = clear && glm::distance(q.position, start[k]) > 200;
            if (clear) {
                EXPECT_TRUE(near(atWorld(i, glm::vec2(start[k])), kBackground)) << str(atWorld(i, glm::vec2(start[k])));
            }
        } else {
            EXPECT_EQ(now[k].position, start[k]);  // above the line: left alone
        }
    }
    EXPECT_GOLDEN("slot-attractor-mid-flight", i);
}

TEST_F(SlotGoldens, HighlightedWinningLine) {
    // A 12 x 12 frame 3 pixels wide around a clear middle, drawn sliced around each winner.
    std::vector<uint8_t> px(12 * 12 * 4, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 3 || y < 3 || x >= 9 || y >= 9) {
                uint8_t* p = &px[size_t(y * 12 + x) * 4];
                p[0] = 255, p[1] = 230, p[2] = 60, p[3] = 255;
            }
    auto frameTexture = std::make_shared<Texture>(12, 12, std::move(px));
    frameTexture->filterMode = FilterMode::Point;
    auto frameSprite = std::make_shared<Sprite>(frameTexture, Rect{0, 0, 12, 12}, glm::vec2(6), 100.0f, glm::vec4(3, 3, 3, 3));
    auto symbol = std::make_shared<Sprite>(SolidTexture({40, 170, 160, 255}), Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f);

    std::vector<ElementController*> winners;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            const glm::vec2 at(8 + 30.0f * float(col), 18 + 32.0f * float(row));
            SceneObject* cell = placeRect(world, "cell", canvas, at, {20, 20});
            cell->addComponent<Image>()->sprite = symbol;
            if (row != 1) continue;
            auto* glow = placeRect(world, "glow", cell, {-3, -3}, {26, 26})->addComponent<Image>();
            glow->sprite = frameSprite;
            glow->type = ImageType::Sliced;
            glow->color.a = 0;
            auto* e = cell->addComponent<ElementController>();
            e->mHighlightGraphic.reset(glow);
            winners.push_back(e);
        }
    golden::Image i;
    for (int f = 0; f < 15; ++f) i = frame();  // 0.5 s: lit (fully from 0.3 s until 1.0 s)
    const glm::u8vec4 gold(255, 230, 60, 255), teal(40, 170, 160, 255);
    for (int col = 0; col < 5; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        const float x0 = 8 + 30.0f * float(col), y0 = 18 + 32;  // the winning cell's bottom left
        EXPECT_TRUE(near(atScreen(i, x0 - 3 + 0.5f, y0 + 10), gold)) << "just inside the frame's left edge";
        EXPECT_TRUE(near(atScreen(i, x0 - 4 + 0.5f, y0 + 10), kBackground)) << "just outside it";
        EXPECT_TRUE(near(atScreen(i, x0 + 23 - 0.5f, y0 + 10), gold)) << "just inside the right edge";
        EXPECT_TRUE(near(atScreen(i, x0 + 23 + 0.5f, y0 + 10), kBackground)) << "just outside it";
        EXPECT_TRUE(near(atScreen(i, x0 + 10, y0 + 23 - 0.5f), gold)) << "just inside the top edge";
        EXPECT_TRUE(near(atScreen(i, x0 + 10, y0 + 23 + 0.5f), kBackground)) << "just outside it";
        EXPECT_TRUE(near(atScreen(i, x0 + 10, y0 - 3 + 0.5f), gold)) << "just inside the bottom edge";
        EXPECT_TRUE(near(atScreen(i, x0 + 10, y0 - 4 + 0.5f), kBackground)) << "just outside it";
        EXPECT_TRUE(near(atScreen(i, x0 + 10, y0 + 10), teal)) << "the symbol shows through the frame's middle";
        // The rows above and below carry no highlight: right beside their cells, background.
        EXPECT_TRUE(near(atScreen(i, x0 - 2 + 0.5f, 18 + 10), kBackground));
        EXPECT_TRUE(near(atScreen(i, x0 + 10, 18 + 20 + 1.5f), kBackground));
    }
    EXPECT_GOLDEN("slot-winning-line-highlighted", i);
}

// The demo theme's shine on a winning symbol: faded in over half a second by the symbol's
// highlight and cut to the symbol's cell, though the graphic reaches 20 pixels beyond it.
TEST_F(SlotGoldens, WinningSymbolShineIsCutToItsCell) {
    const std::string base = std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/shine";
    std::string error;
    auto shader = Shader::Parse(readFile(base + ".shader.json"), "shine.shader.json", &error);
    ASSERT_TRUE(shader) << error;
    shader->source = readFile(base + ".glsl");
    auto solid = [](glm::u8vec4 c) { return std::make_shared<Sprite>(SolidTexture(c), Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f); };
    const glm::u8vec4 teal(40, 170, 160, 255), light(255, 240, 200, 255);
    SceneObject* cell = placeRect(world, "cell", canvas, {60, 40}, {40, 40});
    cell->addComponent<Image>()->sprite = solid(teal);
    auto* shine = placeRect(world, "shine", cell, {-20, -20}, {80, 80})->addComponent<Image>();
    shine->sprite = solid(light);
    shine->setMaterial(std::make_shared<Material>(shader));
    cell->addComponent<ElementController>()->mOutAlphaGraphic.reset(shine);

    golden::Image i;
    for (int f = 0; f < 8; ++f) i = frame();  // about halfway in
    const glm::u8vec4 half = atScreen(i, 80, 60);
    EXPECT_FALSE(near(half, teal, 20) || near(half, light, 20)) << "fading in: " << str(half);
    for (int f = 0; f < 12; ++f) i = frame();  // past 0.5 s: fully in
    EXPECT_TRUE(near(atScreen(i, 80, 60), light));
    struct Probe { float x, y; bool inside; const char* where; };
    const Probe probes[] = {
        {60.5f, 60, true, "just inside the left edge"},    {59.5f, 60, false, "just outside it"},
        {99.5f, 60, true, "just inside the right edge"},   {100.5f, 60, false, "just outside it"},
        {80, 40.5f, true, "just inside the bottom edge"},  {80, 39.5f, false, "just outside it"},
        {80, 79.5f, true, "just inside the top edge"},     {80, 80.5f, false, "just outside it"},
        {45, 60, false, "where only the graphic reaches"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        const glm::u8vec4 c = atScreen(i, p.x, p.y);
        EXPECT_TRUE(near(c, p.inside ? light : kBackground)) << str(c);
    }
    EXPECT_GOLDEN("slot-winning-symbol-shine", i);
}

TEST_F(SlotGoldens, LobbyScrolledToTheMiddle) {
    // A 140 x 60 view at (10, 30) over 40 cards 30 apart, 24 wide; the item window keeps the
    // cards near the view active and the view's rect mask clips the ones it cuts.
    // The window's test takes the view's and the cards' positions as their centres.
    SceneObject* view = placeRect(world, "view", canvas, {80, 60}, {140, 60});
    view->getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
    auto* scroll = view->addComponent<ScrollRect>();
    scroll->vertical = false;
    view->addComponent<RectMask>();
    SceneObject* content = placeRect(world, "content", view, {0, 0}, {40 * 30, 60});
    scroll->content.reset(content->getComponent<RectTransform>());
    std::vector<SceneObject*> cards;
    for (int k = 0; k < 40; ++k) {
        auto* card = placeRect(world, "card", content, {30.0f * float(k) + 15, 30}, {24, 44});
        card->getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
        auto* image = card->addComponent<Image>();
        image->sprite = std::make_shared<Sprite>(SolidTexture({255, 255, 255, 255}), Rect{0, 0, 4, 4}, glm::vec2(2), 100.0f);
        image->color = {0.3f + 0.7f * float(k) / 39.0f, 0.6f, 1.0f - 0.7f * float(k) / 39.0f, 1};
        cards.push_back(card);
    }
    auto* helper = content->addComponent<ScrollRectActiveHelper>();
    helper->bHor = true;
    helper->nShowItemCount = 4;
    helper->ItemWidth = 30;
    frame();  // the window takes the cards: content back at 0
    for (int f = 1; f <= 10; ++f) {  // scrolled to the middle in steps, as a drag does
        scroll->setHorizontalNormalizedPosition(0.05f * float(f));
        frame();
    }
    const golden::Image i = frame();
    const float x = content->getComponent<RectTransform>()->anchoredPosition().x;  // -(1200 - 140) / 2
    EXPECT_NEAR(x, -530, 0.5f);
    int active = 0;
    for (int k = 0; k < 40; ++k) {
        const float left = 10 + x + 30.0f * float(k) + 3;  // the card's screen x
        const bool inView = left + 24 > 10 && left < 150;
        if (inView) {
            EXPECT_TRUE(cards[size_t(k)]->activeSelf()) << "card " << k << " is in view";
        }
        active += cards[size_t(k)]->activeSelf();
        if (!inView || left < 11 || left + 24 > 149) continue;
        SCOPED_TRACE("card " + std::to_string(k));
        const glm::u8vec4 c = atScreen(i, left + 12, 52);
        EXPECT_FALSE(near(c, kBackground, 30)) << str(c);
        EXPECT_TRUE(near(atScreen(i, left + 0.5f, 52), c, 8)) << "just inside the left edge";
        EXPECT_TRUE(near(atScreen(i, left - 0.5f, 52), kBackground)) << "just outside it";
    }
    EXPECT_LE(active, 8);  // of 40
    // The view's edges clip: just inside a card cut by the left edge, just outside the view.
    EXPECT_TRUE(near(atScreen(i, 9.5f, 52), kBackground));
    EXPECT_TRUE(near(atScreen(i, 150.5f, 52), kBackground));
    EXPECT_TRUE(near(atScreen(i, 80, 29.5f), kBackground));
    EXPECT_GOLDEN("slot-lobby-scrolled-to-middle", i);
}

}  // namespace
