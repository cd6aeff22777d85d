// Starts a program and watches one pixel of the X screen from the moment it
// is started: prints every colour the pixel takes with the time it appeared,
// and the time the expected colour showed up. Optionally keeps the program
// running for a while afterwards and prints the proportional set size of its
// whole process tree (the program and the processes it started).
//
//   kestrova-screen-probe --at X,Y --expect RRGGBB [--timeout S] [--hold S] -- program args...
//
// Output, one line each: "colour <ms> <rrggbb>" for every change (the first
// line is the screen before the program drew), then "painted <seconds>" or
// "timeout", then with --hold "process <pid> <name> <KiB> anon <KiB> file <KiB>
// shmem <KiB>" for each process of the tree (its PSS and the parts of it) and
// "pss <KiB>" for their sum. Exit status 0 when the colour showed up.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int x = 0;
    int y = 0;
    unsigned long expected = 0;
    double timeout_s = 30;
    double hold_s = -1;
    std::vector<char*> command;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: kestrova-screen-probe --at X,Y --expect RRGGBB [--timeout S] [--hold S] -- program args...\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    bool have_at = false;
    bool have_expect = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            usage();
        }
        std::string value = argv[++i];
        if (arg == "--at") {
            have_at = std::sscanf(value.c_str(), "%d,%d", &options.x, &options.y) == 2;
        } else if (arg == "--expect") {
            options.expected = std::strtoul(value.c_str(), nullptr, 16);
            have_expect = value.size() == 6;
        } else if (arg == "--timeout") {
            options.timeout_s = std::atof(value.c_str());
        } else if (arg == "--hold") {
            options.hold_s = std::atof(value.c_str());
        } else {
            usage();
        }
    }
    for (; i < argc; ++i) {
        options.command.push_back(argv[i]);
    }
    if (!have_at || !have_expect || options.command.empty()) {
        usage();
    }
    options.command.push_back(nullptr);
    return options;
}

unsigned long pixel_at(Display* display, Window root, int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffffUL;
    XDestroyImage(image);
    return pixel;
}

// Anti-aliasing and colour conversion may move a channel by a few units.
bool close_to(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
        long d = static_cast<long>((a >> shift) & 0xff) - static_cast<long>((b >> shift) & 0xff);
        if (d > 6 || d < -6) {
            return false;
        }
    }
    return true;
}

std::map<int, int> parent_of_every_process() {
    std::map<int, int> parents;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return parents;
    }
    while (dirent* entry = readdir(proc)) {
        int pid = 0;
        std::string_view name = entry->d_name;
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc() || pid <= 0) {
            continue;
        }
        std::ifstream stat("/proc/" + std::string(name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid …: the name may hold spaces and parentheses.
        auto close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        parents[pid] = ppid;
    }
    closedir(proc);
    return parents;
}

// Pss and its anonymous, file-backed and shared-memory parts, in KiB.
struct Pss {
    long total = 0;
    long anon = 0;
    long file = 0;
    long shmem = 0;
};

Pss pss_of(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    const std::map<std::string, long Pss::*> fields{
        {"Pss:", &Pss::total}, {"Pss_Anon:", &Pss::anon}, {"Pss_File:", &Pss::file}, {"Pss_Shmem:", &Pss::shmem}};
    Pss pss;
    std::string key;
    while (rollup >> key) {
        if (auto field = fields.find(key); field != fields.end()) {
            rollup >> pss.*(field->second);
        }
        rollup.ignore(1 << 12, '\n');
    }
    return pss;
}

long tree_pss_kib(int root) {
    auto parents = parent_of_every_process();
    std::set<int> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto [pid, ppid] : parents) {
            if (tree.count(ppid) != 0 && tree.insert(pid).second) {
                grew = true;
            }
        }
    }
    long total = 0;
    for (int pid : tree) {
        const Pss pss = pss_of(pid);
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        std::printf("process %d %s %ld anon %ld file %ld shmem %ld\n", pid, name.c_str(), pss.total, pss.anon, pss.file,
                    pss.shmem);
        total += pss.total;
    }
    return total;
}

void end_child(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kestrova-screen-probe: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    unsigned long last = pixel_at(display, root, options.x, options.y);
    std::printf("colour 0 %06lx\n", last);

    const auto started = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execvp(options.command[0], options.command.data());
        std::_Exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    bool painted = false;
    const auto deadline = started + std::chrono::duration<double>(options.timeout_s);
    while (Clock::now() < deadline) {
        unsigned long now = pixel_at(display, root, options.x, options.y);
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        if (now != last) {
            std::printf("colour %.0f %06lx\n", elapsed * 1000, now);
            last = now;
        }
        if (close_to(now, options.expected)) {
            std::printf("painted %.4f\n", elapsed);
            painted = true;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::printf("exited\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!painted) {
        std::printf("timeout\n");
    } else if (options.hold_s >= 0) {
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::duration<double>(options.hold_s));
        std::printf("pss %ld\n", tree_pss_kib(child));
    }
    std::fflush(stdout);
    end_child(child);
    XCloseDisplay(display);
    return painted ? 0 : 1;
}
