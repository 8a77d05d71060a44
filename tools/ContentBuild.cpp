// The content build. Every output is written to a temporary file and renamed into place, so a
// server or an app reading the data folder during a build never sees half a file.
#include "tools/ContentBuild.h"
#include "tools/RenderAssetCheck.h"
#include "tools/SpriteSheetPack.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/AsciiText.h"
#include "engine/io/DeltaPatch.h"
#include "engine/io/Ed25519.h"
#include "engine/io/Sha256.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "host/script/LuaParser.h"
#include "host/base/Rc4Helper.h"
#include "tools/Glob.h"

namespace fs = std::filesystem;

namespace tools {
namespace {

// Archive times are fixed so the same input always gives the same bytes and so the same mHash.
// Zip stores local clock time, so the instant is the one that reads 2000-01-01 00:00 here.
time_t archiveTime() {
    // mktime reads these fields as local time: tm_year counts from 1900, so 100 is the year 2000,
    // and tm_mon counts from 0. The braces zero the hour, minute and second.
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    // A negative value lets mktime work out whether daylight saving applies on that day. A fixed 0
    // or 1 could shift the stored clock time by an hour in some time zones.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Reads in binary mode, so hashes and comparisons see the bytes as they are on disk. A file that
// cannot be opened throws, while an empty file gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError("cannot read " + path.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw BuildError("cannot read " + path.string());
    return ss.str();
}

// Scratch space inside the output folder (same file system, so rename is atomic).
class TempFolder {
public:
    // The process id keeps two builds that write to the same output folder apart. A folder left by
    // an earlier process with the same id is emptied first; the error checked is the one from
    // create_directories, which overwrites the removal's.
    explicit TempFolder(const fs::path& out) : path_(out / (".content-build-" + std::to_string(::getpid()))) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        fs::create_directories(path_, ec);
        if (ec) throw BuildError("cannot create " + path_.string() + ": " + ec.message());
    }
    // Runs on normal return and while a BuildError unwinds, so it uses the error_code form, which
    // reports failure without throwing a filesystem error. Files already renamed into place are no
    // longer in here and survive.
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // The counter keeps names apart when outputs share a file name, as the version file does when
    // it is written to two folders. If the first call passes "lua" it gets "lua.0", and a second
    // call with "lua" gets "lua.1".
    fs::path next(const std::string& stem) { return path_ / (stem + "." + std::to_string(counter_++)); }

private:
    fs::path path_;
    int counter_ = 0;
};

// Creates the missing parent folders, then moves the file; an existing target is replaced in one
// step. `from` must be on the same file system, which TempFolder provides. On failure the
// temporary file stays behind for TempFolder's destructor to delete.
void renameInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) throw BuildError("cannot create " + to.parent_path().string() + ": " + ec.message());
    fs::rename(from, to, ec);
    if (ec) throw BuildError("cannot write " + to.string() + ": " + ec.message());
}

void writeFileAtomic(TempFolder& tmp, const fs::path& path, std::string_view bytes) {
    auto t = tmp.next(path.filename().string());
    {
        // The inner block closes the stream before the rename, so the file that appears under its
        // final name is complete.
        std::ofstream out(t, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may reach the disk only here, so the flush must come before the state
        // test. Left to the destructor, a full disk would go unnoticed and a short file would be
        // renamed into place.
        out.flush();
        if (!out) throw BuildError("cannot write " + path.string() + " (disk full or read-only?)");
    }
    renameInto(t, path);
}

// Unlike renameInto this leaves the source where it is, so it also suits files of the content
// folder and bundles that must stay in the release folder.
void copyFileAtomic(TempFolder& tmp, const fs::path& from, const fs::path& to) {
    auto t = tmp.next(to.filename().string());
    std::error_code ec;
    fs::copy_file(from, t, fs::copy_options::overwrite_existing, ec);
    if (ec) throw BuildError("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
    renameInto(t, to);
}

// The hash function reports an unreadable file as an empty string. It becomes an exception here,
// so an empty hash can't end up in a file name or the manifest.
std::string hash128OfFile(const fs::path& path) {
    std::string hash = engine::Sha256::fileHash128Hex(path.string());
    if (hash.empty()) throw BuildError("cannot read " + path.string());
    return hash;
}

// Compares content, not just the name: a file that is there but was cut short or edited hashes
// differently and counts as not the same. A missing file gives false; one that exists but can't be
// read throws from hash128OfFile.
bool sameBundle(const fs::path& path, const std::string& hash) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && hash128OfFile(path) == hash;
}

void checkVersionString(const std::string& v, const std::string& what) {
    // The limit of ten characters keeps std::stoll below from overflowing. 2147483647 passes both
    // tests; 2147483648 also has ten digits but is above INT32_MAX and is refused. Signs, spaces
    // and an empty string fail the digit test.
    bool digits = !v.empty() && v.size() <= 10 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoll(v) > INT32_MAX)
        throw BuildError(what + " \"" + v + "\" is not a decimal integer (the host reads app versions as 32-bit integers)");
}

