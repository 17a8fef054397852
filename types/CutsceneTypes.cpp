/*
 * Stores the pictures, sounds and script lines of each cutscene, answers lookups by name or index,
 * and fills a row from its CUTSCENE block one line at a time. ParseCutsceneLine picks a reader by
 * vars.SubState, and a picture resource has a second level in SubState2 for its vertex points and
 * text. SubIndex and SubIndex2 say which resource and which vertex point are open. All four live
 * in the caller's ParserVars between lines, so the index can be left over from another block and
 * is checked against the current row before a picture is touched.
 */
#include "types/CutsceneTypes.h"

#include "core/Settings.h"
#include "core/Text.h"
#include "types/TypeKeyTable.h"

namespace {

// A negative count becomes 0; cast directly, -1 would turn into the largest size_t and the resize
// would fail.
size_t CutsceneCountAsSize(int32_t count) {
    return static_cast<size_t>(count < 0 ? 0 : count);
}

// The first index in list whose Name matches name ignoring ASCII case; -1 when none.
template <class Resource> int32_t FindByName(const std::vector<Resource>& list, std::string_view name) {
    // The scan runs from the front, so of two resources with the same name the lower index wins
    // and the other can be reached only by index.
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualsNoCase(list[i].Name, name)) return static_cast<int32_t>(i);
    return -1;
}

// 255 stands for "none", so the last index a byte can carry is 254: 254 stays 254, while 255, 300
// and -1 all give 255.
uint8_t AsByteIndex(int32_t index) {
    return index < 0 || index >= 255 ? 255 : static_cast<uint8_t>(index);
}

} // namespace

// Shrinking drops resources from the end and keeps the rest as they are. Growing may move the
// vector's elements, so pointers handed out earlier by GfxResource must not be kept across this
// call.
uint8_t CutsceneTypes::SetGfxResourceCount(int32_t cutscene, int32_t count) {
    if (HasRow(cutscene)) Types[static_cast<size_t>(cutscene)].GfxResources.resize(CutsceneCountAsSize(count));
    return 1;
}

uint8_t CutsceneTypes::SetSfxResourceCount(int32_t cutscene, int32_t count) {
    if (HasRow(cutscene)) Types[static_cast<size_t>(cutscene)].SfxResources.resize(CutsceneCountAsSize(count));
    return 1;
}

uint8_t CutsceneTypes::SetVertexPointCount(int32_t cutscene, int32_t resource, int32_t count) {
    if (!HasRow(cutscene)) return 1;
    // Both indices must hold before the resize: the row was tested above, the picture is tested
    // next. If either is out of range nothing changes, and the caller still gets 1.
    auto& resources = Types[static_cast<size_t>(cutscene)].GfxResources;
    if (resource >= 0 && static_cast<size_t>(resource) < resources.size())
        resources[static_cast<size_t>(resource)].VertexPoints.resize(CutsceneCountAsSize(count));
    return 1;
}

int32_t CutsceneTypes::GfxResourceCount(int32_t cutscene) {
    return HasRow(cutscene) ? static_cast<int32_t>(Types[static_cast<size_t>(cutscene)].GfxResources.size())
                            : 0;
}

int32_t CutsceneTypes::SfxResourceCount(int32_t cutscene) {
    return HasRow(cutscene) ? static_cast<int32_t>(Types[static_cast<size_t>(cutscene)].SfxResources.size())
                            : 0;
}

// A cutscene that does not exist and a name that is not found give the same answer, -1.
int32_t CutsceneTypes::FindGfxResource(int32_t cutscene, std::string_view name) {
    return HasRow(cutscene) ? FindByName(Types[static_cast<size_t>(cutscene)].GfxResources, name) : -1;
}

int32_t CutsceneTypes::FindSfxResource(int32_t cutscene, std::string_view name) {
    return HasRow(cutscene) ? FindByName(Types[static_cast<size_t>(cutscene)].SfxResources, name) : -1;
}

uint8_t CutsceneTypes::GfxResourceIndex(int32_t cutscene, std::string_view name) {
    return AsByteIndex(FindGfxResource(cutscene, name));
}

