// The fraction tests' folder (fixtures copied in, "FactionTypes.ini" read) with
// the further types that station blocks refer to ("StationRefs.ini") read too.
#pragma once

#include "types/FractionFolderTest.h"
#include "types/StationTypes.h"

#include <string>
#include <vector>

class StationFolderTest : public FractionFolderTest {
  protected:
    void SetUp() override {
        FractionFolderTest::SetUp();
        ReadData("StationRefs.ini");
    }

    static StationRow& Row(const char* id) {
        EXPECT_EQ(StationTypes::TypeExists(id), 1) << id;
        return StationTypes::Types[static_cast<size_t>(StationTypes::GetTypeIndex(id))];
    }

    // Both passes over text written as one file of the mod's "Gamedata/".
    std::vector<std::string> ReadText(const std::string& text) {
        WriteGameFile("Gamedata/Text.ini", text);
        return ReadData("Text.ini");
    }
};
