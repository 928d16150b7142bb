// The PC text display in a window: the screen as a VGA draws it, scaled by
// whole multiples to a 4:3 frame, with the keyboard turned into PC key bytes.
#include "sdl_backend.h"

#include "sdl_keyboard.h"
#include "surface_picture.h"
#include "vga_picture.h"
#include "x_display_loss.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace con {
namespace {

// The window opens at the largest whole multiple of the frame that fits in
// this share of the desktop.
constexpr int kDesktopPercent = 90;

// Set once the display's connection broke: nothing is drawn on it again.
bool display_lost = false;

class WindowBackend : public Backend {
  public:
    explicit WindowBackend(const WindowHost &host) : host_(host) {}

    int start(Screen &s) override {
        s.start_text_mode();
        int scale = initial_scale();
        window_ = SDL_CreateWindow(host_.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   vga::kFrameWidth * scale, vga::kFrameHeight * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) fail("cannot open a window");
        if (!SDL_GetWindowSurface(window_)) fail("cannot draw in the window");
        if (!strcmp(SDL_GetCurrentVideoDriver(), "x11"))
            end_on_x_display_loss(host_.name, [] { display_lost = true; });
        SDL_StartTextInput();
        started_at_ = SDL_GetTicks64();
        return kNormalAttr;
    }

    void present(const Screen &s, bool input_pending) override {
        shown_ = s;
        have_screen_ = true;
        if (input_pending) return;
        draw();
    }

    void wait_input(long long deadline_ms, KeyQueue &q) override {
        for (;;) {
            SDL_Event e;
            long long now = now_ms();
            long long wake = deadline_ms;
            auto sooner = [&](long long t) {
                if (t >= 0 && (wake < 0 || t < wake)) wake = t;
            };
            if (have_screen_ && vga::blinks(shown_)) sooner(next_blink_change(now));
            sooner(keyboard_.next_repeat());
            if (deadline_ms >= 0 && now >= deadline_ms) {
                pump(q);
                return;
            }
            int got;
            if (wake < 0) {
                got = SDL_WaitEvent(&e);
            } else {
                long long ms = wake - now;
                got = SDL_WaitEventTimeout(&e, ms > 0 ? static_cast<int>(ms) : 0);
            }
            size_t before = q.size();
            if (got) {
                handle(e, q);
                pump(q);
            }
            keyboard_.repeat(now_ms(), q);
            if (have_screen_ && blink_phase() != picture_.phase()) draw();
            if (q.size() > before || close_asked_) {
                close_asked_ = false;
                return;
            }
        }
    }

    long long now_ms() override { return static_cast<long long>(SDL_GetTicks64()); }

    void bell() override {}

    bool stdout_is_display() override {
        // The window is the PC's screen: standard output shows on it unless it
        // was sent to a file or a pipe.
        struct stat st;
        if (fstat(STDOUT_FILENO, &st) != 0) return true;
        return !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode);
    }

    // Called as the program ends. The window goes with the process: SDL 2.26
    // wakes its own wait by sending the window an event on a second
    // connection, and a destroy sent on the first can reach the server
    // before it, failing that request with BadWindow; Xlib's handler then
    // ends the program with status 1.
    void shutdown(const Screen &) override {}

  private:
    [[noreturn]] void fail(const char *what) {
        fprintf(stderr, "%s: %s: %s\n", host_.name, what, SDL_GetError());
        exit(1);
    }

    static int initial_scale() {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
        int scale = 1;
        while (vga::kFrameWidth * (scale + 1) <= usable.w * kDesktopPercent / 100 &&
               vga::kFrameHeight * (scale + 1) <= usable.h * kDesktopPercent / 100)
            ++scale;
        return scale;
    }

    long long elapsed() { return now_ms() - static_cast<long long>(started_at_); }

    vga::BlinkPhase blink_phase() { return vga::blink_phase_at(elapsed()); }

    long long next_blink_change(long long now) {
        const long long start = static_cast<long long>(started_at_);
        return vga::next_blink_change(now - start, shown_.cursor_type != kCursorHidden) + start;
    }

    // Draws and shows what changed since the last picture, all of it after
    // anything that may have spoilt or resized the window's surface.
    void draw(bool all = false) {
        if (!window_ || !have_screen_ || display_lost) return;
        SDL_Surface *surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        std::vector<SDL_Rect> shown = picture_.draw(shown_, blink_phase(), surface, all);
        if (!shown.empty())
            SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    }

    void pump(KeyQueue &q) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e, q);
    }

    void handle(const SDL_Event &e, KeyQueue &q) {
        if (keyboard_.handle(e, now_ms(), q)) toggle_full_screen();
        switch (e.type) {
        case SDL_QUIT:
            closed();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closed();
            else
                draw(true); // shown, exposed, resized: whatever it was, draw again
            break;
        default:
            break;
        }
    }

    void toggle_full_screen() {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        draw(true);
    }

    // The program decides what a close means; the wait for keys ends so that
    // it can act on it.
    void closed() {
        close_asked_ = true;
        host_.close_asked();
    }

    const WindowHost &host_;
    bool close_asked_ = false;
    SDL_Window *window_ = nullptr;
    Screen shown_;
    bool have_screen_ = false;
    SurfacePicture picture_;
    Uint64 started_at_ = 0;
    SdlKeyboard keyboard_;
};

} // namespace

Backend *sdl_window_or_null(const WindowHost &host) {
    static WindowBackend *instance = nullptr;
    if (instance) return instance;
    // The window's class names the desktop entry (read when video starts);
    // one the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", host.window_class, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", host.window_class, 0);
    // A close is the program's to act on, not an end of the event loop.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window's surface stays in memory, drawn and shown a changed cell at
    // a time: a 720 x 400 picture scaled by whole multiples needs no GPU, and
    // loading OpenGL alone takes more than the whole program otherwise does
    // (a software OpenGL several times over). SDL_FRAMEBUFFER_ACCELERATION
    // still chooses.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // SDL falls back to drawing into memory when no display answers; that is
    // no display for a person.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || !strcmp(driver, "offscreen") || !strcmp(driver, "dummy") ||
        SDL_GetNumVideoDisplays() < 1) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    instance = new WindowBackend(host);
    return instance;
}

} // namespace con
