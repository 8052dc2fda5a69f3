/*
 * Feeds ELMSOIL small data files and compares the arrays and the listing it leaves. Each test sets
 * the sizes in GLOBPAR, opens its data, builds a SoilStore that takes those sizes, and calls
 * run(). GLOBPAR and UNITS are global, so the loops over case tables reset the first and close the
 * second before each case. Expected refusals run through fatalListing, whose returned text is
 * searched for the message.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "blockfixture.h"
#include "reader/elmsoil.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

// Owns the arrays that ELMSOIL fills and lends them out as 1-based, column-major views. The sizes
// are copied from GLOBPAR in the constructor, so the model must be set before a SoilStore is
// built.
struct SoilStore {
  int nsoil, ndim, nnode;
  std::vector<int32_t> NODSOIL, NDDL;
  std::vector<double> PROPSOIL, AXESSOIL;
  SoilStore() : nsoil(GLOBPAR.NSOIL), ndim(GLOBPAR.NDIM), nnode(GLOBPAR.NNODE) {
    NODSOIL.assign(nsoil, 0);
    NDDL.assign(nnode, ndim);
    // The fill of -1 marks cells the reader leaves alone, which is how a test can tell that row 5
    // was not written.
    PROPSOIL.assign(6 * nsoil, -1.0);
    AXESSOIL.assign(ndim * ndim * nsoil, 0.0);
  }
  void run() {
    ELMSOIL(Vec1<int32_t>(NODSOIL.data(), nsoil), Mat2<double>(PROPSOIL.data(), 6, nsoil),
            Mat3<double>(AXESSOIL.data(), ndim, ndim, nsoil), Vec1<int32_t>(NDDL.data(), nnode));
  }
  double prop(int i, int e) const { return PROPSOIL[(i - 1) + 6 * (e - 1)]; }
  // With ndim = 2, axes(2, 1, 3) is cell 1 + 2 * (0 + 2 * 2) = 9.
  double axes(int r, int c, int e) const { return AXESSOIL[(r - 1) + ndim * ((c - 1) + ndim * (e - 1))]; }
};

class ElmSoil : public BlockFixture {
 protected:
  static void model(int ndim, int nsoil, int nnode) {
    GLOBPAR.NDIM = ndim;
    GLOBPAR.NSOIL = nsoil;
    GLOBPAR.NNODE = nnode;
    GLOBPAR.STATIC = true;
  }
};

// Single bytes, the Latin-1 superscripts two and three. Written as UTF-8 each would take two bytes
// and the comparison with the listing would fail.
const std::string SQ = "\xB2", CU = "\xB3";

// GELEM takes its nodes from the element before and keeps its axes; the echo
// shows the angle written on the GELEM record.
TEST_F(ElmSoil, TwoDimensionalSpringsWithGeneration) {
  model(2, 4, 16);
  // The GELEM record writes node 0, which is not used: elements 2 to 4 step by its last number, 2,
  // from node 10 to 12, 14 and 16.
  openData(
      "NODOFSOIL anything\n"
      "ELEM 1 10 90 250000 100000 2.0E7 0.5 0.001 5000\n"
      "GELEM 4 0 45 250000 100000 2.0E7 0.5 0.001 5000 2\n"
      "NEXT\n");
  SoilStore s;
  s.run();
  const std::string vals = "    250000.    100000.  20000000.    0.5000   0.00100     5000.";
  EXPECT_EQ(listing(),
            lines({"", " SOIL TYPE ELEMENTS.", " -------------------",
                   "  ELEM  NODE  ANGLE from X    ep         ea         K        A         ui        Fi    ",
                   "                [degree]    [N/m" + SQ + "]     [N/m" + SQ + "]     [N/m" + CU + "]    [m" + SQ +
                       "]       [m]      [N/m" + SQ + "]",
                   "     1    10      90.00" + vals, "     2    12      45.00" + vals,
                   "     3    14      45.00" + vals, "     4    16      45.00" + vals}));
  const int nodes[] = {10, 12, 14, 16};
  for (int e = 1; e <= 4; ++e) {
    EXPECT_EQ(s.NODSOIL[e - 1], nodes[e - 1]);
    // The expected values agree with ep, ea and K each multiplied by the area 0.5, for example
    // 2.0E7 * 0.5 = 1.0e7.
    EXPECT_DOUBLE_EQ(s.prop(1, e), 125000.0);
    EXPECT_DOUBLE_EQ(s.prop(2, e), 50000.0);
    EXPECT_DOUBLE_EQ(s.prop(3, e), 1.0e7);
    // Agrees with ui + Fi / K: 0.001 + 5000 / 2.0E7 = 0.00125.
    EXPECT_DOUBLE_EQ(s.prop(4, e), 0.00125);
    EXPECT_EQ(s.prop(5, e), -1.0);  // not set here
    EXPECT_DOUBLE_EQ(s.prop(6, e), 0.5);
    // 90 degrees: row 1 = (0, 1), row 2 = (-1, 0).
    EXPECT_NEAR(s.axes(1, 1, e), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(s.axes(1, 2, e), 1.0);
    EXPECT_DOUBLE_EQ(s.axes(2, 1, e), -1.0);
    // The cosine of 90 degrees comes out near 6e-17 in double precision, not as 0, hence the
    // tolerance.
    EXPECT_NEAR(s.axes(2, 2, e), 0.0, 1e-15);
  }
  // The reader stops after the fourth element and leaves the following record unread. Words come
  // back filled with blanks to ten characters.
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("next"), "NEXT      ");
}

TEST_F(ElmSoil, ThreeDimensionalAxesTable) {
  struct Case {
    double c[3];
    double rows[3][3];
  };
  const double s = 1.0 / std::sqrt(1.0 + 2 * 0.005 * 0.005);
  // Row 1 is the given direction made a unit vector: (0, 5, 0) gives (0, 1, 0). The zero rows of
  // the last case are placeholders that the loop skips; the cross product and length checks cover
  // them instead.
  const Case cases[] = {
      {{0, 5, 0}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
      {{1, 0, 0}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
      // Within 0.01 of the Y axis: the second construction.
      {{0.005, 1, 0.005},
       {{0.005 * s, s, 0.005 * s}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    // One test body runs all the cases, so the global state must be renewed here, before the sizes
    // are set again.
    initGlobPar();
    UNITS.closeAll();
    model(3, 1, 2);
    char rec[200];
    std::snprintf(rec, sizeof rec, "NODOFSOIL\nELEM 1 2 %g %g %g 1 1 1 1 0 0\n", c.c[0], c.c[1], c.c[2]);
    openData(rec);
    SoilStore st;
    st.run();
    for (int r = 1; r <= 3; ++r) {
      for (int k = 1; k <= 3; ++k) {
        if (c.c[0] == 0.005 && r > 1) continue;
        EXPECT_NEAR(st.axes(r, k, 1), c.rows[r - 1][k - 1], 1e-15) << rec << r << k;
      }
    }
    // Row 3 = row 1 x row 2 and the rows are unit vectors, whichever construction.
    auto row = [&](int r) { return std::array<double, 3>{st.axes(r, 1, 1), st.axes(r, 2, 1), st.axes(r, 3, 1)}; };
    const auto r1 = row(1), r2 = row(2), r3 = row(3);
    EXPECT_NEAR(r3[0], r1[1] * r2[2] - r1[2] * r2[1], 1e-15);
    EXPECT_NEAR(r3[1], r1[2] * r2[0] - r1[0] * r2[2], 1e-15);
    EXPECT_NEAR(r3[2], r1[0] * r2[1] - r1[1] * r2[0], 1e-15);
    EXPECT_NEAR(r2[0] * r2[0] + r2[1] * r2[1] + r2[2] * r2[2], 1.0, 1e-15);
    if (c.c[0] == 0.005) {
      // Second construction: row 2 has no z component.
      EXPECT_EQ(r2[2], 0.0);
    }
  }
}

TEST_F(ElmSoil, ThreeDimensionalEchoShowsTheNormalisedDirection) {
  model(3, 3, 8);
  // The direction (0.02, 1, 0) has a length of about 1.0002, so its unit vector is echoed as 0.02
  // and 1.00. Nodes step by 3, from 2 to 5 and 8.
  openData(
      "NODOFSOIL\n"
      "ELEM 1 2 0 5 0 1000 2000 3.0E6 0.25 0.0 0.0\n"
      "GELEM 3 2 0.02 1 0 1000 2000 3.0E6 0.25 0.0 0.0 3\n");
  SoilStore s;
  s.run();
  const std::string vals = "      1000.      2000.   3000000.    0.2500   0.00000        0.";
  EXPECT_EQ(listing(),
            lines({"", " SOIL TYPE ELEMENTS.", " -------------------",
                   "  ELEM  NODE   cosX  cosY  cosZ     ep         ea         K        A         ui        Fi    ",
                   "               [-]   [-]   [-]    [N/m" + SQ + "]     [N/m" + SQ + "]     [N/m" + CU + "]    [m" +
                       SQ + "]       [m]      [N/m" + SQ + "]",
                   "     1     2  0.00  1.00  0.00" + vals, "     2     5  0.02  1.00  0.00" + vals,
                   "     3     8  0.02  1.00  0.00" + vals}));
  // Generated elements keep the axes of element 1 (along Y).
  EXPECT_DOUBLE_EQ(s.axes(1, 2, 3), 1.0);
  // Axes built from the GELEM direction would give about 0.9998 in the cell checked just above,
  // which that comparison would reject.
  EXPECT_DOUBLE_EQ(s.axes(2, 1, 3), 1.0);
}

TEST_F(ElmSoil, GenerationTable) {
  struct Case {
    const char* lines;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      // GELEM with inc 0 defines element n on the current node, whatever node it names.
      {"ELEM 1 3 0 1 1 1 1 0 0\nGELEM 2 9 0 1 1 1 1 0 0 0\nGELEM 4 0 0 1 1 1 1 0 0 1\n", {3, 3, 4, 5}},
      // A GELEM whose number is not above the previous element defines nothing but
      // makes its number the previous one: the next GELEM generates 2 from the
      // current node 6 (element 3's) with the axes of element 1.
      {"ELEM 1 4 0 1 1 1 1 0 0\nELEM 3 6 0 1 1 1 1 0 0\nGELEM 1 0 0 1 1 1 1 0 0 5\nGELEM 2 0 0 1 1 1 1 0 0 2\n"
       "ELEM 4 10 0 1 1 1 1 0 0\n",
       {4, 8, 6, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    initGlobPar();
    UNITS.closeAll();
    // Each case has to define exactly four elements, since the reader goes on until all of them
    // are defined.
    model(2, 4, 20);
    openData("NODOFSOIL\n" + std::string(c.lines));
    SoilStore s;
    s.run();
    EXPECT_EQ(s.NODSOIL, c.nodes);
  }
}

TEST_F(ElmSoil, ErrorMessages) {
  struct Case {
    int ndim;
    std::string data;
    std::string expected;
  };
  // Record numbers count the heading, so the first ELEM is record 2. A GELEM with no element
  // before it starts from 0, and as the range 1..0 is empty no number could pass.
  const Case cases[] = {
      {2, "NODOFSOILS\n", lines({" ERROR from subr. ELMSOIL.",
                                 "   \"NODOFSOILS\" command encountered instead of \"NODOFSOIL\"."})},
      {2, "NODOFSOIL\nELEMENT 1\n",
       lines({" ERROR from subroutine ELMSOIL.", "   The commande \"ELEMENT   \" has been found in the input file",
              "   whereas \"ELEM\" or \"GELEM\" were expected."})},
      {2, "NODOFSOIL\nELEM 1 3 0 1 1 1 1 0 0\n",
       lines({" ERROR from subr. ELMSOIL.", "   It is not allowed to attach a SOIL element to the node    3",
              "   because this node has only 1 degree of freedom."})},
      {2, "NODOFSOIL\nELEM 1 1 0 1 1 1 1 0 0\nGELEM 2 0 0 1 1 1 1 0 0 2\n",
       lines({" ERROR from subr. ELMSOIL.", "   It is not allowed to attach a SOIL element to the node    3",
              "   because this node has only 1 degree of freedom."})},
      {3, "NODOFSOIL\nELEM 1 1 0 0 0 1 1 1 1 0 0\n",
       lines({"  ERROR from subr. ELMSOIL",
              "   The norm of the vector defining the direction of a SOIL element is 0.00"})},
      // Refusals of what the data model cannot hold.
      {2, "NODOFSOIL\nELEM 1 1 0 1 1 0 1 0 0\n", "   ELEM line: stiffness K = 0 is not allowed"},
      {2, "NODOFSOIL\nELEM 3 1 0 1 1 1 1 0 0\n", "   In the ELEM command, record 2 of the data file T.IN,\n   the number 3 lies outside 1..2.\n"},
      {2, "NODOFSOIL\nELEM 1 5 0 1 1 1 1 0 0\n", "   In the ELEM command, record 2 of the data file T.IN,\n   the number 5 lies outside 1..4.\n"},
      {2, "NODOFSOIL\nGELEM 2 1 0 1 1 1 1 0 0 1\n",
       "   In the GELEM command, record 2 of the data file T.IN,\n   the number 0 lies outside 1..0.\n"},
      {2, "NODOFSOIL\nELEM 1 1 0 1 1 1 1 0 0\nGELEM 3 0 0 1 1 1 1 0 0 1\n",
       "   In the GELEM command, record 3 of the data file T.IN,\n   the number 3 lies outside 1..2.\n"},
      // GELEM 1 is not above element 2: it defines nothing and becomes the
      // previous element, whose axes the next GELEM would copy though no record
      // has given them (a spring along no direction).
      {2, "NODOFSOIL\nELEM 2 1 0 1 1 1 1 0 0\nGELEM 1 0 0 1 1 1 1 0 0 1\nGELEM 2 0 0 1 1 1 1 0 0 1\n",
       "   GELEM line: element to generate from = 1 has not been defined yet.\n"},
      {2, "NODOFSOIL\nELEM 1 1 0 1 1 1 1 0 0\nGELEM 1 0 0 1 1 1 1 0 0 0\n",
       "   GELEM line: soil element = 1 is defined a second time: every element is defined once.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    initGlobPar();
    UNITS.closeAll();
    model(c.ndim, 2, 4);
    openData(c.data);
    SoilStore s;
    // Node 3 gets one degree of freedom, so an ELEM on it and a GELEM that steps there, 1 + 2 = 3,
    // are both refused.
    s.NDDL[2] = 1;
    const std::string out = fatalListing([&] { s.run(); });
    // An expected text may be just part of the message, but must not be empty, as an empty one is
    // found in any output.
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
  }
}

}  // namespace
