/*
 * Runs small data files through the reader's two passes and compares the log, the line counters
 * and the type tables with exact expectations. PreLoadGameData goes first and registers type IDs;
 * LoadGameData then fills the registered types, so a header the first pass did not register is
 * ignored by the second. ReadBothPasses keeps that order and splits the log between Pass1 and
 * Pass2. The tables, the counters and the current mod are globals reset by the base fixture for
 * each test, so a test that loops over several inputs clears whatever would otherwise add up. The
 * last fixture adds a reload hook that reads the same file again from inside a running pass.
 */
#include "loading/GamedataReaderTestSupport.h"

#include <gmock/gmock.h>

#include "types/ArmorTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Holds the log of each pass separately, because the passes see the same lines differently: the
// first reacts to headers wherever they stand, while the second hands lines inside an open block
// to that block's parser.
class GamedataReaderTest : public GamedataFolderTest {
  protected:
    // Reads at depth 2, which sets the log prefixes expected below: three spaces for a plain line,
    // three dashes for an include error and four dots for a warning. TakeLogLines between the
    // passes drains the log, so Pass2 holds nothing from the first pass. A failed ASSERT leaves
    // this helper but not the calling test, which then goes on with stale or empty logs.
    void ReadBothPasses(const std::string& file) {
        ASSERT_EQ(PreLoadGameData(file, 2, 0), 1);
        Pass1 = TakeLogLines();
        ASSERT_EQ(LoadGameData(file, 2, 1, 0), 1);
        Pass2 = TakeLogLines();
    }
    std::vector<std::string> Pass1, Pass2;
};

// Comments, trimming, CR LF and NUL line ends: both spellings of one file read
// the same, and only non-empty lines count and run the main loop.
TEST_F(GamedataReaderTest, LineRulesAreTheSameForEveryLineEnd) {
    // Written with LF, then the same bytes with CR LF: both must read alike.
    static const char kBytes[] = "; a comment line\n   \n  [ITEMCATEGORY=weapons] ; trailing comment\n"
                                 "   ;indented comment\nName=Gun\0Name=Alpha;Beta\n\t[/ITEMCATEGORY]";
    // The explicit length keeps the NUL in the middle of the text; building the string from the
    // pointer alone would stop after "Name=Gun". The minus one drops the terminator that the
    // compiler appends.
    const std::string withNul(kBytes, sizeof(kBytes) - 1);
    std::string withNulCrlf;
    // Puts a CR before each LF and leaves the NUL alone. The last line has no line end in either
    // spelling, so the end of the file has to finish it too.
    for (char c : withNul) {
        if (c == '\n') withNulCrlf += '\r';
        withNulCrlf += c;
    }
    for (const std::string& bytes : {withNul, withNulCrlf}) {
        SCOPED_TRACE(bytes.size());
        // The category from the LF round would still be registered in the CR LF round, and the
        // first pass would then log no "added" line.
        ResetData();
        // These add up across reads and the fixture clears them once per test, so without this the
        // second round would end at 8 instead of 4.
        GamedataLinesDone = GamedataLinesTotal = RunCount = 0;
        WriteGameFile("Gamedata/Lines.ini", bytes);
        ReadBothPasses("Lines.ini");
        EXPECT_THAT(Pass1, ElementsAre("   ItemCategory added: weapons"));
        EXPECT_THAT(Pass2, ElementsAre("   Loading ItemCategory: weapons"));
        // The four are the header, "Name=Gun", "Name=Alpha" and the end line. The comment lines
        // and the line of blanks do not count.
        EXPECT_EQ(GamedataLinesTotal, 4);
        EXPECT_EQ(GamedataLinesDone, 4);
        EXPECT_EQ(RunCount, 4);
        ASSERT_EQ(ItemCategoryTypes::TypeCount(), 1);
        // "Name=Gun" ended at the NUL; the comment cut "Name=Alpha;Beta" to its key and value.
        EXPECT_EQ(ItemCategoryTypes::Types[0].Name, "Alpha");
    }
}

