/*
 * Tests finding mods, reading their settings and storing the player's volume options, with real
 * files written into a game folder. ScanMods fills the global ModList from modinfo.ini files,
 * FindMod looks names up in it, and scenarios are imported between the listed mods. SaveOptions
 * and LoadOptions then work on whichever mod CurrentMod points to, so the option tests scan first
 * and select a mod before calling them. Results are checked through return values, the shared
 * globals, the files on disk and the log lines.
 */
#include "GameFolderFixture.h"

#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Image.h"

#include <csignal>
#include <sys/resource.h>

namespace {

// ModList, CurrentMod and System are globals that outlive a single test, so the fixture clears the
// first two both before and after each test and puts System into a known state beforehand.
class ModInfoTest : public GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        ModList.clear();
        CurrentMod.reset();
        System.AudioDriverParams.clear();
        SetDefaultSettings();
        // Comes after SetDefaultSettings so that the defaults cannot overwrite it.
        System.StrictIni = 0;
    }
    void TearDown() override {
        ModList.clear();
        CurrentMod.reset();
        GameFolderTest::TearDown();
    }
    // Keeps the order of ModList, so comparing the result checks the scan order as well as the
    // names.
    std::vector<std::string> ModNames() {
        std::vector<std::string> names;
        for (const auto& mod : ModList)
            names.push_back(mod->ModName);
        return names;
    }
    static std::vector<std::string> ScenarioNames(const ModInfo& mod) {
        std::vector<std::string> names;
        for (const auto& scen : mod.ScenarioList)
            names.push_back(scen->ScenName);
        return names;
    }
};

