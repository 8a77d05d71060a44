// An awaitable with a result (the social sign-ins, the name lookup): scripts and routines wait on
// it, host code chains on it with then(). Completed once, on the frame loop.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

template <class T>
class ResultOperation : public engine::AsyncOperation {
public:
    bool isDone() const override { return done_; }
    // The result; nullopt while running, or when completed empty (a failure answered as null).
    const std::optional<T>& result() const { return result_; }
    const std::string& error() const { return error_; }

    void complete(std::optional<T> value, std::string error = {}) {
        if (done_) return;
        done_ = true;
        result_ = std::move(value);
        error_ = std::move(error);
        auto waiters = std::move(waiters_);
        for (auto& w : waiters) w(*this);
    }
    // Runs `fn` when completed (at once when already done).
    void then(std::function<void(const ResultOperation&)> fn) {
        if (done_) fn(*this);
        else waiters_.push_back(std::move(fn));
    }

private:
    bool done_ = false;
    std::optional<T> result_;
    std::string error_;
    std::vector<std::function<void(const ResultOperation&)>> waiters_;
};
