#pragma once

#include <cstddef>

// The size of the probe library's thread_local block: glibc asks malloc for
// exactly this much, so a test can lay its own blocks of the same size class first.
constexpr std::size_t kTlsProbeBlockSize = 24;

// The calling thread's block, made on the first call in each thread.
extern "C" char* KvTlsProbeBlock();
