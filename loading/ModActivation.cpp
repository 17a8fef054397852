// ModInfo::Load: the activation of a mod with its base mods, in two passes.
#include "loading/ModInfo.h"

#include "core/AudioDriver.h"
#include "core/ColorHelpers.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "economy/Commodity.h"
#include "gamedata/GamedataLog.h"
#include "loading/GamedataReader.h"
#include "loading/ResetData.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/MessageBox.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"

#include <algorithm>
#include <iostream>

namespace {

// The mods being activated, outermost first. A base mod that is already among
// them would activate itself forever; it counts as missing instead.
std::vector<const ModInfo*>& ActivationChain() {
    // Built on first use and shared by ChainEntry, which adds and removes records, and InChain,
    // which searches them. The pointers own nothing; the shared_ptr parameter of Load keeps each
    // record alive while its entry stands.
    static std::vector<const ModInfo*> chain;
    return chain;
}

// Keeps a mod in the chain for exactly as long as its Load call runs, however that call is left.
class ChainEntry {
  public:
    // A top-level activation (also one started by a data command while another
    // one reads) begins a chain of its own.
    ChainEntry(const ModInfo& mod, bool topLevel) {
        // saved_ is still empty here, so the swap parks the outer chain and leaves a blank one. A
        // mod that an outer activation is reading can therefore be activated again without
        // counting as missing.
        if (topLevel) saved_.swap(ActivationChain());
        restore_ = topLevel;
        ActivationChain().push_back(&mod);
    }
    // The own entry must go first: popping after the swap would take an entry from the outer chain
    // instead.
    ~ChainEntry() {
        ActivationChain().pop_back();
        if (restore_) saved_.swap(ActivationChain());
    }
    // A copy would pop the chain a second time when it is destroyed.
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;

