// Equation numbering of the support block, hand-computed: restraints counted
// in their order of declaration, free numbers node by node, links closing the
// gaps, REPEAT series, SAMEALL on coincident nodes, imposed numbers after the
// free ones.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "blockfixture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/fixations.h"

using namespace torva;
using torva::testing_blocks::BlockFixture;

namespace {

struct NumberingCase {
  const char* name;
  int ndof;                          // degrees of freedom of every node
  std::vector<double> coord;         // (2, NNODE)
  const char* body;                  // FIXATIONS .. END_FIX
  int neq, nimp;
  std::vector<int32_t> neqdof;       // (NDOF, NNODE), node after node
  std::vector<std::pair<int, const char*>> names;  // FCTFIX(e) = name
};
// The case as the test list and a failure show it: its name.
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }

std::vector<double> line(int n) {
  std::vector<double> c;
  for (int i = 1; i <= n; ++i) { c.push_back(i); c.push_back(0.0); }
  return c;
}

const NumberingCase CASES[] = {
    {"no support", 2, line(3), "FIXATIONS\nEND_FIX\n", 6, 0, {1, 2, 3, 4, 5, 6}, {}},
    // Restraints numbered in their order of declaration: D.o.F. 2 first.
    {"restraints in declaration order", 3, line(3),
     "FIXATIONS\nBLOCK 2 NO F1 NO\nBLOCK 2 F2 NO NO\nBLOCK 3 NO NO NO\nEND_FIX\n", 7, 2,
     {1, 2, 3, 9, 8, 4, 5, 6, 7}, {{8, "F1"}, {9, "F2"}}},
    // SAME 5 9 YES NO YES: node 5 takes node 9's numbers for D.o.F. 1 and 3.
    {"SAME closes the gaps", 3, line(10), "FIXATIONS\nSAME 5 9 YES NO YES\nEND_FIX\n", 28, 0,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 23, 13, 25, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
      24, 25, 26, 27, 28},
     {}},
    // Linked to a restrained D.o.F.: same imposed number and function.
    {"SAME on a restrained second node", 2, line(3),
     "FIXATIONS\nBLOCK 3 F1 NO\nSAME 1 3 YES NO\nEND_FIX\n", 4, 1, {5, 1, 2, 3, 5, 4},
     {{5, "F1"}}},
    // REPEAT continues the series from the last pair it made.
    {"SAME then REPEAT twice", 1, line(8),
     "FIXATIONS\nBLOCK 8 F5\nSAME 1 2 YES\nREPEAT 2 2 YES\nREPEAT 1 2 YES\nEND_FIX\n", 3, 1,
     {1, 1, 2, 2, 3, 3, 4, 4}, {{4, "F5"}}},
    // Nodes 1, 3 and 6 coincide; node 4 is 1e-4 from node 2 (squared 1e-8);
    // node 5 is 1e-3 from node 1 (squared 1e-6, not linked).
    {"SAMEALL", 1, {0, 0, 1, 0, 0, 0, 1, 0.0001, 0, 0.001, 0, 0},
     "FIXATIONS\nSAMEALL YES\nEND_FIX\n", 3, 0, {1, 2, 1, 2, 3, 1}, {}},
    // A REPEAT count of 0 links nothing and keeps the reference pair (1, 2):
    // the next REPEAT links (2, 3).
    {"REPEAT count 0 keeps the reference pair", 1, line(4),
     "FIXATIONS\nSAME 1 2 YES\nREPEAT 0 1 YES\nREPEAT 1 1 YES\nEND_FIX\n", 2, 0, {1, 1, 1, 2}, {}},
    // Blank records between the records are passed over; links of 2 D.o.F.
    {"REPEAT of a two-word link", 2, line(6),
     "FIXATIONS\n\nBLOCK 1 FX NO\nSAME 2 3 NO YES\n\nREPEAT 1 2 NO YES\nEND_FIX\n", 9, 1,
     {10, 1, 2, 4, 3, 4, 5, 7, 6, 7, 8, 9}, {{10, "FX"}}},
};

