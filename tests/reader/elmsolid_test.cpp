// The solid block read whole: a 2D section of quadrilaterals and triangles
// with fire curves, fluxes, a cavity and a symmetry axis; a 3D block of
// bricks and prisms. The expected listings are written out from the block's
// fixed layout, column by column.
#include <gtest/gtest.h>

#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/elmsolid.h"
#include "solid_fixture.h"

using namespace torva;
using torva::solidblk_testing::SolidStage;

namespace {

// Cells of the boundary echo: 2 blanks and a 10-character name.
#define CELL_BLANK "            "

// GELEM 3 fills elements 2 and 3 with nodes one higher each time and spreads the last EPSr evenly:
// 0, 0.25, 0.5. A fourth node of 0 makes a triangle. REPEAT 1 1 2 copies the last 1 element with
// nodes raised by 1, 2 times, so 9-10-11 gives 10-11-12 and 11-12-13. GF 3 with step 2 goes from
// element 1 straight to 3 and uses the names on its own record, so element 3 has FISO on face 1
// alone.
const char* kSection2D =
    "NODOFSOLID\n"
    "ELEM 1 1 2 6 5 1 0.0\n"
    "GELEM 3 0 0 0 0 1 0.5 1\n"
    "\n"
    "ELEM 4 9 10 11 0 2 0.0\n"
    "REPEAT 1 1 2\n"
    "NEW_MAT 2 2\n"
    "NEW_MAT 5 1\n"
    "FRONTIER\n"
    "F 1 FISO NO NO FISO\n"
    "GF 3 FISO NO NO NO 2\n"
    "F 4 NO FISO NO NO\n"
    "FLUX 4 NO HASEMI NO NO\n"
    "GFLUX 6 NO HASEMI NO NO 2\n"
    "F 5 NO NO F20 NO\n"
    "FLUX 3 NO NO Q1 NO\n"
    "END_FRONT\n"
    "VOID\n"
    "ELEM 2 3\n"
    "GELEM 6 1 2\n"
    "END_VOID\n"
    "SYMMETRY\n"
    "REALSYM 1 4\n"
    "YSYM\n"
    "WIDTH 0.5\n"
    "SYMVOID 1 4 1\n"
    "END_SYM\n"
    "PRECISION 1.E-3\n";

// The two element tables differ just where NEW_MAT acted: element 2 goes from material 1 to 2 and
// element 5 from 2 to 1. Boundary rows come out by element number, not by record order, with the
// FLUX rows after the F rows. CELL_BLANK has to stay a macro for a string literal, since the rows
// are joined at compile time.
const char* kListing2D =
    "\n"
    " SOLID ELEMENTS BEFORE ANY \"NEW_MAT\" COMMAND.\n"
    " --------------------------------------------\n"
    "            EL.  NODES                MAT.  EPSr.\n"
    "      ELEM    1    1    2    6    5    1  0.0000E+00\n"
    "      ELEM    2    2    3    7    6    1  0.2500E+00\n"
    "      ELEM    3    3    4    8    7    1  0.5000E+00\n"
    "      ELEM    4    9   10   11    0    2  0.0000E+00\n"
    "      ELEM    5   10   11   12    0    2  0.0000E+00\n"
    "      ELEM    6   11   12   13    0    2  0.0000E+00\n"
    "\n"
    " SOLID ELEMENTS.\n"
    " ---------------\n"
    "            EL.  NODES                MAT.  EPSr.\n"
    "      ELEM    1    1    2    6    5    1  0.0000E+00\n"
    "      ELEM    2    2    3    7    6    2  0.2500E+00\n"
    "      ELEM    3    3    4    8    7    1  0.5000E+00\n"
    "      ELEM    4    9   10   11    0    2  0.0000E+00\n"
    "      ELEM    5   10   11   12    0    1  0.0000E+00\n"
    "      ELEM    6   11   12   13    0    2  0.0000E+00\n"
    "\n"
    " FRONTIERS FOR THE TEMPERATURE CALCULATION.\n"
    " ELEM.  FRONTIER 1  FRONTIER 2  FRONTIER 3  FRONTIER 4\n"
    "     1" "  FISO      " CELL_BLANK CELL_BLANK "  FISO      " "\n"
    "     3" "  FISO      " CELL_BLANK CELL_BLANK CELL_BLANK "\n"
    "     4" CELL_BLANK "  FISO      " CELL_BLANK CELL_BLANK "\n"
    "     5" CELL_BLANK CELL_BLANK "  F20       " CELL_BLANK "\n"
    "     6" CELL_BLANK "  FISO      " CELL_BLANK CELL_BLANK "\n"
    "     3" CELL_BLANK CELL_BLANK "  Q1        " CELL_BLANK "\n"
    "     4" CELL_BLANK "  HASEMI    " CELL_BLANK CELL_BLANK "\n"
    "     6" CELL_BLANK "  HASEMI    " CELL_BLANK CELL_BLANK "\n"
    "\n"
    " THE VOID # 1 IS ENCLOSED BY THE FOLLOWING ELEMENTS.\n"
    "  ELEMENT  FRONTIER\n"
    "      2      3\n"
    "      4      1\n"
    "      6      1\n"
    "\n"
    " THERE IS AN AXIS OF SYMMETRY PASSING BY THE NODES   1 AND    4.\n";

}  // namespace

