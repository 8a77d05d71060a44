// Zip archives for fixtures, through libzip.
#include "tests/support/ZipWriter.h"

#include <stdlib.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Writes zip archives with libzip, either to a given path or through a temp file whose bytes are
// returned. libzip reads the entry contents during zip_close, and the buffers stay owned by the
// caller, so the entries must live until then.
void writeZip(const std::string& path, const ZipEntries& entries, bool compress) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("writeZip: cannot create " + path);
    for (const auto& [name, content] : entries) {
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        // With the overwrite flag a repeated name replaces the earlier entry.
        zip_int64_t idx = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            // The archive takes over the source only when the add succeeds.
            if (src) zip_source_free(src);
            zip_discard(z);
            throw std::runtime_error("writeZip: cannot add " + name);
        }
        if (!compress) zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) {
        // A failed close leaves the archive open, so it still has to be discarded.
        zip_discard(z);
        throw std::runtime_error("writeZip: cannot write " + path);
    }
}

std::string makeZip(const ZipEntries& entries, bool compress) {
    std::string tmp = (std::filesystem::temp_directory_path() / "slot-zip-XXXXXX").string();
    const int fd = mkstemp(tmp.data());
    if (fd < 0) throw std::runtime_error("makeZip: no temp file");
    ::close(fd);
    // mkstemp has already created the file, which reserves the name; this call truncates it.
    writeZip(tmp, entries, compress);
    std::ifstream in(tmp, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::remove(tmp.c_str());
    return ss.str();
}

}  // namespace testsupport
