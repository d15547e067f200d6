// Starts a windowed program and reports when its window area first shows a
// painted page, and then the memory of the program and all its descendants
// (WebKit's web and network processes included).
//
//   paint_probe [--settle SECONDS] PROGRAM [ARGS...]
//
// Prints one line: first_paint_ms=<n> pss_kb=<n> rss_kb=<n> processes=<n>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
// Time between looks at the screen: the figures are hundreds of milliseconds.
constexpr int kPollMs = 10;

// Reads one pixel row in every kRowStep: enough to meet any line of text,
// and a small fraction of the screen, so that polling does not load the X
// server that is painting the window being timed.
constexpr int kRowStep = 8;

std::size_t distinct_colours(Display* display) {
  std::set<unsigned long> colours;
  for (int y = 0; y < kHeight && colours.size() < kPaintedColours; y += kRowStep) {
    XImage* row = XGetImage(display, DefaultRootWindow(display), 0, y, kWidth, 1, AllPlanes, ZPixmap);
    if (!row) return 0;
    for (int x = 0; x < kWidth; x += 2) colours.insert(XGetPixel(row, x, 0));
    XDestroyImage(row);
  }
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
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  long painted_ms = -1;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    if (distinct_colours(display) >= kPaintedColours) {
      painted_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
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
