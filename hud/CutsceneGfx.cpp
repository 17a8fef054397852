#include "hud/CutsceneGfx.h"

#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "hud/Cutscene.h"
#include "hud/CutsceneEntities.h"
#include "hud/CutsceneFade.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "world/CreationCaps.h"

#include <algorithm>
#include <cmath>
#include <vector>

TListArray<CutsceneGfx> CutsceneGfx::List(15);

namespace {

// The diagonal of a unit square: a turned picture reaches this far out.
constexpr double kSqrt2 = 1.4142135;
// However small the tile, one drawing of one picture looks at no more places
// for its copies than this (most of a turned grid lies outside the view).
constexpr int64_t kMaxTilePlaces = 1000000;
constexpr int64_t kMaxTileCopies = CutsceneGfx::kMaxTileCopiesPerFrame;
// The copies the frame being drawn may still draw: DrawAll's budget, or
// a lone Draw's own.
int64_t* FrameTileCopies = nullptr;

int64_t& TileCopiesLeft(int64_t& budget) {
    return FrameTileCopies ? *FrameTileCopies : budget;
}

// A turn about (0, 0), clockwise on screen as the drawing layer turns.
// Quarter turns are exact, so a picture turned by them lands on whole pixels.
struct Turning {
    double C = 1, S = 0;

    explicit Turning(double degrees) {
        if (degrees == 0) return;
        if (degrees == 90) {
            C = 0;
            S = 1;
        } else if (degrees == 180) {
            C = -1;
        } else if (degrees == 270) {
            C = 0;
            S = -1;
        } else {
            const double radians = degrees * M_PI / 180.0;
            C = std::cos(radians);
            S = std::sin(radians);
        }
    }
    void Apply(double& x, double& y) const {
        const double tx = x * C - y * S;
        y = x * S + y * C;
        x = tx;
    }
    void Undo(double& x, double& y) const {
        const double tx = x * C + y * S;
        y = y * C - x * S;
        x = tx;
    }
};

// How far the polygon reaches along one axis, the origin included.
template <class Coordinate>
float VertexExtent(const std::vector<CutsceneVertexPoint>& points, Coordinate coordinate) {
    int64_t low = 0, high = 0;
    for (const CutsceneVertexPoint& p : points) {
        low = std::min<int64_t>(low, coordinate(p));
        high = std::max<int64_t>(high, coordinate(p));
    }
    return static_cast<float>(high - low);
}

const CutsceneGfxResource* ResourceOf(const CutsceneGfx& gfx) {
    return Cutscene::GfxResource(Cutscene::Current, gfx.Resource);
}

// For a grid of tiles of size through base: the offset of the last grid
// point at or before low, and the number of steps from it that reach high.
// Counted, not stepped, so no size or bound can make it loop for long.
void TileSpan(double base, double size, double low, double high, double& first, int64_t& count) {
    first = std::floor((low - base) / size) * size;
    const double ahead = std::max(1.0, std::ceil((high - base - first) / size));
    count = static_cast<int64_t>(std::min(ahead, static_cast<double>(kMaxTilePlaces)));
}

// How many copies of an upright, unscaled picture cover the viewport: the
// tiles each side spans, one more for the partial ones at both edges.
int64_t ImageTileCount(const CutsceneGfxResource& res) {
    if (!res.Image) return 0;
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    GetVirtualViewport(vx, vy, vw, vh);
    const int64_t w = std::max(res.Image->Width(), 1), h = std::max(res.Image->Height(), 1);
    return (std::max(vw, 0) / w + 2) * (std::max(vh, 0) / h + 2);
}

// What every copy of one picture shares in one drawing.
struct Placement {
    const CutsceneGfx& Gfx;
    const CutsceneGfxResource& Res;
    Turning Turn;
    // The origin of a copy at offset (0, 0): screen centre, place, shake and the scaled, turned handle.
    double BaseX = 0, BaseY = 0;
    // Half-side of the square that holds the picture at any angle.
    double Radius = 0;
    int32_t VX = 0, VY = 0, VW = 0, VH = 0;