// A relative path of plain names: no "..", no root, no backslash; "." parts are allowed.
bool isSafeRelative(std::string_view p) {
    // Empty is allowed because it has a meaning for both source fields: the content folder itself
    // for "dir", and no prefix for "prefix".
    if (p.empty()) return true;
    if (p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes p.size() so that a trailing slash ends cleanly: for "a/" the second round
    // starts at 2, gets an empty part, finds no further slash and stops. Whole parts are compared,
    // so "a/../b" is refused while "a..b" passes.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        auto part = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// The name becomes the start of a file name, so slashes and spaces are out, and the first
// character can't be a dot or a hyphen. Upper case passes here and is lowered by readBundleList.
bool isBundleName(const std::string& n) {
    static const std::regex re("[A-Za-z0-9_][A-Za-z0-9_.-]*");
    return std::regex_match(n, re) && n != "." && n != "..";
}

// One selection of files: the patterns are matched against paths below `dir`, and `prefix` is put
// in front of the matched path as plain text with no slash added. With prefix "Lua/" the file
// "Main.lua" becomes "Lua/Main.lua"; with "Lua" it would become "LuaMain.lua".
struct Source {
    std::string dir, prefix;
    std::vector<std::string> files;
};

// One element of the "bundles" array; the initial values below apply when the key is absent.
struct BundleEntry {
    std::string name;  // lower case
    // Chooses which of the manifest's two dictionaries lists the bundle: "theme" for one, "init"
    // for the other.
    std::string map = "init";
    // When true, the finished bundle is also copied to the packaged folder and named in the
    // packaged list.
    bool packaged = false;
    bool bUpdate = true;
    std::vector<Source> sources;
};

size_t lineOf(const std::string& text, size_t offset) {
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(offset, text.size())), '\n'));
}

// `sat` is the position in the list, such as "resources[0]", and starts each error message.
// Unknown keys are errors, so a misspelt key stops the build instead of being silently dropped.
Source parseSource(const rapidjson::Value& s, const std::string& sat) {
    if (!s.IsObject()) throw BuildError(sat + ": expected an object");
    Source src;
    for (auto& sm : s.GetObject()) {
        const std::string sk = sm.name.GetString();
        auto& sv = sm.value;
        if (sk == "dir" || sk == "prefix") {
            if (!sv.IsString()) throw BuildError(sat + ": \"" + sk + "\" must be a string");
            (sk == "dir" ? src.dir : src.prefix) = sv.GetString();
        } else if (sk == "files") {
            if (!sv.IsArray()) throw BuildError(sat + ": \"files\" must be an array of patterns");
            for (auto& f : sv.GetArray()) {
                if (!f.IsString() || f.GetStringLength() == 0 || !isSafeRelative(f.GetString()))
                    throw BuildError(sat + ": each pattern must be a relative path without \"..\"");
                src.files.emplace_back(f.GetString());
            }
        } else {
            throw BuildError(sat + ": unknown key \"" + sk + "\"");
        }
    }
    // The paths are checked after the loop, so the order of the keys doesn't matter and an absent
    // "dir" or "prefix" is tested as the empty string, which passes.
    if (!isSafeRelative(src.dir)) throw BuildError(sat + ": \"dir\" must stay inside the content folder");
    if (!isSafeRelative(src.prefix)) throw BuildError(sat + ": \"prefix\" must be a relative asset path");
    if (src.files.empty()) throw BuildError(sat + ": \"files\" lists no pattern");
    return src;
}

struct BundleList {
    std::vector<BundleEntry> bundles;
    std::vector<Source> resources;  // copied into the built-in resources folder
};

