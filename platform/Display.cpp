#include "platform/Display.h"

#include "platform/Draw.h"
#include "platform/FramePacer.h"
#include "platform/MessageBox.h"

#include <SDL.h>

namespace {

struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
    int selectedDriver = kDriverDefault;
    int driver = -1;
    int width = 0, height = 0, depth = 0, refresh = 0;
    int pixelWidth = 0, pixelHeight = 0;
    int vsync = -1; // what the renderer was last told; -1 unknown
    std::string videoDriver;  // SDL's video driver of the open window
    int screenRefresh = 0;    // the refresh of the screen the window opened on; 0 unknown
    PresentWay lastPresent;
    uint32_t generation = 1;
    bool pointerHidden = false;
    std::string title;
    bool titleSet = false;
};

DisplayState& TheDisplay() {
    static DisplayState state;
    return state;
}

// Index of the named render driver, -1 when SDL has none of that name.
int FindRenderDriver(const char* name) {
    int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

FramePacer& Pacer() {
    static FramePacer pacer(MonotonicNanoseconds, SleepUntilMonotonic);
    return pacer;
}

} // namespace

void SetGraphicsDriver(int driver) {
    if (driver == kDriverDefault || driver == kDriverOpenGL) TheDisplay().selectedDriver = driver;
}

int GetGraphicsDriver() {
    return TheDisplay().selectedDriver;
}

bool OpenDisplay(int width, int height, int depth, int refresh) {
    CloseDisplay();
    DisplayState& s = TheDisplay();
    if (width <= 0 || height <= 0) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // Held for the whole run: SDL would otherwise unload the GL library with
        // the last window and load it again for the next, and every load of it
        // costs memory that the driver never gives back.
        SDL_GL_LoadLibrary(nullptr);
    }

    // Naming a driver switches SDL's draw batching off unless asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const std::string& title = s.titleSet ? s.title : GetApplicationTitle();
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN);
    if (s.window == nullptr) return false;
    int index = s.selectedDriver == kDriverOpenGL ? FindRenderDriver("opengl") : -1;
    s.renderer = SDL_CreateRenderer(s.window, index, SDL_RENDERER_TARGETTEXTURE);
    if (s.renderer == nullptr && index >= 0) // no GL here: the game still runs on what SDL has
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (s.renderer == nullptr) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    int pw = width, ph = height;
    if (SDL_GetRendererOutputSize(s.renderer, &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
        pw = width;
        ph = height;
    }
    s.frame = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
    if (s.frame == nullptr) {
        SDL_DestroyRenderer(s.renderer);
        SDL_DestroyWindow(s.window);
        s.renderer = nullptr;
        s.window = nullptr;
        return false;
    }
    SDL_SetTextureBlendMode(s.frame, SDL_BLENDMODE_NONE);
    ++s.generation;
    s.driver = s.selectedDriver;
    s.width = width;
    s.height = height;
    s.depth = depth;
    s.refresh = refresh;
    s.pixelWidth = pw;
    s.pixelHeight = ph;
    s.vsync = -1;
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    s.videoDriver = videoDriver != nullptr ? videoDriver : "";
    SDL_DisplayMode screen{};
    int screenIndex = SDL_GetWindowDisplayIndex(s.window);
    s.screenRefresh = screenIndex >= 0 && SDL_GetCurrentDisplayMode(screenIndex, &screen) == 0 ? screen.refresh_rate : 0;
    s.lastPresent = {};
    Pacer().Restart();
    SDL_ShowCursor(s.pointerHidden ? SDL_DISABLE : SDL_ENABLE);
    SDL_SetRenderTarget(s.renderer, s.frame);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    OnDisplayOpened();
    return true;
}

void CloseDisplay() {
    DisplayState& s = TheDisplay();
    if (s.renderer != nullptr) {
        // SDL leaks a little when a renderer goes while a texture is its target.
        SDL_SetRenderTarget(s.renderer, nullptr);
        if (s.frame != nullptr) SDL_DestroyTexture(s.frame);
        SDL_DestroyRenderer(s.renderer); // takes every other texture with it
    }
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    if (s.renderer != nullptr || s.window != nullptr) ++s.generation;
    s.renderer = nullptr;
    s.window = nullptr;
    s.frame = nullptr;
    s.driver = -1;
    s.width = s.height = s.depth = s.refresh = 0;
    s.pixelWidth = s.pixelHeight = 0;
}

bool DisplayIsOpen() {
    return TheDisplay().renderer != nullptr;
}
int DisplayDriver() {
    return TheDisplay().driver;
}
int DisplayWidth() {
    return TheDisplay().width;
}
int DisplayHeight() {
    return TheDisplay().height;
}
int DisplayDepth() {
    return TheDisplay().depth;
}
int DisplayRefresh() {
    return TheDisplay().refresh;
}
int DisplayPixelWidth() {
    return TheDisplay().pixelWidth;
}
int DisplayPixelHeight() {
    return TheDisplay().pixelHeight;
}

std::string RendererName() {
    SDL_RendererInfo info;
    if (TheDisplay().renderer == nullptr || SDL_GetRendererInfo(TheDisplay().renderer, &info) != 0) return "";
    return info.name;
}

void Flip(int flipMode) {
    DisplayState& s = TheDisplay();
    if (s.renderer == nullptr) return;
    const PresentWay way = PresentWayFor(flipMode, s.videoDriver);
    s.lastPresent = way;
    if (!way.shown) {
        // Copying the frame to a window nobody sees is a whole-screen textured
        // draw, on a software rasteriser the dearest of the frame. Screenshots
        // read the frame itself; its draws are still carried out now.
        SDL_RenderFlush(s.renderer);
        Pacer().Restart();
        return;
    }
    int vsync = way.vsync ? 1 : 0;
    if (vsync != s.vsync) {
        SDL_RenderSetVSync(s.renderer, vsync); // some drivers cannot switch; the frame still shows
        s.vsync = vsync;
    }
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_RenderCopy(s.renderer, s.frame, nullptr, nullptr);
    // An unpaced present (the loading screen's) breaks the cadence: the next
    // paced one starts it again instead of waiting out a stale period.
    if (way.paced)
        Pacer().Pace(PacingRate(s.refresh, s.screenRefresh));
    else
        Pacer().Restart();
    SDL_RenderPresent(s.renderer);
    BindDisplayFrame();
}

void FinishDrawing() {
    DisplayState& s = TheDisplay();
    if (s.renderer == nullptr) return;
    // Reading a pixel back waits for every draw before it.
    SDL_Rect one{0, 0, 1, 1};
    uint32_t pixel = 0;
    SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void SetWindowTitle(std::string_view title) {
    DisplayState& s = TheDisplay();
    s.title = std::string(title);
    s.titleSet = true;
    if (s.window != nullptr) SDL_SetWindowTitle(s.window, s.title.c_str());
}

void HideMousePointer() {
    TheDisplay().pointerHidden = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

void ShowMousePointer() {
    TheDisplay().pointerHidden = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

void MoveMouse(int x, int y) {
    if (TheDisplay().window != nullptr) SDL_WarpMouseInWindow(TheDisplay().window, x, y);
}

SDL_Renderer* DisplayRenderer() {
    return TheDisplay().renderer;
}
uint32_t DisplayGeneration() {
    return TheDisplay().renderer != nullptr ? TheDisplay().generation : 0;
}

PresentWay LastPresentWay() {
    return TheDisplay().lastPresent;
}

void BindDisplayFrame() {
    DisplayState& s = TheDisplay();
    if (s.renderer == nullptr) return;
    SDL_SetRenderTarget(s.renderer, s.frame);
    ApplyDrawClip();
}
