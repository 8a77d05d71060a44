// An ordered list that owns its items, with constant-time append and removal: a removed item
// leaves a hole that the next read of the list closes, so tearing down or re-parenting n items
// costs O(n) in all, not O(n^2). Each item keeps its place in `listSlot_` (T befriends us).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class OwnedList {
public:
    // The items in order, without holes.
    const std::vector<T*>& view() const {
        compact();
        return view_;
    }
    size_t size() const { return view_.size() - holes_; }
    bool empty() const { return size() == 0; }

    void push_back(std::unique_ptr<T> item) {
        item->listSlot_ = owned_.size();
        view_.push_back(item.get());
        owned_.push_back(std::move(item));
    }

    // At `index` (clamped to the end); linear, as an explicit place in the order asks.
    void insert(size_t index, std::unique_ptr<T> item) {
        compact();
        if (index >= owned_.size()) return push_back(std::move(item));
        view_.insert(view_.begin() + std::ptrdiff_t(index), item.get());
        owned_.insert(owned_.begin() + std::ptrdiff_t(index), std::move(item));
        renumber(index);
    }

    // Hands back ownership of `item`, or none when it is not in this list.
    std::unique_ptr<T> remove(T* item) {
        const size_t i = item->listSlot_;
        if (i >= owned_.size() || owned_[i].get() != item) return nullptr;
        std::unique_ptr<T> out = std::move(owned_[i]);
        view_[i] = nullptr;
        ++holes_;
        // The newest items are the ones most often removed again: no hole for them.
        while (!owned_.empty() && !owned_.back()) {
            owned_.pop_back();
            view_.pop_back();
            --holes_;
        }
        return out;
    }

    // The place of `item` in view(), or -1.
    int indexOf(const T* item) const {
        compact();
        const size_t i = item->listSlot_;
        return i < owned_.size() && owned_[i].get() == item ? int(i) : -1;
    }

private:
    void compact() const {
        if (holes_ == 0) return;
        size_t w = 0;
        for (size_t r = 0; r < owned_.size(); ++r) {
            if (!owned_[r]) continue;
            if (w != r) {
                owned_[w] = std::move(owned_[r]);
                view_[w] = view_[r];
            }
            owned_[w]->listSlot_ = w;
            ++w;
        }
        owned_.resize(w);
        view_.resize(w);
        holes_ = 0;
    }
    void renumber(size_t from) {
        for (size_t i = from; i < owned_.size(); ++i) owned_[i]->listSlot_ = i;
    }

    // Holes are closed inside const reads: the order the caller sees never changes.
    mutable std::vector<std::unique_ptr<T>> owned_;
    mutable std::vector<T*> view_;
    mutable size_t holes_ = 0;
};

}  // namespace engine