// Checks the whole list before returning, so a mistake in the last bundle is found before any
// output is made. Errors name the file and the element; only a JSON syntax error carries a line
// number.
BundleList readBundleList(const fs::path& file, const fs::path& contentRoot) {
    const std::string text = readFile(file);
    rapidjson::Document doc;
    // The flag makes the parser reject malformed UTF-8 inside strings, which it otherwise lets
    // through.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    const std::string where = file.string();
    if (doc.HasParseError())
        throw BuildError(where + ":" + std::to_string(lineOf(text, doc.GetErrorOffset())) + ": not valid JSON: " +
                         rapidjson::GetParseError_En(doc.GetParseError()));
    // This must come before doc["bundles"] is used further down, since RapidJSON asserts on a
    // member that does not exist instead of returning an error.
    if (!doc.IsObject() || !doc.HasMember("bundles") || !doc["bundles"].IsArray())
        throw BuildError(where + ": expected an object with a \"bundles\" array");
    BundleList list;
    // Tells an absent "resources" key from an empty array. Without the key, the whole "Resources"
    // folder is taken if it exists; with "resources": [] nothing is copied.
    bool resourcesListed = false;
    for (auto& m : doc.GetObject()) {
        const std::string key = m.name.GetString();
        if (key == "resources") {
            if (!m.value.IsArray()) throw BuildError(where + ": \"resources\" must be an array of sources");
            resourcesListed = true;
            int ri = 0;
            for (auto& src : m.value.GetArray())
                list.resources.push_back(parseSource(src, where + ": resources[" + std::to_string(ri++) + "]"));
        } else if (key != "bundles") {
            throw BuildError(where + ": unknown key \"" + key + "\"");
        }
    }
    std::error_code ec;
    if (!resourcesListed && fs::is_directory(contentRoot / "Resources", ec))
        list.resources.push_back(Source{"Resources", "", {"**"}});

    std::vector<BundleEntry> bundleList;
    std::set<std::string> seen;
    int index = 0;
    for (auto& b : doc["bundles"].GetArray()) {
        const std::string at = where + ": bundles[" + std::to_string(index++) + "]";
        if (!b.IsObject()) throw BuildError(at + ": expected an object");
        BundleEntry bundle;
        for (auto& m : b.GetObject()) {
            const std::string key = m.name.GetString();
            auto& v = m.value;
            if (key == "name") {
                if (!v.IsString() || !isBundleName(v.GetString()))
                    throw BuildError(at + ": \"name\" must be letters, digits, '_', '.' or '-'");
                // Lowered before the duplicate test, so "Lua" and "lua" collide. Names in lower
                // case also match the file name pattern that removeStaleBundles looks for.
                bundle.name = engine::toLowerAscii(v.GetString());
            } else if (key == "map") {
                if (!v.IsString() || (std::string(v.GetString()) != "init" && std::string(v.GetString()) != "theme"))
                    throw BuildError(at + ": \"map\" must be \"init\" or \"theme\"");
                bundle.map = v.GetString();
            } else if (key == "packaged" || key == "bUpdate") {
                if (!v.IsBool()) throw BuildError(at + ": \"" + key + "\" must be true or false");
                (key == "packaged" ? bundle.packaged : bundle.bUpdate) = v.GetBool();
            } else if (key == "sources") {
                if (!v.IsArray()) throw BuildError(at + ": \"sources\" must be an array");
                int si = 0;
                for (auto& src : v.GetArray())
                    bundle.sources.push_back(parseSource(src, at + ".sources[" + std::to_string(si++) + "]"));
            } else {
                throw BuildError(at + ": unknown key \"" + key + "\"");
            }
        }
        if (bundle.name.empty()) throw BuildError(at + ": \"name\" is missing");
        if (bundle.sources.empty()) throw BuildError(at + " (" + bundle.name + "): \"sources\" is missing or empty");
        if (!seen.insert(bundle.name).second)
            throw BuildError(at + ": bundle \"" + bundle.name + "\" is listed twice (names are compared in lower case)");
        bundleList.push_back(std::move(bundle));
    }
    if (bundleList.empty()) throw BuildError(where + ": \"bundles\" is empty");
    list.bundles = std::move(bundleList);
    return list;
}

// One file of a bundle, held wholly in memory. writeZip hands pointers to `data` to the zip
// library, so a vector of entries must stay unchanged until the archive is closed.
struct Entry {
    std::string name;  // lower case, in the archive
    std::string data;
    bool compress = true;
};

// Render assets that would not load in the game fail the build here.
void checkRenderAssets(const std::string& bundleName, const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // Gives the checker the bytes of an asset by its archive name, or null when the bundle has no
    // such asset. The pointers lead into `entries` and hold for the duration of the call; names
    // must be in lower case to match.
    const std::function<const std::string*(std::string_view)> bytes = [&](std::string_view n) -> const std::string* {
        for (const auto& e : entries)
            if (e.name == n) return &e.data;
        return nullptr;
    };
    if (std::string problem = CheckRenderAssets(bundleName, names, bytes); !problem.empty()) throw BuildError(problem);
}

