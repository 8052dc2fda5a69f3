// Models that read well but cannot be analysed: a solid on a node without its
// temperature, an element defined twice, an element naming one node twice, a
// free temperature no element reaches. Each whole run ends with its message
// in the listing and on the console, and status 1, before any step.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "../common/scratch.h"

namespace {

using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

// A strip of two steel squares of 0.1 m under the ISO fire on its bottom
// face: nodes 1 2 3 at y = 0, 4 5 6 at y = 0.1; node 7 off the strip when
// NNODE is 7. Every text of the table is replaced in it.
const std::string STRIP = R"(Two solid elements.

NNODE 6
NDIM 2
NDOFMAX 1
EVERY_NODE 1
END_NDOF
TEMPERAT
TETA 0.9
TINITIAL 20.0
NMAT 1
ELEMENTS
SOLID 2
NG 2
NVOID 0
END_ELEM
NODES
NODE 1 0.0 0.0
NODE 2 0.1 0.0
NODE 3 0.2 0.0
NODE 4 0.0 0.1
NODE 5 0.1 0.1
NODE 6 0.2 0.1
FIXATIONS
END_FIX
NODOFSOLID
ELEM 1 1 4 5 2 1 0.0
ELEM 2 2 5 6 3 1 0.0
FRONTIER
F 1 NO NO NO FISO
F 2 NO NO NO FISO
END_FRONT
SYMMETRY
END_SYM
PRECISION 1.0E-3
MATERIALS
STEELEC3
 25. 9. 0.7
TIME
 60. 120.
END_TIME
OUTPUT
TIMEPRINT
 60. 120.
END_TIMEPR
)";

struct BadModel {
  const char* name;
  std::vector<std::pair<std::string, std::string>> edits;  // text of STRIP -> replacement
  std::vector<std::string> message;                          // last lines of the listing
};
// The case as the test list and a failure show it: its name.
void PrintTo(const BadModel& c, std::ostream* os) { *os << c.name; }

const std::string ELEM1 = "ELEM 1 1 4 5 2 1 0.0";

const BadModel CASES[] = {
    // The solid's node 5 keeps no temperature: the element would read the
    // temperature of equation 0.
    {"solid node without its degree of freedom",
     {{"END_NDOF", "FROM 5 TO 5 STEP 1 NDOF 0\nEND_NDOF"}},
     {" ERROR from subr. ELMSOLID.",
      "   ELEM line: element 1, node = 5 has 0 degree(s) of freedom, the element needs 1.",
      "   Record 28 of the file T.IN: \"" + ELEM1 + "\""}},
    {"no node carries a degree of freedom",
     {{"EVERY_NODE 1", "EVERY_NODE 0"}},
     {" ERROR from subr. ELMSOLID.",
      "   ELEM line: element 1, node = 1 has 0 degree(s) of freedom, the element needs 1.",
      "   Record 27 of the file T.IN: \"" + ELEM1 + "\""}},
    // Element 2 given twice leaves element 1 undefined.
    {"element defined twice",
     {{ELEM1, "ELEM 2 1 4 5 2 1 0.0"}},
     {" ERROR from subr. ELMSOLID.",
      "   ELEM line: solid element = 2 is defined a second time: every element is defined once.",
      "   Record 28 of the file T.IN: \"ELEM 2 2 5 6 3 1 0.0\""}},
    {"element given again by a generation line",
     {{ELEM1, "ELEM 2 2 5 6 3 1 0.0\nGELEM 2 2 5 6 3 1 0.0 0"}},
     {" ERROR from subr. ELMSOLID.",
      "   GELEM line: solid element = 2 is defined a second time: every element is defined once.",
      "   Record 28 of the file T.IN: \"GELEM 2 2 5 6 3 1 0.0 0\""}},
    // A node given twice: no conductance between the two corners it joins.
    {"element naming a node twice",
     {{ELEM1, "ELEM 1 1 4 4 2 1 0.0"}},
     {" ERROR from subr. ELMSOLID.",
      "   ELEM line: element 1, node = 4 is given twice: the nodes of an element must be distinct.",
      "   Record 27 of the file T.IN: \"ELEM 1 1 4 4 2 1 0.0\""}},
    // Node 7 has a free temperature and no element: an empty row.
    {"free temperature no element reaches",
     {{"NNODE 6", "NNODE 7"}, {"NODE 6 0.2 0.1", "NODE 6 0.2 0.1\nNODE 7 0.3 0.0"}},
     {" ERROR from subr. ELMSOLID.",
      "   The node     7 carries the free equation       7 (degree of freedom 1)",
      "   that no solid element reaches: the system of equations would be singular.",
      "   Attach the node to a solid element, restrain it with BLOCK, or give it",
      "   no degree of freedom in the header."}},
};

