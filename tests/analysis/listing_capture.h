// Test helper: the listing (unit 2) on a scratch file, read back as text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva::testing {

// A scratch directory per test, made the working directory for the test's
// life so that relative file names (user function files, NAME.LOG) land there.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("torva_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& path() const { return dir_; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_, old_;
};

// Opens the listing on a scratch file; text() closes nothing and returns what
// has been written so far.
class ListingCapture : public ScratchDir {
 public:
  ListingCapture() {
    initGlobPar();
    UNITS.closeAll();
    UNITS.openOutput(UNIT_LISTING, (path() / "T.OUT").string());
  }
  ~ListingCapture() { UNITS.closeAll(); }
  std::string text() {
    UNITS.out(UNIT_LISTING).flush();
    return read("T.OUT");
  }
};

}  // namespace torva::testing
