// Dev content server on cpp-httplib. Files are streamed in pieces so large bundles are not held
// in memory; HEAD answers come from the same handler with the body left out.
#include "tools/ContentServer.h"

#include <httplib.h>

#include <fstream>

namespace fs = std::filesystem;

namespace tools {

// Maps URL prefixes to folders and answers GET and HEAD from them. bind() must come first: it
// normalises the prefixes, records the real root folders, creates the server, registers the
// handler and takes the port; listen() then blocks until stop(). For a request the handler calls
// resolve(), applies the configured faults and hands the library a callback that reads the file
// piecewise. The two fault counters are atomic because requests run on several worker threads.
ContentServer::ContentServer(ContentServerOptions options) : options_(std::move(options)) {
    failsLeft_ = options_.failFirst;
    truncatesLeft_ = options_.truncateFirst;
}

ContentServer::~ContentServer() { stop(); }

bool ContentServer::bind() {
    if (options_.mounts.empty()) {
        error_ = "no content root (--root DIR or --mount PREFIX=DIR)";
        return false;
    }
    for (auto& m : options_.mounts) {
        std::error_code ec;
        // Gives the prefix a slash at both ends, so "files" becomes "/files/" and cannot match
        // "/files2/a".
        if (m.prefix.empty() || m.prefix.front() != '/') m.prefix = "/" + m.prefix;
        if (m.prefix.back() != '/') m.prefix += '/';
        if (!fs::is_directory(m.dir, ec)) {
            error_ = "content root " + m.dir.string() + " is not a folder";
            return false;
        }
        // Kept at the same index as its mount; resolve() pairs the two lists by position.
        canonicalRoots_.push_back(fs::canonical(m.dir, ec));
    }
    server_ = makeDevServer(options_, &error_);
    if (!server_) return false;
    server_->set_keep_alive_max_count(10000);
    setupRoutes();
    port_ = bindDevServer(*server_, options_, &error_);
    return port_ > 0;
}

void ContentServer::listen() {
    if (server_) loop_.serve(*server_);
}

// Does nothing before bind() has made a server, and repeated calls are harmless, so the destructor
// can follow an explicit stop().
void ContentServer::stop() {
    if (server_) loop_.stop(*server_);
}

bool ContentServer::running() const { return server_ && server_->is_running(); }

std::string ContentServer::url() const {
    return devServerUrl(options_, port_) + "/";
}

fs::path ContentServer::resolve(const std::string& requestPath) const {
    for (size_t i = 0; i < options_.mounts.size(); ++i) {
        const auto& m = options_.mounts[i];
        if (requestPath.compare(0, m.prefix.size(), m.prefix) != 0) continue;
        const std::string rest = requestPath.substr(m.prefix.size());
        if (rest.find('\\') != std::string::npos || rest.find('\0') != std::string::npos) return {};
        fs::path p = canonicalRoots_[i];
        size_t start = 0;
        // Walks the names between slashes: "a//./b" adds "a" and "b", while a ".." ends the whole
        // lookup instead of trying the next mount.
        while (start <= rest.size()) {
            size_t slash = rest.find('/', start);
            std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part == "..") return {};
            if (!part.empty() && part != ".") p /= part;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        std::error_code ec;
        auto real = fs::canonical(p, ec);
        if (ec || !fs::is_regular_file(real, ec)) continue;  // a later mount may hold it
        // Both paths are canonical, so a link leading outside shows up here: root /srv/a and
        // target /srv/b/x give "../b/x", which is refused.
        auto rel = real.lexically_relative(canonicalRoots_[i]).generic_string();
        if (rel.empty() || rel.rfind("..", 0) == 0) return {};
        return real;
    }
    return {};
}

void ContentServer::setupRoutes() {
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const bool head = req.method == "HEAD";
        auto file = resolve(req.path);
        auto log = [&](int status, uintmax_t size) {
            if (!options_.requestLog) return;
            // A range request is answered 206 by the library: logged with the range asked for.
            const std::string range = req.get_header_value("Range");
            if (status == 200 && !range.empty()) status = 206;
            options_.requestLog(req.method + " " + req.path + " " + std::to_string(status) + " " + std::to_string(size) +
                                (range.empty() ? "" : " " + range));
        };
        if (file.empty()) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            log(404, 0);
            return;
        }
        const bool faulty = options_.faultMatch.empty() || req.path.find(options_.faultMatch) != std::string::npos;
        // fetch_sub returns the old value: with failFirst 2, requests see 2, 1, then 0, and the
        // third passes. HEAD and non-matching requests stop at the earlier conditions and use up
        // no fault.
        if (!head && faulty && failsLeft_.fetch_sub(1) > 0) {
            res.status = 503;
            res.set_content("fault injected\n", "text/plain");
            log(503, 0);
            return;
        }
        std::error_code ec;
        const uintmax_t size = fs::file_size(file, ec);
        // Reached only by requests not answered 503, so truncations start once the failures are
        // spent.
        const bool truncate = !head && faulty && truncatesLeft_.fetch_sub(1) > 0;
        const std::string type = file.extension() == ".json" ? "application/json" : "application/octet-stream";
        // Logged before the body is sent, with the whole file's size even for a range or a
        // truncated reply.
        log(200, size);
        // Shared because the callback outlives this handler call and must be copyable, which a
        // stream is not.
        auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
        auto provide = [stream, size, truncate](size_t offset, size_t length, httplib::DataSink& sink) {
            if (truncate && offset >= size / 2) return false;  // drops the connection mid-body
            char buf[1 << 16];
            size_t want = std::min(length, sizeof buf);
            // The check above keeps offset below size / 2, so this cannot wrap. A 10-byte file
            // sends 5 bytes, then the next call fails at offset 5.
            if (truncate) want = std::min<size_t>(want, size / 2 - offset);
            stream->seekg(static_cast<std::streamoff>(offset));
            stream->read(buf, static_cast<std::streamsize>(want));
            auto got = static_cast<size_t>(stream->gcount());
            // A file that shrank since its size was taken yields nothing here; failing ends the
            // reply instead of retrying the same offset.
            if (got == 0) return false;
            return sink.write(buf, got);
        };
        if (head && options_.headWithoutLength) {
            // A chunked answer: the headers carry no length.
            res.set_chunked_content_provider(type, [](size_t, httplib::DataSink& sink) {
                sink.done();
                return true;
            });
            return;
        }
        // With no bytes to read the callback would report failure, so an empty file gets a plain
        // empty body.
        if (size == 0) {
            res.set_content("", type);
            return;
        }
        res.set_content_provider(static_cast<size_t>(size), type, provide);
    });
}

}  // namespace tools