// Files under `dir`, relative with "/", sorted bytewise so the order never depends on the disk.
std::vector<std::string> listFiles(const fs::path& contentRoot, const fs::path& dir) {
    // A folder that doesn't exist gives an empty list, not an error; forEachSelected then warns
    // that the patterns match nothing.
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    const auto root = fs::weakly_canonical(contentRoot);
    // The error_code forms keep the iterator from throwing its own exception type. A failed step
    // ends the loop with `ec` set, and the test after the loop turns it into a BuildError, so a
    // partial listing is never returned.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // is_regular_file follows symbolic links, so a link to a file gets this far. Resolving it
        // and comparing with the resolved root shows where the data really lies: a relative path
        // starting with ".." means outside, and the build stops.
        auto real = fs::weakly_canonical(it->path(), ec);
        auto rel = real.lexically_relative(root).generic_string();
        if (rel.empty() || rel.rfind("..", 0) == 0)
            throw BuildError(it->path().string() + " leads outside the content folder");
        // The path returned is the one listed, not the link's target, so patterns and asset names
        // follow the folder as laid out.
        out.push_back(it->path().lexically_relative(dir).generic_string());
    }
    if (ec) throw BuildError("cannot list " + dir.string() + ": " + ec.message());
    std::sort(out.begin(), out.end());
    return out;
}

// These formats are already compressed, so deflating them again costs time and gains little. The
// test is case-sensitive and relies on the caller passing the lower-case archive name.
bool storedUncompressed(const std::string& name) {
    for (const char* e : {".png", ".jpg", ".jpeg", ".ogg", ".mp3", ".zip"})
        if (name.ends_with(e)) return true;
    return false;
}

// Calls f(file, path under dir) for each file the sources select, in bundle order, once each.
template <class F>
void forEachSelected(const std::vector<Source>& sources, const fs::path& contentRoot, const std::string& label,
                     const BuildOptions& options, F&& f) {
    // Keyed by the normalized path and shared by all sources, so the first match wins. A file
    // selected again by a later pattern or source is skipped, and keeps the prefix of the source
    // that took it first.
    std::set<fs::path> taken;
    for (const auto& src : sources) {
        const fs::path dir = contentRoot / src.dir;
        const auto files = listFiles(contentRoot, dir);
        for (const auto& pattern : src.files) {
            size_t matched = 0;
            for (const auto& rel : files) {
                if (!GlobMatch(pattern, rel)) continue;
                // Counted before the test for files already taken, so a pattern whose files were
                // all claimed earlier does not trigger the warning.
                ++matched;
                const fs::path file = dir / rel;
                if (taken.insert(file.lexically_normal()).second) f(file, src.prefix + rel);
            }
            if (matched == 0 && options.report)
                options.report("warning: " + label + ": pattern \"" + pattern + "\" under \"" +
                               (src.dir.empty() ? "." : src.dir) + "\" matches no file");
        }
    }
}

// Reads the selected files into memory and converts two kinds on the way: sprite sheet sources
// become a picture and a declaration, and Lua scripts are encoded. The result is in selection
// order, which is also the order in the archive, so it affects the bundle's hash.
std::vector<Entry> collectEntries(const BundleEntry& bundle, const fs::path& contentRoot, const BuildOptions& options) {
    std::vector<Entry> entries;
    std::set<std::string> names;
    const std::string label = "bundle \"" + bundle.name + "\"";
    // Entries go through this lambda so that generated files get the same duplicate check as plain
    // ones. A packed "icons.png" therefore collides with a real "Icons.png" at the same asset
    // path. Compression is decided here from the final name.
    const auto add = [&](Entry e) {
        e.compress = !storedUncompressed(e.name);
        if (!names.insert(e.name).second)
            throw BuildError(label + ": two files give the asset \"" + e.name + "\" (asset paths are compared in lower case)");
        entries.push_back(std::move(e));
    };
    forEachSelected(bundle.sources, contentRoot, label, options, [&](const fs::path& file, std::string asset) {
        Entry e;
        e.data = readFile(file);
        if (constexpr std::string_view src = ".spritesheet.src.json"; engine::toLowerAscii(asset).ends_with(src)) {
            // A sprite sheet source: its pictures packed into one, beside the declaration.
            const std::string base = asset.substr(0, asset.size() - src.size());
            // Just the file name, without folders, since picture and declaration sit side by side.
            // For "ui/Icons.spritesheet.src.json" the base is "ui/Icons", the picture name is
            // "Icons.png", and the entries are "ui/icons.png" and "ui/icons.spritesheet.json".
            const std::string picture = fs::path(base).filename().string() + ".png";
            PackedSpriteSheet packed = PackSpriteSheet(e.data, file, contentRoot, picture);
            add({engine::toLowerAscii(base + ".png"), std::string(packed.png.begin(), packed.png.end())});
            add({engine::toLowerAscii(base + ".spritesheet.json"), std::move(packed.declaration)});
            return;
        }
        if (asset.ends_with(".lua")) {
            if (e.data.rfind("\xEF\xBB\xBF", 0) == 0) e.data.erase(0, 3);  // Lua does not read a BOM
            // Converts and compares: any difference means the conversion had to repair something.
            // This has to run before Encode, while the data is still the script's own text.
            if (Rc4Helper::ToValidUtf8(e.data) != e.data)
                throw BuildError(file.string() + ": the script is not UTF-8 text");
            e.data = LuaParser::Encode(e.data);
            // The suffix is added before the name is lowered, so "Lua/Main.lua" is stored as
            // "lua/main.lua.txt".
            asset += ".txt";
        }
        e.name = engine::toLowerAscii(asset);
        add(std::move(e));
    });
    if (entries.empty()) throw BuildError(label + " has no files");
    return entries;
}