class Numbering : public BlockFixture, public ::testing::WithParamInterface<NumberingCase> {};

}  // namespace

TEST_P(Numbering, HandComputedEquationNumbers) {
  const NumberingCase& c = GetParam();
  GlobPar& G = GLOBPAR;
  const int nnode = static_cast<int>(c.coord.size() / 2);
  G.NDIM = 2;
  G.NNODE = nnode;
  G.NDOFMAX = c.ndof;
  G.NDDLTOT = nnode * c.ndof;
  std::vector<int32_t> nddl(nnode, c.ndof), neqdof(c.ndof * nnode, -99);
  std::vector<double> coord = c.coord;
  std::vector<std::string> fctfix(G.NDDLTOT, std::string(10, ' '));
  openData(c.body);
  int32_t NEQ = 0, NIMP = 0;
  FIXATIONS(UNIT_DATA, Mat2<int32_t>(neqdof.data(), c.ndof, nnode), fctfix,
            Mat2<double>(coord.data(), 2, nnode), NEQ, NIMP, Vec1<int32_t>(nddl.data(), nnode));
  EXPECT_EQ(NEQ, c.neq);
  EXPECT_EQ(NIMP, c.nimp);
  EXPECT_EQ(neqdof, c.neqdof);
  for (auto [e, name] : c.names) EXPECT_EQ(fctfix[e - 1], pad10(name)) << "equation " << e;
  for (int e = 1; e <= NEQ; ++e) EXPECT_EQ(fctfix[e - 1], std::string(10, ' '));
  // Every number 1..NEQ+NIMP is carried by at least one D.o.F.
  std::vector<int> used(NEQ + NIMP + 1, 0);
  for (int32_t v : neqdof) {
    ASSERT_GE(v, 1);
    ASSERT_LE(v, NEQ + NIMP);
    used[v] = 1;
  }
  for (int e = 1; e <= NEQ + NIMP; ++e) EXPECT_TRUE(used[e]) << "equation " << e << " unused";
}

INSTANTIATE_TEST_SUITE_P(Cases, Numbering, ::testing::ValuesIn(CASES),
                         [](const auto& info) {
                           std::string s = info.param.name;
                           for (char& ch : s)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

// The echo table of a model with 7 D.o.F. per node uses the seven-column
// heading, and a node prints only its own D.o.F.
TEST_F(BlockFixture, NumberingEchoSevenColumnHeading) {
  GlobPar& G = GLOBPAR;
  G.NDIM = 2;
  G.NNODE = 2;
  G.NDOFMAX = 7;
  std::vector<int32_t> nddl = {7, 2};
  G.NDDLTOT = 9;
  std::vector<int32_t> neqdof(14, 0);
  std::vector<double> coord = {0, 0, 1, 0};
  std::vector<std::string> fctfix(9, std::string(10, ' '));
  openData("FIXATIONS\nBLOCK 2 NO FLOAD\nEND_FIX\n");
  int32_t NEQ = 0, NIMP = 0;
  FIXATIONS(UNIT_DATA, Mat2<int32_t>(neqdof.data(), 7, 2), fctfix, Mat2<double>(coord.data(), 2, 2),
            NEQ, NIMP, Vec1<int32_t>(nddl.data(), 2));
  const std::string b(10, ' ');
  std::string node1 = "     1";
  for (int e = 1; e <= 7; ++e) node1 += fmtI(e, 7) + "  " + b;
  EXPECT_EQ(listing(),
            testing_blocks::lines(
                {"", " THERE ARE     8 UNRESOLVED D.O.F.", "       AND     1 IMPOSED    D.O.F.", "",
                 " NODE   DOF  1            DOF  2            DOF  3           DOF  4            "
                 "DOF  5            DOF  6            DOF  7",
                 node1, "     2      8  " + b + "      9  FLOAD     "}));
}
