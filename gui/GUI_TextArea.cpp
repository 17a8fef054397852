/*
 * Breaks a text into lines once and afterwards only places them. SetText fills the parallel
 * vectors Lines, LineAlign and LineBig, adds up their height and makes two arrow buttons when a
 * scrollable area is too low for it; Resize and SetParent go through it again because the breaks
 * depend on the pixel size. Update lets the arrows move ScrollOffset, and Draw subtracts that
 * offset and clips to the space inside the spacing. Text is measured in whatever image font is
 * current, so the code has to set the font before it measures.
 */
#include "gui/GUI_TextArea.h"

#include "core/Geometry.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"

#include <algorithm>
#include <optional>

namespace {
// Reads only the source, so a replacement that contains the searched character is not replaced
// again; SetText needs that to turn '<' into " <".
std::string ReplaceAll(const std::string& text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// Leaves the given font set; GetTextHeight puts the earlier one back.
int32_t BlankHeight(const FontRef& font) {
    SetImageFont(font);
    return TextHeight(" ");
}
} // namespace

// Remove takes this count back, once per area.
void GUI_TextArea::Join() {
    GUIObject::Join();
    GUITextAreaCount += 1;
}

std::shared_ptr<GUI_TextArea> GUI_TextArea::Create(float x, float y, float width, float height,
                                                   const std::string& text, uint8_t align, uint8_t scrollable,
                                                   uint8_t framed, const CameraPtr& owner) {
    auto area = Make<GUI_TextArea>();
    area->X = x;
    area->Y = y;
    area->Width = width;
    area->Height = height;
    area->Align = align;
    area->Scrollable = scrollable;
    area->Framed = framed;
    area->Owner = owner;
    // Comes last: the layout reads the size, Align, Scrollable and Owner set above.
    area->SetText(text);
    return area;
}

// Lets go of both arrows and empties the pointers, so it can run before every layout and again on
// removal; arrows that do not exist are skipped.
void GUI_TextArea::DiscardScrollButtons() {
    for (std::shared_ptr<GUI_Button>* button : {&ScrollUpButton, &ScrollDownButton}) {
        if (!*button) continue;
        // A button of our own is in no list and was counted out when it left
        // them; one in a window leaves the window's lists.
        if ((*button)->Parent)
            (*button)->Remove();
        else
            (*button)->Removed = 1;
        button->reset();
    }
}

bool GUI_TextArea::SetText(const std::string& text) {
    // 64 bits: the spacing comes from data and may be any integer.
    const int64_t s = Style.TextAreaTextSpacing;
    // The width between the spacings: 200 pixels with a spacing of 5 leave 190, and a wrapped line
    // must stay narrower than that.
    const int64_t room = GetPixelWidth() - 2 * s;
    ScrollOffset = 0;
    SourceText = text;
    // One empty line exists from the start, so index cur is valid even for an empty text. The
    // three vectors must keep the same length; newLine extends them together.
    Lines.assign(1, "");
    LineAlign.assign(1, Align);
    LineBig.assign(1, 0);
    size_t cur = 0;
    DiscardScrollButtons();

    SetImageFont(Style.TextAreaFont);
    // Blanks around the marks make each mark a word of its own: "a<BR>b" becomes "a <BR> b".
    std::string rest = Trim(ReplaceAll(ReplaceAll(text, '<', " <"), '>', "> "));
    // Set when a long word was split. The next wrap then keeps the line's alignment and font,
    // where an ordinary wrap goes back to Align and the normal font.
    bool carry = false;
    auto newLine = [&](uint8_t align, uint8_t big) {
        Lines.emplace_back();
        LineAlign.push_back(align);
        LineBig.push_back(big);
        cur = Lines.size() - 1;
    };
    // The last piece carries a blank that rest no longer has: "end " is 4 long, "end" 3. Without
    // the limit substr would throw.
    auto takeOff = [&](const std::string& piece) {
        rest = Trim(rest.substr(std::min(piece.size(), rest.size())));
    };

    // Every pass places, splits or wraps at least one piece, and the end test
    // stops areas too narrow for a single letter; the cap only guards against
    // fonts whose widths are not what a font's widths should be.
    size_t passesLeft = 16 * text.size() + 64;
    while (passesLeft-- > 0) {
        const std::string word = GetField(rest, 1, " ");
        std::string piece;
        // A word is cut after its first hyphen, so "well-known" comes as "well-" and then "known "
        // and may wrap between them. The blank is added only when nothing follows the hyphen.
        if (const size_t hyphen = word.find('-'); hyphen != std::string::npos) {
            piece = word.substr(0, hyphen + 1);
            if (Trim(word.substr(hyphen + 1)).empty()) piece += " ";
        } else if (!Trim(word).empty()) {
            piece = word + " ";
        }
        const std::string trimmed = Trim(piece);
        if (trimmed == "<BR>") {
            takeOff(piece);
            newLine(Align, 0);
            SetImageFont(Style.TextAreaFont);
        } else if (trimmed == "<LEFT>" || trimmed == "<RIGHT>" || trimmed == "<CENTER>") {
            takeOff(piece);
            // Applies to the whole current line, words already on it included.
            LineAlign[cur] = trimmed == "<LEFT>" ? 0 : trimmed == "<RIGHT>" ? 1 : 2;
        } else if (trimmed == "<BIG>") {
            takeOff(piece);
            LineBig[cur] = 1;
            SetImageFont(Style.TextAreaFontBig);
        } else if (TextWidth(Trim(Lines[cur] + piece)) < room) {
            // The width was taken without the blank at the end, so that blank alone never forces a
            // wrap.
            Lines[cur] += piece;
            takeOff(piece);
        } else if (TextWidth(trimmed) >= room) {
            // The piece is too wide even for an empty line. The longest head that fits with a
            // hyphen is split off inside rest: if six letters fit, "abcdefgh" becomes "abcdef-
            // gh". Nothing is placed yet; the next passes do that.
            for (size_t i = trimmed.size(); i >= 1; --i) {
                if (TextWidth(trimmed.substr(0, i) + "-") < room) {
                    rest = rest.substr(0, i) + "- " + rest.substr(std::min(i, rest.size()));
                    carry = true;
                    break;
                }
            }
        } else if (carry) {
            carry = false;
            const uint8_t align = LineAlign[cur], big = LineBig[cur];
            newLine(align, big);
        } else {
            newLine(Align, 0);
            SetImageFont(Style.TextAreaFont);
        }
        // Not even one letter and a hyphen fit, so wrapping could not get on: the remaining text
        // goes onto the current line as it is.
        if (TextWidth(piece.substr(0, 1) + "-") >= room) {
            Lines[cur] += rest;
            break;
        }
        if (rest.empty()) break;
    }

    TotalTextHeight = GetTextHeight();

    const int64_t H = GetPixelHeight();
    if (Scrollable == 1 && TotalTextHeight > H - 2 * s) {
        // The style gives the arrows in pixels, but widgets are sized in percent of what holds
        // them: the window, else the owner's rectangle, else the virtual screen.
        int32_t refW = System.GfxVirtualWidth, refH = System.GfxVirtualHeight;
        if (Parent) {
            refW = Parent->GetPixelWidth();
            refH = Parent->GetPixelHeight();
        } else if (Owner) {
            const ScreenRect rect = RenderRectOf(Owner);
            refW = rect.Width;
            refH = rect.Height;
        }
        const float sw = PixelsToPercent(Style.TextAreaScrollWidth, refW);
        const float sh = PixelsToPercent(Style.TextAreaScrollHeight, refH);
        // X and Y are the area's centre, so the arrows sit centred on its right corners: X 50 and
        // Width 20 put both at 60.
        ScrollUpButton =
            GUI_Button::Create(X + Width / 2, Y - Height / 2, sw, sh, "", Style.TextAreaScrollUp, Owner);
        ScrollDownButton =
            GUI_Button::Create(X + Width / 2, Y + Height / 2, sw, sh, "", Style.TextAreaScrollDown, Owner);
        for (const std::shared_ptr<GUI_Button>& button : {ScrollUpButton, ScrollDownButton}) {
            button->HueShift = HueShift;
            button->SaturationShift = SaturationShift;
            button->BrightnessShift = BrightnessShift;
            button->AlphaShift = AlphaShift;
            if (Parent) {
                button->SetParent(Parent, 0, 0);
            } else {
                // Ours alone: out of every list, placed on the virtual screen,
                // updated and drawn only by this text area.
                button->Remove();
                // Update hands both arrows to FreeIfRemoved, so a live arrow must not keep the
                // removed mark.
                button->Removed = 0;
            }
        }
    }
    SetImageFont(Style.DefaultFont);
    return true;
}

// Every line counts, empty ones too: three normal lines of 12 and a big one of 20 make 56. The
// caller's font is put back.
int32_t GUI_TextArea::GetTextHeight() {
    const FontPtr previous = GetImageFont();
    int32_t total = 0;
    for (uint8_t big : LineBig)
        total += BlankHeight(big == 1 ? Style.TextAreaFontBig : Style.TextAreaFont);
    SetImageFont(previous);
    return total;
}

bool GUI_TextArea::Resize(float width, float height) {
    Width = width;
    Height = height;
    // SetText receives a reference to SourceText itself. Its assignment is then a self-assignment
    // that keeps the text; clearing SourceText there first would lose it.
    SetText(SourceText);
    ScrollOffset = 0;
    return true;
}

bool GUI_TextArea::Remove() {
    // Tested before the base class removes the widget, so a second call does not count down again.
    if (Removed == 0) GUITextAreaCount -= 1;
    DiscardScrollButtons();
    return GUIObject::Remove();
}

bool GUI_TextArea::SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) {
    // The parent has to be in place first, since the new layout measures against it and hands the
    // arrows to it.
    GUIObject::SetParent(window, shiftDown, shrink);
    Resize(Width, Height);
    return true;
}

