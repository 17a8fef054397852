// A game folder for tests that activate mods the way the main program does: no
// mods known, the state machine fresh, the reader's line hook idle and no
// message box answers queued; all of it handed back at the end.
#pragma once

#include "GameFolderFixture.h"

#include "core/GameState.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/MessageBox.h"

class ActivationFolderTest : public GameFolderTest {
  protected:
    // A small window keeps the display quick to open.
    static constexpr const char* kSystemIni = "StrictIni=0\nAudioDriver=None\nGfxWidth=320\nGfxHeight=240\n"
                                              "GfxVirtualWidth=320\nGfxVirtualHeight=240\n";

    void SetUp() override {
        GameFolderTest::SetUp();
        ModList.clear();
        CurrentMod.reset();
        GameState::ResetMachine();
        SetGamedataLineHook([] {});
        ScriptMessageBoxAnswers({});
    }
    void TearDown() override {
        SetGamedataLineHook(nullptr);
        ModList.clear();
        CurrentMod.reset();
        ScenInfo::ForgetCurrent();
        GameFolderTest::TearDown();
    }
    // Start-up as the main program does it: defaults, "system.ini", the scan.
    void Scan() {
        SetDefaultSettings();
        LoadSystemIni();
        ModInfo::ScanMods();
    }
};
