// Float texts: drift, lifetime, stacking within a group, the three styles with
// their fades, world and screen placement, and types that outlive a data reset.
#include "CameraTestSupport.h"
#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "core/Geometry.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks float texts through a 400 x 300 camera centred on the world's origin. Each text type is a
// row in FloatTextTypes; Camera::AddFloatText makes a text from it, pushes it clear of its group
// and keeps it in the camera's list, UpdateFloatTexts moves, ages and removes it, and
// DrawFloatTexts draws it. DrawnTexts records such a draw and copies out the text calls, while
// RectOf and Left work out where a text should be. Type rows are changed in place, and values used
// at creation, such as Speed, must be set before the text is added.
class FloatTextTest : public ViewFixture {
  protected:
    void SetUp() override {
        ViewFixture::SetUp();
        cam = Camera::Create(0, 0, 0, 0, 0, 400, 300);
    }
    // The text calls of one draw of the camera's texts, outside a render.
    std::vector<DrawCall> DrawnTexts() {
        DrawRecorder::Start();
        cam->DrawFloatTexts();
        DrawRecorder::Stop();
        std::vector<DrawCall> texts;
        for (const DrawCall& c : DrawRecorder::Calls())
            if (c.Op == DrawOp::Text) texts.push_back(c);
        return texts;
    }
    struct TextRect {
        int32_t x, y, w, h;
    };
    // X and Y are the text's centre. Halves are cut here, so a width of 51 reaches 25 to the left,
    // while Left, used for drawn places, goes 26. Width and height are those of the default font,
    // so this does not suit types with a font of their own.
    static TextRect RectOf(const FloatText& t) {
        const int32_t w = TextWidth(t.Text), h = Style.DefaultFont->Height();
        return {TruncToInt(t.X - static_cast<float>(w / 2)), TruncToInt(t.Y - static_cast<float>(h / 2)), w,
                h};
    }
    // Where a text centred on x starts (halves of the width round up).
    static float Left(float x, const std::string& text) {
        return x - static_cast<float>(Round(TextWidth(text) / 2.0));
    }
    static bool Touch(const TextRect& a, const TextRect& b) {
        return RectsOverlap(a.x, a.y, a.w, a.h, b.x, b.y, b.w, b.h);
    }
    std::shared_ptr<Camera> cam;
};

TEST_F(FloatTextTest, ATextDriftsInItsTypesDirectionAndExpiresAtItsLifeTime) {
    const int32_t type = AddTextType(30);
    FloatTextTypes::Types[static_cast<size_t>(type)].Direction = 90;
    FloatTextTypes::Types[static_cast<size_t>(type)].Speed = 1;
    // XSpeed and YSpeed are worked out from the row at this moment. Direction 90 points along
    // positive x, so Speed 1 gives about (1, 0).
    auto t = cam->AddFloatText(type, 10, 20, 2, "drift");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TypeIndex, type);
    EXPECT_EQ(t->Group, 2);
    EXPECT_EQ(t->Age, 0);
    EXPECT_FLOAT_EQ(t->XSpeed, 1);
    EXPECT_NEAR(t->YSpeed, 0, 1e-6);
    // With a factor of 1 each update moves the text by its full speed and adds kTimerStep to its
    // age: 14.43, 28.86, then 43.29, which is past 30.
    fTimeMult = 1;
    cam->UpdateFloatTexts();
    cam->UpdateFloatTexts();
    EXPECT_FLOAT_EQ(t->X, 12);
    EXPECT_NEAR(t->Y, 20, 1e-5);
    EXPECT_FLOAT_EQ(t->Age, 2 * kTimerStep);
    EXPECT_EQ(cam->FloatTexts.ItemCount, 1) << "28.86 is below 30";
    cam->UpdateFloatTexts();
    EXPECT_EQ(t->Removed, 1);
    EXPECT_EQ(cam->FloatTexts.ItemCount, 0);

    // Lifetime 0: gone at the first update; an empty text lives and expires
    // like any other but is never drawn.
    const int32_t brief = AddTextType(0);
    cam->AddFloatText(brief, 0, 0, 1, "blink");
    auto empty = cam->AddFloatText(type, 0, 0, 1, "");
    // Drawn before any update, so the text with lifetime 0 still shows; the empty one is in the
    // list but gives no call.
    const std::vector<DrawCall> drawn = DrawnTexts();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Text, "blink");
    EXPECT_EQ(empty->Draw(cam), 0);
    // Both texts are now 14.43 old: past 0 for "blink", below 30 for the empty one.
    cam->UpdateFloatTexts();
    EXPECT_THAT(Texts(*cam), ElementsAre(""));

    // A type outside the table makes no text.
    for (int32_t bad : {-1, FloatTextTypes::TypeCount(), INT32_MAX})
        EXPECT_EQ(cam->AddFloatText(bad, 0, 0, 1, "none"), nullptr);
    // The one left is the empty text; a refused type index must not leave an entry behind.
    EXPECT_EQ(cam->FloatTexts.ItemCount, 1);
}

