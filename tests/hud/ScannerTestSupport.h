// The target scanner's test world: the radar's little world, a scanner
// background and picture, a camera following the own ship over an 800 x 600
// view, the scanner's texts, and the draw record written out line by line.
#pragma once

#include "RadarTestSupport.h"

#include "core/ColorHelpers.h"
#include "core/CustomSound.h"
#include "core/Language.h"
#include "core/VirtualGraphics.h"
#include "hud/Scanner.h"
#include "types/ShipClassTypes.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Turns recorded draw calls into strings, so a test can compare a whole scanner drawing in order
// as plain text. SetUp builds the ships, the camera and its scanner panel on top of the radar
// fixture; Drawn records one DrawScanner call and passes each recorded call through Describe.
// Image, Line and Text build the expected strings in the same format, so a change to Describe's
// format has to be made in them too.
struct Rgb {
    int R = 255, G = 255, B = 255;
};

class ScannerTest : public RadarFixture {
  protected:
    void SetUp() override {
        RadarFixture::SetUp();
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
        SetVirtualViewport(0, 0, 800, 600);
        // Centred on (100, 80), 160 x 120 pixels span (20, 20) to (180, 140), the edges that
        // Line's strings rely on.
        Style.HUDScannerBG = Named("bg", 160, 120);
        Hull(kHull).ScannerImage = Named("pic", 60, 40);
        // Text has this colour written into its expected strings; change both together.
        Style.ClrFontDefault = {200, 210, 220, 255};
        ShipClass::AddType("FIGHTER");
        ShipClass::Types[0].Name = "Fighter";
        const std::vector<std::pair<size_t, const char*>> texts{
            {106, "Target"}, {107, "Hull"}, {108, "Speed"}, {109, "Dist"}, {4, "kt"}, {110, "m"}};
        for (const auto& [slot, text] : texts)
            Language::Text[slot] = text;
        Cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        Own = MakeShip(1000, 1000);
        // The panel that Drawn passes on comes from this call, so the camera and the own ship must
        // exist first.
        Cam->SetupHUD(Own);
        ASSERT_TRUE(Cam->ScannerPanel);
        // 30 across and 40 down from the own ship make a distance of 50.
        Target = MakeShip(1030, 1040);
        Target->Fraction = kRaiders;
        // 3 and 4 combine to a speed of 5 units a frame, which the scanner shows as 250.
        Target->XSpeed = 3;
        Target->YSpeed = 4;
        Target->Armor = 150;
        Own->ScannerSelect = Target;
    }
    // Scan line positions and directions are globals that Scanner::Update moves, so they go back
    // to their start values here; otherwise the result of one test would depend on which ran
    // before it.
    void TearDown() override {
        Language::Init();
        ScannerLineValues = {-121.0f, 0.0f, -30.0f, 193.0f, 121.0f, 121.0f, -60.0f};
        ScanLineDir.fill(0);
        RadarFixture::TearDown();
    }

    ImagePtr Named(const std::string& name, int w, int h) {
        ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(w, h, 40, 80, 120, 255)}, 0);
        // With the handle in the middle, the recorded position is the picture's centre.
        MidHandle(image);
        Names[image.get()] = name;
        return image;
    }
    std::string Describe(const DrawCall& c) {
        char buf[320];
        switch (c.Op) {
        case DrawOp::Image:
            std::snprintf(buf, sizeof buf, "image %s %.2f,%.2f rgb %d,%d,%d a %.2f blend %d",
                          Names.count(c.Image.get()) ? Names[c.Image.get()].c_str() : "?", c.X, c.Y, c.R, c.G, c.B,
                          c.Alpha, static_cast<int>(c.Blend));
            // Rotation is added only when it is not zero, so the strings from Image match
            // unrotated pictures alone.
            if (c.Rotation != 0) std::snprintf(buf + std::strlen(buf), sizeof buf - std::strlen(buf), " rot %.2f",
                                               static_cast<double>(c.Rotation));
            break;
        case DrawOp::Rect:
            std::snprintf(buf, sizeof buf, "rect %.0f,%.0f %.0fx%.0f rgb %d,%d,%d a %.2f blend %d", c.X, c.Y, c.Width,
                          c.Height, c.R, c.G, c.B, c.Alpha, static_cast<int>(c.Blend));
            break;
        case DrawOp::Line:
            std::snprintf(buf, sizeof buf, "line %.2f,%.2f %.2f,%.2f rgb %d,%d,%d view %d,%d %dx%d", c.X, c.Y, c.X2,
                          c.Y2, c.R, c.G, c.B, c.ViewX, c.ViewY, c.ViewWidth, c.ViewHeight);
            // A plain line gets no suffix; other alpha, blend or an open end adds one and so fails
            // against Line's string.
            if (c.Alpha != 1 || c.Blend != BlendMode::Alpha || !c.LastPixel)
                std::snprintf(buf + std::strlen(buf), sizeof buf - std::strlen(buf), " a %.2f blend %d%s",
                              static_cast<double>(c.Alpha), static_cast<int>(c.Blend),
                              c.LastPixel ? "" : " open");
            break;
        case DrawOp::Text:
            std::snprintf(buf, sizeof buf, "text '%s' %.2f,%.2f rgb %d,%d,%d a %.2f blend %d", c.Text.c_str(), c.X,
                          c.Y, c.R, c.G, c.B, c.Alpha, static_cast<int>(c.Blend));
            break;
        // Other operations still yield a string, so an unexpected call shows up in the comparison.
        default:
            std::snprintf(buf, sizeof buf, "op %d", static_cast<int>(c.Op));
        }
        return buf;
    }
    std::vector<std::string> Drawn(GameObject& obj) {
        DrawRecorder::Start();
        obj.DrawScanner(100, 80, 0, 0, *Cam->ScannerPanel);
        DrawRecorder::Stop();
        std::vector<std::string> out;
        for (const DrawCall& c : DrawRecorder::Calls())
            out.push_back(Describe(c));
        return out;
    }
    static std::string Image(const char* name, Rgb c) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "image %s 100.00,80.00 rgb %d,%d,%d a 1.00 blend %d", name, c.R, c.G, c.B,
                      static_cast<int>(BlendMode::Alpha));
        return buf;
    }
    // The view lies one pixel inside the background on each side. A line outside it is still
    // expected in the record: a start of -121 percent gives y = 20 - 1.21 * 120 = -125.20.
    static std::string Line(double y, Rgb c) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "line 20.00,%.2f 180.00,%.2f rgb %d,%d,%d view 21,21 158x118", y, y, c.R, c.G,
                      c.B);
        return buf;
    }
    static std::string Text(const std::string& text, double x, double y) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "text '%s' %.2f,%.2f rgb 200,210,220 a 1.00 blend %d", text.c_str(), x, y,
                      static_cast<int>(BlendMode::Alpha));
        return buf;
    }

    std::map<const TImage*, std::string> Names;
    std::shared_ptr<Camera> Cam;
    std::shared_ptr<TestShip> Own, Target;
};
