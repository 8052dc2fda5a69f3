// A scratch directory holding a data file and its side files, with the data
// file on unit 1 and the listing on unit 2, for the element-block readers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva::testing_blocks {

class BlockFixture : public ::testing::Test {
 protected:
  std::filesystem::path dir_, oldCwd_;

  void SetUp() override {
    initGlobPar();
    UNITS.closeAll();
    oldCwd_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("torva_blk_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    UNITS.closeAll();
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(dir_);
  }

  static void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // The data file's body from the block on, and a fresh listing.
  static void openData(const std::string& text) {
    writeFile("T.IN", text);
    ASSERT_TRUE(UNITS.openInput(UNIT_DATA, "T.IN"));
    ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  }
  static std::string listing() {
    UNITS.out(UNIT_LISTING).flush();
    std::ifstream f("T.OUT", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Runs a block reader that must end the run; returns the listing it left.
  template <class F>
  static std::string fatalListing(F&& f) {
    bool threw = false;
    try {
      f();
    } catch (const FatalError&) {
      threw = true;
    }
    EXPECT_TRUE(threw) << "the reader should have ended the run";
    return listing();
  }
};

// Lines joined with their line ends, for golden listings.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string s;
  for (const auto& l : ls) s += l + "\n";
  return s;
}

}  // namespace torva::testing_blocks
