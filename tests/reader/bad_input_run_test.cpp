// Data files that users and a campaign of mutated files met, each refused when
// it is read: a whole run of the program ends with status 1 and a message in
// the listing and on the console that names the file, the record, the value
// and what is allowed, before any step. The data files are in bad_input/ (one
// base per reader family, with the faulty variants found); their side files
// are those of examples/. The same files with the fault taken out run to
// their end.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../common/scratch.h"

namespace {

namespace fs = std::filesystem;
using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

// A text of a file of the run replaced by another ("" names the data file).
struct Edit {
  std::string file, from, to;
};

struct BadInput {
  const char* name;
  std::string data;                    // base name of the data file in bad_input/
  std::vector<std::string> sideFiles;  // under examples/
  std::vector<Edit> edits;
  std::vector<std::string> message;    // the last lines of the listing, on the console too
};
// The case as the test list and a failure show it: its name.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

const fs::path FIXTURES = fs::path(TORVA_SOURCE_DIR) / "tests" / "reader" / "bad_input";
const fs::path EXAMPLES = fs::path(TORVA_SOURCE_DIR) / "examples";

// Copies the data file and its side files into `dir` and applies the edits.
void prepare(const ScratchDir& dir, const BadInput& c) {
  fs::copy_file(FIXTURES / (c.data + ".IN"), dir.file(c.data + ".IN"));
  for (const auto& s : c.sideFiles) fs::copy_file(EXAMPLES / s, dir.file(fs::path(s).filename().string()));
  for (const auto& e : c.edits) {
    const std::string f = e.file.empty() ? c.data + ".IN" : e.file;
    std::string text = dir.read(f);
    const auto at = text.find(e.from);
    ASSERT_NE(at, std::string::npos) << f << ": " << e.from;
    text.replace(at, e.from.size(), e.to);
    dir.write(f, text);
  }
}

const std::vector<std::string> BEAM_SIDE = {"validation/rect_100x200.tem"};
const std::vector<std::string> COLUMN_SIDE = {"validation/square_50_heated.tem"};
const std::vector<std::string> FRAME_SIDE = {"frame_cold.tem"};
const std::vector<std::string> SHELL_SIDE = {"validation/slab_200.tsh"};
const std::vector<std::string> CFD_SIDE = {"cfd.txt", "cfd_girder.IN"};

const BadInput CASES[] = {
    // ---- header, nodes and supports: a beam on two supports (from_keywords),
    // a column (node_twice), a portal frame (block_extra_codes).
    {"FROM without its words", "from_keywords", BEAM_SIDE, {},
     {" ERROR from subr. DIMARRAY.",
      "   In command FROM, the word \"XX\" stands where \"TO\" is expected:",
      "   the record must read FROM first TO last STEP step NDOF count.",
      "   Record 10 of the file from_keywords.IN: \"FROM 1 XX 1 YY 1 ZZ 3\"",
      " PLEASE MODIFY THE FILE from_keywords.IN"}},
    {"FROM with another word for NDOF", "from_keywords", BEAM_SIDE,
     {{"", "FROM 1 XX 1 YY 1 ZZ 3", "FROM 1 TO 1 STEP 1 NDOF 3"},
      {"", "FROM 4 TO 4 STEP 1 NDOF 1", "FROM 4 TO 4 STEP 1 DOF 1"}},
     {" ERROR from subr. DIMARRAY.",
      "   In command FROM, the word \"DOF\" stands where \"NDOF\" is expected:",
      "   the record must read FROM first TO last STEP step NDOF count.",
      "   Record 13 of the file from_keywords.IN: \"FROM 4 TO 4 STEP 1 DOF 1\"",
      " PLEASE MODIFY THE FILE from_keywords.IN"}},
    // Node 1 twice: node 14 would have had no place.
    {"node given twice", "node_twice", COLUMN_SIDE, {},
     {" ERROR from subr. READNODE.",
      "   NODE line: node = 1 is defined a second time: every node is defined once.",
      "   Record 61 of the file node_twice.IN: \"NODE 1 0 2.4375\""}},
    {"BLOCK with more codes than degrees of freedom", "block_extra_codes", FRAME_SIDE, {},
     {" ERROR from subr. FIXATIONS.",
      "   BLOCK line: node 2, number of codes = 3 exceeds the 1 degree(s) of freedom of the node: one code per "
      "degree of freedom.",
      "   Record 35 of the file block_extra_codes.IN: \"BLOCK 2 F0 F0 F0\""}},

    // A fibre of the beam's section file.
    {"beam fibre of negative area", "from_keywords", BEAM_SIDE,
     {{"", "FROM 1 XX 1 YY 1 ZZ 3", "FROM 1 TO 1 STEP 1 NDOF 3"},
      {"rect_100x200.tem", "-0.085 0.0 0.001 1 0.0", "-0.085 0.0 -0.001 1 0.0"}},
     {" ERROR from subr. ELMBEAM.",
      "   fibre line: fibre 2 of beam section type 1, area = -0.001 m2 lies outside its physical range: it must be "
      "> 0.",
      "   Record 6 of the file rect_100x200.tem: \"-0.085 0.0 -0.001 1 0.0\""}},

    // ---- materials: a concrete section under the ISO fire (section_iso_*),
    // a two-bar truss (truss_Eneg), a plane truss (plane_truss), a beam.
    {"water content below 0", "section_iso_-46p_25p_9p_0p7", {}, {},
     {" ERROR from subr. DONNEE.",
      "   CALCONCEC2 line: material 1, water content = -46 kg/m3 lies outside its physical range: it must be >= 0.",
      "   Record 87 of the file section_iso_-46p_25p_9p_0p7.IN: \" -46. 25. 9. 0.7\""}},
    {"convection coefficient below 0", "section_iso_46p_25p_-9p_0p7", {}, {},
     {" ERROR from subr. DONNEE.",
      "   CALCONCEC2 line: material 1, convection coefficient = -9 W/m2K lies outside its physical range: it must "
      "be >= 0.",
      "   Record 87 of the file section_iso_46p_25p_-9p_0p7.IN: \" 46. 25. -9. 0.7\""}},
    {"emissivity below 0", "section_iso_46p_25p_9p_-1", {}, {},
     {" ERROR from subr. DONNEE.",
      "   CALCONCEC2 line: material 1, emissivity = -1 lies outside its physical range: it must be in [0, 1].",
      "   Record 87 of the file section_iso_46p_25p_9p_-1.IN: \" 46. 25. 9. -1\""}},
    {"emissivity above 1", "section_iso_46p_25p_9p_1e300", {}, {},
     {" ERROR from subr. DONNEE.",
      "   CALCONCEC2 line: material 1, emissivity = 1E+300 lies outside its physical range: it must be in [0, 1].",
      "   Record 87 of the file section_iso_46p_25p_9p_1e300.IN: \" 46. 25. 9. 1e300\""}},
    {"Young's modulus below 0", "truss_Eneg", {}, {},
     {" ERROR from subr. DONNEE.",
      "   STEELEC3 line: material 1, Young's modulus = -2.1E+11 N/m2 lies outside its physical range: it must be "
      "> 0.",
      "   Record 35 of the file truss_Eneg.IN: \" -2.1E11 0.3 355.E6 1200. 0.\""}},
    {"Young's modulus 0", "truss_Eneg", {}, {{"", " -2.1E11 0.3", " 0. 0.3"}},
     {" ERROR from subr. DONNEE.",
      "   STEELEC3 line: material 1, Young's modulus = 0 N/m2 lies outside its physical range: it must be > 0.",
      "   Record 35 of the file truss_Eneg.IN: \" 0. 0.3 355.E6 1200. 0.\""}},
    // The stress stage has no uniaxial branch for a plane-stress law.
    {"truss of a plane-stress law", "plane_truss", {}, {},
     {" THE MATERIAL \"ELPLANESTR\"  IS NOT DEFINED IN MATER2",
      "   The truss group 1 has the material   1, a plane-stress law:",
      "   A truss needs a uniaxial law (no plane-stress or 3D law).",
      "   The name of material   1 is record 74 of the file plane_truss.IN."}},
    {"beam fibre of a plane-stress law", "from_keywords", BEAM_SIDE,
     {{"", "FROM 1 XX 1 YY 1 ZZ 3", "FROM 1 TO 1 STEP 1 NDOF 3"},
      {"", "ELASTIC\n 2.1E11 0.3", "SILCONC2D\n 0.2 30.E6 3.E6 0."}},
     {" THE MATERIAL \"SILCONC2D \"  IS NOT DEFINED IN MATER2",
      "   Fibre 1 of the beam section type 1 has the material   1, a plane-stress law:",
      "   A beam fibre needs a uniaxial law (no plane-stress or 3D law).",
      "   The name of material   1 is record 99 of the file from_keywords.IN."}},

    // ---- truss block and time table: two steel bars (truss_ok, tiny_step).
    {"time step that cannot advance the time", "tiny_step", {}, {},
     {" ERROR from subr. DONNEE.",
      "   TIME line: line 1, time step = 1E-308 s cannot advance the time: added to the end time 2 s of its line it "
      "leaves the time unchanged.",
      "   Record 37 of the file tiny_step.IN: \" 1e-308 2.\""}},
    {"end time beyond any step", "truss_ok", {}, {{"", " 1. 2.", " 1. 1e308"}},
     {" ERROR from subr. DONNEE.",
      "   TIME line: line 1, time step = 1 s cannot advance the time: added to the end time 1E+308 s of its line it "
      "leaves the time unchanged.",
      "   Record 37 of the file truss_ok.IN: \" 1. 1e308\""}},
    {"more steps than an analysis needs", "truss_ok", {}, {{"", " 1. 2.", " 1. 2147483648"}},
     {" ERROR from subr. DONNEE.",
      "   TIME line: line 1, number of steps from time 0 to 2.14748E+09 s = 2.14748E+09 exceeds 1E+06, the most an "
      "analysis may take: check the step and the end time.",
      "   Record 37 of the file truss_ok.IN: \" 1. 2147483648\""}},
    // The steps of the lines add up: 600 000 + 500 000 on the second line.
    {"steps of two lines above the bound", "truss_ok", {}, {{"", " 1. 2.", " 1e-5 6.\n 1e-5 11."}},
     {" ERROR from subr. DONNEE.",
      "   TIME line: line 2, number of steps from time 0 to 11 s = 1.1E+06 exceeds 1E+06, the most an analysis may "
      "take: check the step and the end time.",
      "   Record 38 of the file truss_ok.IN: \" 1e-5 11.\""}},
    {"truss area 0", "truss_ok", {}, {{"", "'' 2.0E-3 0. 1", "'' 0. 0. 1"}},
     {" ERROR from subr. ELMTRUSS.",
      "   NODOFTRUSS line: truss group 1, cross-section area = 0 m2 lies outside its physical range: it must be > 0.",
      "   Record 25 of the file truss_ok.IN: \"'' 0. 0. 1\""}},

    // ---- shells: one quadrilateral (shell_reentrant) and its section file.
    // Corners 1 (5,0), 2 (4,0), 3 (10,5), 4 (5,5), normal +z: at corner 1 the
    // sides towards 2 and 4, (-1,0) and (0,1), turn the wrong way, sine -1;
    // at corner 2 the sides towards 1 and 3, (-1,0) and (6,5)/sqrt(61), sine
    // -5/sqrt(61) = -0.6401844.
    {"self-crossing shell", "shell_reentrant", SHELL_SIDE, {},
     {" ERROR from GEO62A. AA.LT.10-8.", "   NSH = 1", "   AA  = -1.00000000E+00", " ERROR from GEO62A. AA.LT.10-8.",
      "   NSH = 1", "   AA  = -6.40184400E-01", "   Shell element #     1",
      "   The four corners of a shell, given in turn around it, must make a convex",
      "   quadrilateral (no corner of 180 degrees or more, no side or diagonal of length 0).",
      "   ELEM line, record 35 of the file shell_reentrant.IN: \"ELEM 1 1 2 3 4 1\""}},
    // Corners 1 and 2 at one place: side 1 has no length, L^2 = 0.
    {"shell with two corners at one place", "shell_reentrant", SHELL_SIDE, {{"", "NODE 2 4 0 0.0", "NODE 2 5 0 0.0"}},
     {" ERROR from GEO62A. AL.LT.10-8.", "   NSH = 1", "   AL  = 0.00000000E+00", "   Shell element #     1",
      "   The four corners of a shell, given in turn around it, must make a convex",
      "   quadrilateral (no corner of 180 degrees or more, no side or diagonal of length 0).",
      "   ELEM line, record 35 of the file shell_reentrant.IN: \"ELEM 1 1 2 3 4 1\""}},
    {"shell of negative thickness", "shell_reentrant", SHELL_SIDE,
     {{"", "NODE 2 4 0 0.0", "NODE 2 10 0 0.0"}, {"slab_200.tsh", "THICKNESS 0.2", "THICKNESS -0.2"}},
     {" ERROR from subr. ELMSHELL.",
      "   THICKNESS line: shell section type 1, thickness = -0.2 m lies outside its physical range: it must be > 0.",
      "   Record 4 of the file slab_200.tsh: \"THICKNESS -0.2\""}},

    // ---- fire boundaries of a section: one steel square heated from outside
    // data (cfd_zero_face), nodes 1 and 2 at one point.
    {"CFD face of no length", "cfd_zero_face", CFD_SIDE, {},
     {" ERROR from subr. ELMSOLID.",
      "   FLUX line: element 1, face 1, nodes = 1 and 2 give the face no length or no direction: a face exposed to "
      "the flux CFD needs both.",
      "   Record 32 of the file cfd_zero_face.IN: \"FLUX 1 CFD NO NO NO\""}},
};

std::string caseName(const std::string& name) {
  std::string s = name;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

class BadInputRuns : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputRuns, EndWhenReadWithTheirMessageAndStatusOne) {
  const BadInput& c = GetParam();
  ScratchDir dir;
  prepare(dir, c);
  const RunResult r = torva::testkit::runTorva(dir, {c.data});
  EXPECT_EQ(r.status, 1) << r.console;
  std::string tail;
  for (const auto& l : c.message) tail += l + "\n";
  torva::testkit::expectStoppedWith(r, tail);
  // Refused when read: no step was taken.
  EXPECT_EQ(r.console.find(" time = "), std::string::npos) << r.console;
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputRuns, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return caseName(info.param.name); });