  private:
    std::vector<const ModInfo*> saved_;
    bool restore_ = false;
};

// Compares the records themselves, so two mods with the same ModName are not taken for each other.
bool InChain(const ModInfo* mod) {
    const auto& chain = ActivationChain();
    return std::find(chain.begin(), chain.end(), mod) != chain.end();
}

void ReportMissingBase(const ModInfo& mod, const std::string& name) {
    ShowNotify("One of the modifications needed to load '" + mod.ModName + "' isn't available. '" + name +
               "' is missing or not installed correctly. This may cause errors.");
    WriteLog("WARNING: One of the modifications needed to load '" + mod.ModName + "'");
    WriteLog("         isn't available. '" + name + "' is missing or");
    WriteLog("         not installed correctly. This may cause errors.");
}

// Activates the bases in list order for one phase and one pass. Nested is 1, so a base returns
// after that pass and the outermost mod decides when the second begins. A missing base is reported
// and the loop goes on. Afterwards CurrentMod may point to a base, which is why callers set it
// again.
void ActivateBaseMods(const ModInfo& mod, uint8_t phase, uint8_t pass, uint8_t quiet) {
    for (const std::string& name : mod.ModBase) {
        std::shared_ptr<ModInfo> base = ModInfo::FindMod(name);
        // The null test must come before the other two, and the chain test before Load, or a cycle
        // would recurse. If A names B and B names A, the chain is A, B when B looks up A, so A is
        // reported as missing and B still loads.
        if (!base || InChain(base.get()) || ModInfo::Load(base, 1, phase, 1, pass, quiet) == 0)
            ReportMissingBase(mod, name);
    }
}

// One pass over one of the current mod's data files, framed in the log.
void ReadDataFile(uint8_t pass, const std::string& file, uint8_t primaryLoad, const char* notFound) {
    // The folder serves only the log lines; the readers get the bare file name. CurrentMod must
    // already be the mod whose file is meant.
    const std::string folder = CurrentMod->ModFolder + CurrentMod->GamedataPath;
    WriteLog((pass == 0 ? "PreLoadGameData(" : "LoadGameData(") + folder + file + ")");
    const int32_t read = pass == 0 ? PreLoadGameData(file, 2, 0) : LoadGameData(file, 2, primaryLoad, 0);
    // notFound starts with the file name and its closing quote, which completes the quote opened
    // here.
    if (read == 0) WriteLog("'" + folder + notFound);
    WriteLog(" ");
    WriteLog(" ");
}

void WriteBlankLines(int count) {
    for (int i = 0; i < count; ++i)
        WriteLog(" ");
}

// Copies the mod's options into System and reopens the display only if something about it differs.
// The comparison has to come before the copying, because it reads the old virtual size from
// System.
void SetUpDisplay(const ModInfo& mod) {
    const int wantedDriver = mod.ForceOpenGL == 1 ? kDriverOpenGL : kDriverDefault;
    int32_t width = 0, height = 0;
    const bool sizeUnset = !mod.DisplaySize(width, height);
    // The virtual size is compared with "system.ini"'s, not with the open
    // display, so a mod with its own virtual size re-opens at every activation.
    const bool changed = DisplayDriver() != wantedDriver || DisplayWidth() != width ||
                         DisplayHeight() != height || DisplayDepth() != mod.GfxDepth ||
                         DisplayRefresh() != mod.GfxFreq || System.GfxVirtualWidth != mod.GfxVirtualWidth ||
                         System.GfxVirtualHeight != mod.GfxVirtualHeight;

    // Copied even when the display stays open: GamePhase later takes the grid sizes from System,
    // not from the mod.
    System.GfxVirtualWidth = mod.GfxVirtualWidth;
    System.GfxVirtualHeight = mod.GfxVirtualHeight;
    System.GfxDepth = mod.GfxDepth;
    System.GfxFreq = mod.GfxFreq;
    System.GfxWidth = mod.GfxWidth;
    System.GfxHeight = mod.GfxHeight;
    System.GlobalFlipMode = mod.GlobalFlipMode;
    System.CommodityGridSize = mod.CommodityGridSize;
    System.ProjectileGridSize = mod.ProjectileGridSize;
    System.ShipGridSize = mod.ShipGridSize;
    System.CommoditySectDefObjNum = mod.CommoditySectDefObjNum;
    System.ProjectileSectDefObjNum = mod.ProjectileSectDefObjNum;
    System.ShipSectDefObjNum = mod.ShipSectDefObjNum;
    System.AngleStep = mod.AngleStep;
    System.AllowFloatPixels = mod.AllowFloatPixels;
    System.AllowAlphaChannel = mod.AllowAlphaChannel;
    System.ForceOpenGL = mod.ForceOpenGL;
    System.DeacFiltering = mod.DeacFiltering;

    // The driver is chosen before the display opens, and the virtual resolution is set on the
    // display just requested. A failed opening is logged and the activation continues.
    if (changed) {
        if (System.ForceOpenGL == 0)
            SetGraphicsDriver(kDriverDefault);
        else if (System.ForceOpenGL == 1)
            SetGraphicsDriver(kDriverOpenGL);
        if (sizeUnset)
            std::cerr << "GfxWidth and GfxHeight not set: the display opens at the virtual size " << width
                      << "x" << height << '\n';
        if (!OpenDisplay(width, height, System.GfxDepth, System.GfxFreq))
            WriteLog("ERROR: Can't open the display at " + std::to_string(width) + "x" +
                     std::to_string(height) + "x" + std::to_string(System.GfxDepth) + ", " +
                     std::to_string(System.GfxFreq) + " Hz");
        TVirtualGraphics::SetVirtualResolution(System.GfxVirtualWidth, System.GfxVirtualHeight);
    }
    // Done at each call, changed display or not. The mask colour is the one Style holds before
    // this mod's own "menudata.ini" is read.
    SetAutoImageFlags(MaskedImage | (System.DeacFiltering == 0 ? FilteredImage : 0));
    SetMaskColor(Style.ClrImageMask[0], Style.ClrImageMask[1], Style.ClrImageMask[2]);
}

// An unknown driver is logged and leaves the driver and parameters in System as they were.
void SetUpAudio(const ModInfo& mod) {
    bool changed = false;
    if (CustomAudioDriver::DriverExists(mod.AudioDriver)) {
        // Compared before the two assignments below, which would make both sides equal.
        changed = System.AudioDriver != mod.AudioDriver ||
                  !IntArraysEqual(System.AudioDriverParams, mod.AudioDriverParams);
        System.AudioDriver = mod.AudioDriver;
        System.AudioDriverParams = mod.AudioDriverParams;
    } else {
        WriteLog("ERROR: Can't set AudioDriver '" + mod.AudioDriver + "'! AudioDriver does not exist!");
    }
    // With AudioMode 0 the driver is set even if nothing changed, also after an unknown name, then
    // with the values System kept.
    if (changed || AudioMode == 0) CustomAudioDriver::SetDriver(System.AudioDriver, System.AudioDriverParams);
}

// Each missing block counts as one warning, and none of them stops the activation.
void WarnAboutMissingBlocks() {
    const std::string dots = RepeatString(".", 3);
    if (StyleBlockLoaded == 0) {
        WriteLog(dots + "WARNING: Absolutely no STYLE-block loaded. I wonder, if it is even possible to run "
                        "Kelvarine without one.");
        GamedataWarning();
    }
    if (GeneralBlockLoaded == 0) {
        WriteLog(dots +
                 "WARNING: No GENERAL-block loaded. If Kelvarine manages to load without one, you won't "
                 "be ablte to play. Why? Because more than one critical value now have extreme values.");
        GamedataWarning();
    }
    if (FractionLoaded == 0) {
        WriteLog(dots + "WARNING: You haven't loaded any Fraction. You should have.");
        GamedataWarning();
    }
}

// Runs one pass over "menudata.ini", bases first. The outermost call starts pass 1 itself once
// pass 0 is through, so for a mod A with base B the order is B pass 0, A pass 0, B pass 1, A pass
// 1: everything is registered before any content is read.
void MenuPhase(const std::shared_ptr<ModInfo>& mod, uint8_t asBase, uint8_t nested, uint8_t pass,
               uint8_t quiet) {
    LoadingCaption = "Loading MenuData";
    if (pass == 0) {
        // Only a mod activated for itself starts afresh; a base resetting here would wipe what was
        // loaded before it. "system.ini" is read after the defaults so that its values win.
        if (asBase == 0) {
            ResetData();
            SetDefaultSettings();
            LoadSystemIni();
        }
        ActivateBaseMods(*mod, 0, 0, quiet);
        // The bases left their own record here, and ReadDataFile resolves its folder through
        // CurrentMod.
        CurrentMod = mod;
        // Display and audio follow the outermost mod alone; the options of its bases are not
        // applied.
        if (nested == 0 && quiet == 0) {
            SetUpDisplay(*mod);
            SetUpAudio(*mod);
        }
        ReadDataFile(0, "menudata.ini", 1, "menudata.ini' not found. No Menudata loaded.");
    } else {
        ActivateBaseMods(*mod, 0, 1, quiet);
        CurrentMod = mod;
        ReadDataFile(1, "menudata.ini", 1, "menudata.ini' not found. No Menudata loaded.");
        // LoadOptions works on CurrentMod, so only the outermost mod's options file is read. The
        // line count must be complete before the state changes below, since the loading state
        // reports it when left.
        if (nested == 0) {
            GamedataLinesInterpreted += GamedataLinesDone;
            ModInfo::LoadOptions();
        }
    }
    // A nested call ends after its one pass; its caller drives the next.
    if (nested != 0) return;
    if (pass == 1) {
        if (quiet == 0) GameState::SetState(GameState::Start);
    } else {
        WriteBlankLines(4);
        // Called from inside pass 0, so counters and chain carry over; the mod then stands in the
        // chain twice, and each entry removes its own.
        ModInfo::Load(mod, asBase, 0, 0, 1, quiet);
    }
}

// Works like MenuPhase on "gamedata.ini", but resets nothing and builds on the settings the menu
// phase left in System.
void GamePhase(const std::shared_ptr<ModInfo>& mod, uint8_t asBase, uint8_t nested, uint8_t pass,
               uint8_t quiet) {
    LoadingCaption = "Loading Game";
    if (pass == 0) {
        ActivateBaseMods(*mod, 1, 0, quiet);
        CurrentMod = mod;
        // The grids are set up once, by the outermost mod, before its own registration pass.
        if (nested == 0) {
            Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
            Projectile::SetUpdateGrid(System.ProjectileGridSize, System.ProjectileSectDefObjNum);
            Commodity::SetUpdateGrid(System.CommodityGridSize, System.CommoditySectDefObjNum);
        }
        ReadDataFile(0, "gamedata.ini", 0, "gamedata.ini' not found. No Gamedata loaded.");
        // The start scenario is looked up in the outermost mod and registered here; pass 1 looks
        // it up again and loads its content. A quiet activation skips both.
        if (nested == 0 && quiet == 0)
            ScenInfo::PreLoadScenario(ScenInfo::Find(General.StartScenario, CurrentMod.get()));
    } else {
        ActivateBaseMods(*mod, 1, 1, quiet);
        CurrentMod = mod;
        ReadDataFile(1, "gamedata.ini", 0, "gamedata.ini' not found. No Gamedata loaded.");
        // Runs for bases too, at a point where the outer mod's content pass is still to come.
        WarnAboutMissingBlocks();
        if (nested == 0) {
            if (quiet == 0) ScenInfo::LoadScenario(ScenInfo::Find(General.StartScenario, CurrentMod.get()));
            // Added after the scenario, so that whatever its loading adds to GamedataLinesDone is
            // included.
            GamedataLinesInterpreted += GamedataLinesDone;
        }
    }
    if (nested != 0) return;
    if (pass == 1) {
        WriteLog(" ");
        // Left to the outermost call at the very end, when the data of all bases and of the
        // scenario has been read.
        Commodity::CompactAmmoDecTables();
        Commodity::LogSysTypes();
        if (quiet == 0) GameState::SetState(GameState::Game);
    } else {
        WriteBlankLines(4);
        ModInfo::Load(mod, asBase, 1, 0, 1, quiet);
    }
}

} // namespace

