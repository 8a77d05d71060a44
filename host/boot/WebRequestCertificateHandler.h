// Certificate check for the scripts' own web requests: the platform's standard validation,
// never an override.
#pragma once
#include <string>

class WebRequestCertificateHandler {
public:
    // `certificateData`: one certificate, DER or PEM, optionally followed by the intermediates
    // it chains through (the scripts' web requests pass the server's chain). True only when
    // it chains to a trusted root (the system store, plus the CA file the settings name) and
    // is valid for servers.
    static bool ValidateCertificate(const std::string& certificateData);
};