uint8_t CutsceneTypes::GfxResourceExists(int32_t cutscene, std::string_view name) {
    // This asks the byte lookup rather than FindGfxResource, so both agree: a first match at index
    // 300 is found by FindGfxResource but reported as missing here.
    return GfxResourceIndex(cutscene, name) != 255 ? 1 : 0;
}

uint8_t CutsceneTypes::SfxResourceIndex(int32_t cutscene, std::string_view name) {
    return AsByteIndex(FindSfxResource(cutscene, name));
}

uint8_t CutsceneTypes::SfxResourceExists(int32_t cutscene, std::string_view name) {
    return SfxResourceIndex(cutscene, name) != 255 ? 1 : 0;
}

// The pointer leads into the row's own vector and owns nothing. It holds until that list is
// resized or the row goes away.
const CutsceneGfxResource* CutsceneTypes::GfxResource(int32_t cutscene, int32_t resource) {
    if (!HasRow(cutscene)) return nullptr;
    const auto& resources = Types[static_cast<size_t>(cutscene)].GfxResources;
    if (resource < 0 || static_cast<size_t>(resource) >= resources.size()) return nullptr;
    return &resources[static_cast<size_t>(resource)];
}

const CutsceneSfxResource* CutsceneTypes::SfxResource(int32_t cutscene, int32_t resource) {
    if (!HasRow(cutscene)) return nullptr;
    const auto& resources = Types[static_cast<size_t>(cutscene)].SfxResources;
    if (resource < 0 || static_cast<size_t>(resource) >= resources.size()) return nullptr;
    return &resources[static_cast<size_t>(resource)];
}

// ---- The CUTSCENE block ------------------------------------------------------