// Both sizes must be at least 1, and the two pairs are never mixed: GfxWidth 1024 with GfxHeight 0
// and a virtual size of 640 x 480 gives 640 x 480 and false.
bool ModInfo::DisplaySize(int32_t& width, int32_t& height) const {
    const bool sizeSet = GfxWidth >= 1 && GfxHeight >= 1;
    width = sizeSet ? GfxWidth : GfxVirtualWidth;
    height = sizeSet ? GfxHeight : GfxVirtualHeight;
    return sizeSet;
}

uint8_t ModInfo::Load(std::shared_ptr<ModInfo> mod, uint8_t asBase, uint8_t phase, uint8_t nested,
                      uint8_t pass, uint8_t quiet) {
    if (ModList.empty()) return 0;
    if (!mod) mod = ModList.front();
    // True only for the call that begins an activation. The outermost pass 1 also has nested 0,
    // but must keep the counters and the chain of pass 0.
    const bool firstCall = nested == 0 && pass == 0;
    if (firstCall) {
        if (quiet == 0) GameState::SetState(GameState::Loading);
        GamedataLinesDone = 0;
        GamedataLinesTotal = 0;
        GamedataLinesInterpreted = 0;
    }
    // Lives until Load returns, and so spans the base mods and, for the outermost call, pass 1 as
    // well.
    const ChainEntry entry(*mod, firstCall);
    // Any other phase reads nothing and still gives 1.
    if (phase == 0)
        MenuPhase(mod, asBase, nested, pass, quiet);
    else if (phase == 1)
        GamePhase(mod, asBase, nested, pass, quiet);
    return 1;
}
