// The Camera and Player sections of a MAP block: a view with its rectangle and
// the object it follows, and a human seat with its keys, money, standing and
// the objects it controls. References wait as text for the linking.
#include "core/Input.h"
#include "core/Text.h"
#include "core/ValueForms.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"
#include "types/ReputationTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

namespace {

// Reads camera and player lines one at a time into the object that the reading state currently
// holds. A camera line is a plain key and value, while a player line is first routed by st.List,
// which remembers the open list between calls. Key and reputation entries are looked up by name
// and stored in per-index tables; controlled IDs are appended as text. The enum's values also
// index the key names in ParsePlayerLine, so both must keep the same order.
enum PlayerList : uint8_t { NoList = 0, KeyList = 1, ReputationList = 2, ControlledList = 3 };

// Grows a per-index list so that index fits; the tables may have grown since
// the player was made.
void Fit(std::vector<int32_t>& list, int32_t index) {
    // A negative index would turn huge in the cast, so it has to be ruled out before the call.
    // Index 5 on a list of 3 grows it to 6, with the new places at 0.
    if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(index) + 1, 0);
}

void ReadKeyListLine(const MapLine& line, Player& player, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [name, value] = MapPartPair(part);
        // An empty name ends the reading of the whole line, while an unknown name further down
        // costs just its own part.
        if (name.empty()) break;
        const int32_t action = GetKeyBindingIndex(name);
        if (action < 0) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set Key: '" + name + "'. Functionname not found.");
            continue;
        }
        Fit(player.KeyList, action);
        player.KeyList[static_cast<size_t>(action)] = StrToInt(value);
    }
}

void ReadReputationLine(const MapLine& line, Player& player, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [id, value] = MapPartPair(part);
        if (id.empty()) break;
        // The check stands before the index lookup, so an unknown ID gets its warning and is not
        // used as a place in the table.
        if (ReputationTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set Reputation-Value for '" + id + "'. Reputation not found.");
            continue;
        }
        const int32_t type = ReputationTypes::GetTypeIndex(id);
        Fit(player.Reputation, type);
        player.Reputation[static_cast<size_t>(type)] = StrToInt(value);
    }
}

} // namespace

void ParseCameraLine(const MapLine& line, MapReadState& st, int32_t depth) {
    if (ReadSectionEnd(line, st, "camera")) return;
    Camera& cam = *st.CurrentCamera;
    if (line.KeyIs("xpos")) {
        cam.XPos = ValueToReal(line.Value);
    } else if (line.KeyIs("ypos")) {
        cam.YPos = ValueToReal(line.Value);
    } else if (line.KeyIs("renderwidth")) {
        // Stored as read: the camera itself refuses to draw into an empty rectangle.
        cam.RenderWidth = StrToInt(line.Value);
    } else if (line.KeyIs("renderheight")) {
        cam.RenderHeight = StrToInt(line.Value);
    } else if (line.KeyIs("renderx")) {
        cam.RenderX = StrToInt(line.Value);
    } else if (line.KeyIs("rendery")) {
        cam.RenderY = StrToInt(line.Value);
    } else if (line.KeyIs("followobject")) {
        cam.FollowObjectID = line.Value;
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

void ParsePlayerLine(const MapLine& line, MapReadState& st, int32_t depth) {
    Player& player = *st.CurrentPlayer;
    // While a list is open, each line belongs to it and no section key is recognised, the
    // section's own end included. The list closes on its own key with the value end.
    if (st.List != NoList) {
        static constexpr std::string_view kListKeys[] = {"", "keylist", "reputation", "controlledlist"};
        if (line.KeyIs(kListKeys[st.List]) && line.ValueIs("end")) {
            st.List = NoList;
        } else if (st.List == KeyList) {
            ReadKeyListLine(line, player, depth);
        } else if (st.List == ReputationList) {
            ReadReputationLine(line, player, depth);
        } else {
            for (std::string& id : MapListParts(line.Text))
                player.ControlledIDs.push_back(std::move(id));
        }
        return;
    }
    if (ReadSectionEnd(line, st, "player")) return;
    if (line.KeyIs("wealth")) {
        player.Wealth = StrToInt(line.Value);
    } else if (line.KeyIs("camera")) {
        player.CameraID = line.Value;
    } else if (line.KeyIs("controlobject")) {
        player.ControlObjectID = line.Value;
    } else if (line.KeyIs("homebase")) {
        player.HomeBaseID = line.Value;
    } else if (line.KeyIs("fraction")) {
        ReadFractionValue(line, player.Fraction, depth);
    } else if (line.KeyIs("reputation")) {
        // Any value but new is passed over without a warning, so an end line for a list that is
        // not open changes nothing.
        if (!line.ValueIs("new")) return;
        st.List = ReputationList;
        LogParserInfo(depth, kMapSectionLevel, "Loading Reputation");
    } else if (line.KeyIs("controlledlist")) {
        if (!line.ValueIs("new")) return;
        st.List = ControlledList;
        // A second list replaces the first.
        player.ControlledIDs.clear();
        LogParserInfo(depth, kMapSectionLevel, "Loading ControlledList");
    } else if (line.KeyIs("keylist")) {
        if (!line.ValueIs("new")) return;
        st.List = KeyList;
        st.EntryCount = 0;
        LogParserInfo(depth, kMapSectionLevel, "Loading KeyList");
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}
