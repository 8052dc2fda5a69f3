// Test helpers of the frame: a scratch directory, the listing on a scratch
// file, the data file on unit 1, and runs of the built program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva::frametest {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// A scratch directory per test, the working directory while the test runs.
class Scratch {
 public:
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("torva_frame_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~Scratch() {
    UNITS.closeAll();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& path() const { return dir_; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const { return readFile(dir_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

 private:
  std::filesystem::path dir_, old_;
};

// In-process: a fresh record, the data file on unit 1 and the listing on
// T.OUT.
class InProcess : public Scratch {
 public:
  explicit InProcess(const std::string& data = "") {
    initGlobPar();
    UNITS.closeAll();
    write("T.IN", data);
    UNITS.openInput(UNIT_DATA, (path() / "T.IN").string());
    UNITS.openOutput(UNIT_LISTING, (path() / "T.OUT").string());
  }
  std::string listing() {
    UNITS.out(UNIT_LISTING).flush();
    return read("T.OUT");
  }
};

// A run of the built program in the scratch directory.
struct RunResult {
  int status = -1;
  std::string console;  // standard output
  std::string listing;  // NAME.OUT ("" when absent)
};

inline RunResult runTorva(const Scratch& s, const std::vector<std::string>& args, const std::string& input = "") {
  s.write("console.in", input);
  std::string cmd = std::string("'") + TORVA_BINARY + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " < console.in > console.out 2> console.err";
  RunResult r;
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.console = s.read("console.out");
  if (!args.empty()) {
    std::string base = args[0];
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (s.exists(base + ".OUT")) r.listing = s.read(base + ".OUT");
  }
  return r;
}

}  // namespace torva::frametest