TEST_F(ModInfoTest, CommentsOnlyGiveAModWithTheInheritedOptions) {
    // The file below sets no option, so 1024 and the parameter 3 can reach the mod only from
    // System. This shows that a mod starts from the current settings and its own keys are laid
    // over them.
    System.GfxWidth = 1024;
    System.AudioDriverParams = {3};
    Write("MODS/Plain/modinfo.ini", "; nothing but a comment\r\n\r\n");
    ASSERT_EQ(ModInfo::LoadModInfo("MODS/Plain/"), 1);
    ASSERT_EQ(ModList.size(), 1u);
    const ModInfo& mod = *ModList[0];
    EXPECT_EQ(mod.ModFolder, "MODS/Plain/");
    EXPECT_EQ(mod.ModName, "");
    EXPECT_EQ(mod.GamedataPath, "");
    EXPECT_EQ(mod.OptionsFile, "options.ini");
    EXPECT_EQ(mod.GfxWidth, 1024);
    EXPECT_EQ(mod.GfxVirtualWidth, 800);
    EXPECT_EQ(mod.GlobalFlipMode, -1);
    EXPECT_EQ(mod.ShipSectDefObjNum, 15);
    EXPECT_EQ(mod.AudioDriver, "Sonomix");
    EXPECT_EQ(mod.AudioDriverParams, (std::vector<int32_t>{3}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Loading ModInfo: 'MODS/Plain/modinfo.ini'"}));
}

// Differs from a file holding only comments, which does make a mod and returns 1: here nothing is
// added and even the "Loading ModInfo" line is left out.
TEST_F(ModInfoTest, MissingFileMakesNoModAndNoLogLine) {
    EXPECT_EQ(ModInfo::LoadModInfo("MODS/None/"), 0);
    EXPECT_TRUE(ModList.empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ModInfoTest, ReadsItsKeys) {
    // Seeds the inherited parameter list. The file offers 1, 2, 3 after the driver's name, but the
    // first place keeps this 5, which gives {5, 2, 3}.
    System.AudioDriverParams = {5};
    Write("modinfo.ini", "GamedataPath=Data\n"
                         "gfxpath = Gfx/\n"
                         "SfxPath=\n"
                         "ScenarioPath=Scen\\\n"
                         "OptionsFile=opts.ini ; comment\n"
                         "ModName = Base Game\n"
                         "AuthorName=Someone\n"
                         "GfxWidth=1024\nGfxHeight=768\nGfxDepth=16\nGfxFreq=75\n"
                         "GfxVirtualWidth=640\nGfxVirtualHeight=480\nAngleStep=3\n"
                         "AllowFloatPixels=257\nAllowAlphaChannel=1\nForceOpenGL=1\nDeacFiltering=1\n"
                         "AudioDriver=FMod,1,2,3\n"
                         "CommodityGridSize=100\nProjectileGridSize=200\nShipGridSize=300\n"
                         "CommoditySectDefObjNum=4\nProjectileSectDefObjNum=5\nShipSectDefObjNum=6\n"
                         "ImportScenarios=1\n"
                         "ModBase=Alpha,, Beta\n"
                         "ModBase=Gamma, ,Delta\n"
                         "Colour=red\n"
                         "GlobalFlipMode=1\n");
    ASSERT_EQ(ModInfo::LoadModInfo(""), 1);
    const ModInfo& mod = *ModList[0];
    // Paths get a closing "/" unless they have one: "Data" becomes "Data/", while "Gfx/" is left
    // as it is. An empty path turns into "/", and a backslash does not count as a closing
    // separator, so "Scen\" also gets a slash.
    EXPECT_EQ(mod.GamedataPath, "Data/");
    EXPECT_EQ(mod.GfxPath, "Gfx/");
    EXPECT_EQ(mod.SfxPath, "/");
    EXPECT_EQ(mod.ScenarioPath, "Scen\\/");
    EXPECT_EQ(mod.OptionsFile, "opts.ini");
    EXPECT_EQ(mod.ModName, "Base Game");
    EXPECT_EQ(mod.AuthorName, "Someone");
    EXPECT_EQ(mod.GfxWidth, 1024);
    EXPECT_EQ(mod.GfxHeight, 768);
    EXPECT_EQ(mod.GfxDepth, 16);
    EXPECT_EQ(mod.GfxFreq, 75);
    EXPECT_EQ(mod.GfxVirtualWidth, 640);
    EXPECT_EQ(mod.GfxVirtualHeight, 480);
    EXPECT_EQ(mod.AngleStep, 3);
    // The file says 257. The flag reads back as 1, which is also what is left when 257 is cut to
    // one byte (257 - 256).
    EXPECT_EQ(mod.AllowFloatPixels, 1);
    EXPECT_EQ(mod.AllowAlphaChannel, 1);
    EXPECT_EQ(mod.ForceOpenGL, 1);
    EXPECT_EQ(mod.DeacFiltering, 1);
    EXPECT_EQ(mod.AudioDriver, "FMod");
    EXPECT_EQ(mod.AudioDriverParams, (std::vector<int32_t>{5, 2, 3})); // the first stays inherited
    EXPECT_EQ(mod.CommodityGridSize, 100);
    EXPECT_EQ(mod.ProjectileGridSize, 200);
    EXPECT_EQ(mod.ShipGridSize, 300);
    EXPECT_EQ(mod.CommoditySectDefObjNum, 4);
    EXPECT_EQ(mod.ProjectileSectDefObjNum, 5);
    EXPECT_EQ(mod.ShipSectDefObjNum, 6);
    EXPECT_EQ(mod.ImportScenarios, 1);
    // Repeated ModBase lines add to one list. In "Alpha,, Beta" the empty field is skipped, but in
    // "Gamma, ,Delta" the field holding only a blank is where the list ends, so Delta is left out.
    EXPECT_EQ(mod.ModBase, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(mod.GlobalFlipMode, -1); // no "modinfo.ini" key sets it
    // Unknown keys cost one warning each, quoting the line, and do not make the load fail.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Loading ModInfo: 'modinfo.ini'",
                              "..WARNING: Can't understand Line 'Colour=red'. Maybe it's broken?",
                              "..WARNING: Can't understand Line 'GlobalFlipMode=1'. Maybe it's broken?",
                          }));
}

TEST_F(ModInfoTest, ScanTakesTheGameFolderFirstThenTheModsInNameOrder) {
    // Folder b is written before a, so the expected order cannot come from the order of creation.
    // Folder c has no modinfo.ini and loose.ini lies in no mod folder, so neither may appear in
    // the list.
    Write("modinfo.ini", "ModName=Base\n");
    Write("MODS/b/modinfo.ini", "ModName=Second\n");
    Write("MODS/a/modinfo.ini", "ModName= First Mod \n");
    Write("MODS/c/readme.txt", "not a mod\n");
    Write("MODS/d/modinfo.ini", "ModName=first mod\n");
    Write("MODS/loose.ini", "ModName=Loose\n");
    EXPECT_EQ(ModInfo::ScanMods(), 1);
    EXPECT_EQ(ModNames(), (std::vector<std::string>{"Base", "First Mod", "Second", "first mod"}));
    // Index 0 is the game folder's own entry, which moves the first mod from MODS to index 1.
    EXPECT_EQ(ModList[1]->ModFolder, "MODS/a/");
    // Trimmed and without regard to case; the earlier of two equal names wins.
    EXPECT_EQ(ModInfo::FindMod("  FIRST MOD"), ModList[1]);
    EXPECT_EQ(ModInfo::FindMod("second"), ModList[2]);
    EXPECT_EQ(ModInfo::FindMod("Third"), nullptr);
}

TEST_F(ModInfoTest, ScanWithoutAnyModLeavesTheListEmpty) {
    // The scan returns 1 even when it finds nothing, so an empty ModList is the only sign that
    // there are no mods.
    EXPECT_EQ(ModInfo::ScanMods(), 1);
    EXPECT_TRUE(ModList.empty());
    EXPECT_EQ(ModInfo::FindMod(""), nullptr);
}

TEST_F(ModInfoTest, ImportedScenariosFollowTheOwnOnesOnce) {
    Write("MODS/a/modinfo.ini", "ModName=A\n");
    Write("MODS/a/S1/sceninfo.ini", "ScenName=A1\n");
    Write("MODS/b/modinfo.ini", "ModName=B\nImportScenarios=1\nModBase=A\n");
    Write("MODS/b/S1/sceninfo.ini", "ScenName=B1\n");
    // C names B, A and Nobody. B brings B1 and A1, so A1 is already present when A's turn comes
    // and is not added again; Nobody matches no mod and is passed over. The result is C1, B1, A1.
    Write("MODS/c/modinfo.ini", "ModName=C\nImportScenarios=1\nModBase=B,A,Nobody\n");
    Write("MODS/c/S1/sceninfo.ini", "ScenName=C1\n");
    // Two mods that name each other stop instead of recursing forever.
    Write("MODS/x/modinfo.ini", "ModName=X\nImportScenarios=1\nModBase=Y\n");
    Write("MODS/x/S1/sceninfo.ini", "ScenName=X1\n");
    Write("MODS/y/modinfo.ini", "ModName=Y\nImportScenarios=1\nModBase=X\n");
    Write("MODS/y/S1/sceninfo.ini", "ScenName=Y1\n");
    ModInfo::ScanMods();
    EXPECT_EQ(ScenarioNames(*ModInfo::FindMod("A")), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(ScenarioNames(*ModInfo::FindMod("B")), (std::vector<std::string>{"B1", "A1"}));
    EXPECT_EQ(ScenarioNames(*ModInfo::FindMod("C")), (std::vector<std::string>{"C1", "B1", "A1"}));
    EXPECT_EQ(ScenarioNames(*ModInfo::FindMod("X")), (std::vector<std::string>{"X1", "Y1"}));
    EXPECT_EQ(ScenarioNames(*ModInfo::FindMod("Y")), (std::vector<std::string>{"Y1", "X1"}));
    // The same record, not a copy.
    EXPECT_EQ(ModInfo::FindMod("C")->ScenarioList[2], ModInfo::FindMod("A")->ScenarioList[0]);
    // A null second argument is answered with 0.
    EXPECT_EQ(ModInfo::AppendScenariosOf(*ModList[0], nullptr), 0);
}

TEST_F(ModInfoTest, TitleImagesLoadBesideTheirFilesWithTheHandleInTheMiddle) {
    Write("MODS/m/modinfo.ini", "ModName=M\nTitleImage=title.png\n");
    Write("MODS/m/title.png", EncodePNG(TPixmap::Filled(5, 3, 10, 20, 30)));
    Write("MODS/m/S/sceninfo.ini", "ScenName=S\nTitleImage=shot.png\n");
    Write("MODS/m/S/shot.png", EncodePNG(TPixmap::Filled(4, 4, 10, 20, 30)));
    Write("MODS/n/modinfo.ini", "ModName=N\nTitleImage=missing.png\n");
    ModInfo::ScanMods();
    const ImageRef& title = ModInfo::FindMod("M")->TitleImage;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Width(), 5);
    // The handle is half the size in whole pixels: width 5 gives 2 and height 3 gives 1. The 4
    // pixel wide image below also gives 2, which rules out (width - 1) / 2, as that would be 1.5.
    EXPECT_FLOAT_EQ(title->HandleX(), 2.0f);
    EXPECT_FLOAT_EQ(title->HandleY(), 1.0f);
    const ImageRef& shot = ModInfo::FindMod("M")->ScenarioList.at(0)->TitleImage;
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->HandleX(), 2.0f);
    // An image that cannot be found leaves the reference null, yet the mod itself stays in the
    // list. Code that draws the title has to check for null.
    EXPECT_EQ(ModInfo::FindMod("N")->TitleImage, nullptr);
}

