// The whole game in a real window: starts build/vorp under the X display
// given by DISPLAY (make bench runs it under Xvfb), plays the first level
// for a while with keys sent through the XTest extension, and prints
//   window: cpu=X.XX ms/frame rss=Y MB startup=Z ms quit=W ms
// cpu: processor time of the whole process (every thread) while the level
//      plays, divided by the frames it presented (counted with the DAMAGE
//      extension as the drawing into the window);
// rss: peak resident memory of the process over its whole life;
// startup: from exec to the first frame drawn into the window;
// quit: from the key press that chooses EXIT to the end of the process.
//
// Usage: vorp-window-bench VORP DATA_DIR [--seconds N] [--gfxmode N]
//                          [--shot FILE.ppm]
// The game runs in a fresh directory holding a link to DATA_DIR and a
// settings file with the given display mode (default 5: windowed 640 x 480,
// SIMPLE), so no player's settings are touched. --shot saves the whole
// screen halfway through the level, to see what a player would see.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Run {
    Display* display = nullptr;
    int damage_event = 0;
    pid_t pid = -1;
    Window window = 0;          // the game's top-level window, once mapped
    long frames = 0;            // frames since the last reset
    Clock::time_point last_frame;
    bool first_frame = false;
    std::vector<Damage> damages;
};

// Processor time of every thread of the process, in nanoseconds.
double process_cpu_ns(pid_t pid)
{
    double total = 0;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks)
        return -1;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE* f = fopen((dir + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (!f)
            continue;
        unsigned long long run_ns = 0;
        if (fscanf(f, "%llu", &run_ns) == 1)
            total += (double)run_ns;
        fclose(f);
    }
    closedir(tasks);
    return total;
}

// Handles every queued X event: new windows get a damage watch, damage
// reports count frames.
void drain_events(Run& run)
{
    while (XPending(run.display)) {
        XEvent e;
        XNextEvent(run.display, &e);
        if (e.type == CreateNotify) {
            Damage d = XDamageCreate(run.display, e.xcreatewindow.window, XDamageReportNonEmpty);
            run.damages.push_back(d);
        } else if (e.type == run.damage_event + XDamageNotify) {
            auto* de = (XDamageNotifyEvent*)&e;
            XDamageSubtract(run.display, de->damage, None, None);
            // The window drawn into is the game's (the library may make and
            // drop others while it starts).
            run.window = de->drawable;
            // One frame can arrive as more than one drawing request; reports
            // closer together than a quarter frame belong to the same one.
            Clock::time_point now = Clock::now();
            if (!run.first_frame || now - run.last_frame > std::chrono::milliseconds(8)) {
                run.frames++;
                run.last_frame = now;
            }
            run.first_frame = true;
        }
    }
}

// Waits up to `ms`, handling X events as they come; false if the game
// ended meanwhile.
bool pump(Run& run, double ms)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        drain_events(run);
        int status;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            run.pid = -1;
            return false;
        }
        double left = ms - ms_since(start);
        if (left <= 0)
            return true;
        pollfd p = {ConnectionNumber(run.display), POLLIN, 0};
        poll(&p, 1, left < 5 ? (int)left + 1 : 5);
    }
}

void press(Run& run, KeySym key)
{
    KeyCode code = XKeysymToKeycode(run.display, key);
    XTestFakeKeyEvent(run.display, code, True, 0);
    XTestFakeKeyEvent(run.display, code, False, 20);
    XSync(run.display, False);
}

