// Linked into every test executable: tests run headless by default, whether
// CTest starts them or a developer runs a test binary by hand. A variable that
// is already set wins, so a test can still be pointed at a real display.
#include <cstdlib>

namespace {
// GCC 12's sanitizer runtime takes the 16 bytes before a dynamic TLS block (a
// thread_local of a library loaded at run time, such as the GL driver's LLVM
// when it compiles a shader on the drawing thread) for its bounds whenever the
// block happens to start 16 bytes into a page, as glibc 2.19-2.24 laid them
// out. With this glibc the block is an ordinary heap block and those bytes are
// the allocator's header, so the exit leak check then scans from a bogus small
// address and its tracer crashes ("Tracer caught signal 11") after every test
// passed. Otherwise the runtime records such blocks with size 0, and the leak
// check reaches them from the thread's TLS through glibc's vector of blocks:
// not watching the TLS lookup loses no root, leaks are still found.
constexpr const char* kLeakCheckOptions =
    "suppressions=" KV_LSAN_SUPPRESSIONS ":print_suppressions=0:intercept_tls_get_addr=0";

struct HeadlessDefaults {
    HeadlessDefaults() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // a real GL renderer, no display
        setenv("ALSOFT_DRIVERS", "null", 0);       // OpenAL mixes, plays nothing
        setenv("LP_NUM_THREADS", "2", 0);          // llvmpipe: fewer threads run faster on a loaded machine
        // Mesa's shader cache writes from a thread of its own, which Mesa's exit
        // handler stops just before LeakSanitizer stops every thread for its exit
        // check; a thread still dying then crashes the sanitizer's tracer. Without
        // the cache there is no such thread, and tests write nothing under $HOME.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        // For the game processes that tests start: they read their options from the environment.
        setenv("LSAN_OPTIONS", kLeakCheckOptions, 0);
        setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 0);
    }
} headlessDefaults;
} // namespace

// Leak reports from system libraries are suppressed by the reviewed list kept
// beside the tests; the sanitizer runtime asks for these before main (the
// leak check's options include the common runtime flags).
extern "C" const char* __lsan_default_options() {
    return kLeakCheckOptions;
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
