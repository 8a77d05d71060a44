// Certificates for the local HTTPS server, made with the openssl command line tool.
#include "tests/support/TestCerts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "tests/support/TempDir.h"

namespace testsupport {

namespace {
// Makes a certificate authority and a server certificate signed by it, by running openssl through
// the shell. The steps run in order because the signing command needs the authority's files and
// the server's request; a nonzero exit status throws and ends the sequence.
void run(const std::string& cmd) {
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("TestCerts: failed: " + cmd);
}
}  // namespace

const TestCerts& TestCerts::get() {
    // The folder lives for the whole test process.
    static std::unique_ptr<TempDir> dir;
    // The static initialiser runs once even with several threads; if it throws, the next call
    // starts again in a new folder.
    static TestCerts certs = [] {
        dir = std::make_unique<TempDir>("slot-certs");
        TestCerts c;
        c.folder = dir->path();
        // The quotes keep a folder name with spaces as one shell word.
        const std::string d = "'" + c.folder + "'";
        c.caCert = c.folder + "/ca.pem";
        c.serverCert = c.folder + "/server.pem";
        c.serverKey = c.folder + "/server.key";
        // Clients connecting by address match the IP entry, not the DNS one.
        dir->write("server.ext",
                   "basicConstraints=CA:FALSE\n"
                   "keyUsage=digitalSignature,keyEncipherment\n"
                   "extendedKeyUsage=serverAuth\n"
                   "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=slot-test-ca -keyout " + d +
            "/ca.key -out " + d + "/ca.pem");
        run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + d + "/server.key -out " + d +
            "/server.csr");
        run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -days 2 -extfile " + d + "/server.ext -out " + d + "/server.pem");
        return c;
    }();
    return certs;
}

}  // namespace testsupport
