// Every kind of type block in one mod (tests/loading/fixtures/all-kinds/),
// read by a real game-phase activation with real pictures and an engine sound.
// The expected lines are written from the rules of the blocks: the reader's
// lines at depth 2 after three blanks, a block's information after four (five
// inside a record or list, six in a record's list), its warnings the same with
// dots, its errors with hyphens. Each kind with records or lists leaves one open
// at the end of its first block, so the end line lands in the open record and
// the record's lines in the next block are ignored until its "End".
#include "ActivationFolderTest.h"

#include "core/Random.h"
#include "platform/Image.h"
#include "support/AudioAssets.h"
#include "types/CommodityTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Registration logs just the names, in the order of the file, and says nothing about records left
// open; those come up in the content pass. The list is compared line by line, so the order and the
// spelling, "Fraction" and "Commoditytype" included, have to match the log exactly. It must not
// contain a line of a single blank, because PassLines() stops there.
const std::vector<std::string> kRegistrationLog{
    "PreLoadGameData(MODS/k/gamedata.ini)",
    "   Fraction added: Traders",
    "   ItemCategory added: Guns",
    "   ItemCategory added: Ammo",
    "   ArmorType added: Plate",
    "   ShipClass added: Light",
    "   EquipSlotType added: Mount",
    "   ColShape added: Wedge",
    "   ColShape added: Dot",
    "   WarheadType added: Kinetic",
    "   WarheadType added: Heat",
    "   HitType added: Hard",
    "   HitType added: Soft",
    "   ParticleType added: spark",
    "   ParticleType added: ember",
    "   ParticleEmitterType added: sparks",
    "   ParticleEmitterType added: smoke",
    "   BGObjectType added: Rock",
    "   BGObjectType added: Dust",
    "   FloatTextType added: Bounty",
    "   Commoditytype added: ore",
    "   Commoditytype added: cannon",
    "   Commoditytype added: shell",
    "   Projectiletype added: Bolt",
    "   Projectiletype added: Slug",
    "   TurretType added: Guard",
    "   TurretType added: Post",
    "   SelectionGroup added: Weapons",
    "   SelectionGroup added: Mounts",
    "   Cutscene added: Intro",
    "   Cutscene added: Outro",
    "   Shiptype added: Kestrel",
    "   Shiptype added: Mule",
    "   ShipTradeOffer added: KestrelOffer",
    "   ShipTradeOffer added: MuleOffer",
    "   Stationtype added: Depot",
    "   Stationtype added: Rig",
};

// The three defaults an emitter type without them gets at its block's end.
#define KV_EMITTER_DEFAULTS                                                                                  \
    "    SlowDownMult = 0.0. Set to 1.0.", "    SpinSlowDownMult = 0.0. Set to 1.0.",                        \
        "    AverageParticleNum = 0. Set to 50."

