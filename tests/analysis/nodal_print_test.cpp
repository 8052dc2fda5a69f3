#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/printtime.h"
#include "analysis/prtreact.h"
#include "listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

namespace {

// Three nodes: node 1 with 2 degrees of freedom (equations 1, 2), node 2 with
// 3 (equations 3, 4, 5), node 3 with none.
struct SmallModel {
  std::vector<int32_t> nddl{2, 3, 0};
  std::vector<int32_t> neqdof{1, 2, 0, 3, 4, 5, 0, 0, 0};
  Mat2<int32_t> NEQDOF() { return {neqdof.data(), 3, 3}; }
  Vec1<int32_t> NDDL() { return {nddl.data(), 3}; }
  SmallModel() {
    GLOBPAR.NNODE = 3;
    GLOBPAR.NDOFMAX = 3;
    GLOBPAR.NDDLTOT = 5;
    GLOBPAR.PRECISION = 1e-3;
    GLOBPAR.PRECISION2 = 1e-6;
  }
};

}  // namespace

TEST(PRINTTIME, MinutesAndSecondsTruncatedAndAsterisksWhenTooLong) {
  ListingCapture lst;
  PRINTTIME(130.0, UNIT_LISTING);
  PRINTTIME(3599.5, UNIT_LISTING);
  PRINTTIME(60000.0, UNIT_LISTING);
  EXPECT_EQ(lst.text(),
            "\n TIME=    130.0000 SECONDS   OR   2 MIN. 10 SEC.\n"
            " ===========================================\n"
            "\n TIME=   3599.5000 SECONDS   OR  59 MIN. 59 SEC.\n"
            " ===========================================\n"
            "\n TIME=  60000.0000 SECONDS   OR *** MIN.  0 SEC.\n"
            " ===========================================\n");
  // Any unit: here the temperature file.
  UNITS.openOutput(UNIT_TEMP_OUT, (lst.path() / "T.TEM").string());
  PRINTTIME(61.25, UNIT_TEMP_OUT);
  UNITS.close(UNIT_TEMP_OUT);
  EXPECT_EQ(lst.read("T.TEM"),
            "\n TIME=     61.2500 SECONDS   OR   1 MIN.  1 SEC.\n"
            " ===========================================\n");
}

TEST(PRINTDISP, VectorBlocksPrintEveryNodeInTheirFields) {
  ListingCapture lst;
  SmallModel m;
  std::vector<double> x{0.001, -0.5, 12.345678, -123456.7, 0.0};
  std::vector<double> y{1.0, 2.0, 3.0, 4.0, 5.0};
  Vec1<double> X(x.data(), 5), Y(y.data(), 5);
  PRINTDISP(X, m.NEQDOF(), m.NDDL());
  const std::string cols =
      " NODE    DOF 1     DOF 2     DOF 3     DOF 4     DOF 5     DOF 6     DOF 7\n";
  const std::string nodesF10 =
      "    1    0.00100  -0.50000\n"
      "    2   12.34568**********   0.00000\n"
      "    3\n";
  EXPECT_EQ(lst.text(), "\n TOTAL DISPLACEMENTS.\n --------------------\n" + cols + nodesF10);

  ListingCapture lst2;
  SmallModel m2;
  PRINTINCDISP(X, m2.NEQDOF(), m2.NDDL());
  PRINTVELACC(X, Y, m2.NEQDOF(), m2.NDDL());
  EXPECT_EQ(lst2.text(),
            "\n Incremental displacements.\n --------------------------\n" + cols +
                "    1    0.0010000  -0.5000000\n"
                "    2   12.3456780************   0.0000000\n"
                "    3\n"
                "\n VELOCITY.\n ---------\n" + cols + nodesF10 +
                "\n ACCELERATION.\n -------------\n" + cols +
                "    1    1.00000   2.00000\n"
                "    2    3.00000   4.00000   5.00000\n"
                "    3\n");
}

TEST(PRINTRESID, FieldChosenByLargestForceAndSmallNodesSkipped) {
  const std::string head =
      "\n Out of equilibrium forces.\n --------------------------\n"
      " NODE    DOF 1     DOF 2     DOF 3     DOF 4     DOF 5  DOF 6     DOF 7\n";
  struct Case {
    std::vector<double> dfor;
    std::string nodes;
  };
  const Case cases[] = {
      // Node 1 at or below PRECISION2 is skipped; the largest value is
      // exactly 10, so F10.4.
      {{1e-6, 0.0, 10.0, -3.25, 0.0}, "    2    10.0000   -3.2500    0.0000\n"},
      {{0.5, 0.0, 0.0, 0.0, 0.0}, "    1   0.500000  0.000000\n"},
      {{9.99, 0.0, 0.0, 0.0, 0.0}, "    1    9.99000   0.00000\n"},
      {{0.0, 999.9, 0.0, 0.0, 0.0}, "    1      0.000   999.900\n"},
      {{0.0, 0.0, 9999.0, 0.0, 1.0}, "    2    9999.00      0.00      1.00\n"},
      {{0.0, 0.0, 99999.0, 0.0, 0.0}, "    2    99999.0       0.0       0.0\n"},
      {{0.0, 0.0, 999999.0, 0.0, 0.0}, "    2    999999.        0.        0.\n"},
      // Exactly 1 000 000: F11.0.
      {{1000000.0, -2.4, 0.0, 0.0, 0.0}, "    1    1000000.        -2.\n"},
      {{1e-7, -1e-6, 0.0, 0.0, 0.0}, ""},
  };
  for (const auto& c : cases) {
    ListingCapture lst;
    SmallModel m;
    auto d = c.dfor;
    PRINTRESID(Vec1<double>(d.data(), 5), m.NEQDOF(), m.NDDL());
    EXPECT_EQ(lst.text(), head + c.nodes);
  }
}