namespace {

// List states of the block: the cutscene itself, an open picture resource,
// the script, an open sound resource.
enum : uint8_t { CutsceneBlockLevel = 0, GfxResourceOpen = 1, ScriptOpen = 2, SfxResourceOpen = 3 };
// Inner list states inside a picture resource: its keys, an open vertex point, its text.
enum : uint8_t { GfxKeys = 0, VertexPointOpen = 1, TextOpen = 2 };

// The state in each list must be the one the readers test for: the two resource lists carry values
// of SubState, kVertexPoints one of the inner SubState2.
const RecordList kGfxResources{"Gfx-Ressource", GfxResourceOpen, true};
const RecordList kSfxResources{"Sfx-Ressource", SfxResourceOpen, true};
const RecordList kVertexPoints{"VertexPoint", VertexPointOpen, true};

const TypeKeyTable<CutsceneRow>& BlockKeys() {
    using K = TypeKey<CutsceneRow>;
    static const TypeKeyTable<CutsceneRow> keys{
        K::Text("Name", &CutsceneRow::Names),
        K::Byte("Abortable", &CutsceneRow::Abortable),
        K::Byte("AbortMusic", &CutsceneRow::AbortMusic),
    };
    return keys;
}

const TypeKeyTable<CutsceneGfxResource>& PictureKeys() {
    using K = TypeKey<CutsceneGfxResource>;
    // Text and VertexPoint are not in this table because they open inner lists;
    // ParseGfxResourceLine picks them out before it asks the table.
    static const TypeKeyTable<CutsceneGfxResource> keys{
        K::Image("Image", &CutsceneGfxResource::Image, K::SharedCentredImage),
        K::Int("XHandle", &CutsceneGfxResource::XHandle),
        K::Int("YHandle", &CutsceneGfxResource::YHandle),
        K::Byte("TextStyle", &CutsceneGfxResource::TextStyle),
        K::Byte("DrawMode", &CutsceneGfxResource::DrawMode),
        K::Byte("Tile", &CutsceneGfxResource::Tile),
        K::Font("TextFont", &CutsceneGfxResource::TextFont),
        K::Colour("Color", &CutsceneGfxResource::Color),
    };
    return keys;
}

const TypeKeyTable<CutsceneVertexPoint>& VertexPointKeys() {
    using K = TypeKey<CutsceneVertexPoint>;
    // Used in two ways by ParseVertexPointLine: Find tells whether a key is known at all,
    // ReadRecord then stores its value.
    static const TypeKeyTable<CutsceneVertexPoint> keys{
        K::Int("XPos", &CutsceneVertexPoint::XPos),
        K::Int("YPos", &CutsceneVertexPoint::YPos),
    };
    return keys;
}

const TypeKeyTable<CutsceneSfxResource>& SoundKeys() {
    using K = TypeKey<CutsceneSfxResource>;
    static const TypeKeyTable<CutsceneSfxResource> keys{
        K::Sound("Sound", &CutsceneSfxResource::Sound, 0),
    };
    return keys;
}

// The index is not checked here. ParseCutsceneLine tests it with HasRow before it calls a reader,
// and a new caller has to do the same.
CutsceneRow& RowOf(int32_t row) {
    return CutsceneTypes::Types[static_cast<size_t>(row)];
}

// "Ressource=<operation>,<kind>,<ID>": the operation and kind ignoring case,
// the ID as written (trimmed). Other operations and kinds are ignored.
void ResourceCommand(int32_t row, std::string_view value, int32_t depth, ParserVars& vars) {
    // For "New,Gfx,Logo" the fields are operation "New", kind "Gfx" and ID "Logo".
    const std::string operation = Trim(GetField(value, 1, ","));
    const std::string kind = Trim(GetField(value, 2, ","));
    const std::string id = Trim(GetField(value, 3, ","));
    const bool gfx = EqualsNoCase(kind, "Gfx");
    // An unknown kind leaves before vars is touched, so no resource opens.
    if (!gfx && !EqualsNoCase(kind, "Sfx")) return;
    const std::string word = gfx ? "Gfx" : "Sfx";
    // This reference stays valid through the count setters below, because they resize a list
    // inside the row and not the table of rows.
    CutsceneRow& cutscene = RowOf(row);
    if (EqualsNoCase(operation, "New")) {
        // Names are not checked for doubles: the script finds the first.
        const int32_t count =
            (gfx ? CutsceneTypes::GfxResourceCount(row) : CutsceneTypes::SfxResourceCount(row)) + 1;
        if (gfx) {
            // The resize has to come before the name is stored, since back() must be the new
            // entry. The row is known to exist and count is at least 1, so the list cannot be
            // empty here.
            CutsceneTypes::SetGfxResourceCount(row, count);
            cutscene.GfxResources.back().Name = id;
        } else {
            CutsceneTypes::SetSfxResourceCount(row, count);
            cutscene.SfxResources.back().Name = id;
        }
        // With two resources before, count is 3 and the new one has index 2. The index and state
        // stay in vars, so the following lines go to this resource until "Ressource=End".
        vars.SubIndex = count - 1;
        vars.SubState = gfx ? GfxResourceOpen : SfxResourceOpen;
        LogParserInfo(depth, 0, "Loading new " + word + "-Ressource: ID '" + id + "'");
    } else if (EqualsNoCase(operation, "Edit")) {
        // Editing opens the first resource of that name as it is. Members that the following lines
        // do not set keep their values.
        const int32_t found =
            gfx ? CutsceneTypes::FindGfxResource(row, id) : CutsceneTypes::FindSfxResource(row, id);
        if (found >= 0) {
            vars.SubIndex = found;
            vars.SubState = gfx ? GfxResourceOpen : SfxResourceOpen;
            LogParserInfo(depth, 0, "Overloading " + word + "-Ressource ID '" + id + "'");
        } else {
            // Nothing opens: the resource's own keys then reach the block level as unknown lines.
            vars.SubIndex = 0;
            LogParserWarning(depth, 0,
                             "WARNING: Overloading of " + word + "-Ressource ID '" + id + "' failed. " +
                                 word + "-Ressource doest not exist.");
        }
    } else if (EqualsNoCase(operation, "ResetAll")) {
        // Clears only the list of the given kind and leaves the block level open; an ID in the
        // third field plays no part.
        if (gfx)
            CutsceneTypes::SetGfxResourceCount(row, 0);
        else
            CutsceneTypes::SetSfxResourceCount(row, 0);
        LogParserInfo(depth, 0, "'Ressource=ResetAll," + word + "' --> All " + word + "-Ressources cleared.");
    }
}

void CutsceneParseBlockLevel(int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                     KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    CutsceneRow& cutscene = RowOf(row);
    // The plain keys are tried first. Read returns true when it has dealt with the line, so what
    // follows sees only commands, the block's end and unknown keys.
    if (BlockKeys().Read(cutscene, row, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "Ressource")) {
        ResourceCommand(row, value, depth, vars);
    } else if (EqualsNoCase(key, "Script")) {
        if (EqualsNoCase(value, "New")) {
            // "Script=New" replaces the lines of an earlier block with the same row instead of
            // adding to them. Another value is ignored without a message.
            cutscene.Script.clear();
            vars.SubState = ScriptOpen;
            LogParserInfo(depth, 0, "Loading Script");
        }
    } else if (!IsBlockEndKey(key, "[/CUTSCENE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

// A line whose key is "Script" is not stored as a script line, whatever its value; only "End"
// leaves the script and returns to the block level.
void ParseScriptLine(int32_t row, const std::string& line, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), "Script")) {
        if (EqualsNoCase(LineValue(line), "End")) {
            vars.SubState = CutsceneBlockLevel;
            vars.SubIndex = 0;
        }
        return;
    }
    // Script lines are kept whole, "=" and all: the player reads them.
    std::string trimmed = Trim(line);
    // Blank lines are dropped, which keeps the row's rule that no script line is empty.
    if (!trimmed.empty()) RowOf(row).Script.push_back(std::move(trimmed));
}

// The open picture resource, or nullptr (with the record rule's line) when
// the index was left by a block of a cutscene with more resources.
CutsceneGfxResource* OpenPicture(int32_t row, const std::string& line, int32_t depth,
                                 const ParserVars& vars) {
    std::vector<CutsceneGfxResource>& resources = RowOf(row).GfxResources;
    if (!CheckRecordIndex(kGfxResources, line, vars.SubIndex, resources, depth, 1)) return nullptr;
    return &resources[static_cast<size_t>(vars.SubIndex)];
}

// Closes a picture or a sound. The state test matters because both kinds use SubIndex: without it,
// closing sound 1 would also set the font of picture 1.
void CloseResource(int32_t row, ParserVars& vars) {
    std::vector<CutsceneGfxResource>& resources = RowOf(row).GfxResources;
    // A picture closed without a font of its own writes its text in the default font.
    if (vars.SubState == GfxResourceOpen && vars.SubIndex >= 0 &&
        vars.SubIndex < static_cast<int32_t>(resources.size())) {
        CutsceneGfxResource& res = resources[static_cast<size_t>(vars.SubIndex)];
        // The default is filled in at the close, so a TextFont line anywhere in the resource takes
        // effect first, and an edited picture keeps the font it already had.
        if (!res.TextFont) res.TextFont = Style.DefaultFont;
    }
    vars.SubState = CutsceneBlockLevel;
    vars.SubIndex = 0;
}

// Lines go to the open picture's text until "Text=End". A line with the key "Text" and another
// value is dropped, so it cannot be shown as text.
void ParseTextLine(int32_t row, const std::string& line, int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), "Text")) {
        if (EqualsNoCase(LineValue(line), "End")) {
            vars.SubState2 = GfxKeys;
            vars.SubIndex2 = 0;
        }
        return;
    }
    CutsceneGfxResource* res = OpenPicture(row, line, depth, vars);
    if (res == nullptr) return;
    // "<|>" writes a line the reader would otherwise skip as empty.
    std::string text = line;
    // The search restarts from the beginning after each removal until no marker is left. A line
    // holding just "<|>" ends up empty and is stored as an empty text line.
    for (size_t at; (at = text.find("<|>")) != std::string::npos;)
        text.erase(at, 3);
    // Element 0 belongs to the count. On an entirely empty list the first text line would land
    // there and be overwritten by the count below.
    if (res->Text.empty()) res->Text.push_back("0");
    res->Text.push_back(Trim(text));
    // After the lines "a" and "b" the list is {"2", "a", "b"}: size 3 less the count itself.
    res->Text[0] = std::to_string(res->Text.size() - 1);
}

