// The game's main list type: a growable array of shared object references
// with a fill count and a grow step. Callers iterate it by index, reading
// Items[i] for i from 0 to ItemCount - 1; the operations keep that storage
// compact. Insertions and removals take a swap flag: 1 moves one element
// instead of shifting (O(1), the order is not kept), any other value shifts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class T> class TListArray {
  public:
    using Ref = std::shared_ptr<T>;

    // The storage; its size is the capacity. Slots from ItemCount on are null.
    // Callers read Items and ItemCount but never write them.
    std::vector<Ref> Items;
    int32_t ItemCount = 0;
    int32_t GrowStep = 0;

    // The most spare slots one growth adds. Grow steps come from settings and
    // data too (a grid's list step), and a step of 2^31 would ask gigabytes for
    // a list's first element; the storage underneath still grows
    // geometrically, so appends stay amortised whatever the step.
    static constexpr int32_t kMaxGrowStep = 1024;

    TListArray() = default;
    // An empty list with that grow step (a negative one counts as 0, one above
    // kMaxGrowStep as kMaxGrowStep).
    explicit TListArray(int32_t growStep) : GrowStep(std::clamp(growStep, 0, kMaxGrowStep)) {}

    // A new empty list; unlike SetGrowStep, a grow step of 0 is kept. The
    // step is bounded as the constructor bounds it.
    static std::shared_ptr<TListArray> Create(int32_t growStep) {
        return std::make_shared<TListArray>(growStep);
    }

    // A new list with grow step 10 that takes the array over as its storage.
    static std::shared_ptr<TListArray> FromArray(std::vector<Ref> array) {
        auto list = Create(10);
        list->ItemCount = static_cast<int32_t>(array.size());
        list->Items = std::move(array);
        return list;
    }

    // A new list with the same grow step, capacity and elements (shared).
    std::shared_ptr<TListArray> Copy() const {
        auto list = Create(GrowStep);
        list->Items = Items;
        list->ItemCount = ItemCount;
        return list;
    }

    int32_t Count() const { return ItemCount; }
    int32_t GetGrowStep() const { return GrowStep; }
    // Grow steps below 1 become 1, above kMaxGrowStep kMaxGrowStep.
    void SetGrowStep(int32_t n) { GrowStep = std::clamp(n, 1, kMaxGrowStep); }

    // Appends obj and answers its index.
    int32_t AddLast(Ref obj) {
        Grow();
        Items[static_cast<size_t>(ItemCount - 1)] = std::move(obj);
        return ItemCount - 1;
    }

    // Puts obj at index 0; with swap 1 the former first element goes to the end.
    void AddFirst(Ref obj, int32_t swap = 0) {
        Grow();
        OpenSlot(0, swap);
        Items[0] = std::move(obj);
    }

    // Puts obj at index. A negative index fails; an index beyond the end fails
    // unless appendIfBeyond is non-zero, when obj is appended instead.
    bool Insert(Ref obj, int32_t index, int32_t appendIfBeyond = 0, int32_t swap = 0) {
        if (index < 0) return false;
        if (index > ItemCount && appendIfBeyond == 0) return false;
        if (index >= ItemCount) {
            AddLast(std::move(obj));
            return true;
        }
        Grow();
        OpenSlot(index, swap);
        Items[static_cast<size_t>(index)] = std::move(obj);
        return true;
    }

    // Removes the element at index (nothing happens out of range); with swap 1
    // the last element fills the gap.
    void RemoveAt(int32_t index, int32_t swap = 0) {
        if (index < 0 || index > ItemCount - 1) return;
        const auto at = Items.begin() + index;
        const auto last = Items.begin() + (ItemCount - 1);
        // Let go of only once the list is whole again.
        const Ref gone = std::move(*at);
        if (swap == 1) {
            *at = std::move(*last); // the last place is emptied below anyway
        } else if (at != last) {
            // The references after it move down as they are, bytes and all
            // (a shared pointer owns no address of its own): a world list of
            // thousands shifted one reference at a time was a hot spot of
            // every removal. The last place keeps a copy of the bytes moved
            // down from it, which becomes an empty reference without being
            // let go of.
            std::memmove(static_cast<void*>(&*at), static_cast<const void*>(&*(at + 1)),
                         sizeof(Ref) * static_cast<size_t>(last - at));
            ::new (static_cast<void*>(&*last)) Ref();
        }
        ItemCount = std::max(ItemCount - 1, 0);
        Items[static_cast<size_t>(ItemCount)] = nullptr;
        // Shrink only when two grow steps stand empty, so that a list that
        // shrinks and grows around one size does not re-allocate every time.
        if (static_cast<int64_t>(ItemCount) < static_cast<int64_t>(Items.size()) - 2 * int64_t{GrowStep}) {
            Items.resize(static_cast<size_t>(ItemCount));
            Items.shrink_to_fit();
        }
    }

    // Removes the first occurrence of that very object (every one when all is
    // true); false when it is absent.
    bool Remove(const T* obj, bool all = false, int32_t swap = 0) {
        int32_t index = IndexOf(obj);
        if (index < 0) return false;
        do {
            RemoveAt(index, swap);
        } while (all && (index = IndexOf(obj)) >= 0);
        return true;
    }
    bool Remove(const Ref& obj, bool all = false, int32_t swap = 0) { return Remove(obj.get(), all, swap); }

    // The first index holding that very object (identity, not equality), or -1.
    int32_t IndexOf(const T* obj) const {
        for (int32_t i = 0; i < ItemCount; ++i)
            if (Items[static_cast<size_t>(i)].get() == obj) return i;
        return -1;
    }
    int32_t IndexOf(const Ref& obj) const { return IndexOf(obj.get()); }
    // The index of that very object, looked for from hint down to 0 first,
    // then above hint; -1 when absent. In a list that only appends and
    // removes, an object appended at hint can only have moved down since, by
    // as many places as were removed before it: a long list finds a recent
    // object without a walk over the old ones. For an object the list holds
    // once, the index IndexOf answers.
    int32_t IndexOf(const T* obj, int32_t hint) const {
        const int32_t from = std::clamp(hint, -1, ItemCount - 1);
        for (int32_t i = from; i >= 0; --i)
            if (Items[static_cast<size_t>(i)].get() == obj) return i;
        for (int32_t i = from + 1; i < ItemCount; ++i)
            if (Items[static_cast<size_t>(i)].get() == obj) return i;
        return -1;
    }
    // Remove for an object the list holds once, found from hint as IndexOf
    // finds it.
    bool RemoveNear(const T* obj, int32_t hint, int32_t swap = 0) {
        const int32_t index = IndexOf(obj, hint);
        if (index < 0) return false;
        RemoveAt(index, swap);
        return true;
    }

    // Empties the list and releases its storage.
    void Clear() {
        Items.clear();
        Items.shrink_to_fit();
        ItemCount = 0;
    }
    // Shared references free their objects as soon as the last one goes, so
    // these are Clear under the names the callers use.
    void ClearAndCollect() { Clear(); }
    void Dispose() { ClearAndCollect(); }

    // Appends every element of other in order; when the storage must grow it
    // gets at least GrowStep spare slots.
    bool AddAll(const TListArray& other) {
        const int32_t added = other.ItemCount; // read first: other may be this list
        const int64_t newCount = int64_t{ItemCount} + added;
        const int64_t capacity = static_cast<int64_t>(Items.size());
        if (capacity < newCount)
            Items.resize(static_cast<size_t>(newCount + std::max<int64_t>(GrowStep, newCount - capacity)));
        std::copy_n(other.Items.begin(), added, Items.begin() + ItemCount);
        ItemCount = static_cast<int32_t>(newCount);
        return true;
    }

    // A new array holding exactly the elements in use.
    std::vector<Ref> ToArray() const { return {Items.begin(), Items.begin() + ItemCount}; }

    // Hands every non-null element of the storage to visitor, in index order.
    template <class Visitor> void ForEach(Visitor&& visitor) const {
        for (const Ref& item : Items)
            if (item) visitor(item);
    }

    // The non-null elements in index order, as a linked list.
    std::list<Ref> ToList() const {
        std::list<Ref> out;
        ForEach([&out](const Ref& item) { out.push_back(item); });
        return out;
    }

    // Exchanges two slots inside 0 .. ItemCount - 1 (i = j is allowed).
    bool SwapIndices(int32_t i, int32_t j) {
        if (i < 0 || j < 0 || i >= ItemCount || j >= ItemCount) return false;
        std::swap(Items[static_cast<size_t>(i)], Items[static_cast<size_t>(j)]);
        return true;
    }

    // Exchanges the first occurrences of a and b; false when either is null or absent.
    bool SwapObjects(const T* a, const T* b) {
        if (a == nullptr || b == nullptr) return false;
        const int32_t i = IndexOf(a), j = IndexOf(b);
        if (i < 0 || j < 0) return false;
        return SwapIndices(i, j);
    }
    bool SwapObjects(const Ref& a, const Ref& b) { return SwapObjects(a.get(), b.get()); }

    // Sorts the elements in use, ascending or descending, keeping the capacity.
    // Elements with a public Key (SortObject) are ordered by key alone; others
    // by operator<. Null slots go last. Equal keys have no defined order.
    void Sort(bool ascending = true) {
        const auto begin = Items.begin(), end = Items.begin() + ItemCount;
        if (ascending) {
            std::sort(begin, end, [](const Ref& a, const Ref& b) { return Less(a, b); });
        } else {
            std::sort(begin, end, [](const Ref& a, const Ref& b) {
                if (!a || !b) return Less(a, b); // nulls stay last
                return Less(b, a);
            });
        }
    }

    // Sorts the elements in use ascending by keyOf(element), an int64_t, when
    // every element is there and every key is its own; false, with the list
    // untouched, when an element is null or two keys are equal. With keys
    // all different there is one ascending order, so this is Sort's order
    // for elements whose comparison is by that key. Made for a list sorted
    // before and appended to since: its sorted head is merged with its
    // sorted tail, and every key is read once.
    template <class KeyOf> bool SortByUniqueKeys(KeyOf&& keyOf) {
        const auto n = static_cast<size_t>(std::max(ItemCount, 0));
        static thread_local std::vector<int64_t> keys;
        keys.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (!Items[i]) return false;
            keys[i] = keyOf(*Items[i]);
        }
        size_t head = 1;
        while (head < n && keys[head - 1] < keys[head])
            ++head;
        if (head >= n) return true;
        // The tail as (key, place) pairs in key order, then merged with the
        // head into the places the sorted list takes its elements from.
        static thread_local std::vector<std::pair<int64_t, size_t>> tail;
        tail.clear();
        for (size_t i = head; i < n; ++i)
            tail.emplace_back(keys[i], i);
        std::sort(tail.begin(), tail.end());
        for (size_t k = 1; k < tail.size(); ++k)
            if (tail[k - 1].first == tail[k].first) return false;
        static thread_local std::vector<size_t> from;
        from.clear();
        size_t h = 0, t = 0;
        while (h < head && t < tail.size()) {
            if (keys[h] == tail[t].first) return false;
            from.push_back(keys[h] < tail[t].first ? h++ : tail[t++].second);
        }
        for (; h < head; ++h)
            from.push_back(h);
        for (; t < tail.size(); ++t)
            from.push_back(tail[t].second);
        // Through a scratch list, so that the storage and its capacity stay.
        static thread_local std::vector<Ref> moved;
        moved.resize(n);
        for (size_t i = 0; i < n; ++i)
            moved[i] = std::move(Items[from[i]]);
        std::move(moved.begin(), moved.begin() + static_cast<std::ptrdiff_t>(n), Items.begin());
        return true;
    }

    // The text forms of all elements with separator between neighbours.
    // Elements give their text through a ToText() member or are texts themselves.
    std::string Join(std::string_view separator) const {
        std::string out;
        for (int32_t i = 0; i < ItemCount; ++i) {
            if (i > 0) out.append(separator);
            if (const Ref& item = Items[static_cast<size_t>(i)]) out.append(TextOf(*item));
        }
        return out;
    }
    std::string ToText() const { return Join(""); }

  private:
    // Raises the count by one and, when the storage is too small, re-makes it
    // with GrowStep spare slots.
    void Grow() {
        ++ItemCount;
        if (Items.size() < static_cast<size_t>(ItemCount))
            Items.resize(static_cast<size_t>(int64_t{ItemCount} + GrowStep));
    }

    // After Grow: frees slot index, either by moving its element to the new
    // last slot (swap 1) or by shifting everything from index one place back.
    void OpenSlot(int32_t index, int32_t swap) {
        const auto at = Items.begin() + index;
        const auto last = Items.begin() + (ItemCount - 1);
        if (swap == 1)
            *last = std::move(*at);
        else
            std::move_backward(at, last, last + 1);
    }

    static bool Less(const Ref& a, const Ref& b) {
        if (!a || !b) return a && !b;
        if constexpr (requires { a->Key < b->Key; })
            return a->Key < b->Key;
        else
            return *a < *b;
    }

    static std::string TextOf(const T& item) {
        if constexpr (requires { item.ToText(); })
            return std::string(item.ToText());
        else
            return std::string(std::string_view(item));
    }
};
