// The load block read from data-file text: load vectors, hydrostatic loads
// and masses against hand-computed values, and the listing echo written by
// hand from the block's record layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "blockfixture.h"
#include "frame/globpar.h"
#include "reader/readload.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

// A 2D frame: nodes on the x axis at xs, three degrees of freedom each
// (equations 3 (n - 1) + d) unless nddl says otherwise; beam b from node b to
// node b + 1 along +x (identity axes), middle node mid[b - 1] (0: none).
struct Model {
  // Beams join consecutive nodes, so there is one fewer than nodes.
  int nnode, nbeam;
  // Flat arrays with the first index running fastest, the order in which the views and the two
  // access functions below read them.
  std::vector<double> COORD, BEAMLEN, AXES, VLOAD, VMASS, SPECW;
  std::vector<int32_t> NDDL, NEQDOF, NODES, IHYDRO, NODSHELL;
  std::vector<std::string> FCTLOAD, FCTHYDRO;
  // Reads NLOAD and NHYDROST from GLOBPAR to size its arrays, so a test must set these before it
  // builds a model. The other sizes of the frame are written to GLOBPAR here.
  Model(const std::vector<double>& xs, std::vector<int> nddl = {}, std::vector<int> mid = {}) {
    GlobPar& G = GLOBPAR;
    nnode = int(xs.size());
    nbeam = nnode - 1;
    G.NDIM = 2;
    G.NDOFMAX = 3;
    G.NNODE = nnode;
    G.NBEAM = nbeam;
    G.NNODBEAM = 3;
    if (nddl.empty()) nddl.assign(nnode, 3);
    int eq = 0;
    // Three places per node whatever nddl says; a degree of freedom the node does not have keeps
    // equation number 0.
    NEQDOF.assign(3 * nnode, 0);
    for (int n = 1; n <= nnode; ++n) {
      NDDL.push_back(nddl[n - 1]);
      // Equations are numbered from 1 without gaps. For nddl {3, 1, 3} node 2 gets equation 4
      // alone and node 3 gets 5, 6 and 7.
      for (int d = 1; d <= nddl[n - 1]; ++d) NEQDOF[3 * (n - 1) + d - 1] = ++eq;
      COORD.push_back(xs[n - 1]);
      COORD.push_back(0.0);
    }
    G.NDDLTOT = eq;
    // Beams join consecutive nodes that are not middle nodes.
    for (int b = 1; b <= nbeam; ++b) {
      const int m = mid.empty() ? 0 : mid[b - 1];
      NODES.insert(NODES.end(), {b, b + 1, m});
      const double L = xs[b] - xs[b - 1];
      // Two lengths are stored per beam, and both are the distance between its end nodes.
      BEAMLEN.insert(BEAMLEN.end(), {L, L});
      AXES.insert(AXES.end(), {1.0, 0.0, 0.0, 1.0});
    }
    // At least one vector is allocated even when NLOAD is 0, though the view made from it then has
    // no rows.
    VLOAD.assign(std::max(1, G.NLOAD) * eq, 0.0);
    VMASS.assign(eq, 0.0);
    FCTLOAD.assign(G.NLOAD, std::string(10, ' '));
    FCTHYDRO.assign(G.NHYDROST, std::string(10, ' '));
    SPECW.assign(G.NHYDROST, 0.0);
    // One column of beam flags per water table: with 16 beams, the flags of the second table start
    // at index 16.
    IHYDRO.assign(nbeam * G.NHYDROST, 0);
  }
  // Builds the views afresh from the present vectors and GLOBPAR sizes. A test that replaces a
  // vector must do so before this call, since the views hold pointers and would be left on
  // released memory.
  LoadBlockArrays views() {
    const GlobPar& G = GLOBPAR;
    LoadBlockArrays a;
    a.FCTLOAD = FCTLOAD;
    a.NDDL = Vec1<const int32_t>(NDDL.data(), nnode);
    a.NEQDOF = Mat2<const int32_t>(NEQDOF.data(), 3, nnode);
    a.VLOAD = Mat2<double>(VLOAD.data(), G.NLOAD, G.NDDLTOT);
    a.BEAMLEN = Mat2<const double>(BEAMLEN.data(), 2, nbeam);
    a.NODESOFBEAM = Mat2<const int32_t>(NODES.data(), 3, nbeam);
    a.AXESBEAM = Mat3<const double>(AXES.data(), 2, 2, nbeam);
    // A frame without shells: the view has zero columns, so its empty storage is not read.
    a.NODSHELL = Mat2<const int32_t>(NODSHELL.data(), 4, 0);
    a.COORD = Mat2<const double>(COORD.data(), 2, nnode);
    a.VMASS = Vec1<double>(VMASS.data(), G.NDDLTOT);
    a.FCTHYDRO = FCTHYDRO;
    a.SPECWEIGHT = Vec1<double>(SPECW.data(), G.NHYDROST);
    a.IHYDROBM = Mat2<int32_t>(IHYDRO.data(), nbeam, G.NHYDROST);
    return a;
  }
  // Looks up the equation of the degree of freedom and then the entry of load vector k. With two
  // load vectors, load(2, 2, 3) has equation 6 and reads index 5 x 2 + 1 = 11. Asking for a degree
  // of freedom the node lacks would give equation 0 and an index before the array.
  double load(int k, int n, int d) const { return VLOAD[(NEQDOF[3 * (n - 1) + d - 1] - 1) * GLOBPAR.NLOAD + k - 1]; }
  // The same lookup for the mass vector, which has one value per equation.
  double mass(int n, int d) const { return VMASS[NEQDOF[3 * (n - 1) + d - 1] - 1]; }
};