// Share of the window's pixels that are not black: the intro is nearly all
// black, the title picture behind the credits and menus is not.
double lit_share(Run& run)
{
    XWindowAttributes a;
    if (!run.window || !XGetWindowAttributes(run.display, run.window, &a))
        return 0;
    XImage* image = XGetImage(run.display, run.window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    long lit = 0;
    for (int y = 0; y < a.height; y += 4)
        for (int x = 0; x < a.width; x += 4)
            if (XGetPixel(image, x, y) & 0xFFFFFF)
                lit++;
    XDestroyImage(image);
    return (double)lit / (((a.width + 3) / 4) * ((a.height + 3) / 4));
}

void save_screen(Run& run, const char* path)
{
    Window root = DefaultRootWindow(run.display);
    XWindowAttributes a;
    XGetWindowAttributes(run.display, root, &a);
    XImage* image = XGetImage(run.display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    FILE* f = fopen(path, "wb");
    if (!image || !f) {
        fprintf(stderr, "cannot save %s\n", path);
    } else {
        fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++) {
                unsigned long p = XGetPixel(image, x, y);
                unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
                fwrite(rgb, 1, 3, f);
            }
    }
    if (f)
        fclose(f);
    if (image)
        XDestroyImage(image);
}

// Windows come and go while the game starts and ends; a request about one
// that is already gone is no reason to stop.
int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

std::string make_run_dir(const char* data_dir, int gfxmode)
{
    char dir[] = "/tmp/vorp-window-XXXXXX";
    if (!mkdtemp(dir))
        return "";
    std::string d = dir;
    char data[4096];
    if (!realpath(data_dir, data) || symlink(data, (d + "/data").c_str()) != 0)
        return "";
    FILE* cfg = fopen((d + "/vorp.cfg").c_str(), "w");
    if (!cfg)
        return "";
    fprintf(cfg, "gfxmode=%d\n", gfxmode);
    fclose(cfg);
    return d;
}

void remove_run_dir(const std::string& dir)
{
    for (const char* name : {"data", "vorp.cfg", "vorp.hi"})
        unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

int fail(Run& run, const char* why)
{
    fprintf(stderr, "vorp-window-bench: %s\n", why);
    printf("window: failed (%s)\n", why);
    if (run.pid > 0) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, nullptr, 0);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s VORP DATA_DIR [--seconds N] [--gfxmode N] [--shot FILE.ppm]\n", argv[0]);
        return 2;
    }
    double seconds = 10;
    int gfxmode = 5;
    const char* shot = nullptr;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--seconds"))
            seconds = atof(argv[i + 1]);
        else if (!strcmp(argv[i], "--gfxmode"))
            gfxmode = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--shot"))
            shot = argv[i + 1];
    }
    char vorp[4096];
    if (!realpath(argv[1], vorp)) {
        fprintf(stderr, "no game at %s\n", argv[1]);
        return 2;
    }

    Run run;
    run.display = XOpenDisplay(nullptr);
    if (!run.display) {
        printf("window: skipped (no X display)\n");
        return 0;
    }
    int error_base, test_event, major, minor;
    if (!XDamageQueryExtension(run.display, &run.damage_event, &error_base) ||
        !XTestQueryExtension(run.display, &test_event, &error_base, &major, &minor)) {
        printf("window: skipped (the X server lacks DAMAGE or XTEST)\n");
        return 0;
    }
    XSetErrorHandler(ignore_x_error);
    Window root = DefaultRootWindow(run.display);
    XSelectInput(run.display, root, SubstructureNotifyMask);
    XSync(run.display, False);

    std::string dir = make_run_dir(argv[2], gfxmode);
    if (dir.empty())
        return fail(run, "cannot prepare a working directory");

    Clock::time_point exec_time = Clock::now();
    run.pid = fork();
    if (run.pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        execl(vorp, vorp, (char*)nullptr);
        _exit(127);
    }

    // Start-up: until the first frame reaches the window.
    while (!run.first_frame) {
        if (ms_since(exec_time) > 20000)
            return fail(run, "no frame within 20 s");
        if (!pump(run, 1))
            return fail(run, "the game ended during start-up");
    }
    double startup_ms = ms_since(exec_time);
    double startup_cpu_ms = process_cpu_ns(run.pid) / 1e6;
    if (run.window) {
        XSetInputFocus(run.display, run.window, RevertToPointerRoot, CurrentTime);
        XSync(run.display, False);
    }

    // The intro takes START once its lettering has arrived; keep pressing
    // until the title picture of the credits shows.
    Clock::time_point intro = Clock::now();
    while (lit_share(run) < 0.5) {
        if (ms_since(intro) > 20000)
            return fail(run, "the intro did not end");
        press(run, XK_Return);
        if (!pump(run, 150))
            return fail(run, "the game ended in the intro");
    }
    // Credits, main menu (RUN VORP), level start: one press each.
    for (int i = 0; i < 3; i++) {
        if (!pump(run, 400))
            return fail(run, "the game ended before the level");
        press(run, XK_Return);
    }
    if (!pump(run, 1000))
        return fail(run, "the game ended at the level start");

    // The level plays; the hero stays on the solid start tile.
    run.frames = 0;
    double cpu_before = process_cpu_ns(run.pid);
    Clock::time_point play = Clock::now();
    if (shot) {
        if (!pump(run, seconds * 500))
            return fail(run, "the game ended during play");
        save_screen(run, shot);
    }
    if (!pump(run, seconds * 1000 - ms_since(play)))
        return fail(run, "the game ended during play");
    double cpu_after = process_cpu_ns(run.pid);
    long frames = run.frames;
    double played_s = ms_since(play) / 1000;

    // Back to the main menu (ESCAPE pauses, and in the pause menu it means
    // MAIN MENU), then EXIT (UP wraps from RUN VORP to EXIT).
    press(run, XK_Escape);
    pump(run, 400);
    press(run, XK_Escape);
    pump(run, 800);
    press(run, XK_Up);
    pump(run, 300);
    Clock::time_point exit_time = Clock::now();
    press(run, XK_Return);
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t done = wait4(run.pid, &status, WNOHANG, &usage);
        if (done == run.pid)
            break;
        if (ms_since(exit_time) > 10000)
            return fail(run, "the game did not end after EXIT");
        usleep(200);
    }
    double quit_ms = ms_since(exit_time);
    run.pid = -1;
    XCloseDisplay(run.display);
    remove_run_dir(dir);

    if (frames <= 0 || cpu_before < 0 || cpu_after < 0)
        return fail(run, "no frames counted during play");
    fprintf(stderr,
            "window: %ld frames in %.2f s of play (%.1f per second); %.0f ms of processor time up to the first "
            "frame; exit status %d\n",
            frames, played_s, frames / played_s, startup_cpu_ms, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    printf("window: cpu=%.2f ms/frame rss=%.0f MB startup=%.0f ms quit=%.0f ms\n",
           (cpu_after - cpu_before) / 1e6 / frames, usage.ru_maxrss / 1024.0, startup_ms, quit_ms);
    return 0;
}
