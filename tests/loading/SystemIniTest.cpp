/*
 * Checks how system.ini is read over the default settings, and how an audio driver value is split
 * into a name and numbers. The file tests write a system.ini, call LoadSystemIni and look at the
 * global System, where keys that are not given keep their value. ReadAudioDriverValue is also
 * tested alone, since system.ini and modinfo.ini start their parameters at different fields.
 */
#include "GameFolderFixture.h"

#include "loading/SystemIni.h"

namespace {

class SystemIniTest : public GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        // The parameters of an earlier test could otherwise show through, because a driver line
        // without parameters keeps the old list.
        System.AudioDriverParams.clear();
        SetDefaultSettings();
        System.StrictIni = 0;
    }
};

TEST_F(SystemIniTest, MissingFileKeepsEverySetting) {
    EXPECT_EQ(LoadSystemIni(), 0);
    EXPECT_EQ(System.GfxVirtualWidth, 800);
    EXPECT_EQ(System.AudioDriver, "Sonomix");
}

TEST_F(SystemIniTest, ReadsItsKeysOverTheDefaults) {
    // Of "==1280==99" the first non-empty field counts, 257 is cut to 8 bits and gives 1, "$10" is
    // hexadecimal for 16, and the later GlobalFlipMode line wins. DebugText without a value stays
    // 0.
    Write("system.ini", "; engine settings\r\n"
                        "  gfxwidth = 1024 ; the window\r\n"
                        "GfxHeight=768\r\n"
                        "GfxVirtualWidth==1280==99\r\n"
                        "StrictIni=257\r\n"
                        "GlobalFlipMode=-1\r\n"
                        "GlobalFlipMode=0\r\n"
                        "ShipGridSize=$10\r\n"
                        "NoSuchKey=5\r\n"
                        "DebugText\r\n"
                        "ForceOpenGL=1\n");
    EXPECT_EQ(LoadSystemIni(), 1);
    EXPECT_EQ(System.GfxWidth, 1024);
    EXPECT_EQ(System.GfxHeight, 768);
    EXPECT_EQ(System.GfxVirtualWidth, 1280);
    EXPECT_EQ(System.StrictIni, 1);
    EXPECT_EQ(System.GlobalFlipMode, 0);
    EXPECT_EQ(System.ShipGridSize, 16);
    EXPECT_EQ(System.DebugText, 0);
    EXPECT_EQ(System.ForceOpenGL, 1);
    EXPECT_EQ(System.GfxVirtualHeight, 600);
    EXPECT_TRUE(LogLines().empty()); // unknown keys are passed over silently
}

// firstField counts from 1, with the driver name as field 1. before is the list inherited by the
// call.
struct AudioCase {
    const char* value;
    int firstField;
    std::vector<int32_t> before;
    const char* driver;
    std::vector<int32_t> params;
};

// Found by GoogleTest through its name, so that failures show the value and field in readable
// form.
void PrintTo(const AudioCase& c, std::ostream* os) {
    *os << '"' << c.value << "\" from field " << c.firstField;
}

class AudioDriverValueTest : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioDriverValueTest, NameThenParameters) {
    const AudioCase& c = GetParam();
    std::string driver = "old";
    std::vector<int32_t> params = c.before;
    ReadAudioDriverValue(c.value, c.firstField, driver, params);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(params, c.params);
}

// Empty fields are skipped, but a field holding only a blank ends the list: "FMod,1, ,2" gives
// just 1. Starting at field 3, the numbers go to element 1 onwards, so an empty list gets a 0 in
// front.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioDriverValueTest,
    ::testing::Values(
        // "system.ini": parameters from the second field
        AudioCase{"FMod,1,2,3", 2, {}, "FMod", {1, 2, 3}},
        AudioCase{" Sonomix ", 2, {7, 8}, "Sonomix", {7, 8}}, AudioCase{"None", 2, {7, 8}, "None", {}},
        AudioCase{"None,4", 2, {7, 8}, "None", {4}}, // only the exact "None" empties
        AudioCase{"none", 2, {7}, "none", {7}}, AudioCase{"FMod,,1,,2", 2, {}, "FMod", {1, 2}},
        AudioCase{"FMod,1, ,2", 2, {}, "FMod", {1}},
        // "modinfo.ini": the second field is skipped, element 0 stays inherited
        AudioCase{"FMod,1,2,3", 3, {9}, "FMod", {9, 2, 3}}, AudioCase{"FMod,1,2,3", 3, {}, "FMod", {0, 2, 3}},
        AudioCase{"FMod,1", 3, {9, 9, 9}, "FMod", {9, 9, 9}}, AudioCase{"None", 3, {9}, "None", {}}));

TEST_F(SystemIniTest, AudioDriverLineOfTheFile) {
    Write("system.ini", "AudioDriver = FMod, 1, 0, -2\n");
    LoadSystemIni();
    EXPECT_EQ(System.AudioDriver, "FMod");
    EXPECT_EQ(System.AudioDriverParams, (std::vector<int32_t>{1, 0, -2}));
    // Loaded without a reset in between, so the three numbers of the first file are there for
    // "None" to empty.
    Write("system.ini", "AudioDriver=None\n");
    LoadSystemIni();
    EXPECT_EQ(System.AudioDriver, "None");
    EXPECT_TRUE(System.AudioDriverParams.empty());
}

} // namespace
