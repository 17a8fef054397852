// A vector lent from a pool for one scope and given back empty with its
// capacity kept: a query that runs every frame and needs a list allocates
// nothing once warm, and queries that nest each get their own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T> class LentList {
  public:
    LentList() {
        std::vector<std::unique_ptr<std::vector<T>>>& pool = Pool();
        if (pool.empty()) {
            List = std::make_unique<std::vector<T>>();
        } else {
            List = std::move(pool.back());
            pool.pop_back();
        }
    }
    ~LentList() {
        List->clear();
        Pool().push_back(std::move(List));
    }
    LentList(const LentList&) = delete;
    LentList& operator=(const LentList&) = delete;

    std::vector<T>& operator*() { return *List; }
    std::vector<T>* operator->() { return List.get(); }

  private:
    static std::vector<std::unique_ptr<std::vector<T>>>& Pool() {
        static thread_local std::vector<std::unique_ptr<std::vector<T>>> pool;
        return pool;
    }
    std::unique_ptr<std::vector<T>> List;
};

// std::stable_sort borrows a buffer on every call; the few entries of a
// search are put in order in place instead. A stable sort has only one
// result, so the order is the same either way.
template <class T, class Less> void SortStableInPlace(std::vector<T>& list, Less less) {
    if (list.size() > 64) {
        std::stable_sort(list.begin(), list.end(), less);
        return;
    }
    for (size_t i = 1; i < list.size(); ++i) {
        T moving = std::move(list[i]);
        size_t j = i;
        for (; j > 0 && less(moving, list[j - 1]); --j)
            list[j] = std::move(list[j - 1]);
        list[j] = std::move(moving);
    }
}
