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
    EXPECT_EQ(r.status, 0) << c.name << ":\n" << r.console;
    EXPECT_NE(r.listing.find("     DATA USED IN THE DIMENSIONS OF THE ARRAY.\n"), std::string::npos) << c.name;
    EXPECT_NE(r.listing.find(" - LENGTH OF THE VECTOR OF INT.*4 :   2520000\n"), std::string::npos) << c.name;
    EXPECT_TRUE(s.exists(c.made)) << c.name;
  }
}

namespace {
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

// The two localised-fire examples: a steel section in the members of a plane
// frame (4 beams, 2 points each) and a slab in a slab of 4 shells (4 points
// each), both under the two fires of Hasemi.txt. The model is read and echoed
// once; every pass has its header and its own file of temperature blocks.
TEST(Examples, LocalisedFireRunsMakeOneFilePerExposedPoint) {
  struct Case {
    const char* name;
    const char* structure;
    char letter;
    const char* ext;
    int elements, points;
  };
  const Case cases[] = {{"localfire_beam", "frame_cold.IN", 'b', "tem", 4, 2},
                        {"localfire_slab", "localfire_shells.IN", 's', "tsh", 4, 4}};
  for (const auto& c : cases) {
    testkit::ScratchDir s;
    for (const char* f : {"Hasemi.txt", c.structure}) s.copyExample(f);
    s.copyExample(std::string(c.name) + ".IN");
    const auto r = testkit::runTorva(s, {c.name}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.errors;
    EXPECT_EQ(count(r.listing, " THE NUMBER OF INTEGRATION POINTS IN THE STRUCTURE IS :"), 1u) << c.name;
    EXPECT_EQ(count(r.listing, "\n  LOCAL FIRE CALCULATION\n  ======================\n"),
              static_cast<std::size_t>(c.elements * c.points))
        << c.name;
    EXPECT_NE(r.listing.find("\n\n\n  LOCAL FIRE CALCULATION\n  ======================\n  Element N\xB0    1   Point N\xB0  1\n\n"),
              std::string::npos)
        << c.name;
    for (int e = 1; e <= c.elements; ++e)
      for (int p = 1; p <= c.points; ++p) {
        char name[40];
        std::snprintf(name, sizeof name, "%c%04d_%d.%s", c.letter, e, p, c.ext);
        // Printed every 300 s up to 1800 s, and the final step once more.
        EXPECT_EQ(count(s.read(name), "\n TIME=  "), 7u) << name;
      }
  }
}

// The outside-data example, cut to its first 5 minutes: a girder of one beam
// element, two passes, each writing its own file (no header of a localised
// fire); the origin word CFD closes the head of the first file.
TEST(Examples, OutsideDataExampleMakesOneFilePerPoint) {
  testkit::ScratchDir s;
  for (const char* f : {"cfd.txt", "cfd_girder.IN"}) s.copyExample(f);
  std::string data = testkit::readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "cfd_beam.IN");
  const std::string time = "TIME\n60 1800\nEND_TIME";
  ASSERT_NE(data.find(time), std::string::npos);
  data.replace(data.find(time), time.size(), "TIME\n60 300\nEND_TIME");
  s.write("cfd_beam.IN", data);
  const auto r = testkit::runTorva(s, {"cfd_beam"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(count(r.listing, "LOCAL FIRE CALCULATION"), 0u);
  EXPECT_EQ(count(r.listing, " THE NUMBER OF INTEGRATION POINTS IN THE STRUCTURE IS :"), 1u);
  for (const char* f : {"b0001_1.tem", "b0001_2.tem"}) {
    // Printed at 300 s, and the final step once more.
    EXPECT_EQ(count(s.read(f), "\n TIME=  "), 2u) << f;
  }
  EXPECT_NE(s.read("b0001_1.tem").find("\n       CFD\n"), std::string::npos);
}

namespace {
// Every temperature of the "TOTAL TEMPERATURES." tables of a thermal listing
// (five node-temperature pairs a line), with the time of its table.
std::vector<std::pair<std::string, double>> printedTemperatures(const std::string& listing) {
  std::vector<std::pair<std::string, double>> all;
  const auto lines = testkit::splitLines(listing);
  std::string time;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(" TIME=", 0) == 0) time = lines[i];
    if (lines[i] != " TOTAL TEMPERATURES.") continue;
    for (std::size_t j = i + 3; j < lines.size() && !lines[j].empty(); ++j)
      for (std::size_t p = 0; p + 13 <= lines[j].size(); p += 13)
        all.emplace_back(time, std::stod(lines[j].substr(p + 6, 7)));
  }
  return all;
}
}  // namespace

// A bundled thermal example shows a mesh fine enough for its fire: a coarse
// mesh heated suddenly prints temperatures below the initial 20 degrees at
// nodes the heat has not reached yet.
TEST(Examples, BundledThermalRunsPrintNoTemperatureBelowTheInitialOne) {
  for (const char* name :
       {"hollow_box_half", "section_iso", "concrete_column", "concrete_block3d", "validation/fire_curves"}) {
    testkit::ScratchDir s;
    const std::string base = std::filesystem::path(name).filename().string();
    std::filesystem::copy_file(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / (std::string(name) + ".IN"),
                               s.file(base + ".IN"));
    const auto r = testkit::runTorva(s, {base});
    ASSERT_EQ(r.status, 0) << name << "\n" << r.console;
    ASSERT_NE(r.listing.find(" - INITIAL TEMPERATURE =   20."), std::string::npos) << name;
    const auto T = printedTemperatures(r.listing);
    ASSERT_GT(T.size(), 20u) << name;
    for (const auto& [time, t] : T) EXPECT_GE(t, 20.0) << name << " at" << time;
  }
}
