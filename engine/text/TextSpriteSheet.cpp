// Sprite sheets for inline sprites in rich text, and their asset type ".spritesheet.json".
#include <set>

#include "engine/io/AssetTypes.h"
#include "engine/render/JsonFields.h"
#include "engine/render/RenderAssetLoader.h"
#include "engine/text/TextSpriteSheet.h"

namespace engine {

// Loads sprite sheets from JSON and finds their sprites by id or name. The loader gives Parse() a
// callback that resolves the texture reference, so parsing needs no asset source. Parse() stops at
// the first bad entry and returns null, so a sheet it returns has passed every check; TextLayout's
// private-use code units build on its id range.
static std::shared_ptr<Object> loadTextSpriteSheetAsset(AssetSource& source, std::string* error) {
    std::string why;
    auto texture = [&source, &why](std::string_view ref) {
        return std::dynamic_pointer_cast<Texture>(resolveReferencedAsset(source, ref, Texture::staticClass(), why));
    };
    auto made = TextSpriteSheet::Parse(source.bytes, source.name, texture, error);
    // Only the callback learns why the texture could not be resolved, so its reason is added to
    // the parser's message.
    if (!made && error && !why.empty()) *error += " (" + why + ")";
    return made;
}
// Runs during static initialisation; staticClass() builds its information on first call, so the
// order against the registration below doesn't matter.
static const AssetTypeRegistration sheetAssets(TextSpriteSheet::staticClass(), {".spritesheet.json"},
                                               loadTextSpriteSheetAsset);

const ClassInfo& TextSpriteSheet::staticClass() {
    static const ClassInfo& c = ClassBuilder<TextSpriteSheet>("TextSpriteSheet").done();
    return c;
}
SLOT_REGISTER(TextSpriteSheet);

// The result points into the sprites vector and is valid only until that vector changes. Null when
// no sprite has the id.
const TextSpriteSheet::Sprite* TextSpriteSheet::find(int id) const {
    for (const auto& s : sprites)
        if (s.id == id) return &s;
    return nullptr;
}

const TextSpriteSheet::Sprite* TextSpriteSheet::find(std::string_view name) const {
    for (const auto& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

// The default UI material is copied once, so setting a texture here doesn't reach its other users.
// The texture is set on each call, which picks up one that was replaced since.
const std::shared_ptr<Material>& TextSpriteSheet::material() {
    if (!material_) {
        material_ = Material::Copy(*Material::defaultUI());
        material_->setName(name() + " material");
    }
    material_->setMainTexture(texture.get());
    return material_;
}

std::shared_ptr<TextSpriteSheet> TextSpriteSheet::Parse(
    std::string_view json, std::string_view sourceName,
    const std::function<std::shared_ptr<Texture>(std::string_view)>& resolve, std::string* error) {
    json_fields::Reader r(sourceName, "sprite sheet", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    std::shared_ptr<Texture> tex;
    std::string name;
    if (!r.textureAndName(doc, resolve, tex, name)) return nullptr;
    auto sheet = std::make_shared<TextSpriteSheet>();
    sheet->setName(name);
    sheet->texture = tex;
    auto list = doc.FindMember("sprites");
    // The comma runs fail() for its message and then returns null.
    if (list == doc.MemberEnd() || !list->value.IsArray()) return r.fail("sprites", "must be an array"), nullptr;
    std::set<int> ids;
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i) {
        const auto& j = list->value[i];
        const std::string where = "sprites[" + std::to_string(i) + "]";
        if (!j.IsObject()) return r.fail(where, "must be an object"), nullptr;
        Sprite s;
        // Outside the valid range, so an entry that gives no id is refused below; the zero rect
        // does the same for a missing rect.
        s.id = -1;
        float rect[4] = {0, 0, 0, 0};
        if (!r.requireString(j, "name", s.name, where) || !r.optionalInt(j, "id", s.id, where) ||
            !r.optionalNumbers(j, "rect", 4, rect, where))
            return nullptr;
        // Ids stand for private-use code units in the text information: 0 to 2047.
        if (s.id < 0 || s.id > 2047) return r.fail(where + ".id", "must be a whole number from 0 to 2047"), nullptr;
        // insert() reports false in second when the id was there already.
        if (!ids.insert(s.id).second) return r.fail(where + ".id", "id " + std::to_string(s.id) + " is used twice"), nullptr;
        if (s.name.empty()) return r.fail(where + ".name", "must not be empty"), nullptr;
        if (!names.insert(s.name).second) return r.fail(where + ".name", "'" + s.name + "' is used twice"), nullptr;
        s.rect = {rect[0], rect[1], rect[2], rect[3]};
        // Written as a negated whole so that a NaN, which fails any comparison, is refused too. In
        // a texture 128 wide, x 100 with width 28 just fits and width 29 does not.
        if (!(s.rect.width > 0 && s.rect.height > 0 && s.rect.x >= 0 && s.rect.y >= 0 &&
              s.rect.xMax() <= float(tex->width()) && s.rect.yMax() <= float(tex->height())))
            return r.fail(where + ".rect", "must lie inside the " + std::to_string(tex->width()) + "x" +
                                               std::to_string(tex->height()) + " texture with a positive size"),
                   nullptr;
        sheet->sprites.push_back(std::move(s));
    }
    return sheet;
}

}  // namespace engine
