// Sprite sheets for rich text: the asset format, its errors naming the asset, and labels
// whose sprite or sheet is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/AssetTypes.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/core/SceneObject.h"
#include "engine/text/RichText.h"
#include "tests/support/ZipWriter.h"

namespace {

using namespace engine;

// A bundle of one 64x32 texture at "assets/icons/icons.png".
struct Bundle : AssetResolver {
    // Only the full path matches, so a sheet that names "icons.png" loads only if its loader first
    // resolves that name against the sheet's own folder. Any other path returns null and puts the
    // path in the error, which is where the "gone.png" row finds its text.
    std::shared_ptr<Object> resolveAsset(std::string_view path, const ClassInfo*, std::string* e) override {
        if (path == "assets/icons/icons.png")
            return std::make_shared<Texture>(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
        if (e) *e = "'" + std::string(path) + "' is not in the bundle";
        return nullptr;
    }
};

// The resolver lives only for this call, so the loaded sheet must not need it afterwards; the
// texture is kept through a shared pointer. A failed load gives a null pointer, with the reason in
// error.
std::shared_ptr<TextSpriteSheet> load(const std::string& json, std::string* error) {
    Bundle bundle;
    AssetSource src{"assets/icons/icons.spritesheet.json", json, &bundle};
    return std::dynamic_pointer_cast<TextSpriteSheet>(AssetTypes::load(TextSpriteSheet::staticClass(), src, error));
}

TEST(TextSpriteSheet, LoadsFromItsDeclaration) {
    // The type is chosen by the double extension, not by .json alone.
    EXPECT_EQ(&AssetTypes::typeOfPath("a/b/x.spritesheet.json"), &TextSpriteSheet::staticClass());
    std::string error;
    auto sheet = load(R"({"texture": "icons.png", "sprites": [
        {"id": 0, "name": "coin", "rect": [0, 0, 32, 32]},
        {"id": 5, "name": "bar", "rect": [32, 16, 32, 16]}]})", &error);
    ASSERT_TRUE(sheet) << error;
    // The declaration has no name, so the sheet takes the file name without its extensions.
    EXPECT_EQ(sheet->name(), "icons");
    EXPECT_EQ(sheet->texture->width(), 64);
    ASSERT_EQ(sheet->sprites.size(), 2u);
    ASSERT_TRUE(sheet->find("bar"));
    EXPECT_EQ(sheet->find("bar")->id, 5);
    EXPECT_EQ(sheet->find(5)->rect.y, 16);
    // Ids are not positions in the list: the sheet holds two sprites, yet id 1 finds nothing
    // because the ids are 0 and 5.
    EXPECT_FALSE(sheet->find(1));
}

TEST(TextSpriteSheet, BadDeclarationsNameTheAssetAndField) {
    struct Row {
        const char* json;
        const char* mentions;
    };
    // Each row breaks one rule. Among the less obvious ones, the rect starting at x = 40 with
    // width 32 ends at 72, past the texture's 64, and id 3000 is well formed but outside the
    // accepted range. Where two entries clash over a name, the second one is blamed.
    const Row rows[] = {
        {R"({"texture": "gone.png", "sprites": []})", "gone.png"},
        {R"({"sprites": []})", "texture"},
        {R"({"texture": "icons.png"})", "sprites"},
        {R"({"texture": "icons.png", "sprites": [{"name": "a", "rect": [0, 0, 8, 8]}]})", "sprites[0].id"},
        {R"({"texture": "icons.png", "sprites": [{"id": 3000, "name": "a", "rect": [0, 0, 8, 8]}]})", "sprites[0].id"},
        {R"({"texture": "icons.png", "sprites": [{"id": 1, "name": "a", "rect": [0, 0, 8, 8]},
                                                  {"id": 1, "name": "b", "rect": [0, 0, 8, 8]}]})", "used twice"},
        {R"({"texture": "icons.png", "sprites": [{"id": 1, "name": "a", "rect": [0, 0, 8, 8]},
                                                  {"id": 2, "name": "a", "rect": [0, 0, 8, 8]}]})", "sprites[1].name"},
        {R"({"texture": "icons.png", "sprites": [{"id": 1, "name": "a", "rect": [40, 0, 32, 8]}]})", "sprites[0].rect"},
        {R"({"texture": "icons.png", "sprites": [{"id": 1, "name": "a", "rect": [0, 0, 0, 8]}]})", "sprites[0].rect"},
        {R"({"texture": "icons.png", "sprites": [{"id": 1, "name": "a"}]})", "sprites[0].rect"},
        {"{not json", "icons.spritesheet.json"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        std::string error;
        EXPECT_FALSE(load(r.json, &error));
        EXPECT_NE(error.find("icons.spritesheet.json"), std::string::npos) << error;
        // The message has to hold the asset's name as well as the field, so that a bad sheet can
        // be found from the log alone.
        EXPECT_NE(error.find(r.mentions), std::string::npos) << error;
    }
}