    Placement(const CutsceneGfx& gfx, const CutsceneGfxResource& res) : Gfx(gfx), Res(res), Turn(gfx.Angle) {
        double hx = -static_cast<double>(res.XHandle) * gfx.XScale,
               hy = -static_cast<double>(res.YHandle) * gfx.YScale;
        Turn.Apply(hx, hy);
        BaseX = System.GfxVirtualWidth / 2 + static_cast<double>(gfx.X) + Cutscene::Shake.OffsetX + hx;
        BaseY = System.GfxVirtualHeight / 2 + static_cast<double>(gfx.Y) + Cutscene::Shake.OffsetY + hy;
        Radius = std::max(std::abs(static_cast<double>(gfx.Width) * gfx.XScale),
                          std::abs(static_cast<double>(gfx.Height) * gfx.YScale)) *
                 kSqrt2;
        // Only the part of the viewport on the screen can show anything; a
        // script's viewport far beyond it would otherwise ask for millions of
        // invisible copies of a tile.
        int32_t vx = 0, vy = 0, vw = 0, vh = 0;
        GetVirtualViewport(vx, vy, vw, vh);
        const int64_t left = std::max<int64_t>(vx, 0), top = std::max<int64_t>(vy, 0);
        const int64_t right = std::min<int64_t>(int64_t{vx} + vw, System.GfxVirtualWidth);
        const int64_t bottom = std::min<int64_t>(int64_t{vy} + vh, System.GfxVirtualHeight);
        VX = static_cast<int32_t>(left);
        VY = static_cast<int32_t>(top);
        VW = static_cast<int32_t>(std::max<int64_t>(0, right - left));
        VH = static_cast<int32_t>(std::max<int64_t>(0, bottom - top));
    }
    bool Empty() const { return VW <= 0 || VH <= 0; }
};

// One copy of the picture offset by (dx, dy): polygon, image, then text
// lines; false when it was culled.
bool DrawCopy(const Placement& p, double dx, double dy) {
    if (p.Empty()) return false;
    double x = p.BaseX + dx, y = p.BaseY + dy;
    // Culled unless the square around it overlaps the viewport; a NaN anywhere culls too.
    if (!(x + p.Radius >= p.VX && x - p.Radius <= static_cast<double>(p.VX) + p.VW && y + p.Radius >= p.VY &&
          y - p.Radius <= static_cast<double>(p.VY) + p.VH))
        return false;
    if (System.AllowFloatPixels != 1) {
        x = TruncToInt(x);
        y = TruncToInt(y);
    }
    SetOrigin(static_cast<float>(x), static_cast<float>(y));
    const CutsceneGfxResource& res = p.Res;
    if (!res.VertexPoints.empty()) {
        std::vector<float> points;
        points.reserve(res.VertexPoints.size() * 2);
        for (const CutsceneVertexPoint& v : res.VertexPoints) {
            points.push_back(static_cast<float>(v.XPos));
            points.push_back(static_cast<float>(v.YPos));
        }
        DrawPoly(points);
    }
    if (res.Image) DrawImage(res.Image, 0, 0);
    const int32_t n = res.TextLineCount();
    if (n > 0) {
        SetImageFont(res.TextFont);
        const double blank = TextHeight(" ");
        for (int32_t k = 1; k <= n; ++k) {
            const std::string& line = res.Text[static_cast<size_t>(k)];
            double tx = 0, ty = (k - 1 - n / 2.0) * blank;
            switch (res.TextStyle) {
            case 0:
                break;
            case 1:
                tx = -TextWidth(line);
                break;
            case 2:
                tx = -(TextWidth(line) / 2);
                break;
            default:
                ty = 0; // every line on the origin
                break;
            }
            tx *= p.Gfx.XScale;
            ty *= p.Gfx.YScale;
            p.Turn.Apply(tx, ty);
            DrawText(line, static_cast<float>(TruncToInt(tx)), static_cast<float>(TruncToInt(ty)));
        }
        SetImageFont(Style.DefaultFont);
    }
    return true;
}

// The picture as a grid of copies that covers the viewport; false when a tile has no size.
bool DrawTiledCopies(const Placement& p) {
    const CutsceneGfx& g = p.Gfx;
    // Absolute sides: a mirrored or a vanishing tile would otherwise step for ever.
    const double w = std::abs(static_cast<double>(g.Width) * g.XScale);
    const double h = std::abs(static_cast<double>(g.Height) * g.YScale);
    if (!(w >= 1) || !(h >= 1) || !std::isfinite(w) || !std::isfinite(h)) return false;
    if (!std::isfinite(g.X) || !std::isfinite(g.Y) || p.Empty()) return true;
    const double sx = Cutscene::Shake.OffsetX, sy = Cutscene::Shake.OffsetY;
    const double m = std::max(sx, sy);
    if (!std::isfinite(m)) return true;
    const int32_t w2 = System.GfxVirtualWidth / 2, h2 = System.GfxVirtualHeight / 2;
    const bool turned = g.Angle != 0;
    double ox = std::fmod(static_cast<double>(g.X), w);
    if (g.X < 0) ox += w;
    double oy = std::fmod(static_cast<double>(g.Y), h);
    if (g.Y < 0) oy += h;
    double left, right, top, bottom;
    if (!turned) {
        left = p.VX - std::abs(2 * m) - w / 2;
        right = static_cast<double>(p.VX) + p.VW + std::abs(2 * m) + w / 2;
        top = p.VY - std::abs(2 * m) - h / 2;
        bottom = static_cast<double>(p.VY) + p.VH + std::abs(2 * m) + h / 2;
    } else {
        // The copies turn about the picture's own place, so the grid must span
        // the viewport as seen turned back from there, wherever the picture
        // stands; a span around the screen alone leaves the viewport bare once
        // the picture has moved half a screen away.
        double cx = p.VX + p.VW / 2.0 - (w2 + static_cast<double>(g.X) + sx);
        double cy = p.VY + p.VH / 2.0 - (h2 + static_cast<double>(g.Y) + sy);
        p.Turn.Undo(cx, cy);
        cx += w2 + static_cast<double>(g.X);
        cy += h2 + static_cast<double>(g.Y);
        const double reach = std::max(p.VW, p.VH) * kSqrt2 + std::abs(2 * m);
        left = cx - reach - w / 2;
        right = cx + reach + w / 2;
        top = cy - reach - h / 2;
        bottom = cy + reach + h / 2;
    }
    double first = 0, firstY = 0;
    int64_t nx = 0, ny = 0;
    TileSpan(w2 + ox, w, left, right, first, nx);
    TileSpan(h2 + oy, h, top, bottom, firstY, ny);
    first -= g.X - ox;
    firstY -= g.Y - oy;
    int64_t budget = kMaxTileCopies, places = 0;
    int64_t& copiesLeft = TileCopiesLeft(budget);
    for (int64_t j = 0; j <= ny; ++j)
        for (int64_t i = 0; i <= nx; ++i) {
            if (copiesLeft <= 0 || ++places > kMaxTilePlaces) return true;
            double cx = static_cast<double>(i) * w + first, cy = static_cast<double>(j) * h + firstY;
            p.Turn.Apply(cx, cy);
            if (DrawCopy(p, cx, cy)) copiesLeft -= 1;
        }
    return true;
}

} // namespace

