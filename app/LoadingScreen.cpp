#include "app/LoadingScreen.h"

#include "app/GameStateHandlers.h"
#include "app/MainMenu.h"
#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/Geometry.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "gui/GUI_Statusbar.h"
#include "loading/GamedataReader.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Font.h"
#include "platform/Image.h"

int32_t LoadingPermille(int32_t done, int32_t total) {
    // Nothing counted yet: no progress rather than a division by zero.
    if (total == 0) return 0;
    const auto quotient = static_cast<float>(static_cast<double>(done) * 1000.0 / static_cast<double>(total));
    return Round(quotient);
}

std::string LoadingPercentText(int32_t permille) {
    return std::to_string(permille / 10) + "." + std::to_string(permille % 10) + " %";
}

int GameStateHandlers::LoadingFrame() {
    const int32_t p = LoadingPermille(GamedataLinesDone, GamedataLinesTotal);
    Music::Update();
    AltSound::UpdateAll();
    // The loader runs this frame once per data line: drawn only when the
    // progress moved by a per mille, and no more often than a display shows
    // (each present costs a whole screen of drawing). The first step of a
    // load and its end are drawn at once; a clock that went back draws too.
    if (p == LoadingDrawnPermille) return 1;
    const int64_t now = Millisecs();
    const int64_t since = now - LoadingDrawnAt;
    if (LoadingDrawnPermille >= 0 && p < 1000 && since >= 0 && since < kLoadingScreenMs) return 1;
    DrawLoadingScreen(p);
    return 1;
}

void DrawLoadingScreen(int32_t p) {
    LoadingDrawnPermille = p;
    LoadingDrawnAt = Millisecs();
    Cls();
    // 64 bits: the virtual size comes from "system.ini" or a mod and may be any integer.
    const int64_t vw = System.GfxVirtualWidth;
    const int64_t vh = System.GfxVirtualHeight;
    if (Style.LoadingBG)
        DrawImage(Style.LoadingBG, static_cast<float>(vw / 2), static_cast<float>(vh / 2), 0);
    const int64_t cx = vw / 2;
    const int64_t cy = vh * 4 / 5;
    const std::string percent = LoadingPercentText(p);
    const auto fontColour = [] {
        SetImageFont(Style.DefaultFont);
        SetColor(Style.ClrFontDefault[0], Style.ClrFontDefault[1], Style.ClrFontDefault[2]);
    };
    const float fontAlpha = static_cast<float>(Style.ClrFontDefault[3]) / 255.0f;
    if (Style.LoadingbarImg && Style.LoadingbarOffImg && Style.LoadingbarStep != 0) {
        DrawImageBar(SaturateToInt(cx), SaturateToInt(cy), 0, 0, static_cast<float>(p) / 10.0f,
                     Style.LoadingbarStep, Style.LoadingbarImg, Style.LoadingbarOffImg, 1);
        if (Style.AllowFontAlpha == 1) {
            SetBlend(BlendMode::Alpha);
            SetAlpha(fontAlpha);
        }
        fontColour();
        const int64_t half = Style.LoadingbarImg->Width() / 2;
        DrawText(LoadingCaption, static_cast<float>(cx - TextWidth(LoadingCaption) / 2),
                 static_cast<float>(cy - (3 * TextHeight(LoadingCaption)) / 2 - half));
        DrawText(percent, static_cast<float>(cx - TextWidth("100.0 %") / 2),
                 static_cast<float>(cy + TextHeight(percent) / 2 + half + 5));
    } else {
        if (Style.AllowFontAlpha == 1) SetBlend(BlendMode::Alpha);
        fontColour();
        SetAlpha(fontAlpha);
        DrawText(LoadingCaption, static_cast<float>(cx - TextWidth(LoadingCaption) / 2),
                 static_cast<float>(cy - (3 * TextHeight(LoadingCaption)) / 2));
        DrawText(percent, static_cast<float>(cx - TextWidth("100.0 %") / 2),
                 static_cast<float>(cy - TextHeight(percent) / 2));
    }
    const float bottom = static_cast<float>(vh - TextHeight(" ") - 5);
    DrawText("Version: 0120", 5, bottom);
    const std::string product = std::string("Kelvarine - ") + kProductWebAddress;
    DrawText(product, static_cast<float>(vw - TextWidth(product) - 5), bottom);
    SetAlpha(1.0f);
    SetColor(255, 255, 255);
    SetBlend(BlendMode::Mask);
    SetImageFont(Style.DefaultFont);
    Flip(0);
}
