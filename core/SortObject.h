// A sort record: an integer score with one or two objects, used to rank
// candidates in a TListArray<SortObject> (TListArray::Sort orders by Key).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class SortObject {
  public:
    int32_t Key = 0;
    // Any object (or a value the caller boxes); cast back with std::static_pointer_cast.
    std::shared_ptr<void> Obj;
    std::shared_ptr<void> Obj2;

    SortObject() = default;
    explicit SortObject(int32_t key, std::shared_ptr<void> obj = nullptr,
                        std::shared_ptr<void> obj2 = nullptr)
        : Key(key), Obj(std::move(obj)), Obj2(std::move(obj2)) {}

    // The game's ordering hook: 0 for the same record; 1 when other is missing
    // or has an equal key, so two different records never compare equal;
    // otherwise this key minus other's key (wrapping in 32 bits). Not a strict
    // ordering: sorting uses the keys alone.
    int32_t Compare(const SortObject* other) const;
};