// Adds one scanned mod and makes it current, since saving and loading options take the folder and
// file name from CurrentMod. The scan also leaves one line in the log, which the tests below have
// to count.
class OptionsTest : public ModInfoTest {
  protected:
    void SetUp() override {
        ModInfoTest::SetUp();
        Write("MODS/m/modinfo.ini", "ModName=M\n");
        ModInfo::ScanMods();
        CurrentMod = ModList[0];
    }
};

TEST_F(OptionsTest, SavedOptionsReadBack) {
    // Three different values reveal any mix-up between the keys, and each is a power of two, so
    // the nine decimals written to the file hold it exactly.
    TotalVolumeMult = 0.5f;
    SoundVolumeMult = 0.25f;
    MusicVolumeMult = 0.125f;
    EXPECT_EQ(ModInfo::SaveOptions(), 1);
    // The second save must replace the file: had it appended, the text compared next would hold
    // six lines.
    EXPECT_EQ(ModInfo::SaveOptions(), 1);
    EXPECT_EQ(Read("MODS/m/options.ini"), "TotalVolumeMult=0.500000000\r\n"
                                          "SoundVolumeMult=0.250000000\r\n"
                                          "MusicVolumeMult=0.125000000\r\n");
    // Moves all three away from the saved values, so that only a real read can bring them back.
    TotalVolumeMult = SoundVolumeMult = MusicVolumeMult = 1.0f;
    EXPECT_EQ(ModInfo::LoadOptions(), 1);
    EXPECT_FLOAT_EQ(TotalVolumeMult, 0.5f);
    EXPECT_FLOAT_EQ(SoundVolumeMult, 0.25f);
    EXPECT_FLOAT_EQ(MusicVolumeMult, 0.125f);
    const auto log = LogLines();
    // One line from the scan in SetUp, two from the saves and one from the load.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "Saving Options: 'MODS/m/options.ini'");
    EXPECT_EQ(log[3], "Loading Options: 'MODS/m/options.ini'");
}