// The base of each family with its fault taken out runs to its end: the
// checks refuse only what they should.
const BadInput SOUND[] = {
    {"beam with the words of FROM", "from_keywords", BEAM_SIDE,
     {{"", "FROM 1 XX 1 YY 1 ZZ 3", "FROM 1 TO 1 STEP 1 NDOF 3"}}, {}},
    {"column with node 14", "node_twice", COLUMN_SIDE, {{"", "NODE 1 0 2.4375", "NODE 14 0 2.4375"}}, {}},
    {"frame without the BLOCK of node 2", "block_extra_codes", FRAME_SIDE, {{"", "BLOCK 2 F0 F0 F0\n", ""}}, {}},
    // An emissivity of 0 is a face that does not radiate: allowed.
    {"section of emissivity 0", "section_iso_46p_25p_9p_-1", {}, {{"", " 46. 25. 9. -1", " 46. 25. 9. 0."}}, {}},
    {"truss on 12 cores", "truss_ok", {}, {{"", "END_NDOF", "END_NDOF\nNCORES 12"}},
     {"", " - 12 CORE(S) OF THE COMPUTER WILL BE USED."}},
    {"plane truss of steel", "plane_truss", {}, {{"", "ELPLANESTR\n 2.1E11 0.3 1.2E-5", "ELASTIC\n 2.1E11 0.3"}}, {}},
    {"convex shell", "shell_reentrant", SHELL_SIDE, {{"", "NODE 2 4 0 0.0", "NODE 2 10 0 0.0"}}, {}},
    {"CFD face of a length", "cfd_zero_face", CFD_SIDE, {{"", "NODE 2 0 0\n", "NODE 2 0 0.01\n"}}, {}},
};

class SoundInputRuns : public ::testing::TestWithParam<BadInput> {};

TEST_P(SoundInputRuns, RunToTheirEnd) {
  const BadInput& c = GetParam();
  ScratchDir dir;
  prepare(dir, c);
  const RunResult r = torva::testkit::runTorva(dir, {c.data});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.listing.find("ERROR"), std::string::npos) << r.listing;
  EXPECT_NE(r.listing.find("   DATE OF THIS RUN : "), std::string::npos) << r.listing;
  std::string part;
  for (const auto& l : c.message) part += l + "\n";
  EXPECT_NE(r.listing.find(part), std::string::npos) << r.listing;
}

INSTANTIATE_TEST_SUITE_P(Table, SoundInputRuns, ::testing::ValuesIn(SOUND),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
