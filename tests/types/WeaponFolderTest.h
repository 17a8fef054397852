// The block folder with the fixtures of the type tests copied in and the types
// that the projectile, turret and selection-group blocks name ("WeaponKinds.ini":
// ship, commodity, slot, warhead, emitter and shape types) already registered.
#pragma once

#include "types/TypeFixturesFolderTest.h"

#include <string>
#include <vector>

// A column's value beside the one expected, whatever the column's type, for
// tables of expectations.
struct Column {
    template <class A, class E>
    Column(const char* key, A actual, E expected)
        : Key(key), Actual(static_cast<double>(actual)), Expected(static_cast<double>(expected)) {}
    const char* Key;
    double Actual, Expected;
};

class WeaponFolderTest : public TypeFixturesFolderTest {
  protected:
    void SetUp() override {
        TypeFixturesFolderTest::SetUp();
        ReadData("WeaponKinds.ini");
    }

    // Reads a file with StrictIni 2 and every box answered Cancel; the log lines
    // of the content pass. boxes gets the number of boxes shown.
    std::vector<std::string> ReadDataAsking(const std::string& file, size_t& boxes) {
        System.StrictIni = 2;
        ScriptMessageBoxAnswers({});
        std::vector<std::string> lines = ReadData(file);
        boxes = ShownMessageBoxTexts().size();
        System.StrictIni = 0;
        return lines;
    }

    // The lines that ask whether to quit: warnings and errors.
    static size_t AskingLines(const std::vector<std::string>& lines) {
        size_t asking = 0;
        for (const std::string& line : lines)
            if (line.find("WARNING: ") != std::string::npos || line.find("ERROR: ") != std::string::npos)
                ++asking;
        return asking;
    }
};
