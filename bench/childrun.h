// Runs of the program for the benchmarks, each in a child process of its
// own (the program runs once per process: its work vectors start
// zero-filled), with the console silenced, timed and measured: either the
// built executable, or MAIN2 of this very build in a forked child that hands
// back the clock of its iterations. And the lists of sizes of the
// benchmarks' command lines, the median of repeated measures and a
// listing without what changes from run to run.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/io.h"
#include "main2.h"

namespace torva::bench {

// How a child run ended: its exit status (-1 when it did not exit), the wall
// clock from the fork, the user + system time and the peak resident memory
// of the child.
struct ChildRun {
  int status = -1;
  double seconds = 0.0;
  double cpu = 0.0;
  double peakMB = 0.0;
};

// In the child: standard output and error to /dev/null.
inline void silenceConsole() {
  const int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 1);
  dup2(devnull, 2);
}

// Waits for the child `pid`, forked at `t0`, and measures it.
inline ChildRun waitChild(pid_t pid, std::chrono::steady_clock::time_point t0) {
  ChildRun r;
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakMB = ru.ru_maxrss / 1024.0;
  r.cpu = ru.ru_utime.tv_sec + 1e-6 * ru.ru_utime.tv_usec + ru.ru_stime.tv_sec + 1e-6 * ru.ru_stime.tv_usec;
  return r;
}

// Runs the executable `torva` on NAME.IN in the current directory.
inline ChildRun runProgram(const std::string& torva, const std::string& name) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    silenceConsole();
    execl(torva.c_str(), torva.c_str(), name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return waitChild(pid, t0);
}

// A run of MAIN2 in a forked child, with what the child's clock held at the
// end of the run (`got` false, and the clock zero, when the child did not
// hand it back).
template <class Clock>
struct Main2Run : ChildRun {
  Clock clock{};
  bool got = false;
};

// Runs MAIN2 of this build on NAME.IN in a forked child, in `dir` (the
// current directory when empty). A fatal end gives its status, a normal end
// before the end of the run 0, anything else thrown 1; the child then sends
// `clock()` (e.g. torva::staticProfile) back through a pipe.
template <class Clock>
Main2Run<Clock> runMain2(const std::string& name, Clock& (*clock)(), const std::filesystem::path& dir = {}) {
  Main2Run<Clock> r;
  int fd[2];
  if (pipe(fd) != 0) return r;
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(2);
    silenceConsole();
    int status = 0;
    std::string arg0 = "torva", arg1 = name;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    try {
      torva::MAIN2(2, argv);
    } catch (const torva::FatalError& e) {
      status = e.status;
    } catch (const torva::NormalEnd&) {
    } catch (...) {
      status = 1;
    }
    torva::UNITS.closeAll();
    const Clock c = clock();
    if (write(fd[1], &c, sizeof c) != static_cast<ssize_t>(sizeof c) && status == 0) status = 3;
    _exit(status);
  }
  close(fd[1]);
  r.got = read(fd[0], &r.clock, sizeof r.clock) == static_cast<ssize_t>(sizeof r.clock);
  if (!r.got) r.clock = {};
  close(fd[0]);
  static_cast<ChildRun&>(r) = waitChild(pid, t0);
  return r;
}

// The positive whole numbers of a comma-separated list ("10,20,40"); other
// items are passed over.
inline std::vector<int> sizeList(const char* arg) {
  std::vector<int> v;
  std::stringstream s(arg);
  for (std::string item; std::getline(s, item, ',');)
    if (!item.empty() && std::atoi(item.c_str()) > 0) v.push_back(std::atoi(item.c_str()));
  return v;
}

// The median of a few measures (0 for none).
inline double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

// A listing without its clock lines and the echo of the thread count: what
// runs on different numbers of threads must write alike.
inline std::string listingBody(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string out, line;
  while (std::getline(in, line))
    if (line.find(" OF THIS RUN :") == std::string::npos && line.find("DURATION OF THE CALCULATION") == std::string::npos &&
        line.find("NCORES") == std::string::npos && line.find("CORE(S)") == std::string::npos)
      out += line + '\n';
  return out;
}

}  // namespace torva::bench
