#include "loading/GamedataReaderTestSupport.h"

#include <gtest/gtest.h>

#include "gamedata/GamedataLog.h"
#include "platform/Process.h"

namespace {

// The questions after a finding; the log is the reader's, so a game folder is needed.
class GamedataQuestionTest : public GamedataFolderTest {};

// StrictIni decides which findings ask whether to quit; Cancel goes on.
TEST_F(GamedataQuestionTest, StrictIniBoxes) {
    const char* warningText = "A line was found in gamedata, that may cause errors. See the logfile for more "
                              "information. Quit Kelvarine now?";
    const char* errorText =
        "An error was found in gamedata. See the logfile for more information. Quit Kelvarine now?";
    const struct {
        uint8_t StrictIni;
        bool WarningAsks, ErrorAsks;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {255, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.StrictIni));
        System.StrictIni = c.StrictIni;
        ScriptMessageBoxAnswers({false, false});
        EXPECT_EQ(GamedataWarning(), 1);
        EXPECT_EQ(GamedataError(), 1);
        std::vector<std::string> expected;
        if (c.WarningAsks) expected.push_back(warningText);
        if (c.ErrorAsks) expected.push_back(errorText);
        EXPECT_EQ(ShownMessageBoxTexts(), expected);
    }
    System.StrictIni = 0;
}

TEST_F(GamedataQuestionTest, OkInTheBoxEndsTheProcessWithTheLogClosed) {
    for (bool error : {false, true}) {
        // A fresh folder and log per case: the child wrote where the parent's log stands.
        TearDown();
        SetUp();
        EXPECT_EXIT(
            {
                RegisterExitHandler(&CloseLog);
                System.StrictIni = 2;
                ScriptMessageBoxAnswers({true});
                WriteLog(error ? "-ERROR: last words" : ".WARNING: last words");
                if (error) {
                    GamedataError();
                } else {
                    GamedataWarning();
                }
                WriteLog("never written");
                std::abort();
            },
            ::testing::ExitedWithCode(0), "");
        const std::vector<std::string> lines = TakeLogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), error ? "-ERROR: last words" : ".WARNING: last words");
    }
}

} // namespace