bool GUI_TextArea::Draw(const CameraPtr& camera) {
    if (!OwnedBy(camera)) return false;
    if (Hidden == 1) return true;
    const int64_t L = GetScreenX(), T = GetScreenY(), W = GetPixelWidth(), H = GetPixelHeight();
    const int64_t s = Style.TextAreaTextSpacing;

    SetBlend(BlendMode::Alpha);
    if (Framed == 1) {
        UseColor(Style.ClrTextAreaBorder);
        DrawFrameOutline(L, T, W, H);
        UseColor(Style.ClrTextAreaBackground);
        DrawRect(static_cast<float>(L + 1), static_cast<float>(T + 1), static_cast<float>(W - 1),
                 static_cast<float>(H - 1));
    }
    UseColor(Style.ClrTextAreaText);
    if (Style.AllowFontAlpha == 0) {
        SetBlend(BlendMode::Mask);
        SetAlpha(1);
    }

    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    GetVirtualViewport(vx, vy, vw, vh);
    // In an optional so that the old viewport can come back before the function ends.
    std::optional<SavedViewport> savedViewport(std::in_place);
    int32_t cx = 0, cy = 0, cw = 0, ch = 0;
    // Cut with the viewport already set, so an area inside a window cannot draw beyond that
    // window's clip.
    IntersectRects(vx, vy, vw, vh, SaturateToInt(L + s), SaturateToInt(T + s), SaturateToInt(W - 2 * s),
                   SaturateToInt(H - 2 * s), cx, cy, cw, ch);
    SetVirtualViewport(cx, cy, cw, ch);

    int64_t y0 = 0;
    switch (VAlign) {
    case 0:
        y0 = T + s + Style.TextAreaYOffset;
        break;
    case 1:
        // With T 100, H 200, spacing 5, no offset and a text height of 50 the text starts at 245
        // and ends at 295, one spacing above the bottom.
        y0 = T + H - TotalTextHeight - s + Style.TextAreaYOffset;
        break;
    case 2:
        y0 = T + H / 2 - TotalTextHeight / 2 - TextHeight(" ") / 5 + s + Style.TextAreaYOffset;
        break;
    default:
        break;
    }
    int64_t sum = 0, x = 0;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (LineBig[i] == 0)
            SetImageFont(Style.TextAreaFont);
        else if (LineBig[i] == 1)
            SetImageFont(Style.TextAreaFontBig);
        // Trimmed, as stored lines end with a blank that would shift right and centred text. With
        // W 200, spacing 5 and a line of 50, right alignment starts at L + 145 and centred at L +
        // 75.
        const int32_t lineWidth = TextWidth(Trim(Lines[i]));
        if (LineAlign[i] == 0)
            x = L + s;
        else if (LineAlign[i] == 1)
            x = L + W - s - lineWidth;
        else if (LineAlign[i] == 2)
            x = L + s + (W - 2 * s - lineWidth) / 2;
        const int32_t lineHeight = TextHeight(" ");
        const int64_t y = y0 + sum - ScrollOffset;
        // Added before the tests below, because lines skipped above the area still take up their
        // height.
        sum += lineHeight;
        if (y < T - lineHeight) continue;
        if (y > T + H) break;
        DrawText(Lines[i], static_cast<float>(x), static_cast<float>(y));
    }

    savedViewport.reset(); // before our own scroll arrows, which clip themselves
    SetImageFont(Style.DefaultFont);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    // Only our own arrows draw here; arrows in a window draw with the window's children.
    for (const std::shared_ptr<GUI_Button>& button : {ScrollUpButton, ScrollDownButton})
        if (button && !button->Parent) button->Draw(nullptr);
    return true;
}

bool GUI_TextArea::Update() {
    GUIObject::Update();
    FreeIfRemoved(ScrollUpButton);
    FreeIfRemoved(ScrollDownButton);
    // Scrolling ends when the last line is inside: a text of 150 in a room of 90 scrolls to 60. At
    // either limit Repeat is not asked at all.
    const int64_t room = GetPixelHeight() - 2 * int64_t{Style.TextAreaTextSpacing};
    if (std::shared_ptr<GUI_Button> up = ScrollUpButton) {
        if (ScrollOffset > 0 && up->Repeat(0, Style.TextAreaScrollDelay)) ScrollOffset -= 1;
        up->Update();
    }
    if (std::shared_ptr<GUI_Button> down = ScrollDownButton) {
        if (ScrollOffset < TotalTextHeight - room && down->Repeat(0, Style.TextAreaScrollDelay))
            ScrollOffset += 1;
        down->Update();
    }
    return true;
}
