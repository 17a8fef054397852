/*
 * Checks how a text area turns tagged text into lines and how it scrolls when they do not fit.
 * Widths are built from the measured advance of a fixed-width font, so expected breaks can be
 * counted in characters. The layout runs on creation, on new text and on joining a window; it
 * fills the parallel vectors Lines, LineAlign and LineBig and decides whether scroll arrows are
 * needed. The scrolling test then drives the area frame by frame with the scripted mouse and
 * clock.
 */
#include "GUITestFixture.h"

#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "platform/Image.h"

#include <string>
#include <vector>

namespace {

class GUITextAreaTest : public GUIFontTest {
  protected:
    void SetUp() override {
        GUIFontTest::SetUp();
        // Set after the base SetUp, which resets Style. Without spacing, the height of a text is
        // the plain sum of its line heights, as the tests below compute it.
        Style.TextAreaTextSpacing = 0;
        SetImageFont(Style.TextAreaFont);
        advance = TextWidth("x");
        lineHeight = TextHeight(" ");
        SetImageFont(Style.DefaultFont);
    }
    // Percent of the 800-pixel screen for an area whose room holds `chars`
    // characters of the small font exactly (a line must be narrower than the room).
    float WidthFor(int chars) const { return static_cast<float>(chars * advance + 1) * 100.0f / 800.0f; }
    int advance = 0;
    int lineHeight = 0;
};

struct LayoutCase {
    std::string Name;
    std::string Text;
    int Chars; // room in characters of the small font
    std::vector<std::string> Lines;
    std::vector<uint8_t> Align;
    std::vector<uint8_t> Big;
};

TEST_F(GUITextAreaTest, LayoutOfTagsBreaksAndHyphens) {
    // The space at the end of a wrapped line does not count towards the room: "ab cd efgh" is
    // exactly ten characters and fits. A word longer than the room is cut to nine letters plus a
    // hyphen. In the big title case "title words" has eleven characters, so it breaks even in the
    // small font. Alignment is 0 without a tag, 1 for RIGHT and 2 for CENTER.
    const std::vector<LayoutCase> cases = {
        {"break tag", "one<BR>two", 10, {"one ", "two "}, {0, 0}, {0, 0}},
        {"full line", "ab cd efgh ij", 10, {"ab cd efgh ", "ij "}, {0, 0}, {0, 0}},
        {"compound at the end", "abc well-known", 10, {"abc well-", "known "}, {0, 0}, {0, 0}},
        {"hyphen ends a word", "pre- post", 10, {"pre- post "}, {0}, {0}},
        {"negative number", "-12 apples", 10, {"-12 apples "}, {0}, {0}},
        {"over-long word",
         "abcdefghijklmnopqrstuvwxyz",
         10,
         {"abcdefghi- ", "jklmnopqr- ", "stuvwxyz "},
         {0, 0, 0},
         {0, 0, 0}},
        {"centred title", "<CENTER>Title<BR>Body text", 10, {"Title ", "Body text "}, {2, 0}, {0, 0}},
        {"big title wraps small",
         "<BIG>Big title words",
         10,
         {"Big ", "title ", "words "},
         {0, 0, 0},
         {1, 0, 0}},
        {"lower-case tag is text", "one<br>two", 20, {"one <br> two "}, {0}, {0}},
        {"too narrow for a letter", "hello world", 1, {"hello world"}, {0}, {0}},
        {"empty", "", 10, {""}, {0}, {0}},
    };
    for (const LayoutCase& c : cases) {
        auto area = GUI_TextArea::Create(50, 50, WidthFor(c.Chars), 50, c.Text, 0, 0, 0, nullptr);
        EXPECT_EQ(area->Lines, c.Lines) << c.Name;
        EXPECT_EQ(area->LineAlign, c.Align) << c.Name;
        EXPECT_EQ(area->LineBig, c.Big) << c.Name;
        // The image font is shared state: if the layout left its measuring font selected, later
        // drawing would pick it up.
        EXPECT_EQ(GetImageFont(), Style.DefaultFont) << c.Name;
        area->Remove();
    }
}

TEST_F(GUITextAreaTest, AfterASplitOnlyTheFirstWrappedLineKeepsTheLook) {
    // The 14-letter word is cut after nine letters. Its rest and "op" form the first wrapped line
    // and stay right-aligned; the next wrap falls back to alignment 0.
    auto area =
        GUI_TextArea::Create(50, 50, WidthFor(10), 50, "<RIGHT>abcdefghijklmn op qrstuvwx", 0, 0, 0, nullptr);
    EXPECT_EQ(area->Lines, (std::vector<std::string>{"abcdefghi- ", "jklmn op ", "qrstuvwx "}));
    EXPECT_EQ(area->LineAlign, (std::vector<uint8_t>{1, 1, 0}));
}

TEST_F(GUITextAreaTest, TextHeightAddsEachLinesFont) {
    SetImageFont(Style.TextAreaFontBig);
    const int big = TextHeight(" ");
    auto area = GUI_TextArea::Create(50, 50, WidthFor(10), 50, "<BIG>Big<BR>small", 0, 0, 0, nullptr);
    EXPECT_EQ(area->TotalTextHeight, big + lineHeight);
    // An empty text still has one empty line, so its height is that of a small line, not zero.
    auto empty = GUI_TextArea::Create(50, 50, WidthFor(10), 50, "", 0, 0, 0, nullptr);
    EXPECT_EQ(empty->TotalTextHeight, lineHeight);
}

TEST_F(GUITextAreaTest, ScrollArrowsOnlyForTextTallerThanTheArea) {
    Style.TextAreaScrollUp = TImage::FromPixmaps({TPixmap::Filled(12, 12, 255, 255, 255)}, 0);
    Style.TextAreaScrollDown = Style.TextAreaScrollUp;
    const std::string threeLines = "one<BR>two<BR>three";
    // Percent of 600 pixels for exactly n lines.
    auto heightFor = [&](int lines) { return static_cast<float>(lines * lineHeight) * 100.0f / 600.0f; };
    // Three lines in room for exactly three is the boundary: equal height needs no arrows, only
    // greater height does.
    for (const auto& [lines, arrows] : std::vector<std::pair<int, bool>>{{4, false}, {3, false}, {2, true}}) {
        auto area =
            GUI_TextArea::Create(50, 50, WidthFor(10), heightFor(lines), threeLines, 0, 1, 0, nullptr);
        // Guards the percentage arithmetic: one pixel lost in rounding would turn the three-line
        // case into one that scrolls.
        ASSERT_EQ(area->GetPixelHeight(), lines * lineHeight);
        EXPECT_EQ(area->ScrollUpButton != nullptr, arrows) << lines;
        EXPECT_EQ(area->ScrollDownButton != nullptr, arrows) << lines;
        area->Remove();
    }
    const int32_t buttons = GUIObject::GUIButtonCount;
    EXPECT_EQ(buttons, 0);
}

TEST_F(GUITextAreaTest, OwnScrollArrowsLeaveEveryListAndScrollWithinBounds) {
    Style.TextAreaScrollUp = TImage::FromPixmaps({TPixmap::Filled(12, 12, 255, 255, 255)}, 0);
    Style.TextAreaScrollDown = Style.TextAreaScrollUp;
    Style.TextAreaScrollDelay = 15;
    const float height = static_cast<float>(2 * lineHeight) * 100.0f / 600.0f;
    auto area = GUI_TextArea::Create(50, 50, WidthFor(10), height, "a<BR>b<BR>c<BR>d", 0, 1, 1, nullptr);
    auto down = area->ScrollDownButton;
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->Removed, 0);
    EXPECT_EQ(down->Owner, nullptr);
    EXPECT_FALSE(GUIObject::GUITopLevelList->Contains(down.get()));
    EXPECT_EQ(GUIObject::GUIButtonCount, 0);
    // Centred on the area's bottom right corner (to the rounding of both).
    EXPECT_NEAR(down->GetScreenX(), area->GetScreenX() + area->GetPixelWidth() - 6, 1);
    EXPECT_NEAR(down->GetScreenY(), area->GetScreenY() + area->GetPixelHeight() - 6, 1);