// Holds one relative path per line. Being in lower case, it can be compared directly with the
// lowered names in copyResources.
constexpr const char* kResourceRecord = ".content-build-files";

// Copies the listed resources as they are, and removes those an earlier build copied that are
// no longer listed. The record of copied files lives beside them.
void copyResources(const std::vector<Source>& sources, const fs::path& contentRoot, const DataLayout& layout,
                   TempFolder& tmp, const BuildOptions& options) {
    const fs::path folder = layout.resources();
    // Paths in their original case, unlike bundle assets. The set is sorted, so the record written
    // at the end is the same for the same selection.
    std::set<std::string> copied;
    forEachSelected(sources, contentRoot, "resources", options, [&](const fs::path& file, const std::string& rel) {
        const std::string lower = engine::toLowerAscii(rel);
        // A resource with one of these names would be overwritten later in the same build, so it
        // is refused. Comparing in lower case catches other spellings too, which would be the same
        // file on a file system that ignores case.
        if (lower == engine::toLowerAscii(DataLayout::kBuiltinManifest) || lower == engine::toLowerAscii(DataLayout::kVersionFile) ||
            lower == kResourceRecord)
            throw BuildError(file.string() + ": the build writes the resource \"" + rel + "\" itself");
        if (!copied.insert(rel).second) throw BuildError("resources: two files give \"" + rel + "\"");
        const fs::path target = folder / rel;
        std::error_code ec;
        // A target that already has the same bytes is not rewritten, so a repeated build leaves
        // its modification time alone.
        if (!fs::is_regular_file(target, ec) || readFile(target) != readFile(file)) copyFileAtomic(tmp, file, target);
    });
    std::error_code ec;
    const fs::path record = folder / kResourceRecord;
    // Without a record, as on a first build, nothing is removed. Files that are in the folder but
    // not in the record are left alone, since an earlier build did not list them as its own.
    if (fs::is_regular_file(record, ec)) {
        std::istringstream before(readFile(record));
        // The order of the tests matters: the path must be known stale and relative before
        // fs::remove runs, and the report test comes last so that removal happens even with no
        // reporter. fs::remove returns false for a file already gone, which is then not reported.
        for (std::string rel; std::getline(before, rel);)
            if (!rel.empty() && !copied.count(rel) && isSafeRelative(rel) && fs::remove(folder / rel, ec) && options.report)
                options.report("removed stale " + (folder / rel).string());
    }
    std::string list;
    for (const auto& rel : copied) list += rel + "\n";
    writeFileAtomic(tmp, record, list);
}

void writeZip(const fs::path& path, const std::vector<Entry>& entries) {
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive even if a file is already there, so old entries
    // can't mix with the new ones.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        std::string msg = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw BuildError("cannot create " + path.string() + ": " + msg);
    }
    // Ends the function by throwing. The message is built first because zip_discard frees `za`,
    // and the error text belongs to it.
    auto fail = [&](const std::string& what) {
        std::string msg = what + ": " + zip_strerror(za);
        zip_discard(za);
        throw BuildError(msg);
    };
    const time_t stamp = archiveTime();
    for (const auto& e : entries) {
        // The final 0 means the library doesn't take ownership of the buffer. It reads the data
        // when the archive is closed, so `entries` must outlive zip_close.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        if (!src) fail("cannot add " + e.name);
        zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it is
            // still ours to free.
            zip_source_free(src);
            fail("cannot add " + e.name);
        }
        auto i = static_cast<zip_uint64_t>(idx);
        if (zip_set_file_compression(za, i, e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(za, i, stamp, 0) != 0)
            fail("cannot set up " + e.name);
    }
    // Compression and writing take place in this call, so a full disk shows up here and not at the
    // adds. A failed zip_close leaves `za` open, which is why `fail` can still discard it.
    if (zip_close(za) != 0) fail("cannot write " + path.string() + " (disk full or read-only?)");
}

