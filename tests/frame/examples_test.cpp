// The bundled example data files are read through their header, and the
// header's side files are made.
#include <gtest/gtest.h>

#include "frame_fixture.h"

using namespace torva::frametest;

namespace {

void copyExample(const Scratch& s, const std::string& file) {
  std::filesystem::copy_file(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / file, s.path() / file);
}

}  // namespace

TEST(Examples, HeadersOfTheThreeKindsOfRun) {
  struct Case {
    const char* name;
    const char* extra;  // side file the example needs
    const char* made;   // side file the header opens
  };
  const Case cases[] = {{"section_iso", nullptr, "section_iso.TEM"},
                        {"rect_torsion", nullptr, "rect_torsion.T0R"},
                        {"frame_cold", "frame_cold.tem", "frame_cold.LOG"}};
  for (const auto& c : cases) {
    Scratch s;
    copyExample(s, std::string(c.name) + ".IN");
    if (c.extra) copyExample(s, c.extra);
    const auto r = runTorva(s, {c.name});
    EXPECT_NE(r.listing.find("     DATA USED IN THE DIMENSIONS OF THE ARRAY.\n"), std::string::npos) << c.name;
    EXPECT_NE(r.listing.find(" - LENGTH OF THE VECTOR OF INT.*4 :   2520000\n"), std::string::npos) << c.name;
    EXPECT_TRUE(s.exists(c.made)) << c.name;
  }
}
