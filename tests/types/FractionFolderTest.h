// The block folder with the fixtures of the type tests copied in and the
// fraction types of "FactionTypes.ini" already read, as the fraction and
// reputation blocks expect to find them.
#pragma once

#include "types/TypeFixturesFolderTest.h"

class FractionFolderTest : public TypeFixturesFolderTest {
  protected:
    void SetUp() override {
        TypeFixturesFolderTest::SetUp();
        ReadData("FactionTypes.ini");
    }
};