void ParseVertexPointLine(int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, "VertexPoint")) {
        if (EqualsNoCase(value, "End")) {
            vars.SubState2 = GfxKeys;
            vars.SubIndex2 = 0;
        }
        return;
    }
    // An unknown key is reported before the picture index is looked at, so such a line gets just
    // the unknown-line warning.
    if (VertexPointKeys().Find(key) == nullptr) {
        WarnUnknownLine(line, depth, 2);
        return;
    }
    // Two indices work together here: SubIndex selects the picture through OpenPicture, SubIndex2
    // the vertex point within it.
    if (CutsceneGfxResource* res = OpenPicture(row, line, depth, vars))
        VertexPointKeys().ReadRecord(res->VertexPoints, vars.SubIndex2, kVertexPoints, line, row, key, value,
                                     depth, 2, keySeen);
}

void ParseGfxResourceLine(int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    // The inner states come first because an open text takes nearly any line: "Image=x" or even
    // "Ressource=End" is then text, not a command. The text must be closed before the resource can
    // be.
    if (vars.SubState2 == TextOpen) {
        ParseTextLine(row, line, depth, vars);
        return;
    }
    if (vars.SubState2 == VertexPointOpen) {
        ParseVertexPointLine(row, line, depth, vars, keySeen);
        return;
    }
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, "Ressource")) {
        if (EqualsNoCase(value, "End")) CloseResource(row, vars);
        return;
    }
    const bool text = EqualsNoCase(key, "Text"), vertexPoint = EqualsNoCase(key, "VertexPoint");
    if (!text && !vertexPoint) {
        if (!PictureKeys().ReadRecord(RowOf(row).GfxResources, vars.SubIndex, kGfxResources, line, row, key,
                                      value, depth, 1, keySeen))
            WarnUnknownLine(line, depth, 1);
        return;
    }
    CutsceneGfxResource* res = OpenPicture(row, line, depth, vars);
    if (res == nullptr) return;
    if (text) {
        if (EqualsNoCase(value, "New")) {
            // Starts again with no lines and the count "0", so an edited picture loses its old
            // text. Without "New" the text stays closed.
            res->Text = {"0"};
            vars.SubState2 = TextOpen;
        }
    } else {
        // The callback must resize the same list that is passed as res->VertexPoints, so it gets
        // the row and picture index that OpenPicture has just checked.
        const int32_t resource = vars.SubIndex;
        RecordListCommand(
            kVertexPoints, value, res->VertexPoints, vars.SubIndex2, vars.SubState2, depth, 1,
            [row, resource](int32_t n) { CutsceneTypes::SetVertexPointCount(row, resource, n); });
    }
}

// A sound has no inner lists, so SubState2 is not consulted.
void ParseSfxResourceLine(int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, "Ressource")) {
        if (EqualsNoCase(value, "End")) CloseResource(row, vars);
        return;
    }
    if (!SoundKeys().ReadRecord(RowOf(row).SfxResources, vars.SubIndex, kSfxResources, line, row, key, value,
                                depth, 1, keySeen))
        WarnUnknownLine(line, depth, 1);
}

} // namespace

uint8_t ParseCutsceneLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    // This test is what allows the readers below to index the table directly; lines for a row that
    // does not exist are swallowed.
    if (!CutsceneTypes::HasRow(row)) return 1;
    switch (vars.SubState) {
    case GfxResourceOpen:
        ParseGfxResourceLine(row, line, depth, vars, keySeen);
        break;
    case ScriptOpen:
        ParseScriptLine(row, line, vars);
        break;
    case SfxResourceOpen:
        ParseSfxResourceLine(row, line, depth, vars, keySeen);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        CutsceneParseBlockLevel(row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}