// Follows the order of the registration list after the general settings. The shape "Wedge" shows
// the pattern for records: its circle is still open when "[/COLSHAPE]" arrives, so the circle
// warns about it; in "Dot" the line "Radius=3" is ignored, and a circle opened afterwards is Nr. 1
// again. An open list takes the end line for an entry instead, as when "Kinetic" looks up
// "[/WARHEADTYPE]" as an armor type, and the next block of that kind has no line ignored. The test
// of the message boxes counts the warnings in this list, so a change here affects it too.
const std::vector<std::string> kContentLog{
    "LoadGameData(MODS/k/gamedata.ini)",
    "   Loading general settings",
    "   Loading Fraction: Traders",
    "   Loading ItemCategory: Guns",
    "   Loading ItemCategory: Ammo",
    "   Loading ArmorType: Plate",
    "   Loading ShipClass: Light",
    "   Loading EquipSlotType: Mount",
    "   Loading ColShape: Wedge",
    "    Loading new Circle: Nr. 1",
    ".....WARNING: Can't understand Line '[/COLSHAPE]'. Maybe it's broken?",
    "   Loading ColShape: Dot",
    "     Ignoring Line 'Radius=3': Circle Nr. 1 does not exist in this type.",
    "    Loading new Circle: Nr. 1",
    "   Loading WarheadType: Kinetic",
    "    Loading ArmorDmgPercentList",
    ".....WARNING: Can't set percentual Damage for ArmorType '[/WARHEADTYPE]'. ArmorType not found.",
    "   Loading WarheadType: Heat",
    "   Loading HitType: Hard",
    "    HitParticleEmitter: sparks",
    "    Loading WarheadTypeList",
    ".....WARNING: Can't set WarheadType '[/HITTYPE]'. WarheadType not found.",
    "   Loading HitType: Soft",
    "   Loading Particle-Type: spark",
    "    Loading new GfxStep: Nr. 1",
    "     Gfx loaded: icon.png",
    ".....WARNING: Can't understand Line '[/PARTICLETYPE]'. Maybe it's broken?",
    "   Loading Particle-Type: ember",
    "     Ignoring Line 'Duration=50': GfxStep Nr. 1 does not exist in this type.",
    "   Loading ParticleEmitter-Type: sparks",
    "    Loading new EmitStep: Nr. 1",
    "     Loading new EmitType: Nr. 1",
    "      ParticleType: spark",
    ".....WARNING: Can't understand Line '[/PEMTYPE]'. Maybe it's broken?",
    KV_EMITTER_DEFAULTS,
    "   Loading ParticleEmitter-Type: smoke",
    "     Ignoring Line 'Duration=300': EmitStep Nr. 1 does not exist in this type.",
    KV_EMITTER_DEFAULTS,
    "   Loading BGObject: Rock",
    "    Gfx loaded: hull.png",
    "    Loading new PENode: Nr. 1",
    ".....WARNING: Can't understand Line '[/BGOBJTYPE]'. Maybe it's broken?",
    "   Loading BGObject: Dust",
    "     Ignoring Line 'XPos=3': PENode Nr. 1 does not exist in this type.",
    "    Gfx loaded: icon.png",
    "   Loading FloatText-Type: Bounty",
    "   Loading Commoditytype: ore",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "    Loading new PENode: Nr. 1",
    ".....WARNING: Can't understand Line '[/COMTYPE]'. Maybe it's broken?",
    "    No EquipImage loaded - Using CargoImage instead.",
    "   Loading Commoditytype: cannon",
    "     Ignoring Line 'XPos=2': PENode Nr. 1 does not exist in this type.",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: hull.png",
    "    Loading AmmoList",
    "   Loading Commoditytype: shell",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "    No EquipImage loaded - Using CargoImage instead.",
    "   Loading Projectiletype: Bolt",
    "    Gfx loaded: icon.png",
    "    Loading new PENode: Nr. 1",
    ".....WARNING: Can't understand Line '[/PROJTYPE]'. Maybe it's broken?",
    "   Loading Projectiletype: Slug",
    "     Ignoring Line 'XPos=-4': PENode Nr. 1 does not exist in this type.",
    "   Loading Turret-Type: Guard",
    "    Gfx loaded: hull.png",
    "    Loading new WeaponNode: Nr. 1. WeaponType: 'cannon'",
    ".....WARNING: Can't understand Line '[/TURRETTYPE]'. Maybe it's broken?",
    "   Loading Turret-Type: Post",
    "     Ignoring Line 'SequenceNum=2': WeaponNode Nr. 1 does not exist in this type.",
    "   Loading SelectionGroup: Weapons",
    "    Gfx loaded: icon.png",
    "    Loading ComType-SelectionList...",
    "......WARNING: Can't set Selectiongroup-Entry for Commodity: '[/SELGROUP]'. Type not found",
    "   Loading SelectionGroup: Mounts",
    "   Loading Cutscene: Intro",
    "    Loading new Gfx-Ressource: ID 'Stars'",
    "     Gfx loaded: hull.png",
    ".....WARNING: Can't understand Line '[/CUTSCENE]'. Maybe it's broken?",
    "   Loading Cutscene: Outro",
    "     Ignoring Line 'XHandle=3': Gfx-Ressource Nr. 1 does not exist in this type.",
    "   Loading Shiptype: Kestrel",
    "    Gfx loaded: hull.png",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "    Sfx loaded: engine.wav",
    "    Loading new EquipmentSlot: Nr. 1. EquipmentSlot-Type: 'Mount'",
    "     Loading SupportList",
    ".....WARNING: Can't understand Line '[/SHIPTYPE]'. Maybe it's broken?",
    "   Loading Shiptype: Mule",
    "     Ignoring Line 'SequenceNum=2': EquipmentSlot Nr. 1 does not exist in this type.",
    "    Gfx loaded: hull.png",
    "    Gfx loaded: icon.png",
    "    Loading new DeathSequence: Nr. 1",
    "     Loading Script",
    "......WARNING: 'Explode now' is not a valid DeathSequence Command!",
    "    Loading new DefaultConfiguration: Nr. 1",
    "    Loading AmmoTypeAddList for cannon",
    "    Loading TechData",
    "    No EquipImage loaded! Using ScannerImage instead.",
    "   Loading ShipTradeOffer: KestrelOffer",
    "    Gfx loaded: icon.png",
    "    Loading Configuration.",
    ".....WARNING: Can't set Configuration: '[/SHIPTRADEOFFER]'. Commoditytype not found.",
    "   Loading ShipTradeOffer: MuleOffer",
    "    Gfx loaded: icon.png",
    "   Loading Stationtype: Depot",
    "    Gfx loaded: hull.png",
    "    Gfx loaded: icon.png",
    "    Loading Commodityinfo: ore",
    "    Loading ShipCreationList",
    "    Loading new PENode: Nr. 1",
    ".....WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?",
    "   Loading Stationtype: Rig",
    "     Ignoring Line 'XPos=80': PENode Nr. 1 does not exist in this type.",
    "    Gfx loaded: hull.png",
    "    Gfx loaded: icon.png",
    "    Loading ShipTradeOffers",
};
#undef KV_EMITTER_DEFAULTS

