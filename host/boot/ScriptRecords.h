// How manifest records cross to the scripts: as copies, so a record replaced later (a new
// manifest) never leaves a script holding freed memory, and a record a script sets becomes
// the host's own copy.
#pragma once
#include <memory>
#include <optional>

template <class R>
std::optional<R> scriptCopy(const std::shared_ptr<R>& record) {
    if (!record) return std::nullopt;
    return *record;
}

template <class R>
std::shared_ptr<R> hostCopy(const R* record) {
    return record ? std::make_shared<R>(*record) : nullptr;
}