namespace {

// Three nodes of three degrees of freedom: node 1 fully supported
// (equations 5, 6, 7), node 2 free (1, 2, 3), node 3 free along x (4) and
// supported in y and rotation (8, 9). One beam from node 1 (0, 0) to node 2
// (0, 2), along the global y axis.
struct SupportModel {
  std::vector<int32_t> nddl{3, 3, 3};
  std::vector<int32_t> neqdof{5, 6, 7, 1, 2, 3, 4, 8, 9};
  std::vector<double> fint{0, 0, 0, 0, 25000.0, -1e-7, 0.0, -1234.6, 0.0};
  std::vector<double> vload{0, 0, 0, 0, 10000.0, 0, 0, 0, 0};  // (NLOAD = 1, 9)
  std::vector<double> floadval{1.0};
  std::vector<std::string> fcthydro{"F1        "};
  std::vector<double> specweight{10000.0};
  std::vector<int32_t> ihydrobm{1};
  std::vector<int32_t> nodesofbeam{1, 2, 0};
  std::vector<double> coord{0, 0, 0, 2, 5, 5};
  std::vector<double> depl = std::vector<double>(9, 0.0);
  // Local x along global y, local y along minus global x (rows: local axes).
  std::vector<double> axes{0.0, -1.0, 1.0, 0.0};
  std::vector<double> beamlen{2.0, 2.0};
  SupportModel() {
    GLOBPAR.NNODE = 3;
    GLOBPAR.NDOFMAX = 3;
    GLOBPAR.NDDLTOT = 9;
    GLOBPAR.NDIM = 2;
    GLOBPAR.NLOAD = 1;
    GLOBPAR.NBEAM = 1;
    GLOBPAR.PRECISION = 1e-3;
    GLOBPAR.PRECISION2 = 1e-6;
  }
  PrtreactArgs args() {
    PrtreactArgs a;
    a.vforcesinternes = {fint.data(), 9};
    a.NEQDOF = {neqdof.data(), 3, 3};
    a.NEQ = 4;
    a.NDDL = {nddl.data(), 3};
    a.VLOAD = {vload.data(), 1, 9};
    a.FLOADVAL = {floadval.data(), 1};
    a.FCTHYDRO = fcthydro;
    a.SPECWEIGHT = {specweight.data(), 1};
    a.IHYDROBM = {ihydrobm.data(), 1, 1};
    a.NODESOFBEAM = {nodesofbeam.data(), 3, 1};
    a.COORD = {coord.data(), 2, 3};
    a.depl = {depl.data(), 9};
    a.AXESBEAM = {axes.data(), 2, 2, 1};
    a.BEAMLEN = {beamlen.data(), 2, 1};
    a.TNEW = 60.0;
    return a;
  }
};

const char* REACTION_HEAD =
    "\n TOTAL REACTIONS.\n ----------------\n"
    " NODE     DOF 1      DOF 2      DOF 3      DOF 4      DOF 5      DOF 6      DOF 7\n";
const char* REACTION_RULE =
    "        ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"
    " TOTAL    DOF 1      DOF 2      DOF 3      DOF 4      DOF 5      DOF 6      DOF 7\n";

}  // namespace

TEST(PRTREACT, ReactionsAreInternalForcesLessAppliedLoads) {
  ListingCapture lst;
  SupportModel m;
  PRTREACT(m.args());
  // 25 kN internal force against a 10 kN applied load: 15 kN. A force of
  // magnitude PRECISION2 or less neither prints nor adds.
  EXPECT_EQ(lst.text(), std::string(REACTION_HEAD) +
                            "    1  0.1500E+05 0.0000E+00 0.0000E+00\n"
                            "    3  0.0000E+00-0.1235E+04 0.0000E+00\n" +
                            REACTION_RULE + "       0.1500E+05-0.1235E+04 0.0000E+00\n");
}

TEST(PRTREACT, WaterPressureOnBeamsCorrectsTwoDimensionalReactions) {
  ListingCapture lst;
  SupportModel m;
  GLOBPAR.NHYDROST = 1;
  // Water level 1 m (function F1), 10 kN/m3: 10 kN/m2 at node 1, none at
  // node 2 (y = 2 m). Transverse end load at node 1: 7 x 10000 x 2 / 20 =
  // 7000 N along local y, that is along minus global x; end moment
  // 3 x 10000 x 4 / 60 = 2000 Nm. Both are subtracted at the supported node.
  PRTREACT(m.args());
  EXPECT_EQ(lst.text(), std::string(REACTION_HEAD) +
                            "    1  0.2200E+05 0.0000E+00-0.2000E+04\n"
                            "    3  0.0000E+00-0.1235E+04 0.0000E+00\n" +
                            REACTION_RULE + "       0.2200E+05-0.1235E+04-0.2000E+04\n");
  // In three dimensions there is no correction.
  ListingCapture lst3;
  SupportModel m3;
  GLOBPAR.NHYDROST = 1;
  GLOBPAR.NDIM = 3;
  PRTREACT(m3.args());
  EXPECT_NE(lst3.text().find("    1  0.1500E+05 0.0000E+00 0.0000E+00\n"), std::string::npos);
}
