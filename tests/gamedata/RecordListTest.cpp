/*
 * Drives the record commands New, Edit, ResetAll and End, the flat lists and the resource loader
 * with hand-made arguments, and checks the state and the exact log lines they leave. The fixture
 * plays the part of a type block: it owns the count, the open index, the state and one data
 * column, and the commands change these in place. TakeLogLines is read once, at the end of a test,
 * so its list covers the earlier steps in order.
 */
#include "loading/GamedataReaderTestSupport.h"

#include <gmock/gmock.h>

#include "gamedata/RecordList.h"
#include "gamedata/ResourceKeys.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The record idiom and flat lists log through the reader's log: a game folder is needed.
class RecordListTest : public GamedataFolderTest {
  protected:
    int32_t Count = 0;
    int32_t Index = 0;
    uint8_t State = 0;
    std::vector<int32_t> Records; // one field column of the list
    void Command(const RecordList& list, const char* value, int32_t level = 0) {
        // The 2 and the level together set the log indent: level 0 gives four spaces or dots,
        // level 1 gives five. The callback keeps the column as long as Count, so ResetAll empties
        // it.
        RecordListCommand(list, value, Count, Index, State, 2, level,
                          [this](int32_t n) { Records.resize(static_cast<size_t>(n)); });
    }
};

TEST_F(RecordListTest, NewEditResetAllEnd) {
    const RecordList circle{"Circle", 1, true};
    Command(circle, "New");
    RecordListCloseCommand("End", State);
    // Commands match in any case, and New appends: this second one brings Count to 2.
    Command(circle, "new");
    EXPECT_EQ(State, 1);
    RecordListCloseCommand("Done", State);
    EXPECT_EQ(State, 1) << "only End closes a record";
    RecordListCloseCommand("END", State);
    // Record numbers in a command start at 1 while Index starts at 0, so Edit,1 selects index 0.
    Command(circle, "Edit,1");
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(State, 1);
    RecordListCloseCommand("End", State);
    // Moved off 0 first, so that the check below proves the failed Edit itself puts Index back.
    Index = 1;
    // With StrictIni at 2 a warning opens a box, so the answer is scripted beforehand; false
    // declines to quit and the test goes on.
    ScriptMessageBoxAnswers({false});
    System.StrictIni = 2;
    Command(circle, "Edit, 3");
    System.StrictIni = 0;
    EXPECT_EQ(ShownMessageBoxTexts().size(), 1u) << "a failed Edit asks in this list";
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(State, 0) << "nothing opens";
    Command(circle, "New,5");
    EXPECT_EQ(Count, 2) << "New with more than New is ignored";
    Command(circle, "ResetAll");
    EXPECT_EQ(Count, 0);
    EXPECT_THAT(Records, IsEmpty());
    Command(circle, "New");
    EXPECT_EQ(Count, 1);
    Command(circle, "Edit,1", 1);
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("    Loading new Circle: Nr. 1", "    Loading new Circle: Nr. 2",
                            "    Overloading Circle Nr. 1",
                            "....WARNING: Overloading of Circle Nr. 3 failed. Circle doest not exist.",
                            "    'Circle=ResetAll' --> All Circles cleared.", "    Loading new Circle: Nr. 1",
                            "     Overloading Circle Nr. 1"));
}

TEST_F(RecordListTest, FailedEditOnlyLogsInTheQuietLists) {
    // The third field is false here, so the same StrictIni that made the Circle list ask only
    // yields the log line.
    const RecordList peNode{"PENode", 2, false};
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({false});
    Command(peNode, "Edit,1");
    System.StrictIni = 0;
    EXPECT_THAT(ShownMessageBoxTexts(), IsEmpty());
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("....WARNING: Overloading of PENode Nr. 1 failed. PENode doest not exist."));
}

// A record index left open by a block of another type never reaches a store.
TEST_F(RecordListTest, RecordIndexOfAnotherRowIsIgnored) {
    const RecordList circle{"Circle", 1, true};
    EXPECT_TRUE(CheckRecordIndex(circle, "XPos=1", 0, 1, 2, 1));
    // With two records, index 2 is one past the end. The log shows index plus one, hence Nr. 3
    // here and Nr. 0 for -1.
    EXPECT_FALSE(CheckRecordIndex(circle, "XPos=1", 2, 2, 2, 1));
    EXPECT_FALSE(CheckRecordIndex(circle, "XPos=1", -1, 2, 2, 1));
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("     Ignoring Line 'XPos=1': Circle Nr. 3 does not exist in this type.",
                            "     Ignoring Line 'XPos=1': Circle Nr. 0 does not exist in this type."));
}

TEST_F(RecordListTest, FlatListsOpenWithNewAndCloseWithEnd) {
    EXPECT_FALSE(FlatListOpenCommand("WarheadTypeList", "Clear", State, 3, 2, 0));
    EXPECT_TRUE(FlatListOpenCommand("WarheadTypeList", "NEW", State, 3, 2, 0));
    EXPECT_EQ(State, 3);
    EXPECT_FALSE(FlatListCloseCommand("Stop", State));
    EXPECT_TRUE(FlatListCloseCommand("end", State));
    EXPECT_EQ(State, 0);
    WarnUnknownListEntry("WarheadType", "Nuke", 2, 1);
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("    Loading WarheadTypeList",
                            ".....WARNING: Can't set WarheadType 'Nuke'. WarheadType not found."));
}

TEST_F(RecordListTest, ResourceRule) {
    int calls = 0;
    std::string asked;
    // The returned lambda outlives this call, so it copies ok, while calls and asked stay shared
    // with the checks below.
    auto loader = [&](bool ok) {
        return [&, ok](const std::string& path) {
            ++calls;
            asked = path;
            return ok;
        };
    };
    CurrentMod->ModFolder = "MODS/Extra/";
    EXPECT_FALSE(LoadTypeResource(ResourceKind::Gfx, "0", 2, 0, loader(true)));
    EXPECT_EQ(calls, 0) << "0 names no resource";
    EXPECT_TRUE(LoadTypeResource(ResourceKind::Gfx, "ship.png", 2, 0, loader(true)));
    EXPECT_EQ(asked, "MODS/Extra/Gfx/ship.png");
    // Fonts are looked up in the Gfx folder too. The part after the comma is cut from the path but
    // kept in the log line.
    EXPECT_TRUE(LoadTypeResource(ResourceKind::Font, "font.ttf,12", 2, 1, loader(true)));
    EXPECT_EQ(asked, "MODS/Extra/Gfx/font.ttf");
    EXPECT_FALSE(LoadTypeResource(ResourceKind::Sfx, "boom.wav", 2, 0, loader(false)));
    EXPECT_EQ(asked, "MODS/Extra/Sfx/boom.wav");
    EXPECT_FALSE(LoadTypeResource(ResourceKind::Music, "song.ogg", 2, 0, loader(false)));
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("    Gfx loaded: ship.png", "     Font loaded: font.ttf,12",
                            "----ERROR: Can't load Sfx: boom.wav", "----ERROR: Can't load Music: song.ogg"));
}

} // namespace