// Takes the fixture mod "Kinds" as far as the main menu in SetUp(), so that a test can change
// settings or install a hook and then run the game phase itself. The log therefore already holds
// the menu phase when a test starts, and PassLines() cuts out the part that belongs to one pass.
class AllTypeKindsActivationTest : public ActivationFolderTest {
  protected:
    void SetUp() override {
        ActivationFolderTest::SetUp();
        // The copy comes before the pictures and the sound, which are written into the folders of
        // the copied mod.
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "loading" / "fixtures" / "all-kinds",
                              root_, std::filesystem::copy_options::recursive);
        // The assets are generated, so no binary files are needed in the fixture. Their names have
        // to agree with the fixture's blocks and with the "Gfx loaded" and "Sfx loaded" lines
        // expected above. All three must be there before the game phase reads "gamedata.ini".
        Write("MODS/k/Gfx/hull.png", EncodePNG(TPixmap::Filled(16, 12, 90, 110, 130)));
        Write("MODS/k/Gfx/icon.png", EncodePNG(TPixmap::Filled(6, 6, 10, 200, 10)));
        Write("MODS/k/Sfx/engine.wav", MakeWav(MakeSineTone(110, 22050, 0.1, 1), 22050, 1));
        // Sounds need a device; OpenAL's null device mixes without one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        System.GfxWidth = System.GfxHeight = 0;
        // Written out here instead of using kSystemIni, which sets AudioDriver to None. Without
        // that line the default driver stays, and the ship's engine sound can be loaded, which one
        // of the tests checks.
        Write("system.ini", "StrictIni=0\nGfxWidth=320\nGfxHeight=240\nGfxVirtualWidth=320\n"
                            "GfxVirtualHeight=240\n");
        Scan();
        // The game phase builds on a finished menu phase. A fatal failure in SetUp() also keeps
        // the test body from running, so no test goes on with a mod that wasn't loaded.
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kinds"), 0, 0, 0, 0, 0), 1);
    }

    // The lines of one pass over "gamedata.ini": from its first line to the
    // blank line the activation writes after the file.
    std::vector<std::string> PassLines(const std::string& first) {
        const std::vector<std::string> lines = LogLines();
        // If the pass never ran, `first` isn't found, both iterators are lines.end() and the
        // result is empty, which can't equal an expected list.
        auto begin = std::find(lines.begin(), lines.end(), first);
        // The search starts at the pass's own first line, so blank lines logged earlier don't end
        // it. The closing blank itself is left out of the result.
        auto end = std::find(begin, lines.end(), " ");
        return {begin, end};
    }
};

TEST_F(AllTypeKindsActivationTest, TheLogOfEveryKindIsTheExpectedOne) {
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kinds"), 0, 1, 0, 0, 0), 1);
    // The two passes are told apart by their first line alone, since both name the same file.
    // Comparing them separately shows at once whether registration or content went wrong.
    EXPECT_EQ(PassLines("PreLoadGameData(MODS/k/gamedata.ini)"), kRegistrationLog);
    EXPECT_EQ(PassLines("LoadGameData(MODS/k/gamedata.ini)"), kContentLog);
    EXPECT_EQ(CurrentGameState, GameState::Game);
}

