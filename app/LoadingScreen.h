// The loading screen (state 2): caption, bar and percentage while data load.
#pragma once

#include <cstdint>
#include <string>

// Progress in per mille of done out of total lines; 0 while nothing was counted.
int32_t LoadingPermille(int32_t done, int32_t total);
// The percentage text of a per-mille value: 523 gives "52.3 %".
std::string LoadingPercentText(int32_t permille);
// Draws and presents the loading screen at a progress in per mille and
// notes it as drawn (LoadingDrawnPermille, LoadingDrawnAt).
void DrawLoadingScreen(int32_t permille);