void CutsceneGfx::Remove(int32_t index) {
    Removed = 1;
    if (index >= 0 && index < List.ItemCount && List.Items[static_cast<size_t>(index)].get() == this)
        List.RemoveAt(index);
    else
        List.Remove(this);
}

void CutsceneGfx::SetAngle(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a = 0; // a tiny negative angle rounds up to 360
    Angle = TurnBaseAngle = a;
    TurnClock = Millisecs();
}

void CutsceneGfx::SetTurnSpeed(float speed) {
    TurnSpeed = speed;
    TurnBaseAngle = Angle;
    TurnClock = Millisecs();
}

void CutsceneGfx::SetTurnAcc(float acc) {
    TurnAcc = acc;
    TurnSpeedBase = TurnSpeed;
    TurnAccClock = Millisecs();
}

void CutsceneGfx::SetXScale(float scale) {
    XScale = XScaleBase = scale;
    XScaleClock = Millisecs();
}

void CutsceneGfx::SetXScaleSpeed(float speed) {
    XScaleSpeed = speed;
    XScaleBase = XScale;
    XScaleClock = Millisecs();
}

void CutsceneGfx::SetXScaleAcc(float acc) {
    XScaleAcc = acc;
    XScaleSpeedBase = XScaleSpeed;
    XAccClock = Millisecs();
}

void CutsceneGfx::SetYScale(float scale) {
    YScale = YScaleBase = scale;
    YScaleClock = Millisecs();
}

void CutsceneGfx::SetYScaleSpeed(float speed) {
    YScaleSpeed = speed;
    YScaleBase = YScale;
    YScaleClock = Millisecs();
}

void CutsceneGfx::SetYScaleAcc(float acc) {
    YScaleAcc = acc;
    YScaleSpeedBase = YScaleSpeed;
    YAccClock = Millisecs();
}

void CutsceneGfx::SetAlpha(float alpha) {
    Alpha = alpha;
    StopAlphaFading();
}

void CutsceneGfx::FadeAlpha(float target, int32_t ms) {
    AlphaFade.Begin(Alpha, target, ms);
}

void CutsceneGfx::StopAlphaFading() {
    AlphaFade.Stop(Alpha);
}

void CutsceneGfx::SetPosition(float x, float y) {
    X = x;
    Y = y;
    StopMoving();
}

void CutsceneGfx::MoveToPosition(float x, float y, int32_t ms) {
    MoveStartX = X;
    MoveStartY = Y;
    MoveTargetX = x;
    MoveTargetY = y;
    MoveClock = Millisecs();
    MoveDuration = ms;
}

