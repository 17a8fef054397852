#include <gtest/gtest.h>

#include "tlsprobe/TlsProbe.h"

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The test build must carry AddressSanitizer and UndefinedBehaviorSanitizer:
// without them a memory fault in a test passes silently.
TEST(BuildTest, TestsRunUnderAddressSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
    SUCCEED();
#else
    FAIL() << "tests were built without -fsanitize=address; configure with -DKV_SANITIZE=ON";
#endif
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
constexpr uintptr_t kHidden = 0x5a5a5a5a5a5a5a5aULL;

// A heap block that no pointer leads to. Its address comes back masked, so the
// leak check cannot see it and the test can still free it at the end.
[[gnu::noinline]] uintptr_t LoseABlock() {
    auto* lost = static_cast<char*>(std::malloc(40));
    lost[0] = 2;
    return reinterpret_cast<uintptr_t>(lost) ^ kHidden;
}
// Overwrites the dead stack below the caller, where a copy of a pointer may linger.
[[gnu::noinline]] void ScrubStack() {
    volatile char scrub[8192];
    for (volatile char& c : scrub) c = 0;
}
} // namespace
#endif

// The GL driver's LLVM keeps a thread_local, so the drawing thread holds a
// TLS block of a library loaded at run time. When that heap block happens to
// start 16 bytes into a page, the sanitizer runtime would take the allocator's
// header before it for the block's bounds and the leak check would crash at
// the end of the test program (tests/HeadlessEnvironment.cpp). Here the block
// is put there on purpose and the leak check runs: it must come back without a
// leak, and still find one that is made.
TEST(BuildTest, TheLeakCheckSurvivesATlsBlockStartingSixteenBytesIntoAPage) {
#if defined(__SANITIZE_ADDRESS__)
    void* probe = dlopen(KV_TLS_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    auto* block = reinterpret_cast<char* (*)()>(dlsym(probe, "KvTlsProbeBlock"));
    ASSERT_NE(block, nullptr);
    // The allocator hands out blocks of one size class at a steady stride:
    // take them until the next one starts 16 bytes into a page, then let glibc
    // make this thread's TLS block, which takes that one.
    std::vector<void*> laid;
    laid.reserve(4096);
    laid.push_back(std::malloc(kTlsProbeBlockSize));
    for (int i = 0; i < 4000; ++i) {
        laid.push_back(std::malloc(kTlsProbeBlockSize));
        const auto last = reinterpret_cast<uintptr_t>(laid.back());
        const auto before = reinterpret_cast<uintptr_t>(laid[laid.size() - 2]);
        if (((2 * last - before) & 4095) == 16) break;
    }
    char* tls = block();
    ASSERT_EQ(reinterpret_cast<uintptr_t>(tls) & 4095, 16u)
        << "the TLS block did not land where the runtime misreads it, so this shows nothing";
    tls[0] = 1;
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    for (void* p : laid) std::free(p);

    // Leaks are still found (the check prints its report for this one).
    const uintptr_t lost = LoseABlock();
    bool found = false;
    for (int i = 0; i < 3 && !found; ++i) {
        ScrubStack();
        found = __lsan_do_recoverable_leak_check() != 0;
    }
    EXPECT_TRUE(found);
    std::free(reinterpret_cast<void*>(lost ^ kHidden));
    dlclose(probe);
#else
    FAIL() << "tests were built without -fsanitize=address; configure with -DKV_SANITIZE=ON";
#endif
}
