// Every type kind through both passes of the gamedata reader with the real
// block parsers: a generated data set of 50,000 lines cycling over blocks of
// every kind (records and lists included), resource values "0" so nothing is
// loaded. Reports the time per 50,000 lines (the best iteration, and the first,
// which pays for the tables' fresh memory as a player's load does) and lines
// per second; the goal is under half a second in a release build. Every kind
// has 200 IDs, fractions and reputations too, so the tables sized by three
// counts (kill bounties and kill increases: fractions x fractions or
// reputations x fractions, x ship types) are far larger than a mod's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchFolder.h"
#include "bench/ReaderBenchRun.h"
#include "platform/Files.h"

namespace {

constexpr int kKindsLines = 50000;
constexpr int kKindsDistinctIds = 200;

// One round of blocks, every kind once, with the IDs of round n.
std::string Round(int n) {
    const std::string id = std::to_string(n % kKindsDistinctIds);
    std::ostringstream o;
    o << "[ITEMCATEGORY=I" << id << "]\nName=Items\n[/ITEMCATEGORY]\n"
      << "[ARMORTYPE=A" << id << "]\nName=Plate\n[/ARMORTYPE]\n"
      << "[SHIPCLASS=K" << id << "]\nName=Class\n[/SHIPCLASS]\n"
      << "[EQUIPSLOTTYPE=S" << id << "]\nName=Mount\n[/EQUIPSLOTTYPE]\n"
      << "[FRACTION=F" << id << "]\nMemberName=Pilot\nAttacks=F0\n[/FRACTION]\n"
      << "[REPUTATION=R" << id << "]\nName=Standing\nMinValue=-100\nMaxValue=100\n[/REPUTATION]\n"
      << "[COMTYPE=C" << id << "]\nTypeName=Goods\nCargoImage=0\nTitleImage=0\nEquipImage=0\n"
      << "MinPrice=10\nMaxPrice=20\n[/COMTYPE]\n"
      << "[COLSHAPE=H" << id << "]\n[/COLSHAPE]\n"
      << "[WARHEADTYPE=W" << id << "]\n[/WARHEADTYPE]\n"
      << "[HITTYPE=T" << id << "]\n[/HITTYPE]\n"
      << "[PARTICLETYPE=P" << id << "]\n[/PARTICLETYPE]\n"
      << "[PEMTYPE=E" << id << "]\n[/PEMTYPE]\n"
      << "[BGOBJTYPE=B" << id << "]\n[/BGOBJTYPE]\n"
      << "[FLOATTEXTTYPE=X" << id << "]\n[/FLOATTEXTTYPE]\n"
      << "[PROJTYPE=J" << id << "]\nName=Bolt\nImage=0\nDamage=5\nLifeTime=1000\n[/PROJTYPE]\n"
      << "[TURRETTYPE=U" << id << "]\nName=Turret\nImage=0\nTurnSpeed=2\n[/TURRETTYPE]\n"
      << "[SELGROUP=G" << id << "]\nName=Guns\nWeaponSelectionImage=0\n[/SELGROUP]\n"
      << "[CUTSCENE=Z" << id << "]\n[/CUTSCENE]\n"
      << "[SHIPTYPE=Ship" << id << "]\nTypeName=Ship\nImage=0\nScannerImage=0\nEquipImage=0\nMass=10\n"
      << "MaxSpeed=2.5\nDefaultStartArmor=50,60\nFractions=F0\n"
      << "EquipmentSlot=New,S0\nXPos=1\nSupportList=New\nI0\nSupportList=End\nDefaultContent=New\n"
      << "EMPTY=1,C0=2\nDefaultContent=End\nEquipmentSlot=End\n"
      << "PENode=New\nType=E0\nPENode=End\n"
      << "DeathSequence=New\nHitTypeList=New\nT0\nHitTypeList=End\nScript=New\nWait 10\nRemove\n"
      << "Script=End\nDeathSequence=End\n"
      << "DefaultConfiguration=New\nChance=1\nC0|C0=5, 0\nDefaultConfiguration=End\n"
      << "AIMinimumEquipment=New\nTriggerItems=New\nC0=1\nTriggerItems=End\nAIMinimumEquipment=End\n"
      << "DefaultAI=New\nF0=1\nDefaultAI=End\nMaxEquipList=New\nC0=2\nMaxEquipList=End\n"
      << "InvalidTargets=Attack\nShip0\nInvalidTargets=End\nTechData=New\nFast\nTechData=End\n[/SHIPTYPE]\n"
      << "[SHIPTRADEOFFER=O" << id << "]\nName=Offer\nTitleImage=0\nShipType=Ship0\nMinPrice=100\n"
      << "Configuration=New\nC0, 0\nConfiguration=End\nCargoContent=New\nC0=1|2\nCargoContent=End\n"
      << "Description=New\nA ship = cheap\nDescription=End\n[/SHIPTRADEOFFER]\n"
      << "[STATIONTYPE=D" << id << "]\nImage=0\nScannerImage=0\nFractions=F0\n"
      << "ShipTradeOffers=New\nO0=1\nShipTradeOffers=End\n[/STATIONTYPE]\n";
    return o.str();
}

class AllKindsData {
  public:
    AllKindsData() {
        Root = MakeBenchFolder("kv-kinds");
        std::filesystem::create_directories(Root / "Gamedata");
        std::ofstream out(Root / "Gamedata" / "kinds.ini", std::ios::binary);
        for (int n = 0; Lines < kKindsLines; ++n) {
            const std::string round = Round(n);
            Lines += static_cast<int>(std::count(round.begin(), round.end(), '\n'));
            out << round;
        }
    }
    ~AllKindsData() { std::filesystem::remove_all(Root); }
    std::filesystem::path Root;
    int Lines = 0;
};

AllKindsData& KindsData() {
    static AllKindsData data;
    SetGameFolder(data.Root.string());
    return data;
}

void BM_EveryTypeKindBothPasses(benchmark::State& state) {
    const AllKindsData& data = KindsData();
    // The process's first load, whichever run of the benchmark it fell in.
    static double first = 0;
    const double best = BestBothPassesSeconds(state, "kinds.ini", first == 0 ? &first : nullptr);
    state.SetItemsProcessed(state.iterations() * data.Lines);
    state.counters["s_per_50k_lines"] = best * kKindsLines / data.Lines;
    state.counters["first_s_per_50k_lines"] = first * kKindsLines / data.Lines;
    state.counters["lines_per_s"] = data.Lines / best;
}
BENCHMARK(BM_EveryTypeKindBothPasses)->Unit(benchmark::kMillisecond);

} // namespace
