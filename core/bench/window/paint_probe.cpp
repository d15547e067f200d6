// Starts a windowed program and reports when its window area first shows a
// painted page, and then the memory of the program and all its descendants
// (WebKit's web and network processes included). The screen is read only when
// the X server reports that something was drawn, so the probe itself takes
// next to no processor time from the program it measures.
//
//   paint_probe [--settle SECONDS] PROGRAM [ARGS...]
//
// Prints one line: first_paint_ms=<n> pss_kb=<n> rss_kb=<n> processes=<n>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280;
constexpr int kHeight = 840;
// A window that only shows its background has one or two colours; text and
// borders bring many.
constexpr std::size_t kPaintedColours = 12;

std::size_t distinct_colours(Display* display) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return 0;
  std::set<unsigned long> colours;
  for (int y = 0; y < kHeight && colours.size() < kPaintedColours; y += 2) {
    for (int x = 0; x < kWidth; x += 2) colours.insert(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return colours.size();
}

int parent_of(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("PPid:", 0) == 0) return std::atoi(line.c_str() + 5);
  }
  return -1;
}

std::vector<int> tree_of(int root) {
  std::vector<int> tree{root};
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const int pid = std::stoi(name);
      if (std::find(tree.begin(), tree.end(), pid) != tree.end()) continue;
      if (std::find(tree.begin(), tree.end(), parent_of(pid)) != tree.end()) {
        tree.push_back(pid);
        grew = true;
      }
    }
  }
  return tree;
}

long rollup(int pid, const char* field) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(smaps, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  double settle = 3.0;
  if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
    settle = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: paint_probe [--settle SECONDS] PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "paint_probe: no display\n");
    return 2;
  }
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "paint_probe: the X server has no DAMAGE extension\n");
    return 2;
  }
  // Damage to the root window includes every drawing into the windows on it.
  const Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  long painted_ms = -1;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (Clock::now() - start < std::chrono::seconds(60)) {
    // Sleeps until something is drawn; the time-out only guards against a
    // report that never comes.
    if (XPending(display) == 0) poll(&connection, 1, 250);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    // Reset before reading the screen, so that drawing during the read is
    // reported again.
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    if (distinct_colours(display) >= kPaintedColours) {
      painted_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      break;
    }
  }
  XDamageDestroy(display, damage);
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  long pss = 0;
  long rss = 0;
  const auto tree = tree_of(child);
  for (int pid : tree) {
    pss += rollup(pid, "Pss:");
    rss += rollup(pid, "Rss:");
  }
  std::printf("first_paint_ms=%ld pss_kb=%ld rss_kb=%ld processes=%zu\n", painted_ms, pss, rss, tree.size());
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Let the display clear before the next run paints.
  XCloseDisplay(display);
  return painted_ms < 0 ? 1 : 0;
}
