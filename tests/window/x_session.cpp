/*
 * Starts an X server and the programs under test as child processes, types keys into them, and
 * judges what they do by the pixels on the display or by the files they have mapped. The display
 * name read back from the server is handed on to commands such as xwd and xdotool, and to each
 * started program through DISPLAY. The waits poll, with a sleep between looks, and count their
 * limit in loop steps instead of reading a clock. A picture is compared by taking a dump of the
 * root window, decoding it to 0xRRGGBB and sampling the rows where the picture's lines must land.
 */
#include "x_session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xsession {

// With -displayfd the server picks a free display number itself and writes it to the pipe, so
// tests running side by side do not collide. On an early return name_ stays empty, which is what
// ok() reports.
XDisplay::XDisplay(const char *geometry) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        // -noreset: the server would otherwise start afresh whenever its last
        // client leaves, dropping the connections that come meanwhile.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry, "-nolisten",
               "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // The parent's copy of the write end must go before the read: if the server cannot start, end
    // of file arrives only once no writer is left.
    close(fds[1]);
    // Read up to the newline: the server writes the number and the newline
    // separately and dies when the second write finds the pipe closed.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) return;
    // The number is told before every client can count on a connection: wait
    // until the server's socket takes one.
    std::string socket_path = "/tmp/.X11-unix/X" + number;
    for (int t = 0; t < 5000; t += 20) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_path.c_str());
        bool up = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        close(fd);
        if (up) break;
        usleep(20000);
    }
    name_ = ":" + number;
}

// A test may already have ended the server with SIGTERM. It stays unreaped until here, so the pid
// still belongs to it and waitpid collects it.
XDisplay::~XDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

namespace {

// The header fields of an xwd dump are stored with the most significant byte first, whatever the
// machine.
uint32_t be32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The picture's frame at (left, top) of the shot; parts outside it differ.
long mismatches(const Shot &shot, const vga::Image &want, int left, int top) {
    // A frame partly off the shot counts as wholly different, which also keeps the reads below
    // inside the shot's pixels.
    if (left < 0 || top < 0 || left + vga::kFrameWidth > shot.width ||
        top + vga::kFrameHeight > shot.height)
        return static_cast<long>(want.width) * want.height;
    long bad = 0;
    // Each of the 400 lines is compared where it lands for certain among the 540.
    for (int r = 0; r < vga::kPictureHeight; ++r) {
        int y = top + (2 * r + 1) * vga::kFrameHeight / (2 * vga::kPictureHeight);
        for (int x = 0; x < vga::kPictureWidth; ++x)
            if (shot.at(left + x, y) != want.pixel(x, r)) ++bad;
    }
    return bad;
}

// The pictures only help to understand a failed comparison, so a file that cannot be opened is
// passed over silently.
template <class At> void write_ppm(const std::string &path, int w, int h, At at) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = at(x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v)};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

} // namespace

bool screenshot(const std::string &display, Shot &out) {
    std::string cmd = "xwd -root -silent -display " + display;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        data.append(buf, n);
    pclose(p);
    // The fixed part of the header is 25 fields of 4 bytes; anything shorter, such as the empty
    // output of a failed xwd, has no fields to read.
    if (data.size() < 100) return false;
    auto u = reinterpret_cast<const unsigned char *>(data.data());
    uint32_t header = be32(u), width = be32(u + 16), height = be32(u + 20);
    uint32_t byte_order = be32(u + 28), bits = be32(u + 44), stride = be32(u + 48);
    uint32_t masks[3] = {be32(u + 56), be32(u + 60), be32(u + 64)};
    uint32_t ncolours = be32(u + 76);
    // The pixels follow the header, whose stated size includes the window name, and the colour
    // table of 12 bytes an entry.
    size_t start = header + ncolours * 12;
    if (width == 0 || data.size() < start + static_cast<size_t>(stride) * height) return false;
    uint32_t bytes = bits / 8;
    // Only 24 and 32 bits a pixel are decoded. A row may be longer than its pixels because of
    // padding, so rows are stepped by stride.
    if ((bytes != 3 && bytes != 4) || stride < static_cast<uint64_t>(width) * bytes) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgb.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char *q =
                u + start + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bytes;
            uint32_t v = 0;
            // A nonzero byte order means the most significant byte comes first. With order 0, the
            // bytes 56 34 12 00 give 0x00123456.
            for (uint32_t i = 0; i < bytes; ++i)
                v |= static_cast<uint32_t>(q[i]) << (byte_order ? 8 * (bytes - 1 - i) : 8 * i);
            uint32_t rgb = 0;
            for (uint32_t m : masks) {
                // Each mask is shifted down by its trailing zeros: 0xFF0000 takes 0x12 out of
                // 0x123456. The zero test is needed because __builtin_ctz(0) is undefined.
                uint32_t c = m ? (v & m) >> __builtin_ctz(m) : 0;
                rgb = rgb << 8 | (c & 0xFF);
            }
            out.rgb[static_cast<size_t>(y) * width + x] = rgb;
        }
    return true;
}

