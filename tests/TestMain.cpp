// The main of every test program: the program's hooks are registered as the
// game registers them at start-up, so each floor is tested as it runs in the game.
#include <gmock/gmock.h>

#include "app/MainProgram.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    RegisterGameHooks();
    const int result = RUN_ALL_TESTS();
    // As the game ends: the sound device closed, so the audio library has nothing to complain of.
    CloseAudio();
    return result;
}
