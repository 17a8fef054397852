// The reader of the gamedata dialect: "menudata.ini", "gamedata.ini", the files
// they include, maps and savegames. Every file is read twice: the registration
// pass (PreLoadGameData) registers the type IDs of block headers and runs the
// data commands, the content pass (LoadGameData) hands each block's lines to
// the block's parser. Findings go to the log, indented by include depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/GamedataLog.h"
#include "gamedata/ParserVars.h"
#include "types/TypeTable.h"

// Non-empty lines read by the content pass, and counted by the registration pass;
// the loading screen shows the one against the other.
extern int32_t GamedataLinesDone;
extern int32_t GamedataLinesTotal;
// The loading screen's caption ("Loading MenuData", "Loading Game", the map
// being read).
extern std::string LoadingCaption;
// Set by a recognised GENERAL, STYLE or FRACTION header; the data reset clears them.
extern uint8_t GeneralBlockLoaded;
extern uint8_t StyleBlockLoaded;
extern uint8_t FractionLoaded;

// Content pass over one file. With absolutePath 0 the file is below the current
// mod's folder and GamedataPath, with 1 it is taken as given. 0 (nothing logged)
// when there is no current mod or the file cannot be opened, else 1. depth only
// indents the log; primaryLoad goes on to includes and to the MAP interpreter.
int32_t LoadGameData(const std::string& file, int32_t depth, uint8_t primaryLoad, uint8_t absolutePath);

// Registration pass over one file and its includes, then the cross tables are
// resized to the new counts. 0 (nothing logged) as LoadGameData, else 1.
int32_t PreLoadGameData(const std::string& file, int32_t depth, uint8_t absolutePath);

// 1 when the file holds a MAP block and its "[/MAP]" end line, read with the
// content pass's line rules and block states; 0 otherwise, also when the file
// cannot be read (as LoadGameData). Reads no block: a savegame is checked so
// before anything of the running game is given up for it.
uint8_t HasClosedMapBlock(const std::string& file, uint8_t absolutePath);

// The content pass runs one main-loop iteration per non-empty line so the
// loading screen stays alive. Tests and benchmarks put a no-op here; nullptr
// restores the main loop.
using GamedataLineHook = void (*)();
void SetGamedataLineHook(GamedataLineHook hook);

// "RELOADMENUDATA" (phase 0) and "RELOADGAMEDATA" (phase 1) run a quiet activation
// of the current mod and then enter the loading state. Tests and the fuzzer put
// their own step here; nullptr restores the activation.
using GamedataReloadHook = void (*)(uint8_t phase);
void SetGamedataReloadHook(GamedataReloadHook hook);

// The end-of-block check of one block kind, run after its parser saw the end line.
using EndOfBlockCheck = void (*)(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
// The parser of a settings block (GENERAL, STYLE, LANGUAGE): no row.
using SettingsBlockParser = uint8_t (*)(const std::string& line, int32_t depth, ParserVars& vars,
                                        KeySeenFlags& keySeen);

// The block kinds in the order headers are tested: the key, the reader's state
// while the block is open, the log line on entry, and what handles its lines.
// Empty parser or check slots mean the kind's lines are passed over for now.
// The table operations the reader needs of a type kind.
struct TypeTableOps {
    int32_t (*TypeCount)();
    uint8_t (*TypeExists)(std::string_view id);
    int32_t (*GetTypeIndex)(std::string_view id);
    const std::string& (*TypeID)(int32_t row);
    void (*AddType)(const std::string& id);
};
struct GamedataBlockKind {
    std::string_view Key;
    uint8_t State;
    const char* EntryText;   // logged on entry (+ the registered ID for type blocks)
    const char* WarningName; // the kind's name in the header warnings; null for settings blocks and MAP
    const TypeTableOps* Table;
    TypeBlockParser Parser;
    SettingsBlockParser SettingsParser;
    EndOfBlockCheck Check;
};
// The 26 kinds; the per-kind end-of-block checks are the Check column.
const GamedataBlockKind* GamedataBlockKinds(int32_t& count);
