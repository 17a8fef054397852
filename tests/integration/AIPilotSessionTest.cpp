// An AI trader seen from the pilot's seat: the real executable under a
// virtual X server, on a copy with the ships' debug lines on.
#include "PlayerSessionFixture.h"

#include <gtest/gtest.h>

namespace {

class AIPilotSessionTest : public PlayerSessionTest {};

// The Mule, its pilot trading only, at rest north-east of the rig below the
// instruments of the top right corner (under them its debug lines cannot be
// read), and the Kestrel still where the exchange, the rig and the Mule are
// in its view.
// Soon a screenshot shows the trade activity's "2" in the first of the
// Mule's debug lines; later one shows the Mule near the exchange, or gone
// from space after it was near a station (landed: the copy has no raiders,
// and the Mule is the only freighter). The copy runs at a seventh of the
// game's speed, so the script waits for each sight with a deadline of
// screenshots rather than a time. The digits are read against the game's
// own font as this process draws them. The game ends cleanly and its log
// holds no warning and no error.
TEST_F(AIPilotSessionTest, TheMuleShowsItsActivityAndFliesToTheOtherStation) {
    // World places: the exchange as the map has it, the Mule's and the
    // Kestrel's as the copy puts them.
    constexpr int kExchangeX = -220, kExchangeY = -150, kRigX = 260, kRigY = 170, kMuleX = 380, kMuleY = 90,
                  kKestrelX = 60, kKestrelY = 140;
    std::ostringstream targets;
    targets << "START=\"" << CentreOf(MainMenuUI.Buttons[0]) << "\"\n";
    targets << "WIDTH=" << DisplayWidth() << "\nHEIGHT=" << DisplayHeight() << "\n";
    targets << "MULE_X=" << kMuleX << "\nMULE_Y=" << kMuleY << "\nKESTREL_X=" << kKestrelX
            << "\nKESTREL_Y=" << kKestrelY << "\n";
    // The view follows the still Kestrel: it stands at the centre.
    targets << "EXCHANGE_PX=" << DisplayWidth() / 2 + PixelX(kExchangeX - kKestrelX)
            << "\nEXCHANGE_PY=" << DisplayHeight() / 2 + PixelY(kExchangeY - kKestrelY) << "\n";
    targets << "RIG_PX=" << DisplayWidth() / 2 + PixelX(kRigX - kKestrelX)
            << "\nRIG_PY=" << DisplayHeight() / 2 + PixelY(kRigY - kKestrelY) << "\n";
    targets << "NEAR=" << PixelX(200) << "\nTEXT_DY=" << PixelY(10) << "\n";
    // The instruments over the world, whose bars have the colour of the
    // Mule's pods: the power bar and the selected guns' panel in the top
    // right corner, the radar with its bars and lines at the bottom centre.
    targets << "HUD_TOP_RIGHT=\"" << DisplayWidth() - PixelX(180) << " 0 " << DisplayWidth() << " " << PixelY(220)
            << "\"\nHUD_BOTTOM=\"" << PixelX(170) << " " << PixelY(390) << " " << PixelX(600) << " "
            << DisplayHeight() << "\"\n";

    // Each digit in the ships' debug green as the game draws it, the pixels
    // it lights listed from where it is drawn.
    const fs::path digits = root_ / "digits.txt";
    {
        std::ofstream out(digits);
        SetImageFont(Style.DefaultFont);
        for (int d = 0; d <= 9; ++d) {
            Cls();
            SetBlend(BlendMode::Mask);
            SetColor(0, 255, 0);
            DrawText(std::to_string(d), 100, 100);
            SetColor(255, 255, 255);
            const TPixmap shot = GrabDisplay();
            ASSERT_EQ(shot.Width, DisplayWidth());
            out << d;
            int lit = 0;
            for (int y = 0; y < shot.Height; ++y)
                for (int x = 0; x < shot.Width; ++x) {
                    const Rgb p = PixelAt(shot, x, y);
                    if (p.G >= 150 && p.R <= 80 && p.B <= 80) {
                        out << " " << x - PixelX(100) << "," << y - PixelY(100);
                        ++lit;
                    }
                }
            out << "\n";
            ASSERT_GE(lit, 6) << "the digit " << d << " drawn";
        }
    }
    targets << "DIGITS=\"" << digits.string() << "\"\n";

    ASSERT_NO_FATAL_FAILURE(RunSession("AIPilotSessionTest.sh", {"trader"}, targets.str()));
    CleanLog(root_ / "trader");
    for (const char* shot : {"Screenshot1.png", "Screenshot2.png"}) {
        const TPixmap kept = Shot(std::string("trader/") + shot);
        ASSERT_EQ(kept.Width, DisplayWidth()) << shot;
        EXPECT_TRUE(KestrelAtTheCentre(kept)) << shot << ": the Kestrel still at the centre";
    }
}

} // namespace