TEST_F(FloatTextTest, TextsOfOneGroupArePushedDownUntilTheyNoLongerTouch) {
    const int32_t type = AddTextType(1000);
    // The order of adding matters: a newcomer is moved and the texts already there stay, so this
    // one keeps y = 100.
    auto a = cam->AddFloatText(type, 100, 100, 1, "first line");
    auto b = cam->AddFloatText(type, 100, 100, 1, "second");
    auto c = cam->AddFloatText(type, 104, 100, 1, "third");
    auto other = cam->AddFloatText(type, 100, 100, 2, "other group");
    EXPECT_FLOAT_EQ(a->Y, 100);
    EXPECT_FLOAT_EQ(other->Y, 100) << "other groups do not push";
    // The step is the two heights over 15; the text stops at the first place
    // where it touches no text of its group.
    const float step = 2.0f * static_cast<float>(Style.DefaultFont->Height()) / 15.0f;
    EXPECT_FALSE(Touch(RectOf(*a), RectOf(*b)));
    // A copy, so the camera's text is not moved. One step higher (1.6 for a height of 12) it must
    // touch the first text again, which shows that b went no further than needed.
    FloatText back = *b;
    back.Y -= step;
    EXPECT_TRUE(Touch(RectOf(*a), RectOf(back)));
    EXPECT_GT(c->Y, b->Y) << "the third goes below both";
    EXPECT_FALSE(Touch(RectOf(*a), RectOf(*c)));
    EXPECT_FALSE(Touch(RectOf(*b), RectOf(*c)));
    EXPECT_THAT(Texts(*cam), ElementsAre("first line", "second", "third", "other group"));
}

TEST_F(FloatTextTest, TextsWithoutHeightStayWhereTheyAreAndTextsFarOutStillEnd) {
    Style.DefaultFont = nullptr; // no font: every text is 0 x 0
    const int32_t type = AddTextType(1000);
    // Without height the step down is 0 as well, so stepping can never reach a new place. Adding
    // the second text must still return, with its y unchanged.
    auto a = cam->AddFloatText(type, 50, 50, 1, "a");
    auto b = cam->AddFloatText(type, 50, 50, 1, "b");
    EXPECT_FLOAT_EQ(b->Y, 50);
    Style.DefaultFont = MonoFont(12);
    // Where a step no longer changes a coordinate, the text stays.
    for (int32_t y : {INT32_MAX, INT32_MIN}) {
        // The first text is there for the second to touch. Near 2^31 neighbouring floats are at
        // least 128 apart, so adding a step of a few units gives the same number back and the
        // search has to end.
        cam->AddFloatText(type, 7, y, 3, "far");
        auto far = cam->AddFloatText(type, 7, y, 3, "far");
        EXPECT_EQ(far->Y, static_cast<float>(y));
    }
    FloatTextTypes::Types[static_cast<size_t>(type)].Speed = NAN;
    // The update carries the NaN speed into this text's position, and ordered comparisons with NaN
    // are false. Adding another text to the group must still come to an end.
    cam->AddFloatText(type, 9, 9, 4, "nan");
    cam->UpdateFloatTexts();
    auto afterNan = cam->AddFloatText(type, 9, 9, 4, "nan");
    EXPECT_NE(afterNan, nullptr);
}

