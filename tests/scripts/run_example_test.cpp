// scripts/run-example.sh: every example in a folder of its own with only what
// it reads, the examples it builds on run first, a file the user changed
// kept, and torva's exit status returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../common/scratch.h"

namespace fs = std::filesystem;
namespace tk = torva::testkit;

namespace {

// Runs the script on `name` with the examples' folders under `out`, using the
// program of this build; its exit status.
int runExample(const fs::path& out, const std::string& name) {
  const std::string cmd = "TORVA='" + std::string(TORVA_BINARY) + "' EXAMPLES_OUT='" + out.string() + "' bash '" +
                          std::string(TORVA_SOURCE_DIR) + "/scripts/run-example.sh' " + name + " > '" +
                          (out / "console.txt").string() + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(RunExample, BuildsOnTheExamplesBeforeAndKeepsTheUsersFiles) {
  tk::ScratchDir s;
  const fs::path out = s.file("examples");
  fs::create_directories(out);
  // plate_fire_bar reads the temperature file of plate_fire, which has not run.
  ASSERT_EQ(runExample(out, "validation/plate_fire_bar"), 0) << tk::readFile(out / "console.txt");
  const fs::path bar = out / "validation" / "plate_fire_bar";
  EXPECT_TRUE(fs::exists(out / "validation" / "plate_fire" / "plate_fire.OUT"));
  EXPECT_EQ(filesIn(bar), (std::vector<std::string>{".run-example.sums", "plate_fire.TEM", "plate_fire_bar.IN",
                                                     "plate_fire_bar.LOG", "plate_fire_bar.OUT"}));

  // A data file changed by the user is run as changed, never replaced, and
  // the run's failure is the script's.
  tk::writeFile(bar / "plate_fire_bar.IN", tk::readFile(bar / "plate_fire_bar.IN") + "NOT_AN_OPTION\n");
  EXPECT_EQ(runExample(out, "validation/plate_fire_bar"), 1);
  EXPECT_NE(tk::readFile(bar / "plate_fire_bar.IN").find("NOT_AN_OPTION"), std::string::npos);
  EXPECT_NE(tk::readFile(out / "console.txt").find("kept"), std::string::npos);

  // A structure file alone is no example to run.
  EXPECT_EQ(runExample(out, "cfd_girder"), 2);
}

// cfd_beam and localfire_beam both write b0001_1.tem; the frame heated by the
// localised fires reads those of localfire_beam, whatever ran before.
TEST(RunExample, ExamplesWritingFilesOfTheSameNameDoNotMeet) {
  tk::ScratchDir s;
  const fs::path out = s.file("examples");
  fs::create_directories(out);
  ASSERT_EQ(runExample(out, "frame_localfire"), 0) << tk::readFile(out / "console.txt");
  const std::string alone = tk::readFile(out / "frame_localfire" / "frame_localfire.OUT");
  ASSERT_EQ(runExample(out, "cfd_beam"), 0) << tk::readFile(out / "console.txt");
  EXPECT_NE(tk::readFile(out / "cfd_beam" / "b0001_1.tem"), tk::readFile(out / "localfire_beam" / "b0001_1.tem"));
  ASSERT_EQ(runExample(out, "frame_localfire"), 0) << tk::readFile(out / "console.txt");
  EXPECT_EQ(tk::readFile(out / "frame_localfire" / "b0001_1.tem"), tk::readFile(out / "localfire_beam" / "b0001_1.tem"));
  // The same listing but for the lines of the clock.
  auto noClock = [](const std::string& l) {
    std::string kept;
    for (const auto& line : tk::splitLines(l))
      if (line.find(" OF THIS RUN : ") == std::string::npos && line.find("DURATION OF THE CALCULATION") == std::string::npos)
        kept += line + "\n";
    return kept;
  };
  EXPECT_EQ(noClock(tk::readFile(out / "frame_localfire" / "frame_localfire.OUT")), noClock(alone));
}
