// A scratch directory holding a data file and its side files, with the data
// file on unit 1 and the listing on unit 2, for the element-block readers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/scratch.h"
#include "frame/globpar.h"
#include "frame/io.h"

namespace torva::testing_blocks {

using testkit::lines;

class BlockFixture : public ::testing::Test {
 protected:
  std::unique_ptr<testkit::ScratchDir> scratch_;

  void SetUp() override {
    initGlobPar();
    UNITS.closeAll();
    scratch_ = std::make_unique<testkit::ScratchDir>();
  }
  void TearDown() override { scratch_.reset(); }

  // Names are relative: the scratch directory is the working directory.
  static void writeFile(const std::string& name, const std::string& text) { testkit::writeFile(name, text); }
  // The data file's body from the block on, and a fresh listing.
  static void openData(const std::string& text) {
    writeFile("T.IN", text);
    setDataFile("T.IN");
    ASSERT_TRUE(UNITS.openInput(UNIT_DATA, "T.IN"));
    ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  }
  static std::string listing() {
    UNITS.out(UNIT_LISTING).flush();
    return testkit::readFile("T.OUT");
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

}  // namespace torva::testing_blocks