TEST_F(FloatTextTest, TheThreeStylesDrawCentredWithTheirColoursAndBlending) {
    // Alpha 102 is 102 / 255 = 0.4. The shadow hands it on as draw alpha; the glow multiplies it
    // into the colour, so 10, 20, 30 becomes 4, 8, 12.
    const RGBAColour first{200, 100, 50, 255}, second{10, 20, 30, 102};
    const int32_t plain = AddTextType(1000, 0, first, second);
    const int32_t shadow = AddTextType(1000, 1, first, second);
    const int32_t glow = AddTextType(1000, 2, first, second);
    const int32_t none = AddTextType(1000, 3, first, second);
    const int32_t w = TextWidth("Glow"), h = Style.DefaultFont->Height();
    const float x = static_cast<float>(101 - Round(w / 2.0)), y = static_cast<float>(51 - Round(h / 2.0));
    // The vectors run side by side, with one entry per expected call in draw order. Empty vectors
    // mean that the style draws nothing.
    struct Case {
        int32_t type;
        std::vector<BlendMode> blends;
        std::vector<std::vector<int>> colours;
        std::vector<std::pair<float, float>> places;
        std::vector<float> scaleX;
    };
    // The shadow comes first, one pixel right and down, so the text lies over it. The glow's
    // second pass starts one pixel left and up and is 2 wider, so it stands out by one on either
    // side: a width of 28 would give the scale 30 / 28.
    const std::vector<Case> cases = {
        {plain, {BlendMode::Alpha}, {{200, 100, 50}}, {{x, y}}, {1}},
        {shadow,
         {BlendMode::Alpha, BlendMode::Alpha},
         {{10, 20, 30}, {200, 100, 50}},
         {{x + 1, y + 1}, {x, y}},
         {1, 1}},
        {glow,
         {BlendMode::Light, BlendMode::Light},
         {{200, 100, 50}, {4, 8, 12}}, // the second colour times its alpha 0.4
         {{x, y}, {x - 1, y - 1}},
         {1, static_cast<float>(w + 2) / static_cast<float>(w)}},
        {none, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A text left from the case before is in the same group and would push the new one away
        // from (101, 51), besides adding its own calls.
        cam->ClearFloatTexts();
        cam->AddFloatText(c.type, 101, 51, 1, "Glow");
        const std::vector<DrawCall> drawn = DrawnTexts();
        ASSERT_EQ(drawn.size(), c.blends.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].Blend, c.blends[i]);
            EXPECT_EQ((std::vector<int>{drawn[i].R, drawn[i].G, drawn[i].B}), c.colours[i]);
            EXPECT_FLOAT_EQ(drawn[i].X, c.places[i].first);
            EXPECT_FLOAT_EQ(drawn[i].Y, c.places[i].second);
            EXPECT_FLOAT_EQ(drawn[i].ScaleX, c.scaleX[i]);
        }
        if (c.type == shadow) {
            EXPECT_FLOAT_EQ(drawn[0].Alpha, 0.4f);
        }
        // Everything is put back.
        float sx = 0, sy = 0;
        // Scale, colour, alpha, blend and font are global drawing state; a value left behind would
        // change whatever is drawn next.
        GetScale(sx, sy);
        int r = 0, g = 0, b = 0;
        GetColor(r, g, b);
        EXPECT_EQ((std::vector<float>{sx, sy, GetAlpha()}), (std::vector<float>{1, 1, 1}));
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(GetBlend(), BlendMode::Mask);
        EXPECT_EQ(GetImageFont(), Style.DefaultFont);
    }
}

TEST_F(FloatTextTest, AlphaFollowsTheFadeInAndTheFadeOut) {
    const int32_t type = AddTextType(1000, 0, {255, 255, 255, 128});
    struct Case {
        int32_t fadeIn, fadeOut;
        float age, alpha;
    };
    // Fade-in gives age / fadeIn and fade-out (1000 - age) / fadeOut, neither above 1, and a time
    // of 0 switches that fade off. In the last case 400 / 500 = 0.8 and 600 / 800 = 0.75, so 0.75
    // holds.
    const std::vector<Case> cases = {
        {0, 0, 0, 1},          {0, 0, 999, 1},        {100, 0, 50, 0.5f},     {100, 200, 500, 1},
        {100, 200, 900, 0.5f}, {100, 200, 25, 0.25f}, {500, 800, 400, 0.75f}, // the lower of the two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        FloatTextTypes::Types[static_cast<size_t>(type)].FadeInTime = c.fadeIn;
        FloatTextTypes::Types[static_cast<size_t>(type)].FadeOutTime = c.fadeOut;
        cam->ClearFloatTexts();
        // Age is set by hand to reach exact values that updates of 14.43 would step over.
        cam->AddFloatText(type, 100, 100, 1, "fade")->Age = c.age;
        const std::vector<DrawCall> drawn = DrawnTexts();
        ASSERT_EQ(drawn.size(), 1u);
        // The fade multiplies the type's own alpha: 0.5 becomes 0.5 * 128 / 255, about 0.251.
        EXPECT_NEAR(drawn[0].Alpha, c.alpha * 128 / 255, 1e-6);
    }
}