class BadModelRuns : public ::testing::TestWithParam<BadModel> {};

TEST_P(BadModelRuns, EndWithTheirMessageAndStatusOne) {
  const BadModel& c = GetParam();
  std::string data = STRIP;
  for (const auto& [from, to] : c.edits) {
    const auto at = data.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    data.replace(at, from.size(), to);
  }
  ScratchDir dir;
  dir.write("T.IN", data);
  const RunResult r = torva::testkit::runTorva(dir, {"T"});
  EXPECT_EQ(r.status, 1) << r.console;
  std::string tail;
  for (const auto& l : c.message) tail += l + "\n";
  torva::testkit::expectStoppedWith(r, tail);
  EXPECT_EQ(r.listing.find("TOTAL TEMPERATURES"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, BadModelRuns, ::testing::ValuesIn(CASES), [](const auto& info) {
  std::string s = info.param.name;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

// The strip itself runs to its end: the checks refuse only what they should.
TEST(BadModelRuns, TheWellFormedStripRuns) {
  ScratchDir dir;
  dir.write("T.IN", STRIP);
  const RunResult r = torva::testkit::runTorva(dir, {"T"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.listing.find("TOTAL TEMPERATURES"), std::string::npos);
  EXPECT_EQ(r.listing.find("ERROR"), std::string::npos);
}

}  // namespace

// A shell header declaring an absurd number of rebar layers is refused for
// its memory before anything is sized, with no integer overflow on the way
// (the sanitizer build reports one if the size is formed in 32 bits).
TEST(BadModelRun, HugeRebarLayerCountEndsWithTheMemoryMessage) {
  ScratchDir dir;
  dir.copyExample("localfire_shells.IN");
  std::string text = dir.read("localfire_shells.IN");
  const auto at = text.find("NREBARS 0");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 9, "NREBARS 2147483647");
  dir.write("localfire_shells.IN", text);
  const RunResult r = torva::testkit::runTorva(dir, {"localfire_shells"});
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_NE(r.console.find(" ERROR: THE MEMORY OF THE COMPUTER IS TOO SMALL FOR THIS MODEL."), std::string::npos)
      << r.console;
  EXPECT_EQ(r.console.find("runtime error"), std::string::npos) << r.console;
}

// A thermal run whose only element is a truss bar reads well, but a bar
// conducts no heat of its own: there is no temperature field to compute. The
// run ends before any step with the reason and what such a run needs.
TEST(BadModelRun, ThermalRunWithoutSolidElementsHasNoMeaning) {
  ScratchDir dir;
  dir.write("T.IN", R"(A thermal run of one bar.

NNODE 3
NDIM 2
NDOFMAX 2
EVERY_NODE 2
END_NDOF
TEMPERAT
TETA 0.9
TINITIAL 20.0
NMAT 1
ELEMENTS
TRUSS 1 1
END_ELEM
NODES
NODE 1 0.0 0.0
NODE 2 1.0 0.0
NODE 3 2.0 0.0
FIXATIONS
END_FIX
NODOFTRUSS
'' 1.0E-4 0. 1
ELEM 1 1 2 1
PRECISION 1.0E-3
MATERIALS
STEELEC3
 25. 9. 0.7
TIME
1. 10.
END_TIME
OUTPUT
TIMEPRINT
5. 10.
END_TIMEPR
)");
  const RunResult r = torva::testkit::runTorva(dir, {"T"});
  EXPECT_EQ(r.status, 1) << r.console;
  const std::string tail =
      " ERROR from subr. CALCUL.\n"
      "   A thermal analysis computes the temperatures of SOLID elements and this model has none:\n"
      "   its BEAM, SHELL, TRUSS or SOIL elements conduct no heat, so the run has no meaning.\n"
      "   Describe the section or the solid with SOLID elements, or make the run STATIC or DYNAMIC.\n";
  torva::testkit::expectStoppedWith(r, tail);
  EXPECT_EQ(r.listing.find("not yet supported"), std::string::npos);
  EXPECT_EQ(r.listing.find("TOTAL TEMPERATURES"), std::string::npos);
}
