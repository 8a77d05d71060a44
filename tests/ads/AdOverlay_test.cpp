// What a full-screen ad looks like on the desktop: an overlay canvas over the game while the
// ad is on screen, its countdown running with the library's clock, gone once the ad closes.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "host/ads/GoogleAdsSDK_InterstitialAds.h"
#include "tests/ads/AdsFixture.h"

namespace {

class AdOverlay : public AdsFixture {};

TEST_F(AdOverlay, DimsTheGameUnderACardWhoseCountdownRunsUntilTheAdCloses) {
    auto* ad = world.createObject("ads")->addComponent<GoogleAdsSDK_InterstitialAds>();
    ad->Init();
    step(0.2);
    ASSERT_TRUE(ad->IsLoaded());
    ad->ShowAds();
    engine::Ref<engine::SceneObject> overlay(world.findObject("AdOverlay InterstitialAds"));
    ASSERT_NE(overlay.get(), nullptr);

    auto* canvas = overlay->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_GE(canvas->sortingOrder, 30000);  // above any canvas a game would sort
    engine::SceneObject* dim = overlay->find("Dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getComponent<engine::RectTransform>()->anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(dim->getComponent<engine::RectTransform>()->anchorMax(), glm::vec2(1, 1));
    EXPECT_GT(dim->getComponent<engine::Image>()->color.a, 0.5f);
    engine::SceneObject* label = overlay->find("Card/Header/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<engine::Text>()->text, "Interstitial ad");

    engine::SceneObject* bar = overlay->find("Card/Countdown/Left");
    ASSERT_NE(bar, nullptr);
    auto left = [&] { return bar->getComponent<engine::RectTransform>()->anchorMax().x; };
    EXPECT_NEAR(left(), 1.0f, 0.05f);
    step(0.5);  // half of the 0.99 s the fixture's ads stay on screen
    EXPECT_NEAR(left(), 0.5f, 0.06f);
    step(0.6);
    EXPECT_EQ(library->overlaysShown(), 0u);
    EXPECT_EQ(overlay.get(), nullptr);  // destroyed with the close
}

}  // namespace