// Each bundle goes into the dictionary its map names. `serial` is -1 for an unsigned build, and
// the version file gets the same number.
std::string manifestJson(const std::string& appVersion, int64_t serial, const std::vector<BuiltBundle>& bundles) {
    AssetBundleHotUpdateConfig manifest;
    manifest.nCSharpVersion = appVersion;
    manifest.nReleaseSerial = serial;
    for (const auto& b : bundles) {
        auto item = std::make_shared<AssetBundleHotUpdateItem>();
        item->bundleName = b.bundleName;
        item->mHash = b.mHash;
        item->bundleNameWithHash = b.fileName;
        item->bUpdate = b.bUpdate;
        item->nSize = static_cast<int64_t>(b.size);
        // An empty patch file name is the sign that no patch was made; the item then carries no
        // patch data.
        if (!b.patchFileName.empty())
            item->mPatch = AssetBundleHotUpdateItem::Patch{b.patchBaseHash, b.patchHash, b.patchFileName,
                                                          static_cast<int64_t>(b.patchSize)};
        (b.mapName == "theme" ? manifest.mThemeWebItemDic : manifest.mInitSceneWebItemDic).Set(b.bundleName, item);
    }
    return manifest.ToJson() + "\n";
}

std::string versionJson(const std::vector<std::string>& versionList, const std::vector<std::string>& testUsers,
                        int64_t serial) {
    CSharpVersionConfig version;
    version.nReleaseSerial = serial;
    version.versionList = versionList;
    version.testUsers = testUsers;
    return version.ToJson() + "\n";
}

// Bundle files the build wrote earlier that the new manifest no longer names.
void removeStaleBundles(const fs::path& folder, const std::set<std::string>& keep, const BuildOptions& options) {
    // Matches only names this build gives: a lower-case bundle name, "_" and 32 hex digits, with
    // "_from_", 32 more and ".patch" for a patch. The manifest, its signature and the packaged
    // list don't fit the pattern and so are kept.
    static const std::regex bundleFile("[a-z0-9_][a-z0-9_.-]*_[0-9a-f]{32}(_from_[0-9a-f]{32}\\.patch)?");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // Paths are gathered first and deleted afterwards, because removing files during a directory
    // iteration leaves it unspecified whether the iterator still sees them.
    std::vector<fs::path> stale;
    for (auto& e : fs::directory_iterator(folder, ec)) {
        auto name = e.path().filename().string();
        if (e.is_regular_file() && std::regex_match(name, bundleFile) && !keep.count(name)) stale.push_back(e.path());
    }
    for (auto& p : stale) {
        fs::remove(p, ec);
        if (options.report) options.report("removed stale " + p.string());
    }
}

// The previous release's bundles by name: hash and file, from its built-in manifest.
struct PreviousBundle {
    std::string hash;
    fs::path file;
};
// An empty path means there is no previous release: the map is empty and `serial` keeps the
// caller's value. If a path is given, a missing or unparsable manifest is an error. File paths use
// the previous manifest's own app version, which may differ from the one being built.
std::map<std::string, PreviousBundle> readPrevious(const fs::path& previous, int64_t* serial) {
    std::map<std::string, PreviousBundle> out;
    if (previous.empty()) return out;
    const DataLayout layout(previous);
    const fs::path manifestFile = layout.resources() / DataLayout::kBuiltinManifest;
    std::ifstream in(manifestFile, std::ios::binary);
    if (!in) throw BuildError("--previous " + previous.string() + ": no manifest " + manifestFile.string());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto manifest = AssetBundleHotUpdateConfig::Parse(text.str(), &error);
    if (!manifest) throw BuildError("--previous " + previous.string() + ": " + manifestFile.string() + ": " + error);
    *serial = manifest->nReleaseSerial;
    for (const auto* dic : {&manifest->mInitSceneWebItemDic, &manifest->mThemeWebItemDic})
        for (const auto& [name, item] : *dic)
            if (item) out[name] = {item->mHash, layout.release(manifest->nCSharpVersion) / item->bundleNameWithHash};
    return out;
}

// Does no error check and gives an empty string for a file it can't open, so it is meant for files
// known to be there. RunContentBuild calls it after the old bundle's hash was verified and the new
// one is in place.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Trims spaces and tabs around each item and drops blank ones, so " a, ,b c" gives "a" and "b c".
// Text with nothing but commas and blanks gives an empty list.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        auto b = item.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        auto e = item.find_last_not_of(" \t");
        out.push_back(item.substr(b, e - b + 1));
    }
    return out;
}

