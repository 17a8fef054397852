#include <gtest/gtest.h>

// The test build must carry AddressSanitizer and UndefinedBehaviorSanitizer:
// without them a memory fault in a test passes silently.
TEST(BuildTest, TestsRunUnderAddressSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
    SUCCEED();
#else
    FAIL() << "tests were built without -fsanitize=address; configure with -DKV_SANITIZE=ON";
#endif
}
