// Fixed-size blocks for objects the game makes and drops by the thousand
// every second (shots, particles), handed to std::allocate_shared. A block
// with its shared count is too big for the C library's small-block caches, so
// each one took the allocator's slow path. Freed blocks are kept on a list and
// handed to the next object; fresh ones are cut from slabs of a few dozen,
// kept for the program's life: the objects of a busy battle are the objects
// of the next one. Only the memory is reused: objects are made, numbered and
// removed as before.
//
// Under AddressSanitizer the pool stays (the tests run the code the game
// runs) but keeps the sanitizer's eyes: a block on the list is poisoned, so an
// object used after its end is reported; a released block waits behind the
// last few hundred released before it is handed out again, so a late use
// still finds it poisoned; every block ends in a poisoned gap that catches a
// write past its end; and a released block is wiped, so stale pointers in it
// cannot hide a leak from the leak check.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_POOL_WATCHED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KV_POOL_WATCHED 1
#endif
#ifdef KV_POOL_WATCHED
#include <sanitizer/asan_interface.h>
#endif

// One pool per block size and alignment. A block aligned to a cache line and
// a multiple of one in size spans no more lines than it must.
template <size_t Size, size_t Align> class BlockPool {
  public:
    static void* Take() {
        if (!Free) Refill();
        FreeBlock* block = Free;
        Unpoison(block, sizeof(FreeBlock));
        Free = block->Next;
        Unpoison(block, Size);
        return block;
    }
    static void Give(void* p) {
#ifdef KV_POOL_WATCHED
        std::memset(p, 0, Size);
        Poison(p, kStride);
        std::swap(Quarantine[QuarantineNext], p);
        QuarantineNext = (QuarantineNext + 1) % kQuarantine;
        if (!p) return;
#endif
        Link(static_cast<FreeBlock*>(p));
    }

  private:
    struct FreeBlock {
        FreeBlock* Next;
    };
#ifdef KV_POOL_WATCHED
    static constexpr size_t kGap = 32;
    static constexpr size_t kQuarantine = 256;
    static inline std::array<void*, kQuarantine> Quarantine{};
    static inline size_t QuarantineNext = 0;
    // The leak check takes no pointer found in poisoned memory: a slab whose
    // blocks are all on the list would look lost without this list. Never
    // destroyed, as the slabs: the check runs after the program's destructors.
    static inline std::vector<void*>* Slabs = nullptr;
    static void Poison(void* p, size_t n) {
        ASAN_POISON_MEMORY_REGION(p, n);
    }
    static void Unpoison(void* p, size_t n) {
        ASAN_UNPOISON_MEMORY_REGION(p, n);
    }
#else
    static constexpr size_t kGap = 0;
    static void Poison(void* /*p*/, size_t /*n*/) {}
    static void Unpoison(void* /*p*/, size_t /*n*/) {}
#endif
    static constexpr size_t kStride = (std::max(Size, sizeof(FreeBlock)) + kGap + Align - 1) / Align * Align;
    static constexpr size_t kSlab = 64;
    static void Link(FreeBlock* block) {
        Unpoison(block, sizeof(FreeBlock));
        block->Next = Free;
        Free = block;
        Poison(block, kStride);
    }
    static void Refill() {
        auto* slab = static_cast<unsigned char*>(::operator new (kStride* kSlab, std::align_val_t{Align}));
#ifdef KV_POOL_WATCHED
        if (!Slabs) Slabs = new std::vector<void*>;
        Slabs->push_back(slab);
#endif
        // Linked from the last, so that blocks are handed out in address
        // order: objects made one after another lie one after another.
        for (size_t i = kSlab; i-- > 0;)
            Link(reinterpret_cast<FreeBlock*>(slab + i * kStride));
    }
    static inline FreeBlock* Free = nullptr;
};

// The allocator std::allocate_shared takes: single objects (with their
// shared count) come from a BlockPool, aligned to at least MinAlign.
template <class T, size_t MinAlign = alignof(T)> struct PoolAllocator {
    using value_type = T;
    template <class U> struct rebind { using other = PoolAllocator<U, MinAlign>; };
    static constexpr size_t kAlign = std::max(MinAlign, alignof(T));
    PoolAllocator() = default;
    template <class U> explicit PoolAllocator(const PoolAllocator<U, MinAlign>& /*other*/) {}
    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kAlign}));
        return static_cast<T*>(BlockPool<sizeof(T), kAlign>::Take());
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) {
            ::operator delete (p, std::align_val_t{kAlign});
            return;
        }
        BlockPool<sizeof(T), kAlign>::Give(p);
    }
    template <class U> bool operator==(const PoolAllocator<U, MinAlign>& /*other*/) const { return true; }
};
