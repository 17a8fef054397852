// The world fixture with what views need: no widgets, no float-text types
// (they survive the data reset, so each test empties them), a real font for
// measuring texts, scripted input and a draw record; beside it a ship whose
// hostiles the test sets.
#pragma once

#include "WorldTestSupport.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Random.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Common.h"
#include "platform/Draw.h"
#include "platform/DrawRecorder.h"
#include "platform/Input.h"
#include "types/FloatTextTypes.h"
#include "world/Camera.h"
#include "world/FloatText.h"
#include "world/Player.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// DejaVu Sans Mono at a pixel size, read once per size and kept for the whole
// test program (the font cache is emptied by every data reset).
inline FontPtr MonoFont(int size) {
    static std::vector<std::pair<int, FontPtr>> loaded;
    for (const auto& [s, font] : loaded)
        if (s == size) return font;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    FontPtr font = TImageFont::FromBytes(bytes, size);
    loaded.emplace_back(size, font);
    return font;
}

// A ship that answers the camera's threat questions as the test says.
class ThreatShip : public Ship {
  public:
    int32_t HostilesWithin2500 = 0, HostilesWithin1000 = 0;
    uint8_t Attacked = 0;
    std::vector<int32_t> AskedRadii;

    int32_t CountHostilesInRadius(int32_t radius, uint8_t /*stopAtFirst*/, uint8_t /*mode*/) override {
        AskedRadii.push_back(radius);
        return radius == 2500 ? HostilesWithin2500 : radius == 1000 ? HostilesWithin1000 : 0;
    }
    uint8_t IsAttackedByShip() override { return Attacked; }

    static std::shared_ptr<ThreatShip> Make(int32_t type, float x, float y) {
        auto ship = std::make_shared<ThreatShip>();
        Setup(ship, type, x, y);
        return ship;
    }
};

class ViewFixture : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        GUIObject::ResetGUI();
        FloatTextTypes::SetTypeCount(0, 1);
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        Style.DefaultFont = MonoFont(12);
        ASSERT_NE(Style.DefaultFont, nullptr);
        SetImageFont(Style.DefaultFont);
    }
    void TearDown() override {
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        ResetWorld();
        GUIObject::ResetGUI();
        FloatTextTypes::SetTypeCount(0, 1);
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        WorldFixture::TearDown();
    }

    // A float-text type: lifetime, style and colours; answers its row.
    static int32_t AddTextType(int32_t lifeTime, uint8_t style = 0, RGBAColour first = {255, 255, 255, 255},
                               RGBAColour second = {0, 0, 0, 255}) {
        const int32_t row = FloatTextTypes::TypeCount();
        FloatTextTypes::AddType("TEXT" + std::to_string(row));
        FloatTextRow& type = FloatTextTypes::Types[static_cast<size_t>(row)];
        type.LifeTime = lifeTime;
        type.TextStyle = style;
        type.FirstColor = first;
        type.SecondColor = second;
        return row;
    }

    // The texts of the camera's float texts, in order.
    static std::vector<std::string> Texts(const Camera& cam) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < cam.FloatTexts.ItemCount; ++i)
            out.push_back(cam.FloatTexts.Items[static_cast<size_t>(i)]->Text);
        return out;
    }

    // The calls of one recorded render.
    static std::vector<DrawCall> Recorded(Camera& cam) {
        DrawRecorder::Start();
        cam.Render();
        DrawRecorder::Stop();
        return DrawRecorder::Calls();
    }

    // A key pressed and released before this frame's snapshot.
    static void HitKey(int key) {
        InjectKeyDown(key);
        InjectKeyUp(key);
        UpdateKeyHits();
    }
};
