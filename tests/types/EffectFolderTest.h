// The folder of the type tests with a spark picture beside the other
// generated assets, for the tests of the effect kinds. Float-text types outlive the data reset, so each test
// starts and ends with the table empty.
#pragma once

#include "types/FloatTextTypes.h"
#include "types/TypeFixturesFolderTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

// One case of a kind's table: a data file, the content pass's log written from
// the rules, and what the blocks stored.
struct BlockCase {
    const char* What;
    std::string Text;
    std::vector<std::string> Log;
    std::function<void()> Check;
};

class EffectFolderTest : public TypeFixturesFolderTest {
  protected:
    void SetUp() override {
        TypeFixturesFolderTest::SetUp();
        FloatTextTypes::SetTypeCount(0, 0);
        WriteGameFile("Gfx/spark.png", EncodePNG(TPixmap::Filled(4, 6, 255, 240, 200)));
        TakeLogLines(); // the sound driver's line
    }
    void TearDown() override {
        // The rows hold sounds, which must go before the sound device does.
        FloatTextTypes::SetTypeCount(0, 0);
        TypeFixturesFolderTest::TearDown();
    }

    // Both passes over one file; the log lines of both, registration first.
    std::vector<std::string> ReadBothPasses(const std::string& file) {
        EXPECT_EQ(PreLoadGameData(file, 2, 0), 1);
        EXPECT_EQ(LoadGameData(file, 2, 1, 0), 1);
        return TakeLogLines();
    }

    // Both passes over a file written from text; the content pass's lines.
    std::vector<std::string> ReadText(const std::string& text) {
        WriteGameFile("Gamedata/Case.ini", text);
        return ReadData("Case.ini");
    }

    // Each case on fresh tables, with StrictIni 2: the log as written and one
    // box per warning or error line, never more.
    void RunCases(const std::vector<BlockCase>& cases) {
        for (const BlockCase& c : cases) {
            SCOPED_TRACE(c.What);
            ResetData();
            System.StrictIni = 2;
            ScriptMessageBoxAnswers({false, false, false, false, false, false, false, false, false, false});
            const std::vector<std::string> log = ReadText(c.Text);
            System.StrictIni = 0;
            EXPECT_THAT(log, ::testing::ElementsAreArray(c.Log));
            size_t asking = 0;
            for (const std::string& line : log)
                if (line.find("WARNING: ") != std::string::npos || line.find("ERROR: ") != std::string::npos)
                    ++asking;
            EXPECT_EQ(ShownMessageBoxTexts().size(), asking);
            if (c.Check) c.Check();
        }
    }
};
