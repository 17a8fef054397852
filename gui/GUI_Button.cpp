/*
 * Implements a push button whose look and sounds follow from its mouse state. Update lets the base
 * class go first, then wipes the state that a disabled or selected button must not have, and plays
 * sounds from what is left. Draw turns the same state into one colour index, measures caption and
 * image, and shrinks them to fit the frame. Sounds go through one table shared by all buttons, so
 * replacing an entry there affects every button at once.
 */
#include "gui/GUI_Button.h"

#include "audio/AltSound.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"

#include <algorithm>

// Returned by reference so that entries can be replaced or emptied; the callers in this file test
// an entry before calling it.
ButtonSoundCalls& ButtonSounds() {
    // Button sounds are plain effects: heard everywhere, scaled by the sound volume.
    static ButtonSoundCalls calls{
        [](const std::shared_ptr<CustomSound>& sound) { return AltSound::Create(sound, 0); },
        [](const AltSoundPtr& instance) {
            if (instance) instance->Kill();
        },
        [](AltSoundPtr& instance) { return AltSound::FreeIfStopped(instance) == 1; },
    };
    return calls;
}

namespace {
// Gives a null instance when no Play function is set, which the hold sound logic reads as nothing
// playing.
AltSoundPtr PlaySound(const std::shared_ptr<CustomSound>& sound) {
    ButtonSoundCalls& calls = ButtonSounds();
    return calls.Play ? calls.Play(sound) : AltSoundPtr();
}
} // namespace

void GUI_Button::Join() {
    GUIObject::Join();
    GUIButtonCount += 1;
}

std::shared_ptr<GUI_Button> GUI_Button::Create(float x, float y, float width, float height,
                                               const std::string& caption,
                                               const std::shared_ptr<TImage>& image, const CameraPtr& owner) {
    auto button = Make<GUI_Button>();
    button->X = x;
    button->Y = y;
    button->Width = width;
    button->Height = height;
    button->Caption = caption;
    button->Image = image;
    button->Owner = owner;
    return button;
}

// The flag is tested before the base call can change it, so a button that is already removed is
// not counted out twice.
bool GUI_Button::Remove() {
    if (Removed == 0) GUIButtonCount -= 1;
    return GUIObject::Remove();
}

bool GUI_Button::SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) {
    return GUIObject::SetParent(window, shiftDown, shrink);
}

