// Linked into every test executable: tests run headless by default, whether
// CTest starts them or a developer runs a test binary by hand. A variable that
// is already set wins, so a test can still be pointed at a real display.
#include <cstdlib>

namespace {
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
        setenv("LSAN_OPTIONS", "suppressions=" KV_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
        setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 0);
    }
} headlessDefaults;
} // namespace

// Leak reports from system libraries are suppressed by the reviewed list kept
// beside the tests; the sanitizer runtime asks for these before main.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" KV_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