// A file that exists but holds nothing to read still returns 1; the return value tells whether the
// file could be read, not whether it had content.
TEST_F(GamedataReaderTest, CommentOnlyAndEmptyFilesRunNoIteration) {
    WriteGameFile("Gamedata/Empty.ini", "");
    WriteGameFile("Gamedata/Comments.ini", "; one\n\n   ; two\r\n");
    for (const char* file : {"Empty.ini", "Comments.ini"}) {
        EXPECT_EQ(PreLoadGameData(file, 2, 0), 1);
        EXPECT_EQ(LoadGameData(file, 2, 1, 0), 1);
    }
    EXPECT_EQ(GamedataLinesTotal, 0);
    EXPECT_EQ(GamedataLinesDone, 0);
    EXPECT_EQ(RunCount, 0);
    EXPECT_THAT(TakeLogLines(), IsEmpty());
}

TEST_F(GamedataReaderTest, MissingFileOrNoModReadsNothingAndLogsNothing) {
    EXPECT_EQ(LoadGameData("Nowhere.ini", 2, 1, 0), 0);
    EXPECT_EQ(PreLoadGameData("Nowhere.ini", 2, 0), 0);
    WriteGameFile("Gamedata/There.ini", "[SHIPCLASS=A]\n");
    // From here the file does exist, so the 0 comes from the missing mod alone. The last argument
    // is 1 and the path starts at the game folder, which shows that even a path that does not need
    // the mod's data folder is refused without a mod.
    CurrentMod.reset();
    EXPECT_EQ(LoadGameData("Gamedata/There.ini", 2, 1, 1), 0);
    EXPECT_EQ(PreLoadGameData("Gamedata/There.ini", 2, 1), 0);
    EXPECT_THAT(TakeLogLines(), IsEmpty());
    EXPECT_EQ(ShipClassTypes::TypeCount(), 0);
}

// The last argument chooses the base of the path. With 0, "Maps/Map.ini" means
// "Gamedata/Maps/Map.ini", which does not exist; with 1 it is looked up from the game folder
// itself.
TEST_F(GamedataReaderTest, AbsolutePathIsTakenAsGiven) {
    WriteGameFile("Maps/Map.ini", "[SHIPCLASS=FromMap]\n[/SHIPCLASS]\n");
    EXPECT_EQ(PreLoadGameData("Maps/Map.ini", 2, 0), 0) << "not below the mod's data folder";
    EXPECT_EQ(PreLoadGameData("Maps/Map.ini", 2, 1), 1);
    EXPECT_EQ(LoadGameData("Maps/Map.ini", 2, 1, 1), 1);
    EXPECT_THAT(TakeLogLines(), ElementsAre("   ShipClass added: FromMap", "   Loading ShipClass: FromMap"));
}

// Shows how the passes disagree about loosely written headers. The first pass accepts
// "[itemcategory=Other]" and registers it; in the second the line falls into the still open
// Fighter block and is just a line that block cannot read. An empty ID is refused for an
// ItemCategory but registered for an ArmorType.
TEST_F(GamedataReaderTest, HeadersAndCaseSensitiveEndLines) {
    CopyFixture("reader");
    ReadBothPasses("Headers.ini");
    EXPECT_THAT(Pass1, ElementsAre("   ItemCategory added: Fighter", "   ItemCategory added: Other",
                                   "---ERROR: Empty ItemCategory found! Line: '[ITEMCATEGORY]'",
                                   "---ERROR: Empty ItemCategory found! Line: '[ITEMCATEGORY=]'",
                                   "   ArmorType added: ", "   ShipClass added: Heavy",
                                   "   Shiptype added: Viper", "   Stationtype added: Base"));
    // "[ /ITEMCATEGORY ]" with inner blanks does not close the block either, hence the second
    // warning. The Viper block swallows the header of Base, so Base stays registered but is not
    // loaded, and the four warnings at the end come from the check of the Shiptype block.
    EXPECT_THAT(
        Pass2, ElementsAre("   Loading ItemCategory: Fighter",
                           "....WARNING: Can't understand Line '[itemcategory=Other]'. Maybe it's broken?",
                           "....WARNING: Can't understand Line '[ /ITEMCATEGORY ]'. Maybe it's broken?",
                           "   Loading ItemCategory: Fighter",
                           "....WARNING: Empty ItemCategory detected. Ignoring Entry.",
                           "....WARNING: Empty ItemCategory detected. Ignoring Entry.",
                           "   Loading ArmorType: ", "   Loading ShipClass: Heavy",
                           "   Loading general settings", "   Loading Shiptype: Viper",
                           "....WARNING: Can't understand Line '[STATIONTYPE=Base]'. Maybe it's broken?",
                           "....WARNING: No ScannerImage loaded!",
                           "....WARNING: No EquipImage loaded, but no ScannerImage available to use instead!",
                           "....WARNING: No Image loaded!", "....WARNING: Mass = 0. Corrected to 1."));
    EXPECT_EQ(GamedataLinesTotal, 20);
    EXPECT_EQ(GamedataLinesDone, 20);
    EXPECT_EQ(RunCount, 20);
    EXPECT_EQ(ItemCategoryTypes::Types[0].Name, "Still open") << "[/itemcategory] did not close the block";
    ASSERT_EQ(ArmorTypes::TypeCount(), 1);
    EXPECT_EQ(ArmorTypes::Types[0].TypeID, "");
    EXPECT_EQ(ArmorTypes::Types[0].Name, "Blank");
    EXPECT_EQ(GeneralBlockLoaded, 1);
    EXPECT_EQ(StyleBlockLoaded, 0);
}

