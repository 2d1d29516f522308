// Starts one program on the current X display and reports, on one line of standard output:
//   startup_ns   from just before the program is spawned to the moment a top-level window of
//                that process (_NET_WM_PID) becomes viewable, that is mapped with every ancestor,
//                the window manager's frame included, mapped too;
//   cpu_ns       CPU time the program's threads had used by that moment (schedstat), which
//                other load on the machine disturbs far less than the wall-clock figure
//                (-1 where the kernel keeps no schedstat);
//   rss_kb       VmRSS from /proc/PID/status after the program has been left idle for a while;
//   pss_kb       Pss from /proc/PID/smaps_rollup at the same moment (shared libraries counted
//                in proportion to the processes that map them), or -1 where the kernel lacks it;
//   close_ms     how long the program took to exit after its window was asked to close;
//   status       how it ended: "exit:N", "signal:N", or "killed" when it had to be killed.
// The wait is driven by X events (structure and property notifications), not by polling, so
// the figure carries only the time the X server takes to report the map and answer one or two
// queries: some 2 ms on a small virtual machine, the same for every program measured.
//
//   bench_window_probe [--idle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
// Exit status: 0 when the window appeared, 1 when it did not (timeout or early exit), 2 on a
// usage or display error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

extern char** environ;

namespace {

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Windows die under us all the time (Qt's short-lived helpers, closed frames); a BadWindow on
// one of them is no failure of the probe.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The first number on the line of a /proc file that starts with key, or -1.
long ProcField(const std::string& path, const std::string& key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}

// CPU time of all threads of process pid so far, in nanoseconds: the first field of each
// thread's schedstat. -1 where the kernel keeps no schedstat.
long long CpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return -1;
    long long total = 0;
    bool any = false;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream file(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (file >> ns) {
            total += ns;
            any = true;
        }
    }
    closedir(dir);
    return any ? total : -1;
}

enum class Owner { Unknown, Ours, Foreign };

class Probe {
public:
    Probe(Display* display, pid_t pid) : display_(display), pid_(pid) {
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    }

    // Starts watching window (a new child of the root window) and checks it at once, since it
    // may have changed before the selection took effect.
    void track(Window window) {
        XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
        windows_.emplace(window, Owner::Unknown);
        check(window);
    }

    void forget(Window window) { windows_.erase(window); }

    void checkAll() {
        for (auto& [window, owner] : windows_) {
            if (owner != Owner::Foreign && check(window))
                return;
        }
    }

    bool check(Window window) {
        auto found = windows_.find(window);
        if (found == windows_.end() || found->second == Owner::Foreign || shown_ != None)
            return shown_ != None;
        if (found->second == Owner::Unknown)
            found->second = OwnerOf(window);
        if (found->second != Owner::Ours)
            return false;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) == 0)
            return false;
        if (attributes.map_state == IsViewable && attributes.c_class == InputOutput) {
            shownAt_ = NowNs();
            shown_ = window;
        }
        return shown_ != None;
    }

    Window shown() const { return shown_; }
    std::int64_t shownAt() const { return shownAt_; }

private:
    // Ours when _NET_WM_PID names our process; unknown while the property is not yet set.
    Owner OwnerOf(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) != Success)
            return Owner::Unknown;
        Owner owner = Owner::Unknown;
        if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
            const unsigned long value = *reinterpret_cast<unsigned long*>(data);
            owner = static_cast<pid_t>(value) == pid_ ? Owner::Ours : Owner::Foreign;
        }
        if (data != nullptr)
            XFree(data);
        return owner;
    }

    Display* display_;
    pid_t pid_;
    Atom pidAtom_;
    std::map<Window, Owner> windows_;
    Window shown_ = None;
    std::int64_t shownAt_ = 0;
};

void Handle(Probe& probe, const XEvent& event, Window root) {
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == root)
            probe.track(event.xcreatewindow.window);
        break;
    case DestroyNotify:
        probe.forget(event.xdestroywindow.window);
        break;
    case PropertyNotify:
        probe.check(event.xproperty.window);
        break;
    case MapNotify:
    case ReparentNotify:
        // A frame mapped on the root window makes the client inside it viewable.
        probe.checkAll();
        break;
    default:
        break;
    }
}

// Waits for the child for up to timeoutMs; true when it has ended, with its status.
bool WaitExit(pid_t pid, int timeoutMs, int& status) {
    const std::int64_t deadline = NowNs() + std::int64_t{timeoutMs} * 1000000;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return true;
        if (NowNs() >= deadline)
            return false;
        usleep(2000);
    }
}

std::string Describe(int status) {
    if (WIFEXITED(status))
        return "exit:" + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal:" + std::to_string(WTERMSIG(status));
    return "unknown";
}

// Asks the window to close as the window manager's close button would.
void RequestClose(Display* display, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_window_probe [--idle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    int idleMs = 1000;
    int timeoutMs = 30000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if ((option == "--idle-ms" || option == "--timeout-ms") && first + 1 < argc) {
            (option == "--idle-ms" ? idleMs : timeoutMs) = std::atoi(argv[++first]);
            continue;
        }
        return Usage();
    }
    if (first >= argc)
        return Usage();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench_window_probe: cannot open display %s\n", XDisplayName(nullptr));
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    pid_t pid = 0;
    const std::int64_t started = NowNs();
    if (const int failed =
            posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ)) {
        std::fprintf(stderr, "bench_window_probe: cannot start %s: %s\n", argv[first],
                     std::strerror(failed));
        return 2;
    }

    Probe probe(display, pid);
    const std::int64_t deadline = started + std::int64_t{timeoutMs} * 1000000;
    int status = 0;
    bool ended = false;
    while (probe.shown() == None) {
        while (probe.shown() == None && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Handle(probe, event, root);
        }
        if (probe.shown() != None)
            break;
        const std::int64_t left = deadline - NowNs();
        if (left <= 0)
            break;
        // Wakes on X traffic; the short cap only serves to notice a program that died early.
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(std::min<std::int64_t>(left / 1000000 + 1, 50)));
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
    }

    if (probe.shown() == None) {
        std::fprintf(stderr, "bench_window_probe: %s showed no window (%s)\n", argv[first],
                     ended ? Describe(status).c_str() : "timed out");
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        XCloseDisplay(display);
        return 1;
    }
    const std::int64_t startupNs = probe.shownAt() - started;
    const long long cpuNs = CpuNs(pid);

    // Idle: no input, nothing but what the program does by itself.
    usleep(static_cast<useconds_t>(idleMs) * 1000);
    const std::string proc = "/proc/" + std::to_string(pid);
    const long rssKb = ProcField(proc + "/status", "VmRSS:");
    const long pssKb = ProcField(proc + "/smaps_rollup", "Pss:");

    const std::int64_t closing = NowNs();
    RequestClose(display, probe.shown());
    std::string how;
    if (WaitExit(pid, 5000, status)) {
        how = Describe(status);
    } else {
        kill(pid, SIGTERM);
        if (!WaitExit(pid, 2000, status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        how = "killed";
    }
    const std::int64_t closeMs = (NowNs() - closing) / 1000000;

    std::printf("startup_ns=%lld cpu_ns=%lld rss_kb=%ld pss_kb=%ld close_ms=%lld window=0x%lx "
                "status=%s\n",
                static_cast<long long>(startupNs), cpuNs, rssKb, pssKb,
                static_cast<long long>(closeMs), probe.shown(), how.c_str());
    std::fflush(stdout);
    XCloseDisplay(display);
    return 0;
}