void CutsceneGfx::StopMoving() {
    MoveStartX = MoveTargetX = X;
    MoveStartY = MoveTargetY = Y;
    MoveClock = MoveDuration = 0;
}

void CutsceneGfx::SetMoveDuration(int32_t ms) {
    if (MoveDuration != 0) {
        const double done = CutsceneSince(MoveClock) / MoveDuration;
        MoveClock = TruncToInt(static_cast<double>(Millisecs()) - ms * done);
    }
    MoveDuration = ms;
}

void CutsceneGfx::SetMovementAcc(float acc) {
    MoveDurationBase = static_cast<float>(MoveDuration);
    MovementAccClock = Millisecs();
    MovementAcc = acc;
}

void CutsceneGfx::ToFront(int32_t n) {
    const int32_t count = List.ItemCount;
    const int32_t i = List.IndexOf(this);
    if (count < 2 || i < 0) return;
    const int64_t k = n == 0 ? count - 1 : std::clamp<int64_t>(int64_t{i} + n + 1, 0, count);
    const std::shared_ptr<CutsceneGfx> self = List.Items[static_cast<size_t>(i)];
    List.RemoveAt(i);
    List.Insert(self, static_cast<int32_t>(k), 1);
}

void CutsceneGfx::ToBack(int32_t n) {
    const int32_t count = List.ItemCount;
    const int32_t i = List.IndexOf(this);
    if (count < 2 || i < 0) return;
    const int64_t k = n == 0 ? 0 : std::clamp<int64_t>(int64_t{i} - n, 0, count);
    const std::shared_ptr<CutsceneGfx> self = List.Items[static_cast<size_t>(i)];
    List.RemoveAt(i);
    List.Insert(self, static_cast<int32_t>(k), 1);
}

void CutsceneGfx::Update() {
    if (X != MoveTargetX || Y != MoveTargetY) {
        if (MoveDuration <= 0) {
            X = MoveTargetX;
            Y = MoveTargetY;
        } else {
            const double done = CutsceneSince(MoveClock) / MoveDuration;
            X = static_cast<float>(MoveStartX + (static_cast<double>(MoveTargetX) - MoveStartX) * done);
            Y = static_cast<float>(MoveStartY + (static_cast<double>(MoveTargetY) - MoveStartY) * done);
            if (CutsceneReached(X, MoveStartX, MoveTargetX) && CutsceneReached(Y, MoveStartY, MoveTargetY)) {
                X = MoveTargetX;
                Y = MoveTargetY;
            }
        }
    }
    if (MovementAcc != 0)
        SetMoveDuration(std::max(
            0, TruncToInt(MoveDurationBase - CutsceneSince(MovementAccClock) / 1000.0 * MovementAcc)));
    AlphaFade.Apply(Alpha);
    if (TurnSpeed != 0)
        SetAngle(static_cast<float>(TurnBaseAngle + CutsceneSince(TurnClock) / 10000.0 * TurnSpeed * 360.0));
    if (TurnAcc != 0)
        SetTurnSpeed(static_cast<float>(TurnSpeedBase + CutsceneSince(TurnAccClock) / 10000.0 * TurnAcc));
    if (XScaleSpeed != 0)
        SetXScale(static_cast<float>(XScaleBase + CutsceneSince(XScaleClock) / 10000.0 * XScaleSpeed));
    if (XScaleAcc != 0)
        SetXScaleSpeed(static_cast<float>(XScaleSpeedBase + CutsceneSince(XAccClock) / 10000.0 * XScaleAcc));
    if (YScaleSpeed != 0)
        SetYScale(static_cast<float>(YScaleBase + CutsceneSince(YScaleClock) / 10000.0 * YScaleSpeed));
    if (YScaleAcc != 0)
        SetYScaleSpeed(static_cast<float>(YScaleSpeedBase + CutsceneSince(YAccClock) / 10000.0 * YScaleAcc));
}

float CutsceneGfx::CalcWidth() const {
    const CutsceneGfxResource* res = ResourceOf(*this);
    if (res == nullptr) return 0;
    float width = VertexExtent(res->VertexPoints, [](const CutsceneVertexPoint& p) { return p.XPos; });
    if (res->Image) width = std::max(width, static_cast<float>(res->Image->Width()));
    if (res->TextFont)
        for (int32_t k = 1; k <= res->TextLineCount(); ++k)
            width = std::max(width,
                             static_cast<float>(res->TextFont->TextWidth(res->Text[static_cast<size_t>(k)])));
    return width;
}

