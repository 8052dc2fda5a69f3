/*
 * Checks how ELMBEAM turns the beam block of a data file into arrays, a listing and a set of open
 * section files. A test sets the model sizes in GLOBPAR, writes the section files, opens the data
 * text, makes a BeamStore and passes its views to ELMBEAM, in that order. The block is read in two
 * parts: for each section type a file name with its material translations, then the element lines
 * until the declared number of beams is reached. The results are compared with hand-computed
 * numbers or, for refused input, with the message left in the listing. GLOBPAR and UNITS are
 * shared global state, so tests that loop over cases reset both before each case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "blockfixture.h"
#include "beamstore.h"
#include "reader/elmbeam.h"
#include "frame/sectfile.h"
#include "thermal/fibres.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

// A 0.05 x 0.1 rectangle in four fibres, local materials 1 (z < 0) and 2
// (z > 0); the node line at Yo = 0.01.
const char* HOT_TEM =
    "  NFIBERBEAM     4\n"
    "      FIBERS\n"
    "  NODELINE  0.1000E-01  0.0000E+00\n"
    "     YC_ZC  0.0000E+00  0.0000E+00\n"
    " -0.250000E-01 -0.500000E-01  0.500000E-02   1  0.100000E+09\n"
    "  0.250000E-01 -0.500000E-01  0.500000E-02   1  0.000000E+00\n"
    " -0.250000E-01  0.500000E-01  0.500000E-02   2  0.000000E+00\n"
    "  0.250000E-01  0.500000E-01  0.500000E-02   2  0.000000E+00\n"
    "       HOT\n"
    " TIME=  0.00000E+00\n";

// Two fibres with the torsion block of a torsion run, closed by COLD.
const char* COLD_TEM =
    "  NFIBERBEAM     2\n"
    "      FIBERS\n"
    "  NODELINE  0.0000E+00  0.0000E+00\n"
    "     YC_ZC  0.0000E+00  0.0000E+00\n"
    "  0.000000E+00 -0.500000E-01  0.100000E-01   1  0.000000E+00\n"
    "  0.000000E+00  0.500000E-01  0.100000E-01   1  0.000000E+00\n"
    "         w\n"
    "   -0.012500    0.000000    0.000000    1\n"
    "    0.012500    0.000000    0.000000    2\n"
    " According to the principle of virtual works,\n"
    "     GJ=  0.12345E+03\n"
    "\n"
    "      COLD\n";

// Sets up the models shared by the tests. The setters write straight into GLOBPAR, so a test that
// needs another value must change it after calling them.
class ElmBeam : public BlockFixture {
 protected:
  // NFIBER = 4 is an upper bound for the fibres of a section file, not a required count, and NMAT
  // = 3 limits the global numbers in TRANSLATE to 1..3. STATIC has to be set because beams are
  // accepted in static and dynamic runs only.
  void model2D(int nbeam, int ngeo, int nnode) {
    GLOBPAR.NDIM = 2;
    GLOBPAR.NNODE = nnode;
    GLOBPAR.NBEAM = nbeam;
    GLOBPAR.NGEOBEAM = ngeo;
    GLOBPAR.NNODBEAM = 3;
    GLOBPAR.NGAUSSBEAM = 2;
    GLOBPAR.NFIBER = 4;
    GLOBPAR.NMAT = 3;
    GLOBPAR.STATIC = true;
  }
  // Takes the 2D sizes over and then replaces two of them, so the order matters. The fourth node
  // of a 3D beam gives the orientation of its local axes.
  void model3D(int nbeam, int ngeo, int nnode) {
    model2D(nbeam, ngeo, nnode);
    GLOBPAR.NDIM = 3;
    GLOBPAR.NNODBEAM = 4;
  }
  // Nodes along x every 0.5 m: odd nodes are ends (3 dof), even ones middles (1).
  static void lineNodes(BeamStore& s) {
    // Element k on nodes 2k-1, 2k and 2k+1 is then exactly 1 m long, which is where the lengths of
    // 1.0 in the checks come from.
    for (int i = 1; i <= s.nnode; ++i) {
      s.coord(1, i) = 0.5 * (i - 1);
      s.NDDL[i - 1] = i % 2 ? 3 : 1;
    }
  }
};

// Covers the whole path in one run: two types with different translations, one file left open and
// one closed, and elements made by the three kinds of line. Generated data and typed data end up
// in the same arrays and the same listing.
TEST_F(ElmBeam, TwoDimensionalHotAndColdTypesEchoAndFill) {
  model2D(4, 2, 9);
  writeFile("hot.tem", HOT_TEM);
  writeFile("cold.tem", COLD_TEM);
  // The first type exchanges local materials 1 and 2; the second maps its local 1 to global 3.
  // GELEM 3 makes elements 2 and 3 from element 1 with node numbers raised by 2 and type 2. REPEAT
  // 1 2 -1 1 copies the last element once, nodes raised by 2 and type lowered by 1, giving element
  // 4 on nodes 7, 8, 9 with type 1. NEXTBLOCK stands for the block that must be left unread.
  openData(
      "NODOFBEAM\n"
      "hot.tem\n"
      "TRANSLATE 1 2\n"
      "TRANSLATE 2 1\n"
      "END_TRANS\n"
      "cold.tem\n"
      "  TRANSLATE 1 3\n"
      "END_TRANS\n"
      "ELEM 1 1 2 3 1\n"
      "GELEM 3 1 2 3 2 2\n"
      "REPEAT 1 2 -1 1\n"
      "NEXTBLOCK\n");
  BeamStore s;
  lineNodes(s);
  // Counts the section files over all element blocks: ELMBEAM takes its unit numbers from it and
  // raises it by one per type.
  int32_t nsect = 0;
  ELMBEAM(nsect, s.views());

  const std::string sq = "\xB2";
  // Hand check for type 1: Iy is taken about the node line at 0.01, so it is 0.01 x (0.035 squared
  // + 0.015 squared) = 1.45E-5, while Iz is 0.02 x 0.05 squared = 5E-5. Material sums are listed
  // by global number, so the fibres with z > 0, local 2 in the file, appear under material 1. A
  // material without fibres still prints, with averages of zero instead of a division by a zero
  // area.
  EXPECT_EQ(listing(),
            lines({"", " BEAM ELEMENTS.", " --------------",
                   "", "", "",
                   "   GROUP OF GEOM. PROP.      FILENAME",
                   "   ====================      ========",
                   "       1                   hot.tem                       ",
                   "",
                   "  THIS BEAM SECTION TYPE IS DISCRETIZED BY     4 FIBERS",
                   "",
                   "",
                   " LOCAL COORDINATES OF THE NODE LINE:",
                   "   Yo =     0.01000",
                   "   Zo =     0.00000",
                   "",
                   " LOCAL COORDINATES OF THE TORSION CENTER:",
                   "   Yc =       0.000",
                   "   Zc =       0.000",
                   "  Material :  1",
                   "    Cross section :    0.010000",
                   "    Average y     :    0.000000",
                   "    Average z     :    0.050000",
                   "  Material :  2",
                   "    Cross section :    0.010000",
                   "    Average y     :    0.000000",
                   "    Average z     :   -0.050000",
                   "  Material :  3",
                   "    Cross section :    0.000000",
                   "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "",
                   "  CROSS-SECTION OF THIS SECTION TYPE :       0.020000",
                   "  Iy [ SUM(Ai (yi-yo)" + sq + ") ]            :     0.00001450",
                   "  Iz [ SUM(Ai (zi-zo)" + sq + ") ]            :     0.00005000",
                   "",
                   "  FIBER   Y COORD.    Z COORD.     SECTION      WARPING   MAT. RESIDUAL STRESSES",
                   "     1     -0.0250     -0.0500      0.005000   0.000E+00    2    0.1000E+09",
                   "     2      0.0250     -0.0500      0.005000   0.000E+00    2    0.0000E+00",
                   "     3     -0.0250      0.0500      0.005000   0.000E+00    1    0.0000E+00",
                   "     4      0.0250      0.0500      0.005000   0.000E+00    1    0.0000E+00",
                   "", "", "",
                   "   GROUP OF GEOM. PROP.      FILENAME",
                   "   ====================      ========",
                   "       2                   cold.tem                      ",
                   "",
                   "  THIS BEAM SECTION TYPE IS DISCRETIZED BY     2 FIBERS",
                   "",
                   "",
                   " LOCAL COORDINATES OF THE NODE LINE:",
                   "   Yo =     0.00000",
                   "   Zo =     0.00000",
                   "",
                   " LOCAL COORDINATES OF THE TORSION CENTER:",
                   "   Yc =       0.000",
                   "   Zc =       0.000",
                   "  Material :  1",
                   "    Cross section :    0.000000",
                   "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "  Material :  2",
                   "    Cross section :    0.000000",
                   "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "  Material :  3",
                   "    Cross section :    0.020000",
                   "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "",
                   "  CROSS-SECTION OF THIS SECTION TYPE :       0.020000",
                   "  Iy [ SUM(Ai (yi-yo)" + sq + ") ]            :     0.00000000",
                   "  Iz [ SUM(Ai (zi-zo)" + sq + ") ]            :     0.00005000",
                   "",
                   "  FIBER   Y COORD.    Z COORD.     SECTION      WARPING   MAT. RESIDUAL STRESSES",
                   "     1      0.0000     -0.0500      0.010000  -0.125E-01    3    0.0000E+00",
                   "     2      0.0000      0.0500      0.010000   0.125E-01    3    0.0000E+00",
                   "",
                   " BEAM ELEMENTS.",
                   " --------------",
                   "   ELEM.  NODE 1  NODE 3  NODE 2  TYPE    LENGTH",
                   "     1       1       2       3      1   0.1000E+01",
                   "     2       3       4       5      2   0.1000E+01",
                   "     3       5       6       7      2   0.1000E+01",
                   "     4       7       8       9      1   0.1000E+01"}));

  auto v = s.views();
  EXPECT_EQ(nsect, 2);
  EXPECT_EQ(v.NFIBERBEAM(1), 4);
  EXPECT_EQ(v.NFIBERBEAM(2), 2);
  // Fibre 1 has local material 1 in the file; TRANSLATE 1 2 makes it global 2.
  EXPECT_EQ(v.MATFIB(1, 1), 2);
  EXPECT_EQ(v.MATFIB(4, 1), 1);
  EXPECT_EQ(v.MATFIB(2, 2), 3);
  EXPECT_DOUBLE_EQ(v.RESIFIB(1, 1), 1.0e8);
  // The indices are coordinate, fibre, type, counted from 1. Fibre coordinates are kept as in the
  // file, without subtracting the node line.
  EXPECT_DOUBLE_EQ(v.YZFIB(1, 2, 1), 0.025);
  EXPECT_DOUBLE_EQ(v.YZFIB(2, 3, 1), 0.05);
  EXPECT_DOUBLE_EQ(v.SECTBEAM(5, 1), 0.01);
  // The GJ value of the torsion block is stored in a 2D run as well, although the listing above
  // prints no rotation stiffness for it.
  EXPECT_DOUBLE_EQ(v.SECTBEAM(1, 2), 123.45);
  EXPECT_DOUBLE_EQ(v.WFIB(1, 1, 2), -0.0125);
  // The hot file has no torsion block, so its warping values must be zero.
  EXPECT_DOUBLE_EQ(v.WFIB(1, 2, 1), 0.0);
  // The first time value separates the two kinds of type: 0 for the heated one, whose file goes on
  // with temperatures, and -1 for the cold one, which has no temperatures to come.
  EXPECT_EQ(v.TIMBEAM(1, 1), 0.0);
  EXPECT_EQ(v.TIMBEAM(1, 2), -1.0);
  EXPECT_EQ(v.IELEMFILEBM(1), 0);
  EXPECT_EQ(v.IELEMFILEBM(2), 0);
  // Elements: nodes stored as N1, N2, N3.
  EXPECT_EQ(s.node(1, 4), 7);
  // The line gives end, middle, end, whereas the storage puts both ends first and the middle
  // third: 7, 8, 9 becomes 7, 9, 8.
  EXPECT_EQ(s.node(2, 4), 9);
  EXPECT_EQ(s.node(3, 4), 8);
  EXPECT_EQ(v.TYPEBEAM(4), 1);
  for (int e = 1; e <= 4; ++e) {
    EXPECT_DOUBLE_EQ(v.BEAMLEN(1, e), 1.0);
    EXPECT_DOUBLE_EQ(v.BEAMLEN(2, e), 1.0);
    // Beams along x have local axes equal to the global ones.
    EXPECT_DOUBLE_EQ(s.axes(1, 1, e), 1.0);
    EXPECT_DOUBLE_EQ(s.axes(2, 2, e), 1.0);
  }
  // The HOT file stays open after its origin word; the COLD one is closed.
  ASSERT_TRUE(UNITS.isOpen(16));
  // Two heading lines, the node line, the torsion centre, four fibres and the origin word make
  // nine records read. The next one is the TIME= line, where the reading of temperatures has to
  // start.
  EXPECT_EQ(UNITS.in(16).position(), 9u);
  EXPECT_FALSE(UNITS.isOpen(17));
  // The data file stands after the last element line.
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("next"), "NEXTBLOCK ");
}

// A file composed from the head and fibre records as the thermal run writes
// them and the torsion block of a torsion run, in a 3D model: GJ printed,
// local axes from the orientation node, HASEMI closes the file.
TEST_F(ElmBeam, ThreeDimensionalTypeWithTorsionBlock) {
  // Using the record writers instead of typed text ties this test to the output format: if a
  // writer changes a layout that the beam reader cannot follow, it fails here.
  model3D(1, 1, 4);
  std::string tem;
  // The 2 is the number of fibre records that follow; the reader refuses a file whose count
  // differs from its header.
  for (const auto& r : temHeaderRecords(2, 0.0, 0.0, 0.0, 0.0)) tem += r + "\n";
  tem += fiberRecord(0.0, -0.05, 0.01, 1, 0.0) + "\n";
  tem += fiberRecord(0.0, 0.05, 0.01, 1, 0.0) + "\n";
  tem += torsionWarpingHeadRecord() + "\n";
  tem += torsionFiberRecord(0.5, 0.0, 0.0, 1) + "\n";
  tem += torsionFiberRecord(-0.5, 0.0, 0.0, 2) + "\n";
  tem += torsionVirtualWorkRecord() + "\n" + torsionGJRecord(123.45) + "\n\n";
  // The origin word has to come last, after the torsion block, because the reader stops at it.
  tem += originRecord(ORIGIN_HASEMI) + "\n";
  writeFile("s3d.tem", tem);
  openData("NODOFBEAM\ns3d.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 4 1\n");
  BeamStore s;
  // The beam runs along z from (0, 0, 0) to (0, 0, 2) with its middle at (0, 0, 1), hence the
  // listed length of 2. Node 4 at (1, 0, 0) lies off that line; on the line it could not define a
  // plane for the axes.
  s.coord(3, 2) = 1.0;
  s.coord(3, 3) = 2.0;
  s.coord(1, 4) = 1.0;
  s.NDDL[1] = 1;
  // The orientation node has no d.o.f. and is still accepted: the count of d.o.f. an element needs
  // does not apply to it.
  s.NDDL[3] = 0;
  int32_t nsect = 0;
  ELMBEAM(nsect, s.views());
  const std::string sq = "\xB2";
  EXPECT_EQ(listing(),
            lines({"", " BEAM ELEMENTS.", " --------------", "", "", "",
                   "   GROUP OF GEOM. PROP.      FILENAME",
                   "   ====================      ========",
                   "       1                   s3d.tem                       ",
                   "", "  THIS BEAM SECTION TYPE IS DISCRETIZED BY     2 FIBERS", "",
                   "", " LOCAL COORDINATES OF THE NODE LINE:", "   Yo =     0.00000", "   Zo =     0.00000",
                   "", " LOCAL COORDINATES OF THE TORSION CENTER:", "   Yc =       0.000", "   Zc =       0.000",
                   "  Material :  1", "    Cross section :    0.020000", "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "  Material :  2", "    Cross section :    0.000000", "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "  Material :  3", "    Cross section :    0.000000", "    Average y     :    0.000000",
                   "    Average z     :    0.000000",
                   "", "  CROSS-SECTION OF THIS SECTION TYPE :       0.020000",
                   "  Iy [ SUM(Ai (yi-yo)" + sq + ") ]            :     0.00000000",
                   "  Iz [ SUM(Ai (zi-zo)" + sq + ") ]            :     0.00005000",
                   "", "  STIFNESS IN ROTATION : 0.12345E+03",
                   "", "  FIBER   Y COORD.    Z COORD.     SECTION      WARPING   MAT. RESIDUAL STRESSES",
                   "     1      0.0000     -0.0500      0.010000   0.500E+00    1    0.0000E+00",
                   "     2      0.0000      0.0500      0.010000  -0.500E+00    1    0.0000E+00",
                   "", " BEAM ELEMENTS.", " --------------",
                   "   ELEM.  NODE 1  NODE 3  NODE 2  NODE 4  TYPE    LENGTH",
                   "     1       1       2       3       4      1   0.2000E+01"}));
  auto v = s.views();
  // -1 marks a type whose temperatures come from files per element and point, so there is nothing
  // more to read from the section file.
  EXPECT_EQ(v.IELEMFILEBM(1), -1);
  EXPECT_FALSE(UNITS.isOpen(16));
  // Axis 1 along the beam (z), axis 3 along (P2-P1) x (P4-P1) = y, axis 2 = x.
  const double expect[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 1; i <= 3; ++i)
    for (int c = 1; c <= 3; ++c) EXPECT_DOUBLE_EQ(s.axes(i, c, 1), expect[i - 1][c - 1]) << i << c;
}

// Which units stay open after the block, and where each open file stands,
// for every origin word the beam reader accepts.
TEST_F(ElmBeam, OriginWordsDecideWhichUnitsStayOpen) {
  // Five types but one element: the state of the units depends on the section files and not on
  // which types the elements use.
  model2D(1, 5, 3);
  // COLD is accepted in lower case too, but this is no general rule: "Hot" is among the refused
  // words in ErrorMessages.
  const char* words[] = {"HOT", "COLD", "cold", "HASEMI", "CFD"};
  std::string data = "NODOFBEAM\n";
  for (int k = 0; k < 5; ++k) {
    std::string name = "t";
    name += std::to_string(k + 1);
    name += ".tem";
    // The two blank lines are deliberate: the reader has to skip them, yet they count as records.
    // The origin word is therefore record 8, the position checked below.
    writeFile(name, std::string("  NFIBERBEAM     1\n      FIBERS\n\n  NODELINE 0 0\n     YC_ZC 0 0\n") +
                        " 0 0 0.01 1 0\n\n" + originRecord(words[k]) + "\n TIME= 0\n 20.\n");
    data += name + "\nTRANSLATE 1 1\nEND_TRANS\n";
  }
  // The single element uses type 1, the HOT one, so no names of point files are needed for the
  // HASEMI and CFD types.
  data += "ELEM 1 1 2 3 1\n";
  openData(data);
  BeamStore s;
  s.coord(1, 3) = 1.0;
  int32_t nsect = 3;  // files already opened by nobody else: the count goes on from there
  ELMBEAM(nsect, s.views());
  // Three files counted before plus five types. The first type took unit 16 + 3 = 19 and the last
  // one unit 23.
  EXPECT_EQ(nsect, 8);
  auto v = s.views();
  ASSERT_TRUE(UNITS.isOpen(19));
  EXPECT_EQ(UNITS.in(19).position(), 8u);  // after the origin word, before TIME=
  for (int u : {20, 21, 22, 23}) EXPECT_FALSE(UNITS.isOpen(u)) << u;
  const double tim[] = {0.0, -1.0, -1.0, 0.0, 0.0};
  // HASEMI and CFD share the time value 0 with HOT; this second array is what tells them apart
  // from it.
  const int iel[] = {0, 0, 0, -1, -1};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(v.TIMBEAM(1, k), tim[k - 1]) << k;
    EXPECT_EQ(v.IELEMFILEBM(k), iel[k - 1]) << k;
  }
}

// With NBEAM = 0 the keyword is not even read, so a data file without a beam block is left at its
// first record and the file count does not move.
TEST_F(ElmBeam, NoBeamsReadsNothing) {
  model2D(0, 1, 3);
  openData("SOMETHING\n");
  BeamStore s;
  int32_t nsect = 4;
  ELMBEAM(nsect, s.views());
  EXPECT_EQ(nsect, 4);
  EXPECT_EQ(UNITS.in(UNIT_DATA).position(), 0u);
  EXPECT_EQ(listing(), "");
}

// Generation: hand-computed connectivity for GELEM and REPEAT in 2D and 3D.
TEST_F(ElmBeam, GenerationTable) {
  // One generation run: the element lines typed after two identical section types, and the
  // connectivity and types expected for all NBEAM elements.
  struct Case {
    int ndim, nbeam;
    const char* lines;
    std::vector<std::vector<int>> nodes;  // per element: N1, N2, N3 [, N4]
    std::vector<int> types;
  };
  // The last number of a GELEM line is the node increment and the one before it the type; its node
  // numbers are not used, since the nodes come from the element before. In 2D, REPEAT takes the
  // number of elements, node increment, type increment and number of copies. For example REPEAT 2
  // 3 0 2 after two elements makes 3 and 4 from 1 and 2, then 5 and 6 from 3 and 4, so element 5
  // has the nodes of element 1 plus 6.
  const Case cases[] = {
      // GELEM 10 after element 4, inc 2: nodes of 4 plus 2, 4, ..., 12, type of the line.
      {2, 10, "ELEM 1 1 2 3 1\nELEM 2 3 4 5 1\nELEM 3 5 6 7 1\nELEM 4 7 8 9 1\nGELEM 10 1 2 3 2 2\n",
       {{1, 3, 2}, {3, 5, 4}, {5, 7, 6}, {7, 9, 8}, {9, 11, 10}, {11, 13, 12}, {13, 15, 14},
        {15, 17, 16}, {17, 19, 18}, {19, 21, 20}},
       {1, 1, 1, 1, 2, 2, 2, 2, 2, 2}},
      // REPEAT 2 3 0 2 after elements 1 and 2.
      {2, 6, "ELEM 1 1 2 3 1\nELEM 2 3 4 5 2\nREPEAT 2 3 0 2\n",
       {{1, 3, 2}, {3, 5, 4}, {4, 6, 5}, {6, 8, 7}, {7, 9, 8}, {9, 11, 10}},
       {1, 2, 1, 2, 1, 2}},
      // GELEM with j <= last generates nothing.
      {2, 2, "ELEM 2 3 4 5 1\nGELEM 1 1 2 3 1 1\nELEM 1 1 2 3 2\n", {{1, 3, 2}, {3, 5, 4}}, {2, 1}},
      // 3D: GELEM keeps the orientation node; REPEAT adds inc4 to it and incT to the type.
      {3, 4, "ELEM 1 1 2 3 30 1\nGELEM 2 1 2 3 30 1 2\nREPEAT 2 4 1 1 1\n",
       {{1, 3, 2, 30}, {3, 5, 4, 30}, {5, 7, 6, 31}, {7, 9, 8, 31}}, {1, 1, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    initGlobPar();
    // The previous case left its two HOT files open on units 16 and 17.
    UNITS.closeAll();
    if (c.ndim == 2) model2D(c.nbeam, 2, 40); else model3D(c.nbeam, 2, 40);
    GLOBPAR.MAKETEMHA = true;  // no element rows: only the arrays matter here
    std::string tem = "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n";
    // A 3D run requires the torsion block: the w heading, one warping line for the one fibre, a
    // text line that is passed over, and GJ=.
    if (c.ndim == 3) tem += " w\n 0\n x\n GJ= 1\n";
    tem += " HOT\n";
    writeFile("a.tem", tem);
    // The same file is declared twice so that types 1 and 2 both exist; it is then open on two
    // units at once.
    openData("NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\na.tem\nTRANSLATE 1 1\nEND_TRANS\n" +
             std::string(c.lines));
    BeamStore s;
    for (int i = 1; i <= 40; ++i) {
      s.coord(1, i) = i;
      // Nodes from 30 on are the orientation nodes of the 3D case. They are moved off the x axis,
      // because a fourth node in line with the beam would leave the local axes undefined.
      if (c.ndim == 3) s.coord(2, i) = (i >= 30) ? 5.0 : 0.0;
    }
    int32_t nsect = 0;
    ELMBEAM(nsect, s.views());
    for (int e = 1; e <= c.nbeam; ++e) {
      for (std::size_t p = 0; p < c.nodes[e - 1].size(); ++p)
        EXPECT_EQ(s.node(static_cast<int>(p) + 1, e), c.nodes[e - 1][p]) << "element " << e << " pos " << p + 1;
      EXPECT_EQ(s.TYPEBEAM[e - 1], c.types[e - 1]) << "element " << e;
    }
  }
}

// Every refusal names what it refuses, in the block's own messages byte for byte.
TEST_F(ElmBeam, ErrorMessages) {
  // An empty tem means that no section file is written. The expected text may be part of a
  // message, since it is searched for in the listing.
  struct Case {
    const char* data;
    const char* tem;
    std::string expected;
  };
  // The smallest section file that a 2D run accepts: one fibre of local material 1. Cases about
  // element lines use it so that the section part passes.
  const std::string good = "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n HOT\n";
  // TRANSLATE errors come up although a.tem does not exist, so the file is opened only after
  // END_TRANS. Local numbers go 1, 2, 3 without gaps: 3 after 1 is refused. GELEM and REPEAT work
  // from the count of elements read, not the last number typed: after a lone ELEM 2 the count is
  // 1, and element 1 is undefined. GELEM with nothing read looks for element 0 in the empty range
  // 1..0. With increment 4, nodes 1, 3, 2 are checked in stored order: 5 passes, 7 is refused
  // before 6.
  const Case cases[] = {
      {"NODOFBEAMS\n", "", lines({" ERROR from subr. ELMBEAM.",
                                  "   \"NODOFBEAMS\" command encountered instead of \"NODOFBEAM\"."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nTRANSLATE 3 2\n", "",
       lines({" ERROR from subr. ELEMBEAM.", "   The local material numbers to be translated",
              "   have to be given in ascending order."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 4\n", "",
       lines({" ERROR from subr. ELEMBEAM.", "   The global material number is      =  4",
              "   It should not be greater than NMAT =  3"})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 0\n", "", "   In the TRANSLATE command, record 3 of the data file T.IN,\n   the number 0 lies outside 1..3.\n"},
      {"NODOFBEAM\na.tem\nEND_TRAN\n", "",
       lines({" ERROR from subr. ELMBEAM.",
              "   \"END_TRAN  \" command encountered instead of \"TRANSLATE\" or\"END_TRANS\"."})},
      {"NODOFBEAM\nnone.tem\nEND_TRANS\n", "",
       lines({" ERROR from subr. ELMBEAM.", "   Impossible to open the file\"none.tem                      \"."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n", "  NFIBER 1\n",
       lines({" ERROR: NO 'NFIBERBEAM' COMMAND ENCOUNTERED."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n", "  NFIBERBEAM 5\n",
       lines({" ERROR from subr. ELMBEAM.",
              "   In the file \"a.tem                         \", NFIBERBEAM is found equal to    5",
              "   whereas in the .IN file, NFIBER is equal to    4", "   Change NFIBER in the .IN file.", ""})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n", "  NFIBERBEAM 1\n NODELINE\n",
       lines({" ERROR: NO '    FIBERS' COMMAND ENCOUNTERED."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n", "  NFIBERBEAM 1\n FIBERS\n YC_ZC 0 0\n",
       lines({" ERROR from subr. ELMBEAM.",
              "   \"YC_ZC     \" command encountered instead of \"NODELINE\"."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n", "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC 0 0\n",
       lines({" ERROR from subr. ELMBEAM.", "   \"YC        \" command encountered instead of \"YC_ZC\"."})},
      {"NODOFBEAM\na.tem\nEND_TRANS\n", good.c_str(),
       lines({" ERROR from subr. ELMBEAM.", "   The fiber #    1 is found in the .TEM file",
              "   with the the local material #  1",
              "   whereas the TRANSLATE command has been given for only  0 materials."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n",
       "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n w\n 0.1\n x\n GJ 5\n",
       lines({" ERROR from subr. ELMBEAM.", "   \"GJ        \"command encountered instead of \"GJ=\"."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n",
       "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n Hot\n",
       lines({" ERROR from subr. ELMBEAM.",
              "   \"Hot       \" commande encountered instead of \"HOT\", \"HASEMI\" or \"COLD\"."})},
      // A file that ends inside its head, with fewer or more fibres than declared.
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n", "  NFIBERBEAM 1\n FIBERS\n",
       "ERROR while reading the file a.tem."},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n",
       "  NFIBERBEAM 3\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n 0 0 1 1 0\n HOT\n",
       lines({"   The file a.tem holds 2 fibre records", "   whereas its header declares NFIBERBEAM =     3."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n",
       "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n 0 0 1 1 0\n HOT\n",
       "   The file a.tem holds more fibre records than its header declares\n"},
      // Element lines.
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEMENT 1\n", good.c_str(),
       lines({" ERROR from subroutine ELMBEAM.", "   The commande \"ELEMENT   \" has been found in the input file",
              "   whereas \"ELEM\", \"GELEM\" or \"REPEAT\" were expected."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 0 1 2 3 1\n", good.c_str(),
       lines({" ERROR: BEAM NUMBER .LE. 0."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 0\n", good.c_str(),
       lines({" ERROR from subr. ELMBEAM.", "   The element    1 has the section type #  0",
              "   This should be a positive number."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 2\n", good.c_str(),
       lines({" ERROR from subr. ELMBEAM.", "   The element    1 has the section type #  2",
              "    whereas only    1 section types have been declared."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 3 1 2 3 1\n", good.c_str(),
       lines({" ERROR: BEAM NUMBER .GT. NBEAM."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 0 3 1\n", good.c_str(),
       lines({" ERROR: NODESOFBEAM .LE. 0."})},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 6 1\n", good.c_str(),
       lines({" ERROR: NODESOFBEAM .GT. NNODE."})},
      // Refusals of what the data model cannot hold.
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 1 1\n", good.c_str(),
       "   ELEM line: element 1, node = 1 is given twice: the nodes of an element must be distinct.\n"
       "   Record 5 of the file T.IN: \"ELEM 1 1 2 1 1\"\n"},
      // Every element is defined once: a second definition is refused, also
      // when it would have made the count.
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 2 1 2 3 1\nELEM 2 1 2 3 1\n", good.c_str(),
       "   ELEM line: beam element = 2 is defined a second time: every element is defined once.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 2 1 2 3 1\nREPEAT 1 1 0 1\n", good.c_str(),
       "   REPEAT line: element repeated = 1 has not been defined yet.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 2 1 2 3 1\nGELEM 1 1 2 3 1 1\nGELEM 2 1 2 3 1 1\n",
       good.c_str(), "   GELEM line: element to generate from = 1 has not been defined yet.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 4 2 3 1\n", good.c_str(),
       "   ELEM line: element 1, node = 4 has 2 degree(s) of freedom, the element needs 3.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nGELEM 2 1 2 3 1 1\n", good.c_str(),
       "   In the GELEM command, record 5 of the data file T.IN,\n   the number 0 lies outside 1..0.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\nGELEM 2 1 2 3 1 4\n", good.c_str(),
       "   In the GELEM command, record 6 of the data file T.IN,\n   the number 7 lies outside 1..5.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\nREPEAT 2 1 0 1\n", good.c_str(),
       "   In the REPEAT command, record 6 of the data file T.IN,\n   the number 0 lies outside 1..1.\n"},
      {"NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\nREPEAT 1 2 0 2\n", good.c_str(),
       "   In the REPEAT command, record 6 of the data file T.IN,\n   the number 3 lies outside 1..2.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // The flags and open units of the case before would otherwise carry over, as the refused runs
    // stop wherever the error is found.
    initGlobPar();
    UNITS.closeAll();
    // Two beams, one section type and five nodes: these are the limits quoted in the expected
    // messages, such as 1..2 for elements and 1..5 for nodes.
    model2D(2, 1, 5);
    if (*c.tem) writeFile("a.tem", c.tem);
    openData(c.data);
    BeamStore s;
    for (int i = 1; i <= 5; ++i) s.coord(1, i) = i;
    // Node 4 gets one d.o.f. too few for a beam end. Just one case uses node 4, the one that
    // expects this refusal, so the others are not affected.
    s.NDDL[3] = 2;
    int32_t nsect = 0;
    // Runs the block up to its fatal stop and returns what the listing holds by then.
    const std::string out = fatalListing([&] { ELMBEAM(nsect, s.views()); });
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    // Without this, a case that writes no file would find the one of the case before. Removing a
    // file that was not written is not an error.
    std::filesystem::remove("a.tem");
  }
}

// The same one-fibre file passes in 2D. In 3D the torsional stiffness is needed, so meeting the
// origin word before a w block ends the run.
TEST_F(ElmBeam, ThreeDimensionalRunNeedsTheTorsionBlock) {
  model3D(1, 1, 4);
  writeFile("a.tem", "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n HOT\n");
  openData("NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\n");
  BeamStore s;
  int32_t nsect = 0;
  const std::string out = fatalListing([&] { ELMBEAM(nsect, s.views()); });
  EXPECT_NE(out.find(lines({"", " ERROR from subr. ELMBEAM.",
                            "   The information concerning the torsional stiffness of the section",
                            "     is not present in the file: a.tem                         "})),
            std::string::npos)
      << out;
}

}  // namespace

namespace {

// A type heated by a local fire takes its temperatures from one file per
// element and longitudinal point: a point the file names cannot hold is refused.
TEST_F(ElmBeam, LocalFireTypeNeedsNameablePointFiles) {
  model2D(1, 1, 3);
  // Has to follow model2D, which sets 2 points. The names have room for points 1 to 9, so the
  // tenth is the first one refused.
  GLOBPAR.NGAUSSBEAM = 10;
  writeFile("a.tem", "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n HASEMI\n");
  openData("NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n");
  BeamStore s;
  s.coord(1, 3) = 1.0;
  int32_t nsect = 0;
  const std::string out = fatalListing([&] { ELMBEAM(nsect, s.views()); });
  // The refusal comes at the ELEM line and not while the section file is read, because the file
  // names depend on the element number.
  EXPECT_NE(out.find("   While reading the ELEM line, record 5 of T.IN:\n   element #       1, point #  10\n"),
            std::string::npos)
      << out;
}

}  // namespace


namespace {

// A section file as a thermal run writes it (head, the fibre records of one
// element and of its image across a symmetry axis, the origin word), read
// back by the beam block of a structural run.
TEST_F(ElmBeam, ReadsTheSectionFileAThermalRunWrites) {
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETEM = true;
  GLOBPAR.PRECISION = 1.0e-4;
  ASSERT_TRUE(UNITS.openOutput(UNIT_TEMP_OUT, "sec.TEM"));
  // The header declares 2 fibres for one element because the image across the axis gets a record
  // of its own.
  writeTemHeader(UNITS.out(UNIT_TEMP_OUT), 2, 0.0, 0.0, 0.0, 0.0);
  // Element of 0.01 m2 centred at (0.05, 0.05); symmetry axis z = 0 through nodes 1 and 2.
  const double coord[4] = {0.0, 0.0, 1.0, 0.0};
  // Nodes 1 at (0, 0) and 2 at (1, 0) define the axis; coord holds the two coordinates of a node
  // next to each other.
  const int32_t axes[2] = {1, 2};
  double areafib[1] = {0.0};
  SectionFibre fib;
  fib.AREA = 0.01;
  fib.yc = 0.05;
  fib.zc = 0.05;
  fib.IMAT = 1;
  // Writes the fibre at (0.05, 0.05) and its mirror image at (0.05, -0.05), each with the full
  // 0.01 m2, so the section read back has an area of 0.02 m2.
  writeFibreRecords(fib, 1, Mat2<double>(areafib, 1, 1), Mat2<const int32_t>(axes, 2, 1), 2,
                    Mat2<const double>(coord, 2, 2), 0.0);
  UNITS.out(UNIT_TEMP_OUT) << *beamOriginRecord(GLOBPAR) << '\n';
  // The file must be closed before it is read back, otherwise records still held in the output
  // buffer could be missing.
  UNITS.close(UNIT_TEMP_OUT);

  // Clears the thermal flags: with TEMPERAT still set the beam block would be refused.
  initGlobPar();
  model2D(1, 1, 3);
  openData("NODOFBEAM\nsec.TEM\nTRANSLATE 1 2\nEND_TRANS\nELEM 1 1 2 3 1\n");
  BeamStore s;
  s.coord(1, 3) = 2.0;
  int32_t nsect = 0;
  ELMBEAM(nsect, s.views());
  auto v = s.views();
  EXPECT_EQ(v.NFIBERBEAM(1), 2);
  EXPECT_DOUBLE_EQ(v.YZFIB(1, 2, 1), 0.05);
  // The second fibre is the mirror image: same y, opposite z. Its material is 2 because local 1 is
  // translated for the image as well.
  EXPECT_DOUBLE_EQ(v.YZFIB(2, 2, 1), -0.05);
  EXPECT_EQ(v.MATFIB(2, 1), 2);
  const std::string sq = "\xB2";
  // Both fibres lie 0.05 from each axis through the node line at the origin, so Iy and Iz are each
  // 0.02 x 0.05 squared = 5E-5.
  EXPECT_NE(listing().find(lines({"  CROSS-SECTION OF THIS SECTION TYPE :       0.020000",
                                  "  Iy [ SUM(Ai (yi-yo)" + sq + ") ]            :     0.00005000",
                                  "  Iz [ SUM(Ai (zi-zo)" + sq + ") ]            :     0.00005000"})),
            std::string::npos)
      << listing();
  ASSERT_TRUE(UNITS.isOpen(16));  // HOT: left open after its origin word
  // No temperature record was written after the origin word, so the unit stands at its end.
  EXPECT_TRUE(UNITS.in(16).atEnd());
}

}  // namespace

namespace {

// Beam elements belong to static and dynamic runs: the arrays of the section
// files' times and warping values exist in those runs only. A thermal or
// torsion run whose header declares beams is refused before any section file
// is opened.
TEST_F(ElmBeam, ThermalAndTorsionRunsHoldNoBeams) {
  for (const bool torsion : {false, true}) {
    SCOPED_TRACE(torsion ? "torsion" : "thermal");
    initGlobPar();
    UNITS.closeAll();
    model2D(1, 1, 3);
    // model2D sets STATIC, so it has to be cleared before one of the other two run types is
    // chosen.
    GLOBPAR.STATIC = false;
    (torsion ? GLOBPAR.TORSION : GLOBPAR.TEMPERAT) = true;
    writeFile("a.tem", "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n COLD\n");
    openData("NODOFBEAM\na.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n");
    BeamStore s;
    s.coord(1, 3) = 1.0;
    auto v = s.views();
    // As the partition of the work vectors cuts them outside structural runs.
    v.TIMBEAM = Mat2<double>(nullptr, 2, 0);
    // The last dimension of 0 means there is no storage behind the view. A write for type 1 would
    // go through a null pointer, so the refusal must come before any section data is stored.
    v.WFIB = Mat3<double>(nullptr, 3, GLOBPAR.NFIBER, 0);
    int32_t nsect = 0;
    const std::string out = fatalListing([&] { ELMBEAM(nsect, v); });
    EXPECT_NE(out.find(" ERROR from subr. ELMBEAM.\n"
                       "   NODOFBEAM line: number of beam elements = 1 is not allowed: only STATIC and DYNAMIC "
                       "runs hold beam elements.\n"),
              std::string::npos)
        << out;
    // a.tem exists and is valid, so a closed unit 16 shows that the run type was checked before
    // the file was opened.
    EXPECT_FALSE(UNITS.isOpen(16));
  }
}

}  // namespace