// Skips the first pass on purpose, so "Ghost" has no entry to fill. The name and end lines after
// the ignored header belong to no block and pass without a log line. Depth 3 gives the warning
// five dots, where depth 2 gives four.
TEST_F(GamedataReaderTest, UnregisteredHeaderOpensNoBlock) {
    WriteGameFile("Gamedata/Unknown.ini", "[SHIPCLASS=Ghost]\nName=Lost\n[/SHIPCLASS]\n");
    EXPECT_EQ(LoadGameData("Unknown.ini", 3, 1, 0), 1);
    EXPECT_THAT(TakeLogLines(),
                ElementsAre(".....WARNING: Unrecognized ShipClass detected: 'Ghost'. Ignoring Entry."));
}

// Sub/Part.ini names "Deeper.ini" without its own folder and the file is found, since paths start
// at the mod's data folder and not at the including file. Main.ini runs at depth 2, Part.ini at 3
// and Deeper.ini at 4, and each level adds one blank or dash. The check for files being read
// treats "MAIN.INI" as Main.ini and a backslash as a slash.
TEST_F(GamedataReaderTest, IncludesAreRelativeToTheModAndIndentedByDepth) {
    CopyFixture("reader");
    ReadBothPasses("Main.ini");
    EXPECT_THAT(Pass1,
                ElementsAre("   Include recognized: Sub/Part.ini", "    ShipClass added: FromSub",
                            "    Include recognized: Deeper.ini", "     ArmorType added: Deep",
                            "     Include recognized: MAIN.INI",
                            "-----ERROR: Include 'MAIN.INI' is already being read. Skipping it!",
                            "    Include recognized: SUB\\PART.INI",
                            "----ERROR: Include 'SUB\\PART.INI' is already being read. Skipping it!",
                            "   ItemCategory added: Cat", "   Include recognized: Inside.ini",
                            "    EquipSlotType added: Hidden", "   Include recognized: Missing.ini",
                            "---ERROR: Include 'Missing.ini' not found!", "   Include recognized: main.ini",
                            "---ERROR: Include 'main.ini' is already being read. Skipping it!"));
    // Differs from the first pass at Inside.ini: the include stands in the open Cat block, whose
    // parser does not know it. Hidden is therefore registered without being loaded.
    EXPECT_THAT(Pass2,
                ElementsAre("   Include recognized: Sub/Part.ini", "    Loading ShipClass: FromSub",
                            "    Include recognized: Deeper.ini", "     Loading ArmorType: Deep",
                            "     Include recognized: MAIN.INI",
                            "-----ERROR: Include 'MAIN.INI' is already being read. Skipping it!",
                            "    Include recognized: SUB\\PART.INI",
                            "----ERROR: Include 'SUB\\PART.INI' is already being read. Skipping it!",
                            "   Loading ItemCategory: Cat",
                            "....WARNING: Can't understand Line '[INCLUDE=Inside.ini]'. Maybe it's broken?",
                            "   Include recognized: Missing.ini",
                            "---ERROR: Include 'Missing.ini' not found!", "   Include recognized: main.ini",
                            "---ERROR: Include 'main.ini' is already being read. Skipping it!"));
    EXPECT_EQ(ShipClassTypes::Types[0].Name, "Sub");
    EXPECT_EQ(EquipSlotTypes::TypeCount(), 1)
        << "the include inside a block is followed by the first pass only";
}

