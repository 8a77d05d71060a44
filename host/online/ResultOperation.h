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

    void complete(T value) {
        if (done_) return;
        result_.emplace(std::move(value));
        finish();
    }
    // Completes with no result (null to the scripts), and the reason when there is one.
    void completeEmpty(std::string error = {}) {
        if (done_) return;
        error_ = std::move(error);
        finish();
    }
    // Runs `fn` when completed (at once when already done).
    void then(std::function<void(const ResultOperation&)> fn) {
        if (done_) fn(*this);
        else waiters_.push_back(std::move(fn));
    }

private:
    void finish() {
        done_ = true;
        auto waiters = std::move(waiters_);
        for (auto& w : waiters) w(*this);
    }
    bool done_ = false;
    std::optional<T> result_;
    std::string error_;
    std::vector<std::function<void(const ResultOperation&)>> waiters_;
};