// The sizes and GLOBPAR flags are set before the data is opened, and SECTBEAM is filled before
// run(), because its values are printed in the head of the section file: 0.1 and -0.2 on NODELINE,
// 0.05 and 0 on YC_ZC.
TEST(ElmSolid, Section2DReadsWholeWithItsListingAndSectionFileHead) {
  SolidStage st("sect2d");
  SolidStage::dims(2, 13, 6, 2, 1, 4);
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETEM = true;
  st.open(kSection2D, true);
  st.SECTBEAM = {0.0, 0.05, 0.0, 0.0, 0.1, -0.2};  // GJ, Yc, Zc, -, Yo, Zo
  st.run();

  EXPECT_EQ(st.listing(), kListing2D);
  // One fibre per element and one per mirror image: 6 x 2.
  EXPECT_EQ(st.tem(),
            "  NFIBERBEAM    12\n"
            "      FIBERS\n"
            "  NODELINE  0.1000E+00 -0.2000E+00\n"
            "     YC_ZC  0.5000E-01  0.0000E+00\n");

  // Connectivity, materials, EPSr.
  const int expectNodes[6][4] = {{1, 2, 6, 5},   {2, 3, 7, 6},    {3, 4, 8, 7},
                                 {9, 10, 11, 0}, {10, 11, 12, 0}, {11, 12, 13, 0}};
  for (int e = 1; e <= 6; ++e)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(st.nod(i, e), expectNodes[e - 1][i - 1]) << e << i;
  // These are the materials after NEW_MAT, not those on the ELEM records.
  EXPECT_EQ(st.MATSOLID, (std::vector<int32_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(st.EPSRSOLID, (std::vector<double>{0.0, 0.25, 0.5, 0.0, 0.0, 0.0}));

  // Boundary functions: FISO = 1, F20 = 2; HASEMI = 1, Q1 = 2.
  EXPECT_EQ(st.FCTFRONT[0], "FISO      ");
  // Names are numbered in the order they first appear, separately for F and FLUX records, and the
  // next slot stays blank.
  EXPECT_EQ(st.FCTFRONT[1], "F20       ");
  EXPECT_EQ(st.FCTFRONT[2], st.BLANK10);
  EXPECT_EQ(st.FCTFLUX[0], "HASEMI    ");
  EXPECT_EQ(st.FCTFLUX[1], "Q1        ");
  // Four faces per element, 0 where the record says NO. Element 6 is named by no F or GF record,
  // yet it is expected to carry FISO on face 2 like element 4, from which GFLUX 6 generates.
  EXPECT_EQ(st.IFRONT, (std::vector<int32_t>{1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,
                                             0, 1, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0}));
  EXPECT_EQ(st.IFLUX, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0,
                                            0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));

  // Cavity 1: (2, 3), (4, 1), (6, 1); slots 3 and 4 stay 0.
  EXPECT_EQ(st.NFACEVOID[0], 3);
  // Each face takes four slots. GELEM 6 1 2 steps from element 2 to 4 and 6 and uses its own face
  // 1, not the face 3 of element 2.
  EXPECT_EQ(st.IVOIDFACE, (std::vector<int32_t>{2, 3, 0, 0, 4, 1, 0, 0, 6, 1, 0, 0,
                                                0, 0, 0, 0}));
  // Symmetry.
  EXPECT_EQ(st.NSYMAXES, 2);
  EXPECT_EQ(st.ISYMAXES[0], 1);
  EXPECT_EQ(st.ISYMAXES[1], 4);
  EXPECT_TRUE(GLOBPAR.YSYM);
  EXPECT_EQ(st.WIDTH, 0.5);
  EXPECT_EQ(st.NSYMVOID[0], 1);
  EXPECT_EQ(st.symvoid(1, 1, 1), 1);
  EXPECT_EQ(st.symvoid(2, 1, 1), 1);
  // The 4 stands second on the SYMVOID record but third in the array.
  EXPECT_EQ(st.symvoid(3, 1, 1), 4);

  // The data file is left after END_SYM.
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("next"), "PRECISION ");
}