class ReadLoad : public BlockFixture {
 protected:
  // Opens the text as data file before READLOAD runs, and lets the reader write into the vectors
  // of m, where the tests look for the results.
  void read(Model& m, const std::string& text) {
    openData(text);
    READLOAD(m.views());
  }
  // For texts that must end the run. The listing comes back as the result, so the message can be
  // compared.
  std::string readFatal(Model& m, const std::string& text) {
    return fatalListing([&] { read(m, text); });
  }
};

TEST_F(ReadLoad, LoadVectorsOfNodalAndBeamLoads) {
  // Set before the model is built, as its load arrays are sized from it.
  GLOBPAR.NLOAD = 2;
  GLOBPAR.STATIC = true;
  // Beam 2 is 2 m long and the others 1 m, so the chain of trapezoidal loads has to follow lengths
  // and not just count beams.
  Model m({0, 1, 3, 4, 5, 6, 7});
  // The step 2.9 counts as 2, so generation from beam 1 reaches beams 3 and 5. Commas, a blank
  // line and integers without a point are accepted in the records, and the four values of
  // TRAPLOCBM continue on the next line.
  read(m,
       "LOADS\n"
       "FUNCTION F1\n"
       "NODELOAD 2 1000. -500. 20.\n"
       "\n"
       "NODELOAD 2, 1000, 0, 0\n"
       "DISTRBEAM 1 0 -1000\n"
       "GDISTRBEAM 6 0 -1000 2.9\n"
       "END_LOAD\n"
       "FUNCTION F2\n"
       "GTRAPGLOBM 1 3 0 0 0 40 1\n"
       "TRAPLOCBM 4 0 10\n"
       "  0 10\n"
       "END_LOAD\n");
  EXPECT_EQ(m.FCTLOAD[0], "F1        ");
  EXPECT_EQ(m.FCTLOAD[1], "F2        ");
  // Load vector 1: two point loads on node 2 add up; beams 1, 3 and 5 carry
  // -1000 N/m over 1 m: -500 on each end, -+1000/12 as end moments.
  EXPECT_DOUBLE_EQ(m.load(1, 2, 1), 2000.0);
  // The node's own -500 N plus -500 N from the end of beam 1.
  EXPECT_DOUBLE_EQ(m.load(1, 2, 2), -1000.0);
  EXPECT_NEAR(m.load(1, 2, 3), 20.0 + 1000.0 / 12.0, 1e-12);
  EXPECT_NEAR(m.load(1, 1, 3), -1000.0 / 12.0, 1e-12);
  for (int n : {1, 3, 4, 5, 6}) EXPECT_DOUBLE_EQ(m.load(1, n, 2), -500.0) << n;
  EXPECT_EQ(m.load(1, 7, 2), 0.0);  // beam 6 is not reached by steps of 2 from 1
  // Load vector 2: the chain 0 -> 40 over chords 1, 2, 1 gives beam 1 0..10,
  // beam 2 10..30, beam 3 30..40; beam 4 carries 10 N/m in local axes.
  EXPECT_NEAR(m.load(2, 1, 2), 1.5, 1e-12);
  EXPECT_NEAR(m.load(2, 2, 2), 3.5 + 16.0, 1e-12);
  // Node 3 gets 24 from the end of beam 2, which is 2 x (3 x 10 + 7 x 30) / 20, and 16.5 from the
  // start of beam 3.
  EXPECT_NEAR(m.load(2, 3, 2), 24.0 + 16.5, 1e-12);
  EXPECT_NEAR(m.load(2, 4, 2), 18.5 + 5.0, 1e-12);
  EXPECT_NEAR(m.load(2, 5, 2), 5.0, 1e-12);
  // The end moments are L² (3 q1 + 2 q2) / 60 at the start and -L² (2 q1 + 3 q2) / 60 at the end:
  // 1/3 and -1/2 for beam 1.
  EXPECT_NEAR(m.load(2, 1, 3), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(m.load(2, 2, 3), -0.5 + 6.0, 1e-12);
  EXPECT_NEAR(m.load(2, 3, 3), -22.0 / 3.0 + 17.0 / 6.0, 1e-12);
  EXPECT_NEAR(m.load(2, 4, 3), -3.0 + 5.0 / 6.0, 1e-12);
  double total = 0;
  for (int n = 1; n <= 7; ++n) total += m.load(2, n, 2);
  // An independent check of the sums: a mean of 20 N/m over the 4 m chain plus 10 N on beam 4
  // makes 90 N, however it is shared between the nodes.
  EXPECT_NEAR(total, (0 + 40) / 2.0 * 4.0 + 10.0, 1e-12);
  EXPECT_EQ(listing(),
            lines({"", "  LOADS.", "  ------", "",
                   " THE LOAD VECTOR  1 IS MULTIPLIED BY THE FUNCTION \"F1        \"",
                   " POINT LOAD AT NODE    2 :  1.000E+03 -5.000E+02  2.000E+01",
                   " POINT LOAD AT NODE    2 :  1.000E+03  0.000E+00  0.000E+00",
                   " DISTRIBUTED LOAD ON ELEMENT  1 :         0.     -1000.",
                   " DISTRIBUTED LOAD ON ELEMENT  3 :         0.     -1000.",
                   " DISTRIBUTED LOAD ON ELEMENT  5 :         0.     -1000.", "",
                   " THE LOAD VECTOR  2 IS MULTIPLIED BY THE FUNCTION \"F2        \"",
                   " TRAPEZOIDAL LOAD IN GLOBAL AXES ON ELEMENT   1 :         0.         0.         0.        10.",
                   " TRAPEZOIDAL LOAD IN GLOBAL AXES ON ELEMENT   2 :         0.        10.         0.        30.",
                   " TRAPEZOIDAL LOAD IN GLOBAL AXES ON ELEMENT   3 :         0.        30.         0.        40.",
                   " TRAPEZOIDAL LOAD IN LOCAL AXES ON ELEMENT   4 :         0.        10.         0.        10."}));
}

TEST_F(ReadLoad, NoLoadVectorAndHydrostaticLoads) {
  GLOBPAR.NLOAD = 0;
  GLOBPAR.NHYDROST = 2;
  GLOBPAR.STATIC = true;
  std::vector<double> xs;
  for (int i = 0; i <= 16; ++i) xs.push_back(i);
  Model m(xs);
  // The LOADS block is still needed with no load vector. Both generations of the first table start
  // from beam 4, because GHYDROBM does not move the last beam: first 7 and 10, then 7, 10, 13 and
  // 16. END_HYDR and END_HYDRO both close a table.
  read(m,
       "LOADS\n"
       "END_LOAD\n"
       "WATERTABLE LEVEL\n"
       "SPECWEIGHT 9810.\n"
       "HYDROBM 4\n"
       "GHYDROBM 10 3\n"
       "GHYDROBM 16 3\n"
       "END_HYDR\n"
       "WATERTABLE W2\n"
       "SPECWEIGHT 999.7\n"
       "GHYDROBM 6 1\n"
       "END_HYDRO\n");
  EXPECT_EQ(m.FCTHYDRO[0], "LEVEL     ");
  EXPECT_EQ(m.FCTHYDRO[1], "W2        ");
  EXPECT_EQ(m.SPECW[0], 9810.0);
  EXPECT_EQ(m.SPECW[1], 999.7);
  std::vector<int> flagged1, flagged2;
  for (int b = 1; b <= 16; ++b) {
    // A loaded beam is marked by -1. Beams 7 and 10 are given twice and still appear once here,
    // while the listing echoes them both times.
    if (m.IHYDRO[b - 1] == -1) flagged1.push_back(b);
    if (m.IHYDRO[16 + b - 1] == -1) flagged2.push_back(b);
  }
  EXPECT_EQ(flagged1, (std::vector<int>{4, 7, 10, 13, 16}));
  EXPECT_EQ(flagged2, (std::vector<int>{5, 6}));  // the last beam, 4, carries over
  const std::string cubed = "\xB3";
  // The specific weight is printed without decimals, so 999.7 appears as 1000 although the stored
  // value keeps its fraction.
  EXPECT_EQ(listing(),
            lines({"", "  LOADS.", "  ------", "",
                   " WATER TABLE  1. THE LEVEL IS GIVEN BY THE FUNCTION \"LEVEL     \"", "",
                   " THE SPECIFIC WEIGHT OF THIS FLUID IS    9810. (N/m" + cubed + ")m.",
                   "   (Positive in the positive direction of \"y\" in the beams.)", "",
                   " BEAMS SUBMITTED TO THIS HYDROSTATIC LOAD.", "    4", "    7", "   10", "    7", "   10",
                   "   13", "   16", "", " WATER TABLE  2. THE LEVEL IS GIVEN BY THE FUNCTION \"W2        \"", "",
                   " THE SPECIFIC WEIGHT OF THIS FLUID IS    1000. (N/m" + cubed + ")m.",
                   "   (Positive in the positive direction of \"y\" in the beams.)", "",
                   " BEAMS SUBMITTED TO THIS HYDROSTATIC LOAD.", "    5", "    6"}));
}

TEST_F(ReadLoad, LastBeamCarriesOverFromTheLoadsToTheHydrostaticLoads) {
  GLOBPAR.NLOAD = 1;
  GLOBPAR.NHYDROST = 1;
  GLOBPAR.STATIC = true;
  std::vector<double> xs;
  for (int i = 0; i <= 10; ++i) xs.push_back(i);
  Model m(xs);
  // The numbers tell the possible starting beams apart. Counting in steps of 2 up to 9 gives 4, 6
  // and 8 from beam 2, but 7 and 9 from beam 5, and nothing from beam 8.
  read(m, "LOADS\nFUNCTION F\nDISTRBEAM 5 0 -10\nGTRAPLOCBM 2 8 0 1 0 1 3\nEND_LOAD\n"
          "WATERTABLE L\nSPECWEIGHT 1\nGHYDROBM 9 2\nEND_HYDRO\n");
  // GTRAPLOCBM sets the last beam to its first beam, 2: 4, 6, 8 flagged.
  std::vector<int> flagged;
  for (int b = 1; b <= 10; ++b)
    if (m.IHYDRO[b - 1] == -1) flagged.push_back(b);
  EXPECT_EQ(flagged, (std::vector<int>{4, 6, 8}));
}

TEST_F(ReadLoad, MassesOfADynamicRun) {
  GLOBPAR.NLOAD = 0;
  GLOBPAR.DYNAMIC = true;
  // Nodes 1 and 3 end beam 1, node 2 its middle node with one degree of
  // freedom; beam 2 from node 2 to node 3 is not used.
  Model m({0, 1, 2}, {3, 1, 3}, {0, 0});
  // Replaces the consecutive beams of the constructor, because beam 1 has to span nodes 1 to 3
  // with node 2 in its middle. The lengths on the next line are changed to match, since they are
  // stored and not derived again.
  m.NODES = {1, 3, 2, 2, 3, 0};
  m.BEAMLEN = {2, 2, 1, 1};
  // GM_NODE 3 with step 2 generates from node 1 and so reaches node 3 alone. Node 2 takes one
  // value per record because it has one degree of freedom, and a mass of 0 is accepted.
  read(m,
       "LOADS\nEND_LOAD\nMASS\n"
       "M_NODE 1 10 20 30\n"
       "M_BEAM 1 7.5\n"
       "GM_NODE 3 1 2 3 2\n"
       "M_NODE 2 4\n"
       "M_NODE 2 0.0\n"
       "END_MASS\n");
  // Beam 1: L = 2, mu = 7.5: m = 7.5, r = mu L^3 / 420 = 1/7, c = 8 L mu / 15 = 8.
  EXPECT_DOUBLE_EQ(m.mass(1, 1), 17.5);
  EXPECT_DOUBLE_EQ(m.mass(1, 2), 27.5);
  EXPECT_DOUBLE_EQ(m.mass(1, 3), 30.0 + 1.0 / 7.0);
  EXPECT_DOUBLE_EQ(m.mass(3, 1), 8.5);
  EXPECT_DOUBLE_EQ(m.mass(3, 2), 9.5);
  EXPECT_DOUBLE_EQ(m.mass(3, 3), 3.0 + 1.0 / 7.0);
  // The 4 and 0 of the two node records plus 8 from the beam, whose middle node takes its share on
  // the single degree of freedom.
  EXPECT_DOUBLE_EQ(m.mass(2, 1), 12.0);
  EXPECT_EQ(listing(), lines({"", "  LOADS.", "  ------",
                              " CONCENTRATED MASS AT NODE    1 :  1.000E+01  2.000E+01  3.000E+01",
                              " DISTRIBUTED MASS ON BEAM    1 :  7.500E+00 kg/m.",
                              " CONCENTRATED MASS AT NODE    3 :  1.000E+00  2.000E+00  3.000E+00",
                              " CONCENTRATED MASS AT NODE    2 :  4.000E+00",
                              " CONCENTRATED MASS AT NODE    2 :  0.000E+00"}));
}

TEST_F(ReadLoad, SeventhDegreeOfFreedomReceivesNothing) {
  GLOBPAR.NLOAD = 1;
  GLOBPAR.STATIC = true;
  Model m({0, 1});
  // The model is built for three degrees of freedom, so the sizes and arrays for seven are put in
  // place by hand before the views are made.
  GLOBPAR.NDOFMAX = 7;
  m.NDDL = {7, 7};
  m.NEQDOF.assign(14, 0);
  for (int i = 0; i < 14; ++i) m.NEQDOF[i] = i + 1;
  GLOBPAR.NDDLTOT = 14;
  m.VLOAD.assign(14, 0.0);
  openData("LOADS\nFUNCTION F\nNODELOAD 2 1 2 3 4 5 6\nNODELOAD 2 1 2 3 4 5 6\nEND_LOAD\n");
  LoadBlockArrays a = m.views();
  // views() gives this table three rows, so the view has to be replaced by one with seven or the
  // equations of node 2 would be looked up in the wrong places.
  a.NEQDOF = Mat2<const int32_t>(m.NEQDOF.data(), 7, 2);
  READLOAD(a);
  // The same load is given twice and adds up, so component d holds 2 d. Node 2 starts at index 7.
  for (int d = 1; d <= 6; ++d) EXPECT_EQ(m.VLOAD[7 + d - 1], 2.0 * d);
  // Index 13 is the seventh degree of freedom of node 2. The record has six values, and the echo
  // prints a 0 in the seventh column.
  EXPECT_EQ(m.VLOAD[13], 0.0);
  EXPECT_NE(listing().find(" POINT LOAD AT NODE    2 :  1.000E+00  2.000E+00  3.000E+00  4.000E+00  5.000E+00  6.000E+00  0.000E+00\n"),
            std::string::npos);
}

// Goes through faulty blocks in one test and compares the end of the listing for each, so that
// echo lines before the message need not be written down.
TEST_F(ReadLoad, ErrorsEndTheRunWithTheirMessages) {
  const std::string DQ = "\"";
  struct Case {
    int nload;
    bool dynamic;
    std::string text;
    std::vector<std::string> tail;  // last lines of the listing
  };
  // The model has four nodes and three beams, so node 9 and beam 4 lie outside while GTRAPGLOBM 1
  // 4 starts with a valid beam. A step of 0.5 is cut to 0 and refused, as it would not advance.
  const std::vector<Case> cases = {
      {0, false, "LOAD\n", {" ERROR from subr. READLOAD.", "   \"LOAD      \" command encountered instead of \"LOADS\"."}},
      {0, false, "LOADS\nEND_LOADS\n",
       {" ERROR from subr. READLOAD.", "   \"END_LOADS \" command encountered instead of \"END_LOAD\"."}},
      {1, false, "LOADS\nFUNCTON F\n",
       {" ERROR in subr. READLOAD.", "   \"FUNCTON   \" command encountered instead of \"FUNCTION\"."}},
      {1, false, "LOADS\nFUNCTION F\n\nNODELAOD 1 0 0 0\n",
       {" ERROR from subr. READLOAD.",
        "   \"NODELAOD  \" command encountered instead of \"NODELOAD\", \"DISTRBEAM\", \"GDISTRBEAM\", \"DISTRSH\", \"GDISTRSH\" or \"END_LOAD\".",
        "   TIP: You may have forgotten to transform a blank line into \"END_LOAD\"",
        "        if your input file was created for an earlier versio n of TORVA."}},
      {1, false, "LOADS\nFUNCTION F\nNODELOAD 9 1 0 0\n",
       {" ERROR in subr. READLOADS, in the \"  NODELOAD\" command.", "   NNO =    9 > NNODE =    4"}},
      {1, false, "LOADS\nFUNCTION F\nDISTRBEAM 0 1 1\n",
       {" ERROR from subr. READLOAD.", "   A beam number is    0 in a DISTRBEAM command.",
        "   Check the .IN file for the DISTRBEAM command", "    or the value of NBEAM in the .IN file."}},
      {1, false, "LOADS\nFUNCTION F\nGTRAPGLOBM 1 4 0 0 1 1 1\n",
       {" ERROR from subr. READLOAD.", "   A beam number is    4 in a TRAPGLOBM command.",
        "   Check the .IN file for the TRAPGLOBM command", "    or the value of NBEAM in the .IN file."}},
      {0, true, "LOADS\nEND_LOAD\nMAS\n",
       {" ERROR from subr. READLOAD.", "   \"MAS       \" command encountered instead of \"MASS\"."}},
      {0, true, "LOADS\nEND_LOAD\nMASS\nM_NOD 1 1 1 1\n",
       {" ERROR from subr. READLOAD.",
        "   \"M_NOD     \"command encountered instead of \"M_NODE\", \"GMNODE\", \"M_BEAM\", \"GM_BEAM\", \"M_SHELL\" or \"GM_SHELL\"."}},
      {0, true, "LOADS\nEND_LOAD\nMASS\nGM_NODE 12 1 1 1 1\n",
       {" ERROR in subr. READLOADS, in the \"  M_NODE\" command.", "   NNO =   12 > NNODE =    4"}},
      {0, true, "LOADS\nEND_LOAD\nMASS\nM_NODE 2 1 -0.001 1\n",
       {" CONCENTRATED MASS AT NODE    2 :  1.000E+00 -1.000E-03  1.000E+00", " ERROR from subr. READLOAD.",
        "   A mass cannot be negative, see previous line in the .OUT file."}},
      {0, true, "LOADS\nEND_LOAD\nMASS\nM_SHELL 1 10\n", {" ERROR from subr. READLOAD: SHELL elements only usable in 3D"}},
      {1, false, "LOADS\nFUNCTION F\nDISTRSH 1 0 -10\n", {" ERROR from subr. READLOAD: SHELL elements only usable in 3D"}},
      // Refusals of this implementation: no starting number, a step of 0, a
      // chain of zero length.
      {1, false, "LOADS\nFUNCTION F\nGDISTRBEAM 3 0 1 1\n",
       {" ERROR from subr. READLOAD.",
        "   The GDISTRBEAM command generates from the last beam given, but no beam has been given before it.",
        "   Record 3 of the data file T.IN: \"GDISTRBEAM 3 0 1 1\""}},
      {1, false, "LOADS\nFUNCTION F\nDISTRBEAM 1 0 1\nGDISTRBEAM 3 0 1 0.5\n",
       {" ERROR from subr. READLOAD.", "   The step of the GDISTRBEAM command is 0.",
        "   Record 4 of the data file T.IN: \"GDISTRBEAM 3 0 1 0.5\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Resets the fixture by hand between cases, so that GLOBPAR and the open files of one case do
    // not reach the next. The calls are paired so that the fixture is set up again when googletest
    // tears it down at the end.
    TearDown();
    SetUp();
    // The flags follow the reset, which would otherwise undo them, and precede the model, which is
    // sized from NLOAD.
    GLOBPAR.NLOAD = c.nload;
    GLOBPAR.DYNAMIC = c.dynamic;
    GLOBPAR.STATIC = !c.dynamic;
    Model m({0, 1, 2, 3});
    const std::string out = readFatal(m, c.text);
    std::string tail;
    for (const auto& l : c.tail) tail += l + "\n";
    // Keeps the unsigned subtraction below from wrapping when the listing is shorter than the
    // message.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  }
}

TEST_F(ReadLoad, ChainOfZeroLengthIsRefused) {
  GLOBPAR.NLOAD = 1;
  GLOBPAR.STATIC = true;
  // The three nodes coincide, so both beams have length 0. Values along a chain are shared out by
  // length, and that is impossible here.
  Model m({0, 0, 0});
  const std::string out = readFatal(m, "LOADS\nFUNCTION F\nGTRAPLOCBM 1 2 0 1 0 1 1\n");
  EXPECT_NE(out.find("   The chain of beams of the GTRAPLOCBM command has a length of 0.\n"), std::string::npos);
}

TEST_F(ReadLoad, ShellAndBeamLoadsAndMassesIn3D) {
  GlobPar& G = GLOBPAR;
  // The arrays are laid out by hand because Model builds plane frames with three degrees of
  // freedom per node.
  G.NDIM = 3;
  G.NDOFMAX = 7;
  G.NNODE = 6;
  G.NBEAM = 1;
  G.NNODBEAM = 4;
  G.NSHELL = 1;
  G.NNODESHELL = 4;
  G.NLOAD = 1;
  G.DYNAMIC = true;
  // Corners 1..4 of a unit square at z = 0; beam 1 from node 1 up to node 5,
  // middle node 6 (one degree of freedom), oriented by node 2.
  std::vector<double> COORD{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.5};
  // Five nodes with seven equations and one with a single equation make 36. The six unused places
  // of node 6 stay 0.
  std::vector<int32_t> NDDL{7, 7, 7, 7, 7, 1}, NEQDOF(42, 0), NODES{1, 5, 6, 2}, NODSHELL{1, 2, 3, 4};
  int eq = 0;
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= NDDL[n - 1]; ++d) NEQDOF[7 * (n - 1) + d - 1] = ++eq;
  G.NDDLTOT = eq;
  std::vector<double> BEAMLEN{1, 1}, AXES(9, 0.0), VLOAD(eq, 0.0), VMASS(eq, 0.0);
  // Axis 1 = z, axis 3 = z x x = y, axis 2 = y x z = x; R(i, j) = axis i, component j.
  AXES[0 + 3 * 2] = 1.0;
  AXES[1 + 3 * 0] = 1.0;
  AXES[2 + 3 * 1] = 1.0;
  std::vector<std::string> FCTLOAD(1, std::string(10, ' '));
  LoadBlockArrays a;
  a.FCTLOAD = FCTLOAD;
  a.NDDL = Vec1<const int32_t>(NDDL.data(), 6);
  a.NEQDOF = Mat2<const int32_t>(NEQDOF.data(), 7, 6);
  a.VLOAD = Mat2<double>(VLOAD.data(), 1, eq);
  a.BEAMLEN = Mat2<const double>(BEAMLEN.data(), 2, 1);
  a.NODESOFBEAM = Mat2<const int32_t>(NODES.data(), 4, 1);
  a.AXESBEAM = Mat3<const double>(AXES.data(), 3, 3, 1);
  a.NODSHELL = Mat2<const int32_t>(NODSHELL.data(), 4, 1);
  a.COORD = Mat2<const double>(COORD.data(), 3, 6);
  a.VMASS = Vec1<double>(VMASS.data(), eq);
  // GM_SHELL starts from shell 1 and must not go beyond shell 1, so it generates nothing and adds
  // no echo line. Its last value stands on the next line and is still read as part of the command.
  openData("LOADS\nFUNCTION F\nDISTRSH 1 0 0 -1000\nDISTRBEAM 1 100 0 0\nEND_LOAD\n"
           "MASS\nM_SHELL 1 80\nM_BEAM 1 10 2\nGM_SHELL 1 1\n  1\nEND_MASS\n");
  READLOAD(a);
  // Finds the entry of node n and degree of freedom d in either vector. It needs no load vector
  // number because there is one.
  auto at = [&](std::vector<double>& v, int n, int d) { return v[NEQDOF[7 * (n - 1) + d - 1] - 1]; };
  // A quarter of 1000 N/m² x 1 m² goes to each corner. Node 1 also carries the beam, whose load
  // has no z part.
  for (int n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(at(VLOAD, n, 3), -250.0 + 0.0) << n;
  // 100 N/m along x on the vertical beam: 50 N at each end, +-100/12 about y.
  EXPECT_DOUBLE_EQ(at(VLOAD, 1, 1), 50.0);
  EXPECT_DOUBLE_EQ(at(VLOAD, 5, 1), 50.0);
  EXPECT_NEAR(at(VLOAD, 1, 5), 100.0 / 12.0, 1e-12);
  EXPECT_NEAR(at(VLOAD, 5, 5), -100.0 / 12.0, 1e-12);
  EXPECT_EQ(at(VLOAD, 1, 4), 0.0);
  EXPECT_EQ(at(VLOAD, 1, 6), 0.0);
  // Masses: a quarter of 80 kg/m2 x 1 m2 on the translations of each corner;
  // the beam (L = 1, mu = 10, rho = 2): 5 on translations, 1 on rotations,
  // 2/420 on the seventh, 16/3 on the middle node.
  EXPECT_DOUBLE_EQ(at(VMASS, 1, 1), 20.0 + 5.0);
  EXPECT_DOUBLE_EQ(at(VMASS, 2, 3), 20.0);
  // The shell puts no mass on rotations. Node 2 is not an end of the beam, so its rotation must
  // stay exactly 0.
  EXPECT_EQ(at(VMASS, 2, 4), 0.0);
  EXPECT_DOUBLE_EQ(at(VMASS, 5, 3), 5.0);
  EXPECT_DOUBLE_EQ(at(VMASS, 5, 4), 1.0);
  EXPECT_DOUBLE_EQ(at(VMASS, 1, 6), 1.0);
  EXPECT_DOUBLE_EQ(at(VMASS, 5, 7), 2.0 / 420.0);
  EXPECT_DOUBLE_EQ(at(VMASS, 6, 1), 16.0 / 3.0);
  // The echo of both loads and both masses comes in record order.
  EXPECT_EQ(listing(), lines({"", "  LOADS.", "  ------", "",
                              " THE LOAD VECTOR  1 IS MULTIPLIED BY THE FUNCTION \"F         \"",
                              " DISTR. LOAD ON SHELL ELEMENT     1 :        0.        0.    -1000.",
                              " DISTRIBUTED LOAD ON ELEMENT  1 :       100.         0.         0.",
                              " DISTRIBUTED MASS ON SHELL    1 :  8.000E+01 kg/m\xB2 .",
                              " DISTRIBUTED MASS ON BEAM    1 :  1.000E+01 kg/m."}));
}

}  // namespace
