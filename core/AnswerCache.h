// The last answers of a pure function of a few floats, found by the exact bits
// of the question: an answer is only ever reused for the very same numbers,
// so a cached answer cannot differ from a fresh one. For the aiming sums an
// AI frame asks again and again (every weapon group, every candidate target)
// with nothing changed in between.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t QuestionFloats, size_t AnswerFloats, size_t Size = 256> class AnswerCache {
  public:
    using Question = std::array<float, QuestionFloats>;
    using Answer = std::array<float, AnswerFloats>;

    // The answer to q, work(q) worked out only when q is not kept.
    template <class Work> const Answer& Get(const Question& q, Work&& work) {
        uint32_t words[QuestionFloats];
        std::memcpy(words, q.data(), sizeof words);
        uint64_t hash = 1469598103934665603ull;
        for (const uint32_t w : words)
            hash = (hash ^ w) * 1099511628211ull;
        Entry& e = Entries[static_cast<size_t>(hash ^ (hash >> 29)) % Size];
        if (!e.Used || std::memcmp(e.Q.data(), q.data(), sizeof words) != 0) {
            e.Q = q;
            e.A = work(q);
            e.Used = true;
        }
        return e.A;
    }

  private:
    struct Entry {
        Question Q{};
        Answer A{};
        bool Used = false;
    };
    std::array<Entry, Size> Entries{};
};
