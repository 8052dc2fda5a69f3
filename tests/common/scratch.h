// Shared test helpers: a scratch directory per test, whole files read and
// written as bytes, the listing on a scratch file, and runs of the built
// program on a data file. Every test that needs one of these uses this copy.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "frame/io.h"
#include "frame/runframe.h"

namespace torva::testkit {

// The whole file as bytes; "" when it does not exist.
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes `text` as the whole file (truncated first).
inline void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The lines of `text` without their line ends; a last line without an end
// counts, an empty text has none.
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
inline std::vector<std::string> readLines(const std::filesystem::path& p) {
  return splitLines(readFile(p));
}

// Lines joined with their line ends, for golden listings.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string s;
  for (const auto& l : ls) s += l + "\n";
  return s;
}

// A scratch directory of its own for each test (named after the test, the
// process and a counter), the working directory while it lives, so that the
// relative names a run opens (NAME.OUT, side files) land there. On the way
// out every unit is closed, the old working directory restored and the
// directory removed. A label, when given, is added to the name.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& label = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string who =
        info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("notest");
    dir_ = std::filesystem::temp_directory_path() /
           ("torva_" + who + (label.empty() ? "" : "_" + label) + "_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter()++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    UNITS.closeAll();
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& text) const { writeFile(file(name), text); }
  std::string read(const std::string& name) const { return readFile(file(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  // Copies the file `name` of the examples directory in.
  void copyExample(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / name, file(name),
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_, old_;
};

// A scratch directory with the listing (unit 2) open on T.OUT; the data file
// goes on unit 1 with openData. Units left open by an earlier test are closed
// first.
class ListingFile : public ScratchDir {
 public:
  ListingFile() {
    UNITS.closeAll();
    EXPECT_TRUE(UNITS.openOutput(UNIT_LISTING, file("T.OUT").string()));
  }
  // Writes `text` as T.IN and opens it on unit 1: the run's data file.
  void openData(const std::string& text) const {
    write("T.IN", text);
    setDataFile("T.IN");
    EXPECT_TRUE(UNITS.openInput(UNIT_DATA, file("T.IN").string()));
  }
  // What has been written to the listing so far.
  std::string listing() const {
    if (UNITS.isOpen(UNIT_LISTING)) UNITS.out(UNIT_LISTING).flush();
    return read("T.OUT");
  }
};

// The body of a structural listing that the number of threads must leave
// the same to the byte: from the line on the number of integration points
// up to the clock lines at the end of the run (which hold times); "" when
// either is missing.
inline std::string listingBody(const std::string& listing) {
  const auto from = listing.find(" THE NUMBER OF INTEGRATION POINTS");
  const auto to = listing.find("   ENDTIME OF THIS RUN");
  if (from == std::string::npos || to == std::string::npos) return "";
  return listing.substr(from, to - from);
}

// A run of the built program.
struct RunResult {
  int status = -1;      // exit status; -1 when it did not exit normally
  std::string console;  // standard output (with standard error unless kept apart)
  std::string errors;   // standard error when kept apart
  std::string listing;  // NAME.OUT of the data file named first; "" when absent
};

enum class StdErr { WithConsole, Apart };

// Runs the program in `dir` with `args` (the first names the data file),
// `input` on its standard input.
inline RunResult runTorva(const ScratchDir& dir, const std::vector<std::string>& args,
                          const std::string& input = "", StdErr err = StdErr::WithConsole) {
  dir.write("console.in", input);
  std::string cmd = "cd '" + dir.path().string() + "' && '" + TORVA_BINARY + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " < console.in > console.out";
  cmd += err == StdErr::WithConsole ? " 2>&1" : " 2> console.err";
  RunResult r;
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.console = dir.read("console.out");
  if (err == StdErr::Apart) r.errors = dir.read("console.err");
  if (!args.empty()) {
    std::string base = args[0];
    while (!base.empty() && base.back() == ' ') base.pop_back();
    r.listing = dir.read(base + ".OUT");
  }
  return r;
}

// The message of a run that stopped: the last lines of its listing, and
// somewhere on its console.
inline void expectStoppedWith(const RunResult& r, const std::string& message) {
  ASSERT_GE(r.listing.size(), message.size()) << r.listing;
  EXPECT_EQ(r.listing.substr(r.listing.size() - message.size()), message) << r.listing;
  EXPECT_NE(r.console.find(message), std::string::npos) << r.console;
}

}  // namespace torva::testkit
