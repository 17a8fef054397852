/*
 * Gives the shared settings their single storage and starting values.
 */
#include "core/Settings.h"

SystemSettings System;
GeneralSettings General;
StyleSettings Style;
LanguageUnitSettings LanguageUnits;

float TotalVolumeMult = 1.0f;
float SoundVolumeMult = 1.0f;
float MusicVolumeMult = 1.0f;

// Only the second value starts within 0 to 100 percent.
std::array<float, 7> ScannerLineValues{-121.0f, 0.0f, -30.0f, 193.0f, 121.0f, 121.0f, -60.0f};
std::array<uint8_t, 7> ScanLineDir{};
