// Loaded at run time by the sanitizer test, as the GL driver loads LLVM: a
// thread_local of a library opened with dlopen lives in a block glibc makes
// on the heap the first time each thread touches it.
#include "TlsProbe.h"

thread_local char kvTlsProbeBlock[kTlsProbeBlockSize];

extern "C" char* KvTlsProbeBlock() {
    return kvTlsProbeBlock;
}
