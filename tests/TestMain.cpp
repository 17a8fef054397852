// The main of every test program: the program's hooks are registered as the
// game registers them at start-up, so each floor is tested as it runs in the game.
#include <gmock/gmock.h>

#include "app/MainProgram.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    RegisterGameHooks();
    return RUN_ALL_TESTS();
}
