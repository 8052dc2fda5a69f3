// The bundled example data files are read through their header, and the
// header's side files are made.
#include <gtest/gtest.h>

#include "../common/scratch.h"

using namespace torva;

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
    testkit::ScratchDir s;
    s.copyExample(std::string(c.name) + ".IN");
    if (c.extra) s.copyExample(c.extra);
    const auto r = testkit::runTorva(s, {c.name}, "", testkit::StdErr::Apart);
    EXPECT_NE(r.listing.find("     DATA USED IN THE DIMENSIONS OF THE ARRAY.\n"), std::string::npos) << c.name;
    EXPECT_NE(r.listing.find(" - LENGTH OF THE VECTOR OF INT.*4 :   2520000\n"), std::string::npos) << c.name;
    EXPECT_TRUE(s.exists(c.made)) << c.name;
  }
}
