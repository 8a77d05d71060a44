// The booted app's font lookup: UI text labels find the fonts they name among the open
// bundles, through the lookup the platform joins to the world when it opens.
#include <fstream>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/FontLookup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "host/assets/AssetBundleManager.h"
#include "host/boot/HostPlatform.h"
#include "tests/boot/BootFixture.h"
#include "tests/support/ZipWriter.h"

namespace {

using BundleFonts = BootFixture;

// Follows one text label from having no font to a finished layout and back to a closed platform.
// The label is laid out once before its bundle is open and once after, which shows that a failed
// lookup is not remembered.
TEST_F(BundleFonts, UiTextFindsItsFontInAnOpenBundle) {
    ASSERT_TRUE(world_->findSystem<engine::FontLookup>()) << "opening the platform joins the font lookup";
    engine::SceneObject* o = world_->createObject("title");
    o->addComponent<engine::RectTransform>()->setSizeDelta({300, 60});
    auto* t = o->addComponent<engine::Text>();
    t->font = "Title";
    t->text = "WIN";
    EXPECT_FALSE(t->layout()) << "no bundle holds the font yet";

    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream ttf;
    ttf << in.rdbuf();
    std::string error;
    // The label's "Title" is found as title.font.json, whose "file" entry leads to the font beside
    // it. Both lookups cross letter case, as the archive's paths are all lower case.
    auto bundle = engine::AssetBundle::loadFromMemory(
        testsupport::makeZip({{"assets/theme/dejavusans.ttf", ttf.str()},
                              {"assets/theme/title.font.json", R"({"file": "DejaVuSans.ttf", "size": 20})"}}),
        "fonts", &error);
    ASSERT_TRUE(bundle) << error;
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    ASSERT_TRUE(bundles->SaveBundleToDic("fonts", bundle));
    const engine::TextLayout* l = t->layout();
    ASSERT_TRUE(l) << "found once the bundle is open";
    EXPECT_EQ(t->resolvedFont()->fontSize(), 20);
    // One quad for each letter of "WIN".
    EXPECT_EQ(l->quadCount(0), 3);
    EXPECT_GT(t->preferredWidth(), 0.0f);

    HostPlatform::Instance().Close();
    EXPECT_FALSE(world_->findSystem<engine::FontLookup>()) << "closing leaves it";
    // The bundle manager is a singleton, so the bundle is taken out by hand or later tests would
    // find it open.
    bundles->UnLoadBundle("fonts", true);
}

}  // namespace