// However an include spells a file (case, "./", "a/../", doubled slashes, a
// link), it is the file the platform opens: one already being read is skipped.
TEST_F(GamedataReaderTest, EverySpellingOfAFileBeingReadIsTheSameFile) {
    // No folder "a" exists, so "a/../X.ini" has to be reduced to "X.ini" by its text before it can
    // match.
    WriteGameFile("Gamedata/X.ini", "[INCLUDE=./X.ini]\n[INCLUDE=a/../X.ini]\n[INCLUDE=.//X.ini]\n"
                                    "[INCLUDE=Same.ini]\n[SHIPCLASS=Self]\n");
    // The link's target is relative to the folder of the link, so Same.ini leads to the X.ini
    // beside it.
    std::filesystem::create_symlink("X.ini", Root / "Gamedata" / "Same.ini");
    std::vector<std::string> expected;
    for (const char* name : {"./X.ini", "a/../X.ini", ".//X.ini", "Same.ini"}) {
        expected.push_back(std::string("   Include recognized: ") + name);
        expected.push_back(std::string("---ERROR: Include '") + name +
                           "' is already being read. Skipping it!");
    }
    ReadBothPasses("X.ini");
    expected.push_back("   ShipClass added: Self");
    EXPECT_EQ(Pass1, expected);
    // The refused includes log the same lines in both passes, so just the last expected line has
    // to change.
    expected.back() = "   Loading ShipClass: Self";
    EXPECT_EQ(Pass2, expected);
    // Four include lines and the header make five. Following one of the includes would have run
    // the lines of X.ini again.
    EXPECT_EQ(RunCount, 5) << "the file is read once in the content pass";
}

// A path the platform refuses reads as a missing file: the include's own two
// lines, nothing else, in each pass.
TEST_F(GamedataReaderTest, AnIncludeThatLeavesTheGameFolderIsNotFound) {
    // Lies beside the game folder and not in it, so removing the temporary folder does not remove
    // this one; the test does that itself at its end.
    const std::filesystem::path outside = Root.string() + "-outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "x.ini") << "[SHIPCLASS=Stolen]\n";
    std::filesystem::create_symlink(outside, Root / "Gamedata" / "Out");
    // "Out/x.ini" leads through the link to a file that does exist, so its "not found" shows a
    // refusal and not a missing file. If it were followed, Stolen would be registered and the type
    // count below would not be 0.
    for (const char* name : {"../../x.ini", "Out/x.ini", "C:\\x.ini"}) {
        SCOPED_TRACE(name);
        WriteGameFile("Gamedata/Refused.ini", std::string("[INCLUDE=") + name + "]\n");
        ReadBothPasses("Refused.ini");
        const std::vector<std::string> expected = {std::string("   Include recognized: ") + name,
                                                   std::string("---ERROR: Include '") + name +
                                                       "' not found!"};
        EXPECT_EQ(Pass1, expected);
        EXPECT_EQ(Pass2, expected);
    }
    EXPECT_EQ(ShipClassTypes::TypeCount(), 0);
    std::filesystem::remove_all(outside);
}

// Includes that nest without end or multiply are cut off with one error line,
// and loading goes on with the lines after them.
TEST_F(GamedataReaderTest, IncludesNestAtMost64FilesDeep) {
    // The chain is far longer than the limit, so the depth check has to end it; C200 asks for a
    // C201 that does not exist, but the reader does not get that far.
    for (int i = 1; i <= 200; ++i)
        WriteGameFile("Gamedata/C" + std::to_string(i) + ".ini",
                      "[INCLUDE=C" + std::to_string(i + 1) + ".ini]\n");
    WriteGameFile("Gamedata/Deep.ini", "[INCLUDE=C1.ini]\n[SHIPCLASS=After]\n");
    ReadBothPasses("Deep.ini");
    for (const auto* pass : {&Pass1, &Pass2}) {
        std::vector<std::string> errors;
        for (const std::string& line : *pass)
            if (line.find("ERROR") != std::string::npos) errors.push_back(line);
        // Deep.ini and C1 to C63 are open when C63 asks for C64: depth 2 + 63.
        EXPECT_THAT(errors,
                    ElementsAre(std::string(66, '-') +
                                "ERROR: Include 'C64.ini' is nested deeper than 64 files. Skipping it!"));
        // The last line comes from Deep.ini itself, which shows that the reader climbed back
        // through the open files and went on after the include.
        EXPECT_EQ(pass->back(), pass == &Pass1 ? "   ShipClass added: After" : "   Loading ShipClass: After");
    }
    EXPECT_EQ(GamedataLinesTotal, 65) << "Deep.ini's two lines and one line of each of C1 to C63";
}

