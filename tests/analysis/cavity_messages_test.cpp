// Messages of the cavity preparation, through whole runs of the box section:
// a frontier given in the elements' own node order stops the run; a gap in
// the chain and the open chain of a half model draw their warnings and the
// run goes on; a face of no length, a wall without emissivity and a face that
// sees nothing stop the run with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "box_section.h"

using torva::testing::BoxSection;
using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

namespace {

using Chain = std::vector<std::pair<int, int>>;

// The data file of the box with its cavity block holding `chain`.
std::string withChain(const BoxSection& b, const Chain& chain) {
  std::string text = b.text();
  const auto from = text.find("VOID\nELEM"), to = text.find("END_VOID\n");
  std::string block = "VOID\n";
  for (const auto& [e, f] : chain) block += "ELEM " + std::to_string(e) + " " + std::to_string(f) + "\n";
  return text.substr(0, from) + block + text.substr(to);
}

RunResult run(const ScratchDir& dir, const std::string& text) {
  dir.write("BOX.IN", text);
  return torva::testkit::runTorva(dir, {"BOX"});
}

std::string fmt(const char* f, int a) {
  char s[128];
  std::snprintf(s, sizeof s, f, a);
  return s;
}

// The warning of two consecutive faces without a common node.
std::string chainWarning(int n11, int n12, int n21, int n22) {
  return " WARNING from subr. PROPVOID.\n"
         " No corresponding node between 2 consecutive elements i n void 1\n" +
         fmt(" Element 1, n11 =%4d", n11) + fmt("  ,  n12 =%4d\n", n12) + fmt(" Element 2, n21 =%4d", n21) +
         fmt("  ,  n22 =%4d\n", n22) + " n11 should be the same as n22.\n\n";
}

}  // namespace

TEST(CavityMessages, FrontierInTheElementsOrderStops) {
  ScratchDir dir;
  BoxSection b;
  b.text();
  const Chain chain(b.chain.rbegin(), b.chain.rend());
  const RunResult r = run(dir, withChain(b, chain));
  EXPECT_EQ(r.status, 1);
  const std::string msg =
      " ERROR from subroutine PROPVOID.\n"
      "   This void has a frontier described clockwise.\n"
      "   Only Counter clockwise description is allowed.\n";
  EXPECT_NE(r.listing.find("\n - VOID # 1\n" + msg), std::string::npos) << r.listing;
  EXPECT_NE(r.console.find(msg), std::string::npos) << r.console;
  EXPECT_EQ(r.listing.find(" On surface"), std::string::npos);
}

// The leftmost floor face left out of the closed box: the floor then ends at
// grid point (3, 2) and the left wall starts at (2, 2).
TEST(CavityMessages, GapInTheChainWarnsAndTheRunGoesOn) {
  ScratchDir dir;
  BoxSection b;
  b.tend = 120.0;
  b.printStep = 120.0;
  b.text();
  Chain chain = b.chain;
  const int leftWallElement = chain[4].first;
  chain.erase(chain.begin() + 3);
  const RunResult r = run(dir, withChain(b, chain));
  EXPECT_EQ(r.status, 0) << r.console;
  const auto id = b.nodes();
  auto node = [&](int i, int j) { return id.at({i, j}); };
  const std::string first = chainWarning(node(3, 2), node(4, 2), node(2, 3), node(2, 2));
  const std::string second = " WARNING from subr. PROPVOID.\n"
                             "   An elem. has no common node with the prev. elem.\n"
                             "   In the cavity 1, this is the element :  4\n" +
                             fmt("   In the structure, this is the element :%4d\n", leftWallElement) +
                             fmt("   The first node of this element is nno1 =%4d\n", node(2, 2)) +
                             fmt("   The last node of preceeding element is%4d\n", node(3, 2));
  EXPECT_NE(r.listing.find("\n - VOID # 1\n" + first + second + " On surface   1, Sum FiJ = "), std::string::npos)
      << r.listing;
  EXPECT_NE(r.console.find(first), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("\n - VOID # 1\n"), std::string::npos);
  EXPECT_NE(r.console.find("\n PROPVOID is finished\n"), std::string::npos);
  EXPECT_NE(r.listing.find(" THE FINAL TIME HAS BEEN REACHED."), std::string::npos);
}

// The half model's chain runs from the axis at the floor to the axis at the
// ceiling: its last face (ceiling, grid (3,6) -> (4,6) in element order) and
// first face (floor, (3,2) -> (4,2)) share no node, and it is not closed.
TEST(CavityMessages, OpenChainOfAHalfModelWarnsAndTheRunGoesOn) {
  ScratchDir dir;
  BoxSection b;
  b.half = true;
  b.tend = 120.0;
  b.printStep = 120.0;
  const RunResult r = run(dir, b.text());
  EXPECT_EQ(r.status, 0) << r.console;
  const auto id = b.nodes();
  auto node = [&](int i, int j) { return id.at({i, j}); };
  const std::string block = "\n - VOID # 1\n" + chainWarning(node(4, 6), node(3, 6), node(3, 2), node(4, 2)) +
                            " WARNING from subr. PROPVOID.\n"
                            "   The internal void #  1 is not closed.\n"
                            " On surface   1, Sum FiJ =  1.000\n";
  EXPECT_NE(r.listing.find(block), std::string::npos) << r.listing;
}

TEST(CavityMessages, FacesThatCannotExchangeStop) {
  struct Case {
    const char* what;
    int edit;  // 0 a face of no length, 1 no emissivity, 2 a cavity of one face
    std::vector<std::string> message;
  };
  BoxSection b;
  b.text();
  const auto id = b.nodes();
  const int floorElement = b.chain[3].first;  // leftmost floor cell, grid (2,1)
  const Case cases[] = {
      {"no length", 0,
       {" ERROR from subr. PROPVOID.",
        fmt("   In the void # 1, the frontier #  4 (element%5d, face 2) has a length of 0.", floorElement)}},
      {"no emissivity", 1,
       {" ERROR from subr. PROPVOID.",
        fmt("   The material  1 (INSULATION) of the frontier #  1 (element%5d, face 2) of the void # 1",
            b.chain[0].first),
        "   has a relative emissivity of 0.000; the walls of a cavity must have an emissivity > 0."}},
      {"one face", 2,
       {" ERROR from subr. PROPVOID.",
        fmt("   In the void # 1, the frontier #  1 (element%5d, face 2)", b.chain[0].first),
        "   sees no other frontier of the void: the sum of its view factors is 0."}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    BoxSection e = b;
    std::string text;
    if (c.edit == 0) {
      // Grid point (3, 2) moved onto (2, 2): the floor face between them
      // has no length.
      text = e.text();
      const std::string from = "NODE " + std::to_string(id.at({3, 2})) + " 0.15 0.1\n";
      const std::string to = "NODE " + std::to_string(id.at({3, 2})) + " 0.1 0.1\n";
      ASSERT_NE(text.find(from), std::string::npos);
      text.replace(text.find(from), from.size(), to);
    } else if (c.edit == 1) {
      e.material = "INSULATION\n1.0 1000. 1000. 0. 25. 9. 0.0\n";
      text = e.text();
    } else {
      text = withChain(e, {b.chain[0]});
    }
    const RunResult r = run(dir, text);
    EXPECT_EQ(r.status, 1) << c.what;
    std::string msg;
    for (const auto& l : c.message) msg += l + "\n";
    EXPECT_NE(r.listing.find(msg), std::string::npos) << c.what << "\n" << r.listing;
    EXPECT_NE(r.console.find(msg), std::string::npos) << c.what << "\n" << r.console;
  }
}
