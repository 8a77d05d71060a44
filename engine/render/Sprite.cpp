// Sprites, atlases and their sidecar declarations.
#include "engine/render/Sprite.h"

#include "engine/render/JsonFields.h"
#include "engine/render/RenderAssetLoader.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// Builds sprites and atlases from JSON and converts a sprite's pixel rectangle to world units and
// texture coordinates. Both Parse functions resolve the one texture first, because readSprite
// checks rectangles against its size and takes defaults from it. readSprite then writes straight
// into the private fields of the new Sprite, and the texture and name are set after it succeeds.
// Any error discards the whole result, so one bad entry fails the entire atlas.
const ClassInfo& Sprite::staticClass() {
    static const ClassInfo& c = ClassBuilder<Sprite>("Sprite").done();
    return c;
}
SLOT_REGISTER(Sprite);

const ClassInfo& SpriteAtlas::staticClass() {
    static const ClassInfo& c = ClassBuilder<SpriteAtlas>("SpriteAtlas").done();
    return c;
}
SLOT_REGISTER(SpriteAtlas);

static const AssetTypeRegistration spriteAssets(Sprite::staticClass(), {".sprite.json"}, loadSpriteAsset);
static const AssetTypeRegistration atlasAssets(SpriteAtlas::staticClass(), {".atlas.json"}, loadSpriteAtlasAsset);

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivotPixels, float pixelsPerUnit, glm::vec4 border)
    : texture_(std::move(texture)), rect_(rect), textureRect_(rect), pivot_(pivotPixels), border_(border),
      pixelsPerUnit_(pixelsPerUnit) {}

// The pivot becomes the local origin and the box is flat in z. A 64 x 64 rect with pivot (32, 32)
// at 100 pixels per unit runs from -0.32 to 0.32 on both axes. pixelsPerUnit_ must not be zero.
RenderBounds Sprite::bounds() const {
    const glm::vec2 lo = -pivot_ / pixelsPerUnit_;
    const glm::vec2 hi = (rect_.size() - pivot_) / pixelsPerUnit_;
    return RenderBounds::fromMinMax(glm::vec3(lo, 0.0f), glm::vec3(hi, 0.0f));
}