TEST(TextSpriteSheet, MissingSpriteOrSheetIsReportedAndKeptAsText) {
    World world;
    world.makeCurrent();
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto font = Font::Load("DejaVuSans", bytes.str(), 24);
    std::string error;
    // This sheet names itself, and the report below must use "Icons" rather than the name of the
    // file.
    auto sheet = load(R"({"name": "Icons", "texture": "icons.png",
                          "sprites": [{"id": 0, "name": "coin", "rect": [0, 0, 32, 32]}]})", &error);
    ASSERT_TRUE(sheet) << error;
    struct Row {
        const char* text;
        bool withSheet;
        const char* report;  // empty: none
        int characters;
    };
    // A sprite that resolves counts as one character, giving 2 with the a. One that does not is
    // kept as typed: <sprite=4> is 10 characters, 11 with the a, and <sprite name="gem"> is 19, so
    // 20.
    const Row rows[] = {
        {"a<sprite=0>", true, "", 2},
        {"a<sprite name=\"coin\">", true, "", 2},
        {"a<sprite=4>", true, "sprite sheet \"Icons\" has no such sprite", 11},
        {"a<sprite name=\"gem\">", true, "<sprite name=\"gem\">", 20},
        {"a<sprite=0>", false, "no sprite sheet", 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // A new capture for each row keeps the reports of earlier labels out of the count; those
        // labels stay in the world under the same name.
        LogCapture log;
        auto* t = world.createObject("win label")->addComponent<RichText>();
        t->font = font;
        t->spriteAsset = r.withSheet ? sheet : nullptr;
        t->text = r.text;
        t->forceMeshUpdate();
        // The second build must not repeat the report, so the count below stays at one.
        t->forceMeshUpdate();
        EXPECT_EQ(t->textInfo().characterCount, r.characters);
        size_t reports = 0;
        // Reports are recognised by the quoted name of the label's object, which each one has to
        // contain.
        for (const auto& line : log.texts()) reports += line.find("\"win label\"") != std::string::npos;
        EXPECT_EQ(reports, *r.report ? 1u : 0u);
        if (*r.report) EXPECT_TRUE(log.containsSubstring(r.report));
    }
}

TEST(TextSpriteSheet, TemplateLabelTakesFontAndSheetFromTheBundle) {
    World world;
    world.makeCurrent();
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream ttf;
    ttf << in.rdbuf();
    std::vector<uint8_t> px(64 * 32 * 4, 255);
    // The bundle decodes its images, so the texture has to be real PNG data and not raw pixels.
    const auto png = Texture::EncodePng(64, 32, px);
    std::string error;
    // The font entry is stored as dejavusans.ttf while label.font.json asks for DejaVuSans.ttf, so
    // the lookup has to work across the difference in case. The sheet again names its texture
    // relative to its own folder, while the template uses full bundle paths.
    auto bundle = AssetBundle::loadFromMemory(
        testsupport::makeZip({
            {"assets/theme/dejavusans.ttf", ttf.str()},
            {"assets/theme/label.font.json", R"({"file": "DejaVuSans.ttf", "size": 20})"},
            {"assets/theme/icons.png", std::string(png.begin(), png.end())},
            {"assets/theme/icons.spritesheet.json",
             R"({"texture": "icons.png", "sprites": [{"id": 0, "name": "coin", "rect": [0, 0, 32, 32]}]})"},
            {"assets/theme/win.template.json",
             R"({"name": "Win", "components": [{"type": "RichText", "fields": {
                   "font": "assets/theme/label.font.json", "spriteAsset": "assets/theme/icons.spritesheet.json",
                   "text": "Win <sprite name=\"coin\">", "fontSize": 40, "alignment": 514, "isUI": true}}]})"},
            {"assets/theme/broken.template.json",
             R"({"name": "Broken", "components": [{"type": "RichText", "fields": {
                   "spriteAsset": "assets/theme/gone.spritesheet.json"}}]})"},
        }),
        "theme", &error);
    ASSERT_TRUE(bundle) << error;
    auto tpl = bundle->loadAsset<Template>("assets/theme/win.template.json");
    ASSERT_TRUE(tpl);
    auto* t = tpl->Instantiate(world)->getComponent<RichText>();
    ASSERT_TRUE(t && t->font && t->spriteAsset);
    // The 20 comes from label.font.json; the label's own fontSize of 40 is a separate value and
    // does not alter the font.
    EXPECT_EQ(t->font->fontSize(), 20);
    t->forceMeshUpdate();
    // One material serves the font and one the sprite sheet, each with its own mesh.
    EXPECT_EQ(t->textInfo().materialCount, 2);
    // W, i and n give 3 * 4 = 12 vertices, the space gives none, and the coin is the single quad
    // of the second mesh.
    EXPECT_EQ(t->textInfo().meshInfo[0].vertexCount, 12);
    EXPECT_EQ(t->textInfo().meshInfo[1].vertexCount, 4);

    LogCapture log;
    // One reference that cannot be resolved fails the whole template instead of leaving the field
    // empty. The caller gets only null; the missing path is in the log.
    EXPECT_FALSE(bundle->loadAsset<Template>("assets/theme/broken.template.json"));
    EXPECT_TRUE(log.containsSubstring("gone.spritesheet.json")) << ::testing::PrintToString(log.texts());
}

}  // namespace
