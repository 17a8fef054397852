/*
 * Takes the game's global state through one program run inside a test: the reset empties it, the
 * start-up fills in settings, log and mods, and the end tears it down. The functions share those
 * globals, so a test calls them in that order.
 */
#include "support/GameProcess.h"

#include "core/GameState.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "gui/GUIObject.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <ctime>

void ResetGameProcess() {
    ModList.clear();
    CurrentMod.reset();
    GameState::ResetMachine();
    ResetInput();
    ResetInputSnapshot();
    SetGamedataLineHook([] {});
    ScriptMessageBoxAnswers({});
}

void StartUpAsTheProgramDoes() {
    System.GfxWidth = System.GfxHeight = 0;
    SetDefaultSettings();
    LoadSystemIni();
    // A failed ASSERT_TRUE only returns from this function: the mod scan is skipped, but the
    // caller runs on unless it checks.
    ASSERT_TRUE(OpenLog());
    ModInfo::ScanMods();
}

void EndGameProcess() {
    ClearWorld();
    RemoveAllPlayersAndCameras();
    GameState::SetState(GameState::Start);
    GameState::ResetMachine();
    GUIObject::ResetGUI();
    SetGamedataLineHook(nullptr);
    ResetInput();
    ResetInputSnapshot();
    ModList.clear();
    CurrentMod.reset();
    ScenInfo::ForgetCurrent();
    CloseLog();
}

void ScriptWallClock(int year, int month, int day, int hour, int minute, int second) {
    SetWallClockSource([=] {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return t;
    });
}