// The chain is at most 26 files deep, Doubling.ini and D1 to D25, so the depth limit of 64 does
// not step in and the count of files alone stops the read.
TEST_F(GamedataReaderTest, OnePassReadsAtMostTenThousandFiles) {
    // Each file includes the next one twice: 2^25 - 1 files without a limit.
    for (int i = 1; i < 25; ++i) {
        const std::string next = "[INCLUDE=D" + std::to_string(i + 1) + ".ini]\n";
        WriteGameFile("Gamedata/D" + std::to_string(i) + ".ini", next + next);
    }
    WriteGameFile("Gamedata/D25.ini", "[SHIPCLASS=Leaf]\n");
    WriteGameFile("Gamedata/Doubling.ini", "[INCLUDE=D1.ini]\n[SHIPCLASS=After]\n");
    ReadBothPasses("Doubling.ini");
    for (const auto* pass : {&Pass1, &Pass2}) {
        std::vector<std::string> errors;
        for (const std::string& line : *pass)
            if (line.find("ERROR") != std::string::npos) errors.push_back(line);
        // One error for the whole pass: once the limit is met, later includes are skipped without
        // a line. Otherwise the log would gain a line for each include still waiting in the open
        // files.
        ASSERT_EQ(errors.size(), 1u);
        // Searches for part of the message, because the dashes and the file name before it depend
        // on where in the tree the limit is reached.
        EXPECT_NE(
            errors[0].find("goes beyond 10000 files in one pass. Skipping it and all further includes!"),
            std::string::npos)
            << errors[0];
        EXPECT_EQ(pass->back(), pass == &Pass1 ? "   ShipClass added: After" : "   Loading ShipClass: After");
    }
    // Doubling.ini and 9999 included files of one or two lines each.
    EXPECT_GT(GamedataLinesTotal, 10000);
    EXPECT_LE(GamedataLinesTotal, 2 * 10000);
}

// The reset in the first pass drops Early, so the second pass finds its header unregistered, while
// Late was registered after the reset and loads. "[ITEMCATEGORY=late]" adds no second type in the
// first pass, so IDs are compared without regard to case and the first spelling is kept.
TEST_F(GamedataReaderTest, DataCommandsTakeTheWholeLine) {
    CopyFixture("reader");
    ReadBothPasses("Commands.ini");
    EXPECT_THAT(Pass1, ElementsAre("   ItemCategory added: Early", "   Resetting Data...",
                                   "   ItemCategory added: Late"));
    EXPECT_THAT(Pass2,
                ElementsAre("....WARNING: Unrecognized ItemCategory detected: 'Early'. Ignoring Entry.",
                            "   Loading ItemCategory: Late",
                            "....WARNING: Can't understand Line '[ITEMCATEGORY=late]'. Maybe it's broken?"));
    ASSERT_EQ(ItemCategoryTypes::TypeCount(), 1);
    EXPECT_EQ(ItemCategoryTypes::Types[0].TypeID, "Late");
}

// IDs that read as numbers are registered all the same, with a warning.
TEST_F(GamedataReaderTest, NumericIdsWarn) {
    // A number at the start is enough, as "7up" shows, and the "$" and "%" forms count as numbers
    // too. For zero the spelling decides: "0" warns, while "0x" and "%0" do not.
    const struct {
        const char* Id;
        bool Warns;
    } cases[] = {{"12", true},     {"0", true},   {"7up", true}, {"$1F", true}, {"-3", true},
                 {"Alpha", false}, {"0x", false}, {"%0", false}, {"%10", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        ResetData();
        // The header stands twice to show that a known ID is neither added nor warned about again.
        WriteGameFile("Gamedata/Number.ini",
                      std::string("[SHIPCLASS=") + c.Id + "]\n[SHIPCLASS=" + c.Id + "]\n");
        EXPECT_EQ(PreLoadGameData("Number.ini", 2, 0), 1);
        std::vector<std::string> expected = {std::string("   ShipClass added: ") + c.Id};
        if (c.Warns)
            expected.push_back(std::string("....WARNING: Type ") + c.Id +
                               " is a Number! That may cause evil Ini-Errors!");
        EXPECT_EQ(TakeLogLines(), expected);
        ASSERT_EQ(ShipClassTypes::TypeCount(), 1);
        EXPECT_EQ(ShipClassTypes::Types[0].TypeID, c.Id);
    }
}

// Next.ini starts with a Name line outside a block. If the block that Open.ini left open were
// carried into the next read, that line would rename A to "Outside"; the name stays "First".
// Next.ini needs no first pass, since A is registered already.
TEST_F(GamedataReaderTest, BlocksLeftOpenAtTheEndOfAFileEndSilently) {
    WriteGameFile("Gamedata/Open.ini", "[SHIPCLASS=A]\nName=First\n");
    WriteGameFile("Gamedata/Next.ini", "Name=Outside\n[SHIPCLASS=A]\n[/SHIPCLASS]\n");
    EXPECT_EQ(PreLoadGameData("Open.ini", 2, 0), 1);
    EXPECT_EQ(LoadGameData("Open.ini", 2, 1, 0), 1);
    EXPECT_EQ(LoadGameData("Next.ini", 2, 1, 0), 1);
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("   ShipClass added: A", "   Loading ShipClass: A", "   Loading ShipClass: A"));
    EXPECT_EQ(ShipClassTypes::Types[0].Name, "First");
}

