// The PC text display in a web page: the screen as the VGA draws it, on a
// canvas the page scales to a 4:3 frame; keys from the page's key events.
// Waiting gives the page back to the browser until a key comes or the
// deadline or the next blink of the text is reached, so an idle page sleeps.
// The cursor is the page's to draw and blink over the canvas: a canvas
// redrawn at each of its blinks costs the browser a whole new frame.
#include "backend.h"
#include "dom_keys.h"
#include "text_mirror.h"
#include "vga_picture.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace con {
namespace {

// The picture changed in the rectangle x, y, w, h: only that goes to the canvas.
EM_JS(void, show_picture,
      (const unsigned char *rgba, int width, int height, int x, int y, int w, int h), {
          Module.qtxShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w,
                         h);
      });

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where two pictures of the same size differ (empty when they do not).
Area changed_area(const vga::Image &now, const vga::Image &before) {
    if (before.rgba.size() != now.rgba.size()) return {0, 0, now.width, now.height};
    const size_t stride = static_cast<size_t>(now.width) * vga::kBytesPerPixel;
    auto row = [&](const vga::Image &img, int y) {
        return img.rgba.data() + static_cast<size_t>(y) * stride;
    };
    int top = -1, bottom = -1, left = now.width, right = -1;
    for (int y = 0; y < now.height; ++y) {
        if (std::memcmp(row(now, y), row(before, y), stride) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        for (int x = 0; x < now.width; ++x)
            if (std::memcmp(row(now, y) + x * vga::kBytesPerPixel,
                            row(before, y) + x * vga::kBytesPerPixel, vga::kBytesPerPixel) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The cursor's box in picture pixels (w 0: none), its colour, and how long
// it shows and then hides in each blink.
EM_JS(void, show_cursor, (int x, int y, int w, int h, int rgb, int half_period_ms),
      { Module.qtxCursor(x, y, w, h, rgb, half_period_ms); });

// Waits up to `timeout_ms` (forever when negative) for key bytes, and takes
// up to `room` of them.
EM_ASYNC_JS(int, wait_for_keys, (int timeout_ms, unsigned char *out, int room), {
    const bytes = await Module.qtxKeys(timeout_ms, room);
    HEAPU8.set(bytes, out);
    return bytes.length;
});

class WebBackend final : public Backend {
  public:
    int start(Screen &s) override {
        s.start_text_mode();
        // As the PC leaves it: blanks in grey on black.
        s.fill(' ', kNormalAttr);
        started_at_ = now_ms();
        return kNormalAttr;
    }

    void present(const Screen &s, bool input_pending) override {
        shown_ = s;
        for (PhasePicture &p : phase_pictures_)
            p.drawn = false;
        text_blinks_ = blinking_text(s);
        have_screen_ = true;
        if (input_pending) return;
        draw();
        place_cursor();
        text_.show(s);
    }

    void wait_input(long long deadline_ms, KeyQueue &q) override {
        for (;;) {
            long long now = now_ms();
            long long wake = deadline_ms;
            if (have_screen_ && text_blinks_) {
                long long change = started_at_ + vga::next_blink_change(now - started_at_, false);
                if (wake < 0 || change < wake) wake = change;
            }
            bool due = deadline_ms >= 0 && now >= deadline_ms;
            unsigned char bytes[64];
            int n = wait_for_keys(due        ? 0
                                  : wake < 0 ? -1
                                             : static_cast<int>(wake - now),
                                  bytes, static_cast<int>(sizeof bytes));
            for (int i = 0; i < n; ++i)
                q.push(bytes[i]);
            if (have_screen_ && text_visible() != drawn_text_visible_) draw();
            if (n > 0 || due) return;
        }
    }

    long long now_ms() override { return static_cast<long long>(emscripten_get_now()); }

    void bell() override {}

    // The canvas is the PC's screen: what the program prints shows on it.
    bool stdout_is_display() override { return true; }

    // The last screen stays on the canvas.
    void shutdown(const Screen &s) override { present(s, false); }

  private:
    bool text_visible() { return vga::blink_phase_at(now_ms() - started_at_).text_visible; }

    // Whether any cell blinks, the cursor aside.
    static bool blinking_text(const Screen &s) {
        Screen without_cursor = s;
        without_cursor.cursor_type = kCursorHidden;
        return vga::blinks(without_cursor);
    }

    // The screen's picture with its text in `visible` phase, drawn once each.
    const vga::Image &picture_in(bool visible) {
        PhasePicture &slot = phase_pictures_[visible ? 1 : 0];
        if (!slot.drawn) {
            vga::draw_picture(shown_, vga::BlinkPhase{visible, false}, slot.image);
            slot.drawn = true;
        }
        return slot.image;
    }

    // Only what changed goes to the page.
    void draw() {
        drawn_text_visible_ = text_visible();
        const vga::Image &picture = picture_in(drawn_text_visible_);
        Area a = changed_area(picture, on_page_);
        if (a.w == 0) return;
        show_picture(picture.rgba.data(), picture.width, picture.height, a.x, a.y, a.w, a.h);
        on_page_ = picture;
    }

    void place_cursor() {
        const vga::CursorBox box = vga::picture_cursor_box(shown_);
        if (box == cursor_on_page_) return;
        show_cursor(box.x, box.y, box.w, box.h, static_cast<int>(box.rgb),
                    static_cast<int>(vga::kCursorHalfPeriodMs));
        cursor_on_page_ = box;
    }

    Screen shown_;
    TextMirror text_;
    bool have_screen_ = false;
    bool text_blinks_ = false;
    bool drawn_text_visible_ = true;
    struct PhasePicture {
        bool drawn = false;
        vga::Image image;
    };
    PhasePicture phase_pictures_[2]; // of shown_, by the text's phase
    vga::Image on_page_;             // what the canvas shows
    vga::CursorBox cursor_on_page_;
    long long started_at_ = 0;
};

WebBackend the_backend;

} // namespace

Backend &backend() {
    return the_backend;
}

} // namespace con

// The page's key events come here: the key's name and modifiers (bit 0
// Shift, 1 Ctrl, 2 Alt) in, the PC's key bytes out (`out` has room for 4);
// none for the keys the page leaves to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int qtx_dom_key(const char *key, int mods, unsigned char *out) {
    const con::DomModifiers m{(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0};
    if (!con::page_keeps_dom_key(key, m)) return 0;
    std::vector<unsigned char> bytes = con::pc_bytes_of_dom_key(key, m);
    if (bytes.size() > 4) bytes.resize(4);
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}
