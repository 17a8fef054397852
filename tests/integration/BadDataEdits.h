// Broken data as a modder would write it into a copy of the sample game
// folder: lines appended to a file, or a line of the sample replaced by
// others. Each edit names a line the sample has, so a sample that moves on
// fails the edit instead of quietly testing the unbroken game.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct FileEdit {
    const char* File; // below the game folder
    // "" appends Text; otherwise the first line equal to Line (through the
    // first line equal to Until after it, when given) becomes Text.
    const char* Line;
    const char* Text;
    const char* Until = nullptr;
};

inline ::testing::AssertionResult ApplyEdit(const std::filesystem::path& root, const FileEdit& edit) {
    const std::filesystem::path file = root / edit.File;
    std::vector<std::string> lines;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return ::testing::AssertionFailure() << "no file " << file;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    std::ostringstream out;
    bool done = std::string(edit.Line).empty();
    bool skipping = false;
    for (const std::string& line : lines) {
        if (skipping) {
            if (line == edit.Until) skipping = false;
            continue;
        }
        if (!done && line == edit.Line) {
            out << edit.Text << "\n";
            done = true;
            skipping = edit.Until != nullptr;
            continue;
        }
        out << line << "\n";
    }
    if (!done) return ::testing::AssertionFailure() << "no line '" << edit.Line << "' in " << edit.File;
    if (skipping) return ::testing::AssertionFailure() << "no line '" << edit.Until << "' in " << edit.File;
    if (std::string(edit.Line).empty()) out << edit.Text << "\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out.str();
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ApplyEdits(const std::filesystem::path& root, const std::vector<FileEdit>& edits) {
    for (const FileEdit& edit : edits)
        if (::testing::AssertionResult r = ApplyEdit(root, edit); !r) return r;
    return ::testing::AssertionSuccess();
}

// A ship type that dies at once and fires two shots that become ships of its
// own type, and one of them in the map: twice the ships every generation.
inline const std::vector<FileEdit>& SelfReplicatingShipEdits() {
    static const std::vector<FileEdit> edits{
        {"Data/ships.ini", "",
         "[PROJTYPE=spawner]\nName=Spawner\nColShape=Shot\nStartSpeed=1,2\nLifeTime=1000\nIsShip=bomb\n"
         "[/PROJTYPE]\n[SHIPTYPE=bomb]\nTypeName=Bomb\nClass=light\nImage=ship-fighter.png\nScannerImage=scanner-fighter.png\n"
         "XHandle=16\n"
         "YHandle=20\nMass=10\nMaxArmor=10\nDefaultStartArmor=-1,-1\nColShape=SmallShip\nFractions=Drift\n"
         "DeathSequence=New\nScript=New\nCreateProjectile spawner, 2, 0, 0, 0\nRemove\nScript=End\n"
         "DeathSequence=End\n[/SHIPTYPE]"},
        {"Scenarios/first-light/first-light.ini", "[/MAP]", "Ship=bomb,bomb1\nXPos=200\nYPos=60\nShip=End\n[/MAP]"},
    };
    return edits;
}

// A missile bursting into more fragments than any limit, each fragment
// bursting into a thousand missiles, and one missile at the Kestrel.
inline const std::vector<FileEdit>& ShrapnelCycleEdits() {
    static const std::vector<FileEdit> edits{
        {"Data/weapons.ini", "Num=5,8", "Num=2147483647,2147483647"},
        {"Data/weapons.ini", "[PROJTYPE=fragment]",
         "[PROJTYPE=fragment]\nExplodes=3\nShrapnelType=New\nType=missile\nNum=1000,1000\nShrapnelType=End"},
        {"Scenarios/first-light/first-light.ini", "[/MAP]",
         "Projectile=missile,mm\nXPos=-100\nYPos=60\nTargetObj=kestrel\nParentObj=raider1\nProjectile=End\n[/MAP]"},
    };
    return edits;
}

// A trade post's event that starts a cutscene at every check, whatever the
// player does: each abort is followed by the next start, and the close
// requests were spent on the aborts.
inline const std::vector<FileEdit>& CutsceneAtEveryCheckEdits() {
    static const std::vector<FileEdit> edits{
        {"Data/stations.ini", "[/STATIONTYPE]",
         "SpecialEvent=New\nName=nag\nCheckDelay=0\nCheckMode=3\nAction=New,StartCutscene\nCutsceneID=welcome\n"
         "Action=End\nAction=New,StartCutscene\nCutsceneID=intro\nAction=End\nSpecialEvent=End\n[/STATIONTYPE]"},
    };
    return edits;
}