TEST_F(AllTypeKindsActivationTest, EveryLineThatAsksShowsOneBox) {
    // Set after SetUp() because Scan() reads StrictIni=0 from "system.ini". The game phase must
    // leave the value alone, otherwise no box would be expected from the warnings.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kinds"), 0, 1, 0, 0, 0), 1);
    // The expected number is taken from the list of lines and not written down, so it follows when
    // a warning is added there. At present 15 lines count: 14 end lines that landed in an open
    // record or list, and the invalid command "Explode now". Lines that begin with "Ignoring Line"
    // have neither marker and ask nothing.
    const auto asks = std::count_if(kContentLog.begin(), kContentLog.end(), [](const std::string& line) {
        return line.find("WARNING: ") != std::string::npos || line.find("ERROR: ") != std::string::npos;
    });
    EXPECT_EQ(ShownMessageBoxTexts().size(), static_cast<size_t>(asks));
}

// Entering the game afterwards draws its star field, so the state is taken at
// every line of the real activation and after a quiet one, which reads both
// passes the same way without entering the game.
std::vector<int32_t> statesSeen;

TEST_F(AllTypeKindsActivationTest, LoadingDrawsNoRandomNumber) {
    SeedRnd(987654);
    // The state is read back after seeding instead of being taken as equal to the seed, so the
    // test doesn't depend on how SeedRnd() stores its argument.
    const int32_t before = RndSeed();
    // The vector lives as long as the program. Cleared here, it holds no states from an earlier
    // run of this test in the same process.
    statesSeen.clear();
    // The hook runs while the files are being read, so the samples are taken before the game is
    // entered. The lambda captures nothing and reaches the vector because that is declared outside
    // the test.
    SetGamedataLineHook([] { statesSeen.push_back(RndSeed()); });
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kinds"), 0, 1, 0, 0, 0), 1);
    // With no samples the comparison below would be 0 against 0 and pass without having tested
    // anything.
    ASSERT_FALSE(statesSeen.empty());
    EXPECT_EQ(std::count(statesSeen.begin(), statesSeen.end(), before),
              static_cast<std::ptrdiff_t>(statesSeen.size()));

    // Entering the game has moved the generator on, so it is seeded again to reach the same state
    // as `before`. The quiet run stays out of the game, and the state can be compared once the
    // whole call is over.
    SeedRnd(987654);
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kinds"), 0, 1, 0, 0, 1), 1);
    EXPECT_EQ(RndSeed(), before);
}

TEST_F(AllTypeKindsActivationTest, TheBlocksReachTheirTables) {
    ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kinds"), 0, 1, 0, 0, 0), 1);
    const ShipRow& kestrel = ShipTypes::Types[static_cast<size_t>(ShipTypes::GetTypeIndex("Kestrel"))];
    // The slot was still open when the block ended and it counts all the same: an end line
    // swallowed by a record doesn't discard it.
    ASSERT_EQ(kestrel.EquipmentSlotCount(), 1);
    EXPECT_NE(kestrel.Image, nullptr);
    // Needs a working audio driver and the generated "engine.wav", so this also checks the sound
    // part of SetUp().
    EXPECT_NE(kestrel.EngineSound, nullptr);
    // The configuration stores a commodity's index plus one, which leaves 0 for an empty place.
    // "cannon" is registered second, after "ore", so its index is 1 and the entry is 2.
    const ShipTradeOfferRow& offer =
        ShipTradeOfferTypes::Types[static_cast<size_t>(ShipTradeOfferTypes::GetTypeIndex("KestrelOffer"))];
    // The filled slot, the slot the end line took as an unknown item, and one spare.
    EXPECT_EQ(offer.Configuration, (std::vector<int32_t>{CommodityTypes::GetTypeIndex("cannon") + 1, 0, 0}));
    // Guard was registered first and keeps the weapon node that was open at its end. Post has one
    // line meant for a node, "SequenceNum=2", but that was ignored and must not have created one.
    EXPECT_EQ(TurretTypes::Types[0].WeaponNodeCount(), 1);
    EXPECT_EQ(TurretTypes::Types[1].WeaponNodeCount(), 0);
}

} // namespace