// The per-kind end-of-block checks: exactly these kinds have one, so a check
// that goes missing fails here. A kind whose block gains a check joins the set.
TEST(GamedataBlockTable, KindsStatesAndChecks) {
    // States run from 1 to 26 in table order, so a kind put in the middle of the table shifts the
    // state of those after it and no kind has state 0.
    int32_t count = 0;
    const GamedataBlockKind* kinds = GamedataBlockKinds(count);
    ASSERT_EQ(count, 26);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(kinds[i].State, i + 1) << kinds[i].Key;
    std::vector<std::string> withCheck;
    for (int32_t i = 0; i < count; ++i)
        if (kinds[i].Check != nullptr) withCheck.emplace_back(kinds[i].Key);
    EXPECT_THAT(withCheck,
                ::testing::UnorderedElementsAre("FRACTION", "MUSIC", "GENERAL", "STYLE", "PROJTYPE",
                                                "TURRETTYPE", "STATIONTYPE", "PEMTYPE", "BGOBJTYPE",
                                                "COMTYPE", "SHIPTYPE", "SHIPTRADEOFFER"));
}

} // namespace

// A reload re-reads data that may hold the same reload command: the inner one is
// ignored, and the reloaded file is no include cycle of the file that asked for it.
class GamedataReloadTest : public GamedataReaderTest {
  protected:
    // Static because the hook is a plain function pointer and cannot carry the fixture along. It
    // outlives a single test, which is why SetUp clears it.
    static inline std::vector<int> Phases;
    // Reads the very file whose command triggered the reload, so the command is met again while
    // the reload is still running. An unguarded reader would call this function without end.
    static void ReloadByReadingAgain(uint8_t phase) {
        Phases.push_back(phase);
        PreLoadGameData("Reload.ini", 2, 0);
    }
    void SetUp() override {
        GamedataReaderTest::SetUp();
        Phases.clear();
        SetGamedataReloadHook(&ReloadByReadingAgain);
    }
    void TearDown() override {
        // The hook is global, so it is taken out before later tests read data.
        SetGamedataReloadHook(nullptr);
        GamedataReaderTest::TearDown();
    }
};

// The outer read adds Before and meets the command; the hook's read finds Before known, ignores
// the inner command and adds After; the outer read then finds After known. Phases holds a single
// 0, so the inner command did not reach the hook.
TEST_F(GamedataReloadTest, ReloadInsideItsOwnReloadIsIgnored) {
    WriteGameFile("Gamedata/Reload.ini", "[SHIPCLASS=Before]\nReloadMenuData\n[SHIPCLASS=After]\n");
    // Starts above zero so that the 0 expected below proves that the reload clears it. The total
    // is cleared as well: the two lines before the hook ran are gone from the count, which leaves
    // 3 + 1 = 4.
    GamedataLinesDone = 5;
    EXPECT_EQ(PreLoadGameData("Reload.ini", 2, 0), 1);
    EXPECT_THAT(Phases, ElementsAre(0));
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("   ShipClass added: Before", " ", "   Reloading MenuData...", " ",
                            "   Ignoring RELOADMENUDATA: MenuData is being reloaded already.",
                            "   ShipClass added: After"));
    EXPECT_EQ(GamedataLinesDone, 0);
    EXPECT_EQ(GamedataLinesTotal, 4) << "three lines of the reload, then the last line of the outer file";
}
