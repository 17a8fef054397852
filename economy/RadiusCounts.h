// Benchmark-only: with true the stations' radius counts and searches walk
// every active ship instead of the ship grid's cells around the station; the
// counts are the same. bench/StationEventsBench.cpp measures what the grid
// saves.
#pragma once

void SetRadiusCountsWalkWholeList(bool whole);