    // Four lines in an area two lines high leave two hidden, which is as far as the text may
    // scroll.
    const int32_t limit = 2 * lineHeight;
    Mouse(down->GetScreenX() + 6, down->GetScreenY() + 6, true);
    Frame();
    EXPECT_EQ(area->ScrollOffset, 0); // the arrow sees the press in its own update, after the area asked
    Frame();
    EXPECT_EQ(area->ScrollOffset, 1);
    Frame();
    EXPECT_EQ(area->ScrollOffset, 1); // not yet TextAreaScrollDelay later
    // Each frame advances 16 ms, past the delay of 15. Three times the limit is enough frames to
    // run into the bound even at one pixel per step.
    for (int i = 0; i < 3 * limit; ++i) {
        now += 16;
        Frame();
    }
    EXPECT_EQ(area->ScrollOffset, limit);

    DrawRecorder::Start();
    SetViewport(0, 0, 800, 600);
    area->Draw(nullptr);
    DrawRecorder::Stop();
    int arrows = 0;
    for (const DrawCall& call : DrawRecorder::Calls())
        arrows += call.Op == DrawOp::Image ? 1 : 0;
    EXPECT_EQ(arrows, 2);

    area->SetText("short");
    EXPECT_EQ(area->ScrollOffset, 0);
    EXPECT_EQ(area->ScrollDownButton, nullptr);
    // The test's own pointer keeps the button alive, so its mark can be read after the area has
    // let go of it.
    EXPECT_EQ(down->Removed, 1);
}

TEST_F(GUITextAreaTest, AWindowLaysTheTextOutAgainAndHoldsTheArrows) {
    Style.TextAreaScrollUp = TImage::FromPixmaps({TPixmap::Filled(12, 12, 255, 255, 255)}, 0);
    Style.TextAreaScrollDown = Style.TextAreaScrollUp;
    auto window = GUI_Window::Create(50, 50, WidthFor(10) * 2, 50, "", nullptr);
    auto area = GUI_TextArea::Create(50, 50, 50, 1, "one two three four five six", 0, 1, 0, nullptr);
    EXPECT_EQ(area->Lines.size(), 1u); // the whole screen width
    area->SetParent(window, 0, 0);
    // Half the window's width: the room of ten characters.
    EXPECT_EQ(area->Lines, (std::vector<std::string>{"one two ", "three four ", "five six "}));
    ASSERT_NE(area->ScrollUpButton, nullptr);
    EXPECT_EQ(area->ScrollUpButton->Parent, window);
    // Arrows inside a window are counted like other buttons, unlike those of an area standing
    // alone, and they go when the window is removed.
    EXPECT_EQ(GUIObject::GUIButtonCount, 3); // the close button and both arrows
    window->Remove();
    EXPECT_EQ(GUIObject::GUIButtonCount, 0);
    EXPECT_EQ(GUIObject::GUITextAreaCount, 0);
}

} // namespace
