// How the program finds its files from the name it is given: the usage and
// version options, a name given with its extension, side files looked up
// beside a data file named with a folder, and messages that name the data
// file of the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "../common/scratch.h"

using namespace torva;
namespace fs = std::filesystem;

namespace {

// The listing without the lines of the clock: the date and time of the run,
// the time it ended and its duration.
std::string withoutClock(const std::string& listing) {
  std::string kept;
  for (const auto& l : testkit::splitLines(listing)) {
    bool clock = false;
    for (const char* c : {"   DATE OF THIS RUN : ", "   TIME OF THIS RUN : ", "   ENDTIME OF THIS RUN : ",
                          "   DURATION OF THE CALCULATION : "})
      clock = clock || l.rfind(c, 0) == 0;
    if (!clock) kept += l + "\n";
  }
  return kept;
}

// Copies the example `name` (a path below examples/) to `to` in the scratch
// directory.
void copyExampleTo(const testkit::ScratchDir& s, const std::string& name, const std::string& to) {
  fs::create_directories(s.file(to).parent_path());
  fs::copy_file(fs::path(TORVA_SOURCE_DIR) / "examples" / name, s.file(to), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(DataFileNames, HelpAndVersionEndNormallyWithoutOpeningAFile) {
  testkit::ScratchDir s;
  for (const char* opt : {"--help", "-h"}) {
    const auto r = testkit::runTorva(s, {opt}, "", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 0) << opt;
    EXPECT_NE(r.console.find("Usage: torva NAME"), std::string::npos) << r.console;
    EXPECT_EQ(r.errors, "") << opt;
  }
  const auto v = testkit::runTorva(s, {"--version"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.console, "TORVA 2011.b.0\n");
  // Nothing was looked for or written under the option's name.
  for (const auto& e : fs::directory_iterator(s.path()))
    EXPECT_EQ(e.path().filename().string().rfind("console.", 0), 0u) << e.path();
}

TEST(DataFileNames, NameGivenWithItsExtensionIsTheDataFileItself) {
  testkit::ScratchDir s;
  s.copyExample("rect_torsion.IN");
  const auto r = testkit::runTorva(s, {"rect_torsion.IN"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(s.exists("rect_torsion.OUT"));
  EXPECT_TRUE(s.exists("rect_torsion.T0R"));
  EXPECT_FALSE(s.exists("rect_torsion.IN.OUT"));
  // The same name typed at the console.
  std::filesystem::remove(s.file("rect_torsion.OUT"));
  const auto typed = testkit::runTorva(s, {}, "rect_torsion.IN\n");
  EXPECT_EQ(typed.status, 0) << typed.console;
  EXPECT_TRUE(s.exists("rect_torsion.OUT"));
}

// A data file named with its folder reads its side files from that folder,
// whatever stands in the current one; named bare, it reads them from the
// current folder as before.
TEST(DataFileNames, SideFilesAreReadBesideTheDataFile) {
  testkit::ScratchDir s;
  copyExampleTo(s, "frame_cold.IN", "m9b/frame_cold.IN");
  copyExampleTo(s, "frame_cold.tem", "m9b/frame_cold.tem");
  const auto inFolder = testkit::runTorva(s, {"m9b/frame_cold"});
  ASSERT_EQ(inFolder.status, 0) << inFolder.console;
  const std::string listing = withoutClock(s.read("m9b/frame_cold.OUT"));
  ASSERT_NE(listing, "");

  // A stray section file of the same name in the current folder, which
  // would stop the run, is not the one read.
  s.write("frame_cold.tem", "NFIBERBEAM 1\n");
  const auto again = testkit::runTorva(s, {"m9b/frame_cold"});
  EXPECT_EQ(again.status, 0) << again.console;
  EXPECT_EQ(withoutClock(s.read("m9b/frame_cold.OUT")), listing);

  // Bare name: the current folder's data and side files, as always.
  copyExampleTo(s, "frame_cold.IN", "frame_cold.IN");
  const auto bare = testkit::runTorva(s, {"frame_cold"});
  EXPECT_EQ(bare.status, 1);
  copyExampleTo(s, "frame_cold.tem", "frame_cold.tem");
  const auto bareOk = testkit::runTorva(s, {"frame_cold"});
  EXPECT_EQ(bareOk.status, 0) << bareOk.console;
  EXPECT_EQ(withoutClock(bareOk.listing), listing);

  // Missing beside the data file: the run stops, even with a copy here.
  fs::remove(s.file("m9b/frame_cold.tem"));
  EXPECT_EQ(testkit::runTorva(s, {"m9b/frame_cold"}).status, 1);
}

// The other side files: the fires and the structure file of a localised-fire
// run and the per-point files it writes, which the frame then reads; the
// listing a restart continues from; the file of a user function of time.
TEST(DataFileNames, EveryKindOfSideFileIsFoundBesideTheDataFile) {
  testkit::ScratchDir s;
  for (const char* f : {"localfire_beam.IN", "Hasemi.txt", "frame_cold.IN", "frame_localfire.IN", "section_iso.IN",
                        "section_restart.IN", "validation/plastic_moment.IN", "validation/BEND",
                        "validation/rect_100x200.tem", "validation/isection_plates.tem"})
    copyExampleTo(s, f, std::string("run/") + fs::path(f).filename().string());
  for (const char* name : {"localfire_beam", "frame_localfire", "section_iso", "section_restart", "plastic_moment"}) {
    const auto r = testkit::runTorva(s, {std::string("run/") + name});
    EXPECT_EQ(r.status, 0) << name << "\n" << r.console;
    EXPECT_TRUE(s.exists(std::string("run/") + name + ".OUT")) << name;
  }
  EXPECT_TRUE(s.exists("run/b0001_1.tem"));
  EXPECT_TRUE(s.exists("run/b0004_2.tem"));
  EXPECT_FALSE(s.exists("b0001_1.tem"));
}

TEST(DataFileNames, MessagesNameTheDataFileOfTheRun) {
  testkit::ScratchDir s;
  fs::create_directories(s.file("m9b"));
  s.write("m9b/bad.IN", "A header with a misspelt first keyword.\n\nNNOD 3\nNDIM 2\n");
  const auto r = testkit::runTorva(s, {"m9b/bad"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find(" PLEASE MODIFY THE FILE m9b/bad.IN\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("filename"), std::string::npos) << r.console;
}
