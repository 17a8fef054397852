// Cutscenes: the pictures, sounds and script lines of each CUTSCENE block.
// `Cutscene` (hud/) derives from CutsceneTypes and plays them.
#pragma once

#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CustomSound;
class TImage;
class TImageFont;

// A corner of a picture resource's filled polygon, relative to its handle point.
struct CutsceneVertexPoint {
    int32_t XPos = 0;
    int32_t YPos = 0;
};

// A picture resource: what a script's DisplayGfx shows, an image, a polygon
// and text lines together.
struct CutsceneGfxResource {
    // The name the script displays it by (ASCII case ignored).
    std::string Name;
    // Shared with every other user of the file; its handle is its centre.
    std::shared_ptr<TImage> Image;
    // The drawing is shifted by minus the handle; -1, -1 shifts it one unit right and down.
    int32_t XHandle = -1;
    int32_t YHandle = -1;
    // Red, green, blue, alpha.
    std::array<uint8_t, 4> Color{255, 255, 255, 255};
    // 0 alpha blending, 1 additive light, 2 shade.
    uint8_t DrawMode = 0;
    // 1: the image covers the whole viewport.
    uint8_t Tile = 0;
    // 0 left-aligned, 1 right-aligned, 2 centred.
    uint8_t TextStyle = 0;
    // The STYLE DefaultFont when the resource closes without one.
    std::shared_ptr<TImageFont> TextFont;
    // Element 0 is the number of lines written as decimal text, the lines follow.
    std::vector<std::string> Text{"0"};
    std::vector<CutsceneVertexPoint> VertexPoints;

    int32_t TextLineCount() const { return static_cast<int32_t>(Text.empty() ? 0 : Text.size() - 1); }
};

// A sound resource: what a script's PlaySfx plays.
struct CutsceneSfxResource {
    std::string Name;
    std::shared_ptr<CustomSound> Sound;
};

struct CutsceneRow : TypeRow {
    // Display name; stored, never shown.
    std::string Names;
    // 1: Escape or a request to close the window ends the cutscene.
    uint8_t Abortable = 0;
    // 1: every end of the cutscene also stops the music.
    uint8_t AbortMusic = 0;
    // The script lines in order, each trimmed, none empty.
    std::vector<std::string> Script;
    std::vector<CutsceneGfxResource> GfxResources;
    std::vector<CutsceneSfxResource> SfxResources;
};

class CutsceneTypes : public TypeTable<CutsceneRow> {
  public:
    // Resizes one cutscene's picture resources; new ones take the defaults of
    // CutsceneGfxResource. Nothing for a row the table does not have. Always 1.
    static uint8_t SetGfxResourceCount(int32_t cutscene, int32_t count);
    static uint8_t SetSfxResourceCount(int32_t cutscene, int32_t count);
    // Resizes one picture resource's vertex points (new ones 0, 0). Always 1.
    static uint8_t SetVertexPointCount(int32_t cutscene, int32_t resource, int32_t count);
    static int32_t GfxResourceCount(int32_t cutscene);
    static int32_t SfxResourceCount(int32_t cutscene);

    // The index of the first resource of that name, ASCII case ignored; -1 when none.
    static int32_t FindGfxResource(int32_t cutscene, std::string_view name);
    static int32_t FindSfxResource(int32_t cutscene, std::string_view name);
    // The script's lookups answer a byte, 255 meaning none, so a resource whose
    // first match lies at 255 or beyond counts as missing: its byte would name
    // another resource, or none.
    static uint8_t GfxResourceIndex(int32_t cutscene, std::string_view name);
    static uint8_t GfxResourceExists(int32_t cutscene, std::string_view name);
    static uint8_t SfxResourceIndex(int32_t cutscene, std::string_view name);
    static uint8_t SfxResourceExists(int32_t cutscene, std::string_view name);
    // The resource, or nullptr for an index the cutscene does not have.
    static const CutsceneGfxResource* GfxResource(int32_t cutscene, int32_t resource);
    static const CutsceneSfxResource* SfxResource(int32_t cutscene, int32_t resource);
};

// Handles one line of a CUTSCENE block, the closing "[/CUTSCENE]" included.
// List states: 0 the cutscene, 1 a picture resource (inner states: 0 its keys,
// 1 a vertex point, 2 its text), 2 the script, 3 a sound resource. Always 1.
uint8_t ParseCutsceneLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen);
