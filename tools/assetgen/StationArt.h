// The sample game's two stations: the Tessaly trading post and the Freeholder
// mining rig, each with its picture, the picture the trade window shows, the
// hangar the landing menu shows and an ambient loop, and the bulkhead
// backgrounds of the landed-ship windows they share.
#pragma once

#include <string>
#include <vector>

// A generated file: its path below the game folder and its bytes.
struct AssetFile {
    std::string Path;
    std::string Bytes;
};

// Every station file, painted and synthesised; empty bytes where an encoder refused.
std::vector<AssetFile> StationAssets();