float CutsceneGfx::CalcHeight() const {
    const CutsceneGfxResource* res = ResourceOf(*this);
    if (res == nullptr) return 0;
    float height = VertexExtent(res->VertexPoints, [](const CutsceneVertexPoint& p) { return p.YPos; });
    if (res->Image) height = std::max(height, static_cast<float>(res->Image->Height()));
    if (res->TextFont)
        height = std::max(height, static_cast<float>(res->TextLineCount()) * res->TextFont->Height());
    return height;
}

uint8_t CutsceneGfx::Draw(float dx, float dy) {
    const CutsceneGfxResource* res = ResourceOf(*this);
    if (res == nullptr) return 1;
    const float f = res->Color[3] / 255.0f * Alpha;
    switch (res->DrawMode) {
    case 0:
        SetBlend(BlendMode::Alpha);
        ::SetAlpha(f);
        SetColor(res->Color[0], res->Color[1], res->Color[2]);
        break;
    case 1:
    case 2:
        SetBlend(res->DrawMode == 1 ? BlendMode::Light : BlendMode::Shade);
        SetColor(TruncToInt(res->Color[0] * f), TruncToInt(res->Color[1] * f), TruncToInt(res->Color[2] * f));
        break;
    default:
        break; // the blending and colour of whatever was drawn before
    }
    const bool own = dx == kOwnPosition && dy == kOwnPosition;
    uint8_t result = 1;
    if (res->Tile == 1 && own && res->TextLineCount() == 0 && res->VertexPoints.empty() && Angle == 0 &&
        XScale == 1 && YScale == 1) {
        const int32_t w2 = System.GfxVirtualWidth / 2, h2 = System.GfxVirtualHeight / 2;
        int64_t budget = kMaxTileCopies;
        int64_t& left = TileCopiesLeft(budget);
        // One batch however many tiles: the frame's first tiling is drawn
        // whole (the drawing layer bounds a batch), later ones while the
        // budget lasts.
        const int64_t copies = ImageTileCount(*res);
        if (copies <= left || left == kMaxTileCopies) {
            left -= std::min(copies, left);
            TileImage(res->Image, w2 + X + Cutscene::Shake.OffsetX - static_cast<float>(res->XHandle),
                      h2 + Y + Cutscene::Shake.OffsetY - static_cast<float>(res->YHandle));
        }
        SetBlend(BlendMode::Mask);
        ::SetAlpha(1);
        SetColor(255, 255, 255);
        return 1;
    }
    SetRotation(Angle);
    SetScale(XScale, YScale);
    const Placement placement(*this, *res);
    if (res->Tile == 1 && own) {
        result = DrawTiledCopies(placement) ? 1 : 0;
    } else {
        DrawCopy(placement, own ? 0 : dx, own ? 0 : dy);
    }
    SetOrigin(0, 0);
    SetBlend(BlendMode::Mask);
    ::SetAlpha(1);
    SetColor(255, 255, 255);
    SetRotation(0);
    SetScale(1, 1);
    return result;
}

std::shared_ptr<CutsceneGfx> CutsceneGfx::Find(std::string_view id) {
    return FindCutsceneEntity(List, id);
}

std::shared_ptr<CutsceneGfx> CutsceneGfx::Create(int32_t resource, const std::string& id, float x, float y) {
    if (Cutscene::Current == -1 || !CreationCaps::Allow(CreationKind::CutscenePicture, List.ItemCount))
        return nullptr;
    auto gfx = std::make_shared<CutsceneGfx>();
    gfx->Resource = resource;
    gfx->ID = id;
    List.AddLast(gfx);
    gfx->SetAlpha(1);
    gfx->SetXScale(1);
    gfx->SetYScale(1);
    gfx->SetPosition(x, y);
    gfx->Width = gfx->CalcWidth();
    gfx->Height = gfx->CalcHeight();
    return gfx;
}

void CutsceneGfx::DrawAll() {
    int64_t copies = kMaxTileCopies;
    FrameTileCopies = &copies;
    for (int32_t i = 0; i < List.ItemCount; ++i) {
        const std::shared_ptr<CutsceneGfx> gfx = List.Items[static_cast<size_t>(i)];
        if (gfx) gfx->Draw(kOwnPosition, kOwnPosition);
    }
    FrameTileCopies = nullptr;
}

void CutsceneGfx::UpdateAll() {
    VisitLastToFirst(List, [](CutsceneGfx& entity, int32_t) { entity.Update(); });
}

void CutsceneGfx::KillAll() {
    VisitLastToFirst(List, [](CutsceneGfx& entity, int32_t index) { entity.Remove(index); });
}