TEST_F(OptionsTest, UnknownKeysWarnAndMissingFilesChangeNothing) {
    TotalVolumeMult = 0.75f;
    EXPECT_EQ(ModInfo::LoadOptions(), 0);
    EXPECT_FLOAT_EQ(TotalVolumeMult, 0.75f);
    // The key is in lower case with blanks around "=", and is still recognised. The unknown second
    // line only adds a warning; the load returns 1.
    Write("MODS/m/options.ini", "musicvolumemult = 0.5\nLoudness=11\n");
    EXPECT_EQ(ModInfo::LoadOptions(), 1);
    EXPECT_FLOAT_EQ(MusicVolumeMult, 0.5f);
    EXPECT_EQ(LogLines().back(), "..WARNING: Can't understand Line 'Loudness=11'. Maybe it's broken?");
}

TEST_F(OptionsTest, NoOptionsFileNameMeansNoFile) {
    // All three leave no file name once blanks and slashes are put aside, and both calls answer
    // with 0.
    for (const char* name : {"", "  ", "/"}) {
        CurrentMod->OptionsFile = name;
        EXPECT_EQ(ModInfo::SaveOptions(), 0) << name;
        EXPECT_EQ(ModInfo::LoadOptions(), 0) << name;
    }
    CurrentMod.reset();
    EXPECT_EQ(ModInfo::SaveOptions(), 0);
}

TEST_F(OptionsTest, AnOptionsFileOutsideTheGameFolderIsRefused) {
    // Two steps up from MODS/m/ reach the game folder, and the third leaves it.
    CurrentMod->OptionsFile = "../../../escaped.ini";
    EXPECT_EQ(ModInfo::SaveOptions(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root_).parent_path() / "escaped.ini"));
    // Going up stays allowed while it stays inside: mods may share the base game's files.
    CurrentMod->OptionsFile = "../../shared.ini";
    EXPECT_EQ(ModInfo::SaveOptions(), 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root_) / "shared.ini"));
    // A folder of the mod that is a link to somewhere else is no way out either.
    const std::filesystem::path elsewhere = root_ + "-elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(std::filesystem::path(root_) / "MODS" / "m");
    // "Saved/options.ini" contains no "..", so looking at the text of the path is not enough: the
    // link has to be resolved before deciding whether the target is inside.
    std::filesystem::create_directory_symlink(elsewhere,
                                              std::filesystem::path(root_) / "MODS" / "m" / "Saved");
    CurrentMod->OptionsFile = "Saved/options.ini";
    EXPECT_EQ(ModInfo::SaveOptions(), 0);
    EXPECT_EQ(ModInfo::LoadOptions(), 0);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "options.ini"));
    // This folder lies beside root_, not below it, so the test removes it itself.
    std::filesystem::remove_all(elsewhere);
}

TEST_F(OptionsTest, AFailedSaveKeepsTheOldFile) {
    const std::string old = "TotalVolumeMult=0.3\nSoundVolumeMult=0.2\nMusicVolumeMult=0.1\n";
    Write("MODS/m/options.ini", old);
    // A file size limit makes every write fail, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead, and that is the case to be tested.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit drops, to 8 bytes, less than a single option line. The hard limit keeps
    // its value, because an ordinary process could not raise it again afterwards.
    tiny.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &tiny);
    // The result is stored and checked later, since the limit applies to the whole process and
    // would also hit files written by the test framework.
    const uint8_t result = ModInfo::SaveOptions();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, 0);
    // Holds only if the old file is left untouched until the new content has been written in full.
    EXPECT_EQ(Read("MODS/m/options.ini"), old);
}

} // namespace