// Covers the 3D record layout: eight nodes, with 0 in the last two for a prism, and six faces per
// element. No VOID block or NEW_MAT is given, so both element tables are the same.
TEST(ElmSolid, Block3DOfBricksAndPrismsReadsAndEchoes) {
  SolidStage st("block3d");
  SolidStage::dims(3, 24, 4, 1);
  GLOBPAR.TEMPERAT = true;  // thermal, no section file
  // REPEAT 2 8 1 copies the last two elements once with nodes raised by 8: the brick 1-8 becomes
  // 9-16, and the prism 9-14 becomes 17-22. Its zeros stay 0 instead of turning into 8.
  st.open(
      "NODOFSOLID\n"
      "ELEM 1 1 2 3 4 5 6 7 8 1 0.3\n"
      "ELEM 2 9 10 11 12 13 14 0 0 1 0.0\n"
      "REPEAT 2 8 1\n"
      "FRONTIER\n"
      "F 1 ISO834 NO NO NO NO ISO834\n"
      "GF 3 ISO834 NO NO NO NO NO 2\n"
      "FLUX 4 NO NO Q1 NO NO NO\n"
      "END_FRONT\n"
      "END_SYM\n");
  st.run();
  EXPECT_EQ(st.listing(),
            "\n"
            " SOLID ELEMENTS BEFORE ANY \"NEW_MAT\" COMMAND.\n"
            " ---------------------------------------------\n"
            "            EL.  NODES                          MAT.\n"
            "      ELEM    1    1    2    3    4    5    6    7    8    1\n"
            "      ELEM    2    9   10   11   12   13   14    0    0    1\n"
            "      ELEM    3    9   10   11   12   13   14   15   16    1\n"
            "      ELEM    4   17   18   19   20   21   22    0    0    1\n"
            "\n"
            " SOLID ELEMENTS.\n"
            " ---------------\n"
            "            EL.  NODES                          MAT.\n"
            "      ELEM    1    1    2    3    4    5    6    7    8    1\n"
            "      ELEM    2    9   10   11   12   13   14    0    0    1\n"
            "      ELEM    3    9   10   11   12   13   14   15   16    1\n"
            "      ELEM    4   17   18   19   20   21   22    0    0    1\n"
            "\n"
            " FRONTIERS FOR THE TEMPERATURE CALCULATION.\n"
            " ELEM.  FRONTIER 1  FRONTIER 2  FRONTIER 3  FRONTIER 4  FRONTIER 5  FRONTIER 6\n"
            "     1" "  ISO834    " CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK "  ISO834    " "\n"
            "     3" "  ISO834    " CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK "\n"
            "     4" CELL_BLANK CELL_BLANK "  Q1        " CELL_BLANK CELL_BLANK CELL_BLANK "\n"
            "\n"
            "  NO SYMMETRY IS INVOLVED\n");
  // The EPSr value is read in 3D and not kept.
  EXPECT_EQ(st.EPSRSOLID, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
  // Without symmetry the value is 1, not 0, which fits its use as a factor: the 2D section has 2,
  // and 6 elements give 12 fibres.
  EXPECT_EQ(st.NSYMAXES, 1);
  EXPECT_EQ(st.WIDTH, 0.0);
  EXPECT_FALSE(GLOBPAR.YSYM);
}
