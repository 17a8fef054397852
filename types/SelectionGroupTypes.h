// Selection groups: the weapon groups that the fire key or the AI fire
// together. A group names no items: an equipped item belongs to it when both of
// its filters accept the item, the commodity type filter (what the item is)
// and the slot type filter (where it is mounted). Ships and turrets select a
// group by WeaponSelect: 0 none, 1 to TypeCount the group WeaponSelect - 1,
// TypeCount + 1 all weapons, tested against the unions of all groups' filters.
#pragma once

#include "core/Settings.h"
#include "types/TurretTypes.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SelectionGroupRow : TypeRow {
    std::string Name;              // the group's title in the weapon panel
    ImageRef WeaponSelectionImage; // handle at its centre
    // 0 fires while the key is held, 1 once per key hit, anything else never by key.
    uint8_t ActivateKeyMode = 0;
    uint8_t AIUseForMining = 0; // 1: the AI may fire the group when it mines
    // One entry per commodity type: 1 = items of that type pass the item filter.
    std::vector<uint8_t> ComTypeList;
    // One entry per equipment slot type: 1 = items mounted in a slot or weapon node of that type pass.
    std::vector<uint8_t> EsTypeList;
    // One entry per ship type, 0 to 100: how much the AI prefers this group against such a target.
    std::vector<int32_t> UseAgainstList;
};

class SelectionGroupTypes : public TypeTable<SelectionGroupRow, SelectionGroupTypes> {
  public:
    // Does equipment slot of slot type equipSlotType holding content (item
    // commodity type + 1, 0 for an empty slot) belong to the filters? An empty
    // list stands for the union of all groups' lists of its kind, so two empty
    // lists test the all-weapons selection.
    static uint8_t ShipSlotMatches(int32_t equipSlotType, int32_t content,
                                   const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList);
    // The same for weapon node `node` of turret type `turretType`, which always
    // holds its weapon. 0 for a type or node that does not exist.
    // The filters of weapon group `group` as ships and turrets number their
    // groups: 1..N a group, N + 1 all of them (two empty lists); false for 0
    // or any other. Inline, as the node and slot questions that follow it.
    static bool GroupLists(int32_t group, const std::vector<uint8_t>*& comList,
                           const std::vector<uint8_t>*& esList) {
        const int32_t n = TypeCount();
        if (group >= 1 && group <= n) {
            const SelectionGroupRow& row = Types[static_cast<size_t>(group - 1)];
            comList = &row.ComTypeList;
            esList = &row.EsTypeList;
            return true;
        }
        if (group == n + 1) {
            comList = &AllGroupsLists;
            esList = &AllGroupsLists;
            return true;
        }
        return false;
    }
    // Inline: a turret asks it for every node in every aim and fire sequence.
    static uint8_t TurretNodeMatches(int32_t turretType, int32_t node, const std::vector<uint8_t>& comList,
                                     const std::vector<uint8_t>& esList) {
        return TurretNodeFilter(turretType, comList, esList).Accepts(node) ? 1 : 0;
    }
    // TurretNodeMatches for the nodes of one turret type against the same
    // filters: a walk over the nodes looks the type's nodes and the union an
    // empty list stands for up once, not once per node.
    class TurretNodeFilter {
      public:
        TurretNodeFilter(int32_t turretType, const std::vector<uint8_t>& comList,
                         const std::vector<uint8_t>& esList) {
            if (!TurretTypes::HasRow(turretType)) return;
            Nodes = &TurretTypes::Types[static_cast<size_t>(turretType)].WeaponNodes;
            Com = &ComFilter(comList);
            Es = &EsFilter(esList);
        }
        // None for a type without a row, or without the group (GroupLists).
        TurretNodeFilter() = default;
        bool Accepts(int32_t node) const {
            if (!Nodes || node < 0 || static_cast<size_t>(node) >= Nodes->size()) return false;
            const WeaponNodeRecord& n = (*Nodes)[static_cast<size_t>(node)];
            return BothAccept(*Com, *Es, n.WeaponType, n.EquipSlotType);
        }

      private:
        const std::vector<WeaponNodeRecord>* Nodes = nullptr;
        const std::vector<uint8_t>* Com = nullptr;
        const std::vector<uint8_t>* Es = nullptr;
    };
    // Per ship type the mean of UseAgainstList over all groups, rounded half
    // up; every entry 0 without groups. Built on first use.
    static const std::vector<int32_t>& GetAverageUseAgainst();
    // The unions of all groups' item and mount filters. Built on first use.
    static const std::vector<uint8_t>& GetAllComTypes();
    static const std::vector<uint8_t>& GetAllEsTypes();
    // Empties one group's item and mount filters (keeping their lengths and
    // the use-against values) and drops the caches. Always 1.
    static uint8_t ClearSelectionList(int32_t group);
    // Brings every group's lists to the commodity, slot and ship type counts
    // (new entries 0) and drops the caches. Always 1.
    static uint8_t ResizeCrossTables();

    // The table's row hook: a change of the group count drops the caches.
    static void ResizeRows(int32_t oldCount);

  private:
    // The filters of the all-groups selection: empty lists.
    static inline const std::vector<uint8_t> AllGroupsLists;

    static void DropCaches();
    // The filter a group's list stands for: an empty list for the union of
    // that filter over all groups.
    static const std::vector<uint8_t>& ComFilter(const std::vector<uint8_t>& comList) {
        return comList.empty() ? GetAllComTypes() : comList;
    }
    static const std::vector<uint8_t>& EsFilter(const std::vector<uint8_t>& esList) {
        return esList.empty() ? GetAllEsTypes() : esList;
    }
    // Whether item filter and mount filter (as ComFilter and EsFilter give
    // them) both accept the item.
    static bool BothAccept(const std::vector<uint8_t>& com, const std::vector<uint8_t>& es, int32_t item,
                           int32_t slotType) {
        return ListEntryOrDefault(es, slotType) == 1 && ListEntryOrDefault(com, item) == 1;
    }
    // Item filter and mount filter both accept the item; an empty list stands
    // for the union of that filter over all groups.
    static uint8_t FiltersAccept(int32_t item, int32_t slotType, const std::vector<uint8_t>& comList,
                                 const std::vector<uint8_t>& esList) {
        return BothAccept(ComFilter(comList), EsFilter(esList), item, slotType) ? 1 : 0;
    }

    static inline std::optional<std::vector<uint8_t>> AllComTypesCache;
    static inline std::optional<std::vector<uint8_t>> AllEsTypesCache;
    static inline std::optional<std::vector<int32_t>> AverageUseAgainstCache;
};

// A table without instances: the class answers to its own name.
using SelectionGroup = SelectionGroupTypes;

// Handles one line of a SELGROUP block, the closing "[/SELGROUP]" included.
// List states: 0 the group, 1 the commodity type filter, 2 the slot type
// filter, 3 the use-against list. Always 1.
uint8_t ParseSelGroupLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen);
