// The device's private-network IPv4 addresses (through getifaddrs) and host-name lookups (through
// getaddrinfo on a worker thread, the answer delivered on the frame loop).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/online/ResultOperation.h"
#include "host/base/Singleton.h"

class IPAddressHelper : public Singleton<IPAddressHelper> {
public:
    using LookupOperation = ResultOperation<std::string>;

    bool IsJuYuWangIp(const std::string& strIpV4) const;
    std::vector<std::string> GetLocalNetIpList() const;
    std::string GetLocalNetIp() const;
    // Completes with the first address's text (every address is logged), or with an error.
    std::shared_ptr<LookupOperation> GetInterNetIp(const std::string& wwwName) const;

    // The choice of GetLocalNetIp over a given list (for tests and other address sources).
    static std::string ChooseLocalNetIp(const std::vector<std::string>& privateAddresses);
};