TEST_F(FloatTextTest, WorldTextsMoveWithTheViewAndScreenTextsStayAndTheViewClipsThem) {
    const int32_t type = AddTextType(10000);
    // Group 0 is placed in the world and group 1 on the screen. Being of different groups, they
    // can share a position without one pushing the other.
    cam->AddFloatText(type, 50, 20, 0, "world");
    cam->AddFloatText(type, 50, 20, 1, "screen");
    auto textsAt = [&](float camX) {
        cam->XPos = camX;
        const std::vector<DrawCall> calls = Recorded(*cam);
        std::vector<float> xs;
        for (const DrawCall& c : calls)
            if (c.Op == DrawOp::Text) xs.push_back(c.X);
        return xs;
    };
    const float world = Left(250, "world"), screen = Left(50, "screen"); // world: 50 + 200 - 0
    EXPECT_THAT(textsAt(0), ElementsAre(world, screen));
    EXPECT_THAT(textsAt(100), ElementsAre(world - 100, screen)) << "the view moved right";
    // The world text would be centred at 50 + 200 + 1000 = 1250, far beyond the view's width of
    // 400.
    EXPECT_THAT(textsAt(-1000), ElementsAre(screen)) << "the world text is out of view";
    // Without a camera the whole virtual screen is the view.
    auto lone = std::make_shared<FloatText>();
    lone->TypeIndex = type;
    lone->Text = "lone";
    lone->X = 790;
    // One recording spans both draws, so the single call counted at the end means that the text at
    // 900 was left out.
    DrawRecorder::Start();
    EXPECT_EQ(lone->Draw(nullptr), 1);
    lone->X = 900;
    lone->Draw(nullptr);
    DrawRecorder::Stop();
    EXPECT_EQ(DrawRecorder::Calls().size(), 1u);
}

TEST_F(FloatTextTest, ATypesFontAndSoundServeItsTextsAlsoAfterADataReset) {
    const int32_t type = AddTextType(1000);
    // This reference is read again after ResetData, which relies on the reset leaving the table's
    // rows in place.
    FloatTextRow& row = FloatTextTypes::Types[static_cast<size_t>(type)];
    row.Font = MonoFont(20);
    row.CreationSound = std::make_shared<CustomSound>();
    ResetData();
    ASSERT_EQ(FloatTextTypes::TypeCount(), 1) << "float-text types survive the reset";
    // Counted after the reset and before the text is added, so it is also the index of the entry
    // that AddFloatText appends.
    const int32_t sounds = AltSound::AltSoundList.ItemCount;
    auto t = cam->AddFloatText(type, 100, 100, 1, "big");
    EXPECT_EQ(AltSound::AltSoundList.ItemCount, sounds + 1);
    EXPECT_EQ(AltSound::AltSoundList.Items[static_cast<size_t>(sounds)]->Sound, row.CreationSound);
    // The text is measured with its type's font, not with the default one.
    EXPECT_EQ(t->GetHeight(), MonoFont(20)->Height());
    EXPECT_EQ(GetImageFont(), Style.DefaultFont) << "measuring leaves the default font";
    const std::vector<DrawCall> drawn = DrawnTexts();
    ASSERT_EQ(drawn.size(), 1u);
    // The comparison needs MonoFont to hand back the same font each time it is asked for size 20.
    EXPECT_EQ(drawn[0].Font, MonoFont(20));
    EXPECT_EQ(GetImageFont(), Style.DefaultFont);
}

TEST_F(FloatTextTest, RemovingAndClearingTakeTextsOutOfTheCamera) {
    const int32_t type = AddTextType(1000);
    auto a = cam->AddFloatText(type, 0, 0, 1, "a");
    auto b = cam->AddFloatText(type, 0, 0, 1, "b");
    EXPECT_EQ(cam->RemoveFloatText(a), 1);
    // The test's own pointer keeps the removed text alive, so its flag can still be read.
    EXPECT_EQ(a->Removed, 1);
    EXPECT_THAT(Texts(*cam), ElementsAre("b"));
    // A second reference held by the camera besides its list. The test asks for it to be null once
    // the next update has run; between clearing and that update it settles nothing about the
    // pointer.
    cam->SectorFloatText = b;
    EXPECT_EQ(cam->ClearFloatTexts(), 1);
    EXPECT_EQ(b->Removed, 1);
    EXPECT_THAT(Texts(*cam), IsEmpty());
    cam->UpdateFloatTexts();
    EXPECT_EQ(cam->SectorFloatText, nullptr);
}

} // namespace
