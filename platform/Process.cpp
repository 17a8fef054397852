/*
 * Sums glibc's arena and mmapped byte counts, and wraps atexit and exit.
 */
#include "platform/Process.h"

#include <cstdlib>
#include <malloc.h>

int64_t HeapBytesInUse() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void RegisterExitHandler(void (*fn)()) {
    std::atexit(fn);
}

void ExitProcess() {
    std::exit(0);
}
