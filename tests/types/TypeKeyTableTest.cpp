// Every form of the key tables, once, over a probe row of our own: the values
// stored, the log lines and warnings of each form, and the block flags.
#include "loading/BlockTestSupport.h"

#include "platform/Image.h"
#include "types/ColShapeTypes.h"
#include "types/ShipClassTypes.h"
#include "types/TypeKeyTable.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The target row of the probe table, with at least one column for every key form the table
// declares. The reference columns start at -1, which is no valid index, so a test can tell a
// column left alone (-1) from one that was given index 0.
struct ProbeRow {
    int32_t Count = 0;
    uint8_t Flags = 0;
    int32_t WideFlags = 0;
    float Speed = 0.0f;
    float Alpha = 0.0f;
    uint64_t Mask = 0;
    int32_t LifeMin = 0, LifeMax = 0;
    float SpinMin = 0.0f, SpinMax = 0.0f;
    RGBAColour Colour{};
    std::string Name;
    ImageRef Picture;
    ImageRef Icon;
    SoundRef Hum;
    FontRef Lettering;
    SoundRef Song;
    int32_t Class = -1;
    int32_t Shape = -1;
    int32_t Parent = -1;
};

// The row number handed to the table as the block's own. It lies outside the two registered ship
// classes (0 and 1), so a 5 in Parent can only come from the own-row rule and never from a lookup.
constexpr int32_t kOwnRow = 5;

