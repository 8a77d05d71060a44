// Sprite sheet packing for the content build: shelves of pictures, tallest first, with a
// transparent gap so bilinear sampling of one sprite never picks up its neighbour.
#include "tools/SpriteSheetPack.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/render/Texture.h"
#include "tools/ContentBuild.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Turns a JSON list of pictures into one RGBA sheet and a declaration of where each picture
// landed. PackSpriteSheet validates and decodes every entry first, then chooses a sheet width,
// places the pictures on shelves, copies their pixels and writes the JSON. Placement works through
// pointers into the item list, so positions are set in packing order while the output keeps the
// source order. Any problem ends the work with a BuildError, so a partial result is never
// returned. The gap below is in pixels and also runs along the sheet's outer edges.
constexpr int kGap = 2;

struct Item {
    int id = 0;
    std::string name, file;
    std::shared_ptr<engine::Texture> picture;
    int x = 0, y = 0;
};

// Judges the text alone, without touching the disk. ".." is refused only as a whole segment:
// "a/../b.png" fails while "a..b.png" passes. Links that lead elsewhere are left to the canonical
// path check in PackSpriteSheet.
bool plainRelative(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
        return false;
    for (size_t start = 0;;) {
        const size_t slash = p.find('/', start);
        if (p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start) == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

PackedSpriteSheet PackSpriteSheet(std::string_view source, const fs::path& sourceFile, const fs::path& contentRoot,
                                  const std::string& pictureName) {
    const std::string where = sourceFile.string();
    // Always throws, so the code after each call may rely on the condition it tested.
    auto fail = [&](const std::string& field, const std::string& what) {
        throw BuildError(where + ": " + (field.empty() ? "" : field + ": ") + what);
    };
    rapidjson::Document doc;
    doc.Parse(source.data(), source.size());
    if (doc.HasParseError())
        fail("", std::string("invalid JSON at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) fail("", "must be an object");
    std::string sheetName = sourceFile.filename().string();
    // Cuts at the first dot, not the last: "icons.spritesheet.src.json" gives "icons". A "name"
    // field in the source replaces it.
    sheetName = sheetName.substr(0, sheetName.find('.'));
    if (auto n = doc.FindMember("name"); n != doc.MemberEnd()) {
        if (!n->value.IsString()) fail("name", "must be a string");
        sheetName = n->value.GetString();
    }
    auto list = doc.FindMember("sprites");
    if (list == doc.MemberEnd() || !list->value.IsArray() || list->value.Empty())
        fail("sprites", "must be a non-empty array");

    // Made canonical like the picture paths below; otherwise a content root reached through a link
    // would make its own files look foreign.
    const fs::path root = fs::weakly_canonical(contentRoot);
    std::vector<Item> items;
    std::set<int> ids;
    std::set<std::string> names;
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i) {
        const auto& j = list->value[i];
        const std::string at = "sprites[" + std::to_string(i) + "]";
        if (!j.IsObject()) fail(at, "must be an object");
        Item it;
        auto id = j.FindMember("id");
        // The order of the tests matters: GetInt may be called only once IsInt has held.
        if (id == j.MemberEnd() || !id->value.IsInt() || id->value.GetInt() < 0 || id->value.GetInt() > 2047)
            fail(at + ".id", "must be a whole number from 0 to 2047");
        it.id = id->value.GetInt();
        if (!ids.insert(it.id).second) fail(at + ".id", "id " + std::to_string(it.id) + " is used twice");
        auto name = j.FindMember("name");
        if (name == j.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0)
            fail(at + ".name", "must be a non-empty string");
        it.name = name->value.GetString();
        if (!names.insert(it.name).second) fail(at + ".name", "'" + it.name + "' is used twice");
        auto file = j.FindMember("file");
        if (file == j.MemberEnd() || !file->value.IsString() || !plainRelative(file->value.GetString()))
            fail(at + ".file", "must be a relative path inside the content folder");
        it.file = file->value.GetString();
        const fs::path path = sourceFile.parent_path() / it.file;
        std::error_code ec;
        // Resolves links in the part of the path that exists, so a link inside the content folder
        // pointing out of it is caught although its name has no "..".
        const fs::path real = fs::weakly_canonical(path, ec);
        const std::string rel = real.lexically_relative(root).generic_string();
        // With root "/c", "/c/ui/a.png" becomes "ui/a.png" and is accepted, while "/d/a.png"
        // becomes "../d/a.png" and is refused. `ec` is tested here too, since a failed lookup
        // gives no usable path.
        if (ec || rel.empty() || rel.rfind("..", 0) == 0) fail(at + ".file", "'" + it.file + "' leads outside the content folder");
        std::ifstream in(path, std::ios::binary);
        if (!in) fail(at + ".file", "cannot read '" + it.file + "'");
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        std::string why;
        it.picture = engine::Texture::FromPng({reinterpret_cast<const uint8_t*>(data.data()), data.size()}, &why);
        if (!it.picture) fail(at + ".file", "'" + it.file + "': " + why);
        items.push_back(std::move(it));
    }

    // Shelves in a width of the next power of two that holds the widest picture and about the
    // square root of the total area; tallest first, ties by id, so the result never varies.
    std::vector<Item*> order;
    long long area = 0;
    int widest = 0;
    for (auto& it : items) {
        // These pointers stay valid only while `items` neither grows nor is reordered, so nothing
        // may be added to it from here on.
        order.push_back(&it);
        // Each picture is counted with one gap per axis, and in 64 bits so that large lists do not
        // overflow.
        area += (long long)(it.picture->width() + kGap) * (it.picture->height() + kGap);
        widest = std::max(widest, it.picture->width());
    }
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) {
        return a->picture->height() != b->picture->height() ? a->picture->height() > b->picture->height() : a->id < b->id;
    });
    // For pictures of 100x50 and 60x80 the area is 102*52 + 62*82 = 10388 and the widest needs
    // 104, so the width doubles from 16 to 128.
    int width = 16;
    while (width < widest + 2 * kGap || (long long)width * width < area) width *= 2;
    int x = kGap, y = kGap, shelf = 0;
    for (Item* it : order) {
        // Starts a new shelf when the picture and its right gap do not fit. The width holds the
        // widest picture with both gaps, so the first one on a shelf always fits. In the example
        // the 60x80 picture goes to (2, 2); the other would end at 64 + 100 + 2 = 166, so it moves
        // to (2, 84).
        if (x + it->picture->width() + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        it->x = x;
        it->y = y;
        x += it->picture->width() + kGap;
        shelf = std::max(shelf, it->picture->height());
    }
    // Closes the last shelf with a gap; the example gives 84 + 50 + 2 = 136. Unlike the width, the
    // height is not rounded to a power of two.
    const int height = y + shelf + kGap;
    // Checked before the pixel buffer is allocated, so an oversized sheet costs no memory.
    if (width > engine::Texture::maxSide || height > engine::Texture::maxSide)
        fail("sprites", "the packed sheet would be " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels, more than " + std::to_string(engine::Texture::maxSide) + " a side");
    // Zero in all four channels makes the gaps and unused space transparent.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (const Item& it : items) {
        const auto& px = it.picture->pixels();
        // Rows are copied one by one because the sheet is wider than the picture. At (2, 2) in a
        // sheet 128 wide, the first row starts at byte (2 * 128 + 2) * 4 = 1032.
        const size_t row = size_t(it.picture->width()) * 4;
        for (int r = 0; r < it.picture->height(); ++r)
            std::memcpy(&rgba[(size_t(it.y + r) * size_t(width) + size_t(it.x)) * 4], &px[size_t(r) * row], row);
    }

    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(out);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    w.Key("name");
    w.String(sheetName.c_str());
    w.Key("texture");
    w.String(pictureName.c_str());
    w.Key("sprites");
    w.StartArray();
    for (const Item& it : items) {
        w.StartObject();
        w.Key("id");
        w.Int(it.id);
        w.Key("name");
        w.String(it.name.c_str());
        w.Key("rect");
        w.StartArray();
        // The rectangle is x, y, width, height in sheet pixels, without the gap.
        for (int v : {it.x, it.y, it.picture->width(), it.picture->height()}) w.Int(v);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return {std::string(out.GetString()) + "\n", engine::Texture::EncodePng(width, height, rgba)};
}

}  // namespace tools
