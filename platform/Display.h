// The game's one graphics window and its renderer. Everything is drawn into an
// offscreen frame of the window's pixel size that Flip copies to the window, so
// the last presented frame stays readable for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct PresentWay;

// Graphics drivers a display can be opened with: the "opengl" renderer, or
// whichever renderer SDL prefers on this machine.
constexpr int kDriverDefault = 0;
constexpr int kDriverOpenGL = 1;

// Selects the driver the next OpenDisplay uses (kDriverDefault at start);
// ids other than 0 and 1 are ignored and keep the current choice.
void SetGraphicsDriver(int driver);
// The driver id selected for the next OpenDisplay.
int GetGraphicsDriver();

// Opens the window (closing an open one first) at width x height pixels with
// the selected driver. Depth and refresh are kept and reported back as asked,
// so comparing a mode with the open one never re-opens it for nothing. Resets
// the drawing state's viewport and projection to the whole display, one unit
// per pixel. False (and no display) when SDL cannot make the window or renderer.
bool OpenDisplay(int width, int height, int depth, int refresh);
// Closes the window; images and fonts stay usable and upload again on the next display.
void CloseDisplay();
bool DisplayIsOpen();

// The mode the open display was asked for: driver id, width, height, depth, refresh.
// Driver -1 and zero sizes when no display is open.
int DisplayDriver();
int DisplayWidth();
int DisplayHeight();
int DisplayDepth();
int DisplayRefresh();
// The real size of the drawing surface in pixels (0 when closed).
int DisplayPixelWidth();
int DisplayPixelHeight();
// The name of the SDL renderer in use ("opengl", "software" ...); "" when closed.
std::string RendererName();

// Shows the finished frame. flipMode -1 paces presents to the refresh rate the
// display was opened with by a sleep of the game's own (vertical sync off), 0
// does not wait, 1 (and any other mode) waits for the vertical blank. On a
// driver that shows nothing (offscreen, dummy) the frame's draws are carried
// out but it is neither paced nor copied to the window; it stays readable.
void Flip(int flipMode);

// Waits until the renderer has carried out every draw so far (a software
// rasteriser works behind the calls): what a frame costs, for measuring.
void FinishDrawing();

// The window caption (also kept for a window opened later).
void SetWindowTitle(std::string_view title);
// The system mouse pointer over the window; hidden for the whole game.
void HideMousePointer();
void ShowMousePointer();
// Puts the mouse at a position in display pixels.
void MoveMouse(int x, int y);

// platform/ only: the renderer of the open display (nullptr when closed) and a
// number that changes with every open and close, so textures made for an
// earlier renderer are known to be stale.
SDL_Renderer* DisplayRenderer();
uint32_t DisplayGeneration();
// platform/ only: how the last Flip of the open display presented (nothing
// since the open: neither vsync nor paced).
PresentWay LastPresentWay();
// platform/ only: makes the offscreen frame the render target again (after a
// read-back or the copy to the window).
void BindDisplayFrame();
