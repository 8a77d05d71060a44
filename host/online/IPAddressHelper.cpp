// Private-network addresses and name lookups.
#include "host/online/IPAddressHelper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <optional>
#include <stdexcept>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "host/online/OnlineTimers.h"
#include "luabind/Declare.h"
#include "luabind/Listener.h"
#include "host/online/OnlineLua.h"

namespace {

// Finds the device's private IPv4 addresses and resolves host names. The first task is
// synchronous: GetLocalNetIpList filters the interfaces through IsJuYuWangIp, and ChooseLocalNetIp
// picks one of them. The second runs getaddrinfo on a detached thread that fills a shared Lookup,
// while a poll on OnlineTimers waits for its done flag and completes the operation on the frame
// loop, so the system call never stalls a frame.
std::optional<int32_t> parseInt32(const std::string& s) {
    // As a 32-bit integer parse would: optional sign and surrounding white space allowed.
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    std::string t = s.substr(b, e - b + 1);
    // from_chars accepts a minus sign but no plus, so the plus is removed first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    int32_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The parse must reach the end of the text: 12a is refused, as are a lone plus and a value
    // beyond 32 bits.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

// Empty pieces are kept, so 1..2 gives three parts. There is at least one part even for empty
// text, which makes the [0] in ChooseLocalNetIp valid.
std::vector<std::string> splitDots(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        out.push_back(s.substr(start, dot - start));
        if (dot == std::string::npos) return out;
        start = dot + 1;
    }
}

// Shared by the worker and the frame loop. The worker writes addresses and error before it sets
// done, and the poll reads them after seeing done, so the two need no lock.
struct Lookup {
    std::atomic<bool> done{false};
    std::vector<std::string> addresses;
    std::string error;
};

}  // namespace

bool IPAddressHelper::IsJuYuWangIp(const std::string& strIpV4) const {
    const auto parts = splitDots(strIpV4);
    if (parts.size() != 4) return false;
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        auto p = parseInt32(parts[static_cast<size_t>(i)]);
        if (!p || *p < 0 || *p > 255) return false;
        v[i] = *p;
    }
    return v[0] == 10 || (v[0] == 192 && v[1] == 168) || (v[0] == 172 && v[1] >= 16 && v[1] <= 31);
}

std::vector<std::string> IPAddressHelper::GetLocalNetIpList() const {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface can come without an address, so the pointer is tested before its family is
        // read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        if (IsJuYuWangIp(text)) out.emplace_back(text);
    }
    freeifaddrs(list);
    return out;
}

std::string IPAddressHelper::ChooseLocalNetIp(const std::vector<std::string>& addresses) {
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& a : addresses) {
        if (a.rfind("10.", 0) == 0) continue;
        kept.emplace_back(parseInt32(splitDots(a)[0]).value_or(0), a);
    }
    if (kept.empty()) return "?";
    std::stable_sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return kept.back().second;
}

std::string IPAddressHelper::GetLocalNetIp() const { return ChooseLocalNetIp(GetLocalNetIpList()); }

std::shared_ptr<IPAddressHelper::LookupOperation> IPAddressHelper::GetInterNetIp(const std::string& wwwName) const {
    auto op = std::make_shared<LookupOperation>();
    auto lookup = std::make_shared<Lookup>();
    OnlineTimers* timers = OnlineTimers::current();
    // Without timers no poll could deliver the answer, so the operation ends here, before a thread
    // is started.
    if (!timers) {
        op->completeEmpty("IPAddressHelper.GetInterNetIp: no running frame loop");
        return op;
    }
    // The thread outlives this call, so it holds its own copy of the name and a share of the
    // lookup. It does not touch op, which is completed on the frame loop.
    std::thread([lookup, wwwName] {
        addrinfo hints{};
        // Fixing the socket type keeps getaddrinfo from listing an address once per type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        const int rc = getaddrinfo(wwwName.c_str(), nullptr, &hints, &res);
        if (rc != 0) {
            lookup->error = "IPAddressHelper.GetInterNetIp: cannot resolve \"" + wwwName + "\": " + gai_strerror(rc);
        } else {
            for (addrinfo* a = res; a; a = a->ai_next) {
                char text[INET6_ADDRSTRLEN] = {};
                const void* addr = a->ai_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                                           : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
                if (inet_ntop(a->ai_family, addr, text, sizeof text)) lookup->addresses.emplace_back(text);
            }
            freeaddrinfo(res);
            if (lookup->addresses.empty()) lookup->error = "IPAddressHelper.GetInterNetIp: \"" + wwwName + "\" has no address";
        }
        // The release store pairs with the acquire load in the poll: whoever sees true also sees
        // the finished addresses and error.
        lookup->done.store(true, std::memory_order_release);
    }).detach();
    timers->everyFrame([lookup, op] {
        // False keeps the poll for the next frame; true, below, lets OnlineTimers drop it.
        if (!lookup->done.load(std::memory_order_acquire)) return false;
        for (const auto& a : lookup->addresses) engine::Log::info(a);
        // The worker sets an error when it found no address, so an empty error means front()
        // exists.
        if (lookup->error.empty()) op->complete(lookup->addresses.front());
        else op->completeEmpty(lookup->error);
        return true;
    });
    return op;
}

SLOT_EXPORT(IPAddressHelper, "IPAddressHelper") {
    c.staticProperty("Instance", [] { return &IPAddressHelper::Instance(); })
        .method("IsJuYuWangIp", [](IPAddressHelper& h, const std::string& ip) { return h.IsJuYuWangIp(ip); })
        .params({"ip"})
        .method("GetLocalNetIpList", [](IPAddressHelper& h) { return h.GetLocalNetIpList(); })
        .method("GetLocalNetIp", [](IPAddressHelper& h) { return h.GetLocalNetIp(); })
        // A callback operation: callback(address) on the frame loop once the name is resolved,
        // callback(nil, error text) when the lookup failed.
        .method("GetInterNetIp", [](IPAddressHelper& h, const std::string& wwwName,
                                    std::function<void(std::optional<std::string>, std::optional<std::string>)> callback) {
            if (!callback) throw std::invalid_argument("argument #2 (a callback function) is required");
            h.GetInterNetIp(wwwName)->then([callback](const IPAddressHelper::LookupOperation& op) {
                if (op.result()) callback(*op.result(), std::nullopt);
                else callback(std::nullopt, op.error());
            });
        })
        .params({"name: string", "callback: fun(address: string?, error: string?)"});
}
