// The guide to the data file, docs/input.md, stays true: every complete file
// it shows (a fenced block whose info string names the file, "text
// file=NAME") is written to one folder in the order of the guide, and every
// data file among them runs to its normal end there. Every example the guide
// links to exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "../common/scratch.h"

namespace fs = std::filesystem;
namespace tk = torva::testkit;

namespace {

struct GuideFile {
  std::string name, text;
};

std::vector<GuideFile> filesOfTheGuide(const std::string& guide) {
  std::vector<GuideFile> files;
  const std::regex open("^```text file=(\\S+)\\s*$");
  GuideFile* cur = nullptr;
  for (const auto& line : tk::splitLines(guide)) {
    std::smatch m;
    if (!cur && std::regex_match(line, m, open)) {
      files.push_back({m[1].str(), ""});
      cur = &files.back();
    } else if (cur && line == "```") {
      cur = nullptr;
    } else if (cur) {
      cur->text += line + "\n";
    }
  }
  EXPECT_EQ(cur, nullptr) << "a file block of the guide is not closed";
  return files;
}

const std::string GUIDE = tk::readFile(fs::path(TORVA_SOURCE_DIR) / "docs" / "input.md");

}  // namespace

TEST(InputGuide, EveryCompleteDataFileRunsInTheOrderOfTheGuide) {
  ASSERT_FALSE(GUIDE.empty());
  const auto files = filesOfTheGuide(GUIDE);
  tk::ScratchDir dir;
  std::vector<std::string> runs;
  for (const auto& f : files) {
    ASSERT_FALSE(dir.exists(f.name)) << f.name << " is shown twice";
    dir.write(f.name, f.text);
    if (f.name.size() > 3 && f.name.compare(f.name.size() - 3, 3, ".IN") == 0) {
      const std::string base = f.name.substr(0, f.name.size() - 3);
      const auto r = tk::runTorva(dir, {base});
      EXPECT_EQ(r.status, 0) << f.name << "\n" << r.console;
      EXPECT_NE(r.listing.find(" THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED"), std::string::npos) << f.name;
      runs.push_back(base);
    }
  }
  // A thermal section, the frame that reads its temperatures and a shell slab.
  EXPECT_EQ(runs, (std::vector<std::string>{"guide_section", "guide_beam", "guide_slab"}));
  EXPECT_TRUE(dir.exists("guide_section.TEM"));
  EXPECT_NE(dir.read("guide_beam.OUT").find("guide_section.TEM"), std::string::npos);
}

TEST(InputGuide, EveryLinkedExampleExists) {
  const std::regex link("\\]\\(\\.\\./examples/([^)]+)\\)");
  int n = 0;
  for (auto it = std::sregex_iterator(GUIDE.begin(), GUIDE.end(), link); it != std::sregex_iterator(); ++it) {
    ++n;
    EXPECT_TRUE(fs::exists(fs::path(TORVA_SOURCE_DIR) / "examples" / (*it)[1].str())) << (*it)[1].str();
  }
  EXPECT_GT(n, 20);
}