long wait_for_picture(const std::string &display, const vga::Image &want, int timeout_ms,
                      const std::string &name) {
    return wait_for_screen(display, {want}, timeout_ms, name);
}

long wait_for_screen(const std::string &display, const std::vector<vga::Image> &phases,
                     int timeout_ms, const std::string &name, pid_t pid) {
    // Stays -1 if no shot of the right size was ever compared, so a caller expecting 0 fails in
    // that case too.
    long best = -1;
    Shot last;
    for (int t = 0; t < timeout_ms; t += 200) {
        Shot shot;
        // Without a pid the frame is taken as centred on the display, at (40, 30).
        int left = (800 - vga::kFrameWidth) / 2, top = (600 - vga::kFrameHeight) / 2;
        if (pid > 0) {
            int x, y, w, h;
            // Asked anew in each round, since the window may appear, move or change size while
            // waiting.
            if (!window_place(display, pid, x, y, w, h)) continue;
            left = x + (w - vga::kFrameWidth) / 2;
            top = y + (h - vga::kFrameHeight) / 2;
        }
        if (screenshot(display, shot) && shot.width == 800 && shot.height == 600) {
            for (const vga::Image &want : phases) {
                long bad = mismatches(shot, want, left, top);
                if (best < 0 || bad < best) best = bad;
                if (bad == 0) return 0;
            }
            last = shot;
        }
        usleep(100000);
    }
    // Only the first phase is written as the expected picture, even if another one came closer.
    if (last.width) {
        write_ppm(name + "-window.ppm", last.width, last.height,
                  [&](int x, int y) { return last.at(x, y); });
        const vga::Image &want = phases.front();
        write_ppm(name + "-expected.ppm", want.width, want.height,
                  [&](int x, int y) { return want.pixel(x, y); });
    }
    return best;
}

// Phases are ticked off one by one, in whatever order they show, with the frame expected at (40,
// 30).
bool wait_for_each(const std::string &display, const std::vector<vga::Image> &phases,
                   int timeout_ms) {
    std::vector<bool> seen(phases.size());
    for (int t = 0; t < timeout_ms; t += 60) {
        Shot shot;
        if (screenshot(display, shot) && shot.width == 800 && shot.height == 600)
            for (size_t i = 0; i < phases.size(); ++i)
                if (!seen[i] && mismatches(shot, phases[i], 40, 30) == 0) seen[i] = true;
        bool all = true;
        for (bool b : seen)
            all = all && b;
        if (all) return true;
        usleep(30000);
    }
    return false;
}

// The keys go through the shell unquoted, so that spaces split them into separate xdotool
// arguments. True means the keys were sent, not that the program has handled them; callers wait
// for the resulting picture.
bool type_keys(const std::string &display, const std::string &keys) {
    std::string cmd = "DISPLAY=" + display + " xdotool key --delay 60 " + keys;
    return system(cmd.c_str()) == 0;
}

bool wait_for_mapping(pid_t pid, const std::string &file, int timeout_ms) {
    const std::string path = "/proc/" + std::to_string(pid) + "/maps";
    for (int t = 0; t < timeout_ms; t += 20) {
        // Opened afresh each round to get the current mappings. The search is for a substring, so
        // a bare file name or a full path will do.
        std::ifstream maps(path);
        std::stringstream text;
        text << maps.rdbuf();
        if (text.str().find(file) != std::string::npos) return true;
        usleep(20000);
    }
    return false;
}

// True only says that the fork worked. A child that cannot be set up or executed ends with status
// 127, which wait_exit then reports.
bool Program::start(const std::vector<std::string> &argv, const std::string &display) {
    pid = fork();
    if (pid == 0) {
        // No terminal: standard input from /dev/null, as from a desktop.
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        if (!error_file.empty()) {
            int err = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err < 0) _exit(127);
            dup2(err, 2);
        }
        // Done after the redirections, because open hands out the lowest free descriptor and would
        // otherwise fill the gaps again. It also means closing 2 wins over error_file.
        for (int fd : closed)
            close(fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        // The X and GL client libraries keep allocations past exit; their
        // leaks are not ours to report (the display-free runs check ours).
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // These come last, so an entry can override the DISPLAY and ASAN_OPTIONS set above. putenv
        // keeps the pointer itself, and the strings live until execv.
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        std::vector<char *> args;
        args.reserve(argv.size() + 1);
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid > 0;
}

bool Program::wait_exit(int timeout_ms) {
    for (int t = 0; t < timeout_ms; t += 20) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Once reaped, the number may be given to another process; -1 keeps the destructor
            // from killing that one. The exit status stays in status.
            pid = -1;
            return true;
        }
        usleep(20000);
    }
    return false;
}

// A test that fails early leaves its program running; SIGKILL cannot be ignored, so the wait after
// it does not hang on a stuck program.
Program::~Program() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace xsession
