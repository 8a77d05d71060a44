// A throw-away certificate authority and a server certificate for localhost/127.0.0.1, made
// with the openssl command once per test process, so HTTPS tests use real verification.
#pragma once
#include <string>

namespace testsupport {

struct TestCerts {
    std::string folder;
    std::string caCert;      // PEM: trust this to accept the server
    std::string serverCert;  // PEM, SAN DNS:localhost, IP:127.0.0.1, EKU serverAuth
    std::string serverKey;

    // Made on first use; throws std::runtime_error when the openssl command fails.
    static const TestCerts& get();
};

}  // namespace testsupport
