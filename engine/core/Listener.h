// A callable with identity. Two listeners are equal when they name the same function on the
// same target, which is what event tables need to find and remove one. Host code builds them
// from member functions or free functions; the binding layer builds them from Lua functions
// (target = the Lua state, function = the Lua function) and keeps its handle alive in keepAlive.
#pragma once
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct ListenerIdentity {
    const void* target = nullptr;
    const void* function = nullptr;
    friend bool operator==(const ListenerIdentity&, const ListenerIdentity&) = default;
};

template <class Arg>
class Listener {
public:
    using Fn = std::function<void(const Arg&)>;

    Listener() = default;
    Listener(ListenerIdentity id, Fn fn, std::shared_ptr<void> keepAlive = {})
        : id_(id), fn_(std::move(fn)), keepAlive_(std::move(keepAlive)) {}

    // target->*Method; the identity is (target, Method).
    template <auto Method, class T>
    static Listener member(T* target) {
        return Listener({target, &methodTag<Method>}, [target](const Arg& a) { (target->*Method)(a); });
    }
    // A free function; the identity is the function itself.
    static Listener function(void (*f)(const Arg&)) {
        return Listener({nullptr, reinterpret_cast<const void*>(f)}, [f](const Arg& a) { f(a); });
    }

    void operator()(const Arg& a) const {
        if (fn_) fn_(a);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const ListenerIdentity& identity() const { return id_; }
    const std::shared_ptr<void>& keepAlive() const { return keepAlive_; }

    friend bool operator==(const Listener& a, const Listener& b) { return a.id_ == b.id_; }

private:
    template <auto Method>
    static inline const char methodTag = 0;

    ListenerIdentity id_;
    Fn fn_;
    std::shared_ptr<void> keepAlive_;
};

}  // namespace engine