// The table is built once, on the first call, and shared by the tests. It holds pointers to
// members and no row, so all changing state stays in the fixture's Row and KeySeen. A key that
// needs testing must be added here together with a column in ProbeRow.
const TypeKeyTable<ProbeRow>& ProbeKeys() {
    using K = TypeKey<ProbeRow>;
    // Flags 0 and 2 are claimed and 1 is left out, which lets a test show that a key marks its own
    // flag and not a neighbour's.
    static const TypeKeyTable<ProbeRow> keys{
        K::Int("Count", &ProbeRow::Count),
        K::Byte("Flags", &ProbeRow::Flags),
        K::Byte("WideFlags", &ProbeRow::WideFlags),
        K::Real("Speed", &ProbeRow::Speed),
        K::RealDivided("Alpha", &ProbeRow::Alpha, 255.0f),
        K::Int64("Mask", &ProbeRow::Mask),
        K::Range("Life", &ProbeRow::LifeMin, &ProbeRow::LifeMax),
        K::Range("Spin", &ProbeRow::SpinMin, &ProbeRow::SpinMax),
        K::Colour("Colour", &ProbeRow::Colour),
        K::Text("Name", &ProbeRow::Name),
        K::Image("Picture", &ProbeRow::Picture, K::OwnImage).SetsFlag(0),
        K::Image("Icon", &ProbeRow::Icon, K::SharedCentredImage),
        K::Sound("Hum", &ProbeRow::Hum, 1),
        K::Font("Lettering", &ProbeRow::Lettering),
        K::Music("Song", &ProbeRow::Song).SetsFlag(2),
        K::Reference("Class", &ProbeRow::Class, LookupOf<ShipClassTypes>, ReferenceForm::Index,
                     "WARNING: Can't load ShipClass: {} is not a valid ShipClass."),
        K::Reference("Shape", &ProbeRow::Shape, LookupOf<ColShapeTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized ColShape found: {}", "Shape: {}"),
        K::Reference("Parent", &ProbeRow::Parent, LookupOf<ShipClassTypes>, ReferenceForm::IndexOrOwnRow,
                     "WARNING: Can't set Parent: {} is not a valid ShipClass."),
    };
    return keys;
}

class TypeKeyTableTest : public BlockFolderTest {
  protected:
    // Gives the references something to find: Scout is ship class 0, Hauler is 1 and Round is
    // shape 0. The expected column values below follow from this order.
    void SetUp() override {
        BlockFolderTest::SetUp();
        ShipClassTypes::AddType("Scout");
        ShipClassTypes::AddType("Hauler");
        ColShapeTypes::AddType("Round");
        // Drops whatever setup has logged, so the first Read returns the lines of its own input
        // alone.
        TakeLogLines();
    }
    // One line as a parser reads it at level 1: the table, else the unknown-line warning.
    std::vector<std::string> Read(const std::string& line) {
        // The table's Read answers false when no key matches, and only then does the unknown-line
        // warning follow. A known key with a bad value counts as handled and gives its own warning
        // instead.
        if (!ProbeKeys().Read(Row, kOwnRow, LineKey(line), LineValue(line), 2, 1, KeySeen))
            WarnUnknownLine(line, 2, 1);
        return TakeLogLines();
    }
    ProbeRow Row;
    // Carried over from line to line within a test, as within a block; a test that wants to see a
    // flag set anew has to clear it first.
    KeySeenFlags KeySeen{};
};

// Reads one line per form into the same row and compares the log after each line, then checks all
// columns at the end. The last line, "Colours=1", shows that a key has to match as a whole:
// "Colour" at its start is not enough.
TEST_F(TypeKeyTableTest, EveryFormStoresItsValueWithItsLogLines) {
    const struct {
        const char* Line;
        std::vector<std::string> Log;
    } lines[] = {
        {"count = -12", {}},
        {"FLAGS=257", {}},
        {"WideFlags=-1", {}},
        {"Speed=2.5", {}},
        {"Alpha=51", {}},
        {"Mask=$FFFFFFFFFF", {}},
        {"Life=7", {}},
        {"Spin=1.5, -3", {}},
        {"Colour=300,0,0,255", {}},
        {"Name = Long  Name = ignored", {}},
        {"Picture=bar.png", {"     Gfx loaded: bar.png"}},
        {"Icon=icon.png", {"     Gfx loaded: icon.png"}},
        {"Hum=beep.wav", {"     Sfx loaded: beep.wav"}},
        {"Lettering=font.ttf,12", {"     Font loaded: font.ttf,12"}},
        {"Song=beep.wav", {"     Music loaded: beep.wav"}},
        {"Class=hauler", {}},
        {"Shape=ROUND", {"     Shape: ROUND"}},
        {"Parent=0", {}},
        {"Colours=1", {".....WARNING: Can't understand Line 'Colours=1'. Maybe it's broken?"}},
    };
    for (const auto& l : lines)
        EXPECT_THAT(Read(l.Line), ElementsAreArray(l.Log)) << l.Line;

    EXPECT_EQ(Row.Count, -12);
    // 257 is 0x101, and its low 8 bits are 1.
    EXPECT_EQ(Row.Flags, 1);
    EXPECT_EQ(Row.WideFlags, 255) << "a byte into an int column keeps the low 8 bits";
    EXPECT_FLOAT_EQ(Row.Speed, 2.5f);
    // The form divides by the 255 given in the table: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(Row.Alpha, 0.2f);
    // Ten hex digits make 40 bits, so the value would be cut if it passed through a 32-bit
    // integer.
    EXPECT_EQ(Row.Mask, 0xFFFFFFFFFFu);
    EXPECT_EQ(Row.LifeMin, 7);
    EXPECT_EQ(Row.LifeMax, 7) << "a missing maximum is the minimum";
    EXPECT_FLOAT_EQ(Row.SpinMin, 1.5f);
    // The maximum is below the minimum of 1.5 here: the form stores both ends as written and does
    // not swap them.
    EXPECT_FLOAT_EQ(Row.SpinMax, -3.0f);
    // Colour channels wrap like bytes and are not clamped: 300 - 256 = 44.
    EXPECT_EQ(Row.Colour, (RGBAColour{44, 0, 0, 255}));
    // The value ends at the second "=", the blanks around it go, and the double blank inside
    // stays.
    EXPECT_EQ(Row.Name, "Long  Name");
    ASSERT_NE(Row.Picture, nullptr);
    EXPECT_FLOAT_EQ(Row.Picture->HandleX(), 0.0f) << "an image of its own keeps its handle at the corner";
    ASSERT_NE(Row.Icon, nullptr);
    EXPECT_FLOAT_EQ(Row.Icon->HandleX(), 3.0f) << "a centred image has its handle in the middle";
    EXPECT_NE(Row.Hum, nullptr);
    EXPECT_NE(Row.Lettering, nullptr);
    EXPECT_NE(Row.Song, nullptr);
    // "hauler" finds Hauler, so the lookup ignores case.
    EXPECT_EQ(Row.Class, 1);
    // Round has index 0 and is stored as 1, which keeps 0 free to mean no shape. Code that reads
    // such a column has to subtract 1 again.
    EXPECT_EQ(Row.Shape, 1) << "index + 1";
    EXPECT_EQ(Row.Parent, kOwnRow) << "\"0\" names the block's own row";
    EXPECT_EQ(KeySeen[0], 1);
    EXPECT_EQ(KeySeen[1], 0);
    EXPECT_EQ(KeySeen[2], 1);
}

// References take registered IDs only; a warning leaves the column as it was.
// Resources that fail are errors and leave none; "0" is none without a word.
TEST_F(TypeKeyTableTest, WrongValuesGiveTheFormsWarningsAndErrors) {
    // Fills Picture and Shape first, so that the later checks can tell a value kept after a
    // warning from one cleared by "0".
    Read("Picture=bar.png");
    Read("Shape=Round");
    const struct {
        const char* Line;
        std::vector<std::string> Log;
    } lines[] = {
        {"Class=1", {".....WARNING: Can't load ShipClass: 1 is not a valid ShipClass."}},
        {"Class=0", {".....WARNING: Can't load ShipClass: 0 is not a valid ShipClass."}},
        {"Class=", {".....WARNING: Can't load ShipClass:  is not a valid ShipClass."}},
        {"Shape=Square", {".....WARNING: Unrecognized ColShape found: Square"}},
        {"Parent=Nobody", {".....WARNING: Can't set Parent: Nobody is not a valid ShipClass."}},
        {"Hum=missing.wav", {"-----ERROR: Can't load Sfx: missing.wav"}},
        {"Icon=missing.png", {"-----ERROR: Can't load Gfx: missing.png"}},
        {"Lettering=missing.ttf,12", {"-----ERROR: Can't load Font: missing.ttf,12"}},
        {"Song=missing.ogg", {"-----ERROR: Can't load Music: missing.ogg"}},
    };
    for (const auto& l : lines)
        EXPECT_THAT(Read(l.Line), ElementsAreArray(l.Log)) << l.Line;
    // "Class=1" was refused although row 1 exists: a digit string is no registered ID, even where
    // it would be a valid index.
    EXPECT_EQ(Row.Class, -1);
    // Still the 1 from "Shape=Round" above; "Shape=Square" gave its warning and did not reset it.
    EXPECT_EQ(Row.Shape, 1);
    EXPECT_EQ(Row.Parent, -1);
    EXPECT_EQ(Row.Hum, nullptr);
    EXPECT_EQ(Row.Icon, nullptr);
    EXPECT_EQ(Row.Lettering, nullptr);
    EXPECT_EQ(Row.Song, nullptr);

    // Flag 0 is already set by "Picture=bar.png" above. Without clearing it the check below would
    // pass even if "Picture=0" marked nothing.
    KeySeen.fill(0);
    EXPECT_THAT(Read("Picture=0"), IsEmpty());
    EXPECT_EQ(Row.Picture, nullptr);
    EXPECT_EQ(KeySeen[0], 1) << "the flag records the key, whatever its value";
    // For the index-plus-one form "0" is a valid way to say none, so it stores 0 silently, where
    // the plain index form warns about "Class=0".
    EXPECT_THAT(Read("Shape=0"), IsEmpty());
    EXPECT_EQ(Row.Shape, 0);

    System.NoMusic = 1;
    EXPECT_THAT(Read("Song=beep.wav"), IsEmpty()) << "with music off no song loads and nothing is said";
    EXPECT_EQ(Row.Song, nullptr);
}

// The extremes of every number form, once under the sanitizers.
TEST_F(TypeKeyTableTest, NumberFormsTakeTheExtremesOfTheirInput) {
    // Zero, both ends of the 32-bit range, a value past it, non-finite and huge reals, empty and
    // non-numeric text, and the two number prefixes.
    const char* const extremes[] = {"0",    "-1",   "2147483647", "-2147483648", "4294967296", "nan",
                                    "-inf", "1e60", "",           "x",           "$FFFFFFFF",  "%1"};
    const char* const keys[] = {"Count", "Flags", "WideFlags", "Speed", "Alpha",
                                "Mask",  "Life",  "Spin",      "Colour"};
    for (const char* key : keys) {
        for (const char* value : extremes) {
            // The value is written twice so that the range forms get an extreme at both ends, for
            // example "Life=nan,nan". Nine keys with twelve values give 108 lines, and none may
            // log anything.
            const std::string line = std::string(key) + "=" + value + "," + value;
            EXPECT_THAT(Read(line), IsEmpty()) << line;
        }
    }
    // Both columns hold what the last extreme left, as the row is not reset between lines: "%1"
    // reads as 1.
    EXPECT_EQ(Row.Count, 1);
    EXPECT_EQ(Row.LifeMin, 1);
    EXPECT_EQ(Read("Count=2147483648"), std::vector<std::string>{});
    // 2147483648 is 2^31, one more than an int32_t holds; less 2^32 it is -2^31.
    EXPECT_EQ(Row.Count, INT_MIN) << "wraps in 32 bits";
    Read("Alpha=nan");
    // Dividing by 255 keeps a NaN, and as NaN is unequal to itself an equality check could not see
    // it.
    EXPECT_TRUE(std::isnan(Row.Alpha));
}

} // namespace