glm::vec4 Sprite::uvRect() const {
    // With no texture, or one without size, the full range is returned instead of dividing by
    // zero.
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    const float w = float(texture_->width()), h = float(texture_->height());
    // The last two numbers are a width and height, not the far corner: rect (64, 0, 64, 64) in a
    // 128 x 128 texture gives (0.5, 0, 0.5, 0.5).
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

namespace {

// One sprite's fields from a JSON object; `where` prefixes the field names in errors.
bool readSprite(json_fields::Reader& r, const rapidjson::Value& j, const std::string& where,
                std::shared_ptr<Texture> texture, Sprite& s, Rect& rect, glm::vec2& pivot, glm::vec4& border,
                float& ppu, Rect& textureRect) {
    float a[4];
    // The texture is dereferenced here, so it must not be null. Its whole area is the rect unless
    // the JSON gives one.
    rect = {0, 0, float(texture->width()), float(texture->height())};
    if (j.HasMember("rect")) {
        if (!r.optionalNumbers(j, "rect", 4, a, where)) return false;
        rect = {a[0], a[1], a[2], a[3]};
        // Touching the edge is allowed: in a texture 128 wide, x 64 with width 64 passes and x 65
        // does not.
        if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture->width() ||
            rect.y + rect.height > texture->height())
            return r.fail(json_fields::Reader::path(where, "rect"), "lies outside the texture of " +
                                                                         std::to_string(texture->width()) + " x " +
                                                                         std::to_string(texture->height()) + " px");
    }
    // Set after the rect is final, so a sprite without its own textureRect has an offset of zero.
    textureRect = rect;
    if (j.HasMember("textureRect")) {
        if (!r.optionalNumbers(j, "textureRect", 4, a, where)) return false;
        textureRect = {a[0], a[1], a[2], a[3]};
    }
    // The default centre is relative to the rect, not the texture, so the rect has to be read
    // first. A given pivot is not limited to the rect and may lie outside it.
    pivot = rect.size() * 0.5f;
    if (!r.optionalNumbers(j, "pivot", 2, a, where)) return false;
    // The buffer is shared by all these fields, so it is copied only when the key exists;
    // otherwise it could hold the rect's numbers or none at all.
    if (j.HasMember("pivot")) pivot = {a[0], a[1]};
    border = glm::vec4(0.0f);
    if (!r.optionalNumbers(j, "border", 4, a, where)) return false;
    if (j.HasMember("border")) {
        border = {a[0], a[1], a[2], a[3]};
        // x and z are left and right, y and w are bottom and top. Borders may use up the rect
        // exactly: 8 + 8 in a rect 16 wide passes and leaves no middle.
        if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > rect.width ||
            border.y + border.w > rect.height)
            return r.fail(json_fields::Reader::path(where, "border"), "must be non-negative and fit inside the rect");
    }
    ppu = 100.0f;
    if (!r.optionalFloat(j, "pixelsPerUnit", ppu, where)) return false;
    // Written as a negation so that NaN is refused too. bounds() divides by this value.
    if (!(ppu > 0)) return r.fail(json_fields::Reader::path(where, "pixelsPerUnit"), "must be above 0");
    (void)s;
    return true;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Parse(std::string_view json, std::string_view sourceName,
                                      const std::function<std::shared_ptr<Texture>(std::string_view)>& resolve,
                                      std::string* error) {
    json_fields::Reader r(sourceName, "sprite", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    std::shared_ptr<Texture> tex;
    std::string name;
    if (!r.textureAndName(doc, resolve, tex, name)) return nullptr;
    auto s = std::make_shared<Sprite>();
    if (!readSprite(r, doc, {}, tex, *s, s->rect_, s->pivot_, s->border_, s->pixelsPerUnit_, s->textureRect_))
        return nullptr;
    // readSprite was given its own copy of the pointer, so tex can be moved from here.
    s->texture_ = std::move(tex);
    s->setName(name);
    return s;
}

// Null entries are skipped. The atlas keeps ownership, so the pointer is good only while the
// sprite stays alive.
Sprite* SpriteAtlas::getSprite(std::string_view name) const {
    for (const auto& s : sprites)
        if (s && s->name() == name) return s.get();
    return nullptr;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view json, std::string_view sourceName,
                                                const std::function<std::shared_ptr<Texture>(std::string_view)>& resolve,
                                                std::string* error) {
    json_fields::Reader r(sourceName, "sprite atlas", error);
    rapidjson::Document doc;
    if (!r.parse(doc, json)) return nullptr;
    std::shared_ptr<Texture> tex;
    std::string name;
    if (!r.textureAndName(doc, resolve, tex, name)) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->setName(name);
    auto list = doc.FindMember("sprites");
    // The key is required, but an empty array is accepted and gives an atlas without sprites.
    if (list == doc.MemberEnd() || !list->value.IsArray()) return r.fail("sprites", "must be an array"), nullptr;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i) {
        const auto& j = list->value[i];
        const std::string where = "sprites[" + std::to_string(i) + "]";
        if (!j.IsObject()) return r.fail(where, "must be an object"), nullptr;
        auto s = std::make_shared<Sprite>();
        std::string sname;
        if (!r.requireString(j, "name", sname, where)) return nullptr;
        // The private fields are reachable because Sprite declares SpriteAtlas a friend.
        if (!readSprite(r, j, where, tex, *s, s->rect_, s->pivot_, s->border_, s->pixelsPerUnit_, s->textureRect_))
            return nullptr;
        // Copied, not moved: later entries still need tex, and all sprites of the atlas share it.
        s->texture_ = tex;
        s->setName(sname);
        // Names are not checked for repeats; with two alike, getSprite finds the earlier one.
        atlas->sprites.push_back(std::move(s));
    }
    return atlas;
}

}  // namespace engine