// Checks the options and the list first, then builds the bundles, and only then writes the
// manifests and lists that name them. Old bundles are deleted last. A reader thus finds the files
// of the old manifest until the new one is in place, and the new ones as soon as it is.
BuildResult RunContentBuild(const BuildOptions& options) {
    if (options.content.empty()) throw BuildError("no content folder given (--content DIR)");
    if (options.out.empty()) throw BuildError("no output folder given (--out DIR)");
    if (Rc4Helper::IsBlank(options.packageId)) throw BuildError("no package identifier given (--package-id ID); it keys the script codec");
    checkVersionString(options.appVersion, "app version");
    // With no list given, the app version being built is the only one listed.
    std::vector<std::string> versionList = options.versionList.empty() ? std::vector<std::string>{options.appVersion} : options.versionList;
    for (const auto& v : versionList) checkVersionString(v, "version list entry");
    for (const auto& u : options.testUsers)
        if (Rc4Helper::IsBlank(u)) throw BuildError("a test-user id is blank");

    const fs::path listFile = options.content / DataLayout::kBundleListFile;
    std::error_code ec;
    if (!fs::is_regular_file(listFile, ec)) throw BuildError("no bundle list: " + listFile.string() + " does not exist");
    const auto list = readBundleList(listFile, options.content);
    const auto& bundleList = list.bundles;

    // Must be set before collectEntries runs, since the identifier keys the encoding of the
    // scripts.
    Rc4Helper::SetPackageIdentifier(options.packageId);
    fs::create_directories(options.out, ec);
    if (ec) throw BuildError("cannot create " + options.out.string() + ": " + ec.message());
    const DataLayout layout(options.out);
    const fs::path release = layout.release(options.appVersion);
    TempFolder tmp(options.out);

    // Read before anything is written: the previous release may be this very folder.
    int64_t previousSerial = -1;
    const auto previous = readPrevious(options.previous, &previousSerial);
    // Signed releases are numbered: a host holding the key refuses one lower than it installed.
    int64_t serial = -1;
    if (!options.signKey.empty()) {
        // A serial given by the caller wins, and 0 counts as given. Otherwise it is the current
        // time in seconds since 1970, which grows from build to build as long as the clock does.
        serial = options.releaseSerial >= 0 ? options.releaseSerial
                                            : static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                  std::chrono::system_clock::now().time_since_epoch()).count());
        // Equal is refused as well: after 100, another 100 fails and 101 passes. A negative
        // previous serial means there is no number to compare with, so the check is skipped.
        if (previousSerial >= 0 && serial <= previousSerial)
            throw BuildError("release serial " + std::to_string(serial) + " is not above the previous release's " +
                             std::to_string(previousSerial) + ": hosts that installed that one would refuse this one");
    }

    BuildResult result;
    for (const auto& bundle : bundleList) {
        auto entries = collectEntries(bundle, options.content, options);
        checkRenderAssets(bundle.name, entries);
        // The archive starts under a temporary name because its final name contains the hash of
        // its finished bytes.
        auto zipPath = tmp.next(bundle.name);
        writeZip(zipPath, entries);
        BuiltBundle b;
        b.bundleName = bundle.name;
        b.mapName = bundle.map;
        b.packaged = bundle.packaged;
        b.bUpdate = bundle.bUpdate;
        b.mHash = hash128OfFile(zipPath);
        b.fileName = b.bundleName + "_" + b.mHash;
        // Taken while the archive is still at its temporary path; the rename below may move it
        // away.
        b.size = fs::file_size(zipPath);
        for (auto& e : entries) b.entries.push_back(e.name);
        // An intact file of the same name already holds these bytes: it is left alone.
        const fs::path target = release / b.fileName;
        if (!sameBundle(target, b.mHash)) renameInto(zipPath, target);
        if (b.packaged) {
            const fs::path packagedTarget = layout.packaged() / b.fileName;
            // Copied from `target`, which exists by now in either case, whereas zipPath is gone if
            // it was just renamed.
            if (!sameBundle(packagedTarget, b.mHash)) copyFileAtomic(tmp, target, packagedTarget);
        }
        // A patch only when the earlier version is there, intact, and the patch is smaller.
        if (auto prev = previous.find(b.bundleName); prev != previous.end() && prev->second.hash != b.mHash) {
            // The old file is hashed again because a patch made from altered bytes would not fit
            // the hash recorded as its base. A mismatch costs only the patch: the build goes on
            // with a warning and the full bundle remains available.
            if (!sameBundle(prev->second.file, prev->second.hash)) {
                if (options.report)
                    options.report("warning: no patch for " + b.bundleName + ": " + prev->second.file.string() +
                                   " is missing or changed");
            } else {
                std::string error;
                // The patch leads from the old bundle's bytes to the new one's. An empty result
                // means failure and stops the build.
                const std::string patch = engine::DeltaPatch::make(readWhole(prev->second.file), readWhole(target), &error);
                if (patch.empty()) throw BuildError("cannot make the patch of " + b.bundleName + ": " + error);
                // Strictly smaller: for a bundle of 1000 bytes a patch of 999 is kept and one of
                // 1000 is dropped, leaving patchFileName empty.
                if (patch.size() < b.size) {
                    b.patchBaseHash = prev->second.hash;
                    b.patchHash = engine::Sha256::hash128Hex(patch);
                    b.patchFileName = b.fileName + "_from_" + b.patchBaseHash + ".patch";
                    b.patchSize = patch.size();
                    writeFileAtomic(tmp, release / b.patchFileName, patch);
                }
            }
        }
        if (options.report)
            options.report("bundle " + b.fileName + ": " + std::to_string(b.entries.size()) + " assets, " +
                           std::to_string(b.size) + " bytes" + (b.packaged ? ", packaged" : ""));
        result.bundles.push_back(std::move(b));
    }

    // Looks for a bundle by name in the init map. With `packaged` true it must also be a packaged
    // one; with false either kind will do. A missing bundle leads to a warning, not a failed
    // build.
    auto has = [&](const char* name, bool packaged) {
        return std::any_of(result.bundles.begin(), result.bundles.end(), [&](const BuiltBundle& b) {
            return b.bundleName == name && b.mapName == "init" && (!packaged || b.packaged);
        });
    };
    if (options.report) {
        if (!has("initscene", true))
            options.report("warning: no packaged bundle \"initscene\" in the init map; the app cannot start its init script on a first run");
        if (!has("lua", false)) options.report("warning: no bundle \"lua\" in the init map; the main environment will not find \"Lua.Main\"");
    }

    // Patches are added to the release names only, because they are written to the release folder
    // and not to the packaged one.
    std::vector<std::string> packagedNames;
    std::set<std::string> releaseNames;
    for (const auto& b : result.bundles) {
        releaseNames.insert(b.fileName);
        if (!b.patchFileName.empty()) releaseNames.insert(b.patchFileName);
        if (b.packaged) packagedNames.push_back(b.fileName);
    }
    // The texts are made once and kept in the result. The same strings are written to disk and
    // signed below, so a signature covers exactly what the files hold.
    result.manifestJson = manifestJson(options.appVersion, serial, result.bundles);
    result.versionJson = versionJson(versionList, options.testUsers, serial);
    result.packagedListJson = StreamingAssetsBundlePathDir::ToJson(packagedNames) + "\n";

    copyResources(list.resources, options.content, layout, tmp, options);
    writeFileAtomic(tmp, release / DataLayout::kManifestFile, result.manifestJson);
    writeFileAtomic(tmp, layout.resources() / DataLayout::kBuiltinManifest, result.manifestJson);
    writeFileAtomic(tmp, layout.contentRoot() / DataLayout::kVersionFile, result.versionJson);
    writeFileAtomic(tmp, layout.resources() / DataLayout::kVersionFile, result.versionJson);
    writeFileAtomic(tmp, layout.packaged() / DataLayout::kPackagedListFile, result.packagedListJson);
    // Detached signatures over the exact bytes served; none left behind by an unsigned build.
    // (The built-in version file is also the desktop platform's remote one.)
    for (const fs::path& file : {release / DataLayout::kManifestFile, layout.contentRoot() / DataLayout::kVersionFile,
                                 layout.resources() / DataLayout::kVersionFile}) {
        // The signature sits beside its file, with ".sig" added to the full name.
        const fs::path sig = file.string() + ".sig";
        if (options.signKey.empty()) {
            fs::remove(sig, ec);
            continue;
        }
        std::string error;
        const std::string line = engine::Ed25519::sign(options.signKey.string(),
                                                       file == release / DataLayout::kManifestFile ? result.manifestJson
                                                                                                   : result.versionJson,
                                                       &error);
        if (line.empty()) throw BuildError("--sign " + options.signKey.string() + ": " + error);
        writeFileAtomic(tmp, sig, line);
    }
    if (!options.signKey.empty() && options.report)
        options.report("signed; the app's setting contentPublicKey=" + engine::Ed25519::publicKeyOf(options.signKey.string()));
    // Deleting comes after all patches are made, since the previous release may be in this same
    // folder and its bundles were the patches' input. The two folders are swept with separate
    // lists: a bundle that is no longer packaged leaves the packaged folder but stays in the
    // release.
    removeStaleBundles(release, releaseNames, options);
    removeStaleBundles(layout.packaged(), std::set<std::string>(packagedNames.begin(), packagedNames.end()), options);
    return result;
}

}  // namespace tools