// False means the button belongs to another camera; a hidden button of this camera still returns
// true.
bool GUI_Button::Draw(const CameraPtr& camera) {
    if (!OwnedBy(camera)) return false;
    if (Hidden == 1) return true;
    // 64 bits: the sizes and spacings come from data and may be any integer.
    const int64_t L = GetScreenX(), T = GetScreenY(), W = GetPixelWidth(), H = GetPixelHeight();

    // Must come before the measuring, which depends on the selected font.
    SetImageFont(Style.ButtonFont);
    const int32_t textW = TextWidth(Caption), textH = TextHeight(Caption);
    const int32_t imageW = Image ? Image->Width() : 0, imageH = Image ? Image->Height() : 0;
    // Size of the content before scaling. A 32x32 image with a 60x16 caption needs 60x48 when
    // stacked (layouts 0 and 2) and 92x32 side by side (1 and 3). Any other layout leaves 0 and
    // draws neither of the two.
    int64_t cw = 0, ch = 0;
    if (!Image) {
        cw = textW, ch = textH;
    } else if (Caption.empty()) {
        cw = imageW, ch = imageH;
    } else if (ImageLayout == 0 || ImageLayout == 2) {
        cw = std::max(textW, imageW), ch = int64_t{imageH} + textH;
    } else if (ImageLayout == 1 || ImageLayout == 3) {
        cw = int64_t{imageW} + textW, ch = std::max(textH, imageH);
    }

    SetBlend(BlendMode::Alpha);
    // Later tests override earlier ones: disabled wins over pressed or selected, which wins over
    // hovered. The number indexes the three colour tables below, so it has to stay within 0 to 3.
    int32_t state = 0; // plain, Hilight, Hilight2, Hilight3
    if (IsHovered() == 1) state = 1;
    if ((AnyButton == 0 && IsDown(0) == 1) || (AnyButton == 1 && IsDown(2) == 1) || Selected == 1) state = 2;
    if (Disabled == 1) state = 3;
    const RGBAColour* border[] = {&Style.ClrButtonBorder, &Style.ClrButtonBorderHilight,
                                  &Style.ClrButtonBorderHilight2, &Style.ClrButtonBorderHilight3};
    const RGBAColour* background[] = {&Style.ClrButtonBackground, &Style.ClrButtonBackgroundHilight,
                                      &Style.ClrButtonBackgroundHilight2, &Style.ClrButtonBackgroundHilight3};
    const RGBAColour* text[] = {&Style.ClrButtonText, &Style.ClrButtonTextHilight,
                                &Style.ClrButtonTextHilight2, &Style.ClrButtonTextHilight3};

    UseColor(*border[state]);
    DrawFrameOutline(L, T, W, H);
    UseColor(*background[state]);
    DrawRect(static_cast<float>(L + 1), static_cast<float>(T + 1), static_cast<float>(W - 1),
             static_cast<float>(H - 1));

    // Content wider or taller than the room inside the margins is shrunk to fit;
    // a button too small for margins gives up on them.
    const int64_t s = Style.ButtonTextSpacing;
    // With a spacing of 5, a size of 100 leaves 90, so content of 120 is scaled by 0.75 and
    // content of 80 stays at 1. A size of 18 would leave 8, not above 10, so the content is
    // compared with the full 18.
    auto fit = [s](int64_t size, int64_t content) {
        if (size - 2 * s > 10) {
            if (content > size - 2 * s) return static_cast<float>(size - 2 * s) / static_cast<float>(content);
        } else if (content > size) {
            return static_cast<float>(size) / static_cast<float>(content);
        }
        return 1.0f;
    };
    // The axes are scaled independently, so a long caption in a tall button is squeezed in width
    // alone.
    const float hscale = fit(W, cw), vscale = fit(H, ch);
    SetScale(hscale, vscale);

    UseColor(*text[state]);
    const int64_t cx = L + W / 2, cy = T + H / 2;
    // Captions are placed by their top left corner and images by their centre, so only the caption
    // needs half its scaled size taken off the button's centre.
    const int32_t tw = TruncToInt((textW / 2) * hscale), th = TruncToInt((textH / 2) * vscale);
    auto drawCaption = [&](float x, float y) {
        if (Style.AllowFontAlpha == 0) {
            SetBlend(BlendMode::Mask);
            SetAlpha(1);
        }
        DrawText(Caption, x, y);
    };
    auto drawImage = [&](float x, float y) {
        if (System.AllowAlphaChannel == 0) {
            SetBlend(BlendMode::Mask);
            SetAlpha(1);
        }
        DrawImage(Image, x, y, 0);
    };
    auto f = [](int64_t v) { return static_cast<float>(v); };
    if (!Image) {
        drawCaption(f(cx - tw), f(cy - th));
    } else if (Caption.empty()) {
        drawImage(f(cx + 1), f(cy + 1));
    } else {
        // Distances from the centre of the whole content to the centre of each part. For an image
        // of height 32 above a caption of height 16, ch is 48, dh 16 and ih 8: the image moves up
        // 8 and the caption down 16, so they meet without overlapping. The layouts differ in which
        // part moves which way.
        const int64_t dh = ch / 2 - textH / 2, dw = cw / 2 - textW / 2;
        const int64_t ih = ch / 2 - imageH / 2, iw = cw / 2 - imageW / 2;
        switch (ImageLayout) {
        case 0:
            drawCaption(f(cx - tw), f(cy - th) + f(dh) * vscale);
            drawImage(f(cx + 1), f(cy - TruncToInt(static_cast<double>(ih) * vscale) + 1));
            break;
        case 1:
            drawCaption(f(cx - tw) + f(dw) * hscale, f(cy - th));
            drawImage(f(cx + 1 - TruncToInt(static_cast<double>(iw) * hscale)), f(cy + 1));
            break;
        case 2:
            drawCaption(f(cx - tw), f(cy - th - TruncToInt(static_cast<double>(dh) * vscale)));
            drawImage(f(cx + 1), f(cy) + f(ih) * vscale + 1);
            break;
        case 3:
            drawCaption(f(cx - tw - TruncToInt(static_cast<double>(dw) * hscale)), f(cy - th));
            drawImage(f(cx + 1) + f(iw) * hscale, f(cy + 1));
            break;
        default:
            break;
        }
    }

    // Puts back the default font, scale, blend, colour and alpha, so that this button's scaling
    // does not carry over to the next thing drawn.
    SetImageFont(Style.DefaultFont);
    SetScale(1, 1);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    return true;
}

bool GUI_Button::Update() {
    GUIObject::Update();
    // Clearing after the base update and before the sounds keeps a disabled button silent on
    // hover, click and hold.
    if (Disabled == 1) {
        ClicksLeft = ClicksRight = 0;
        DownLeft = DownRight = Hovered = 0;
    }
    // Hovered is left alone here, unlike for a disabled button.
    if (Selected == 1) {
        ClicksLeft = ClicksRight = 0;
        DownLeft = DownRight = 0;
    }
    // Drops the handle of a hold sound that has ended. Without this the handle would stay set and
    // block the next start below.
    if (ButtonSounds().FreeIfStopped) ButtonSounds().FreeIfStopped(HoldSoundInstance);

    if (MouseOverSound && Selected == 0) {
        // MouseOverPlayed makes the sound play once per entry: it is set when the mouse arrives
        // and cleared when it leaves.
        if (MouseOverPlayed == 0 && IsHovered() == 1) {
            MouseOverPlayed = 1;
            PlaySound(MouseOverSound);
        } else if (MouseOverPlayed == 1 && IsHovered() == 0) {
            MouseOverPlayed = 0;
        }
    }
    if (ClickSound && (GetClicks(0) > 0 || (AnyButton == 1 && GetClicks(2) > 0))) PlaySound(ClickSound);
    if (HoldSound) {
        const bool pressed = IsDown(0) == 1 || (AnyButton == 1 && IsDown(2) == 1);
        // A new sound starts only while no handle is kept, so holding the button does not stack
        // sounds. If the sound runs out while the button is still held, the handle is dropped
        // above and the sound starts again.
        if (pressed && !HoldSoundInstance) {
            HoldSoundInstance = PlaySound(HoldSound);
        } else if (HoldSoundInstance && (IsDown(2) == 0 || (AnyButton == 0 && IsDown(0) == 0))) {
            // Kill does not clear the handle; a later FreeIfStopped call does that once the sound
            // has stopped.
            if (ButtonSounds().Kill) ButtonSounds().Kill(HoldSoundInstance);
        }
    }
    if (RepeatSound && Repeat(static_cast<uint8_t>(RepeatSoundButton), 250)) PlaySound(RepeatSound);
    return true;
}
