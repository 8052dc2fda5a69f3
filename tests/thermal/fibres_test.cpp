/*
 * Runs KSOLID on one small triangle and compares, character by character, the records it writes to
 * the unit UNIT_TEMP_OUT. The fixture sets the global parameters and opens that unit on a scratch
 * file; runElement builds the model, makes the call and returns the whole text of the file. Each
 * record holds the centroid, the area, the number 2 passed as IMAT and the element's EPSRSOLID
 * value. The tests then vary the symmetry axes, the width and the run flags. The last test calls
 * mirrorAcrossAxis directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "solid_fixture.h"
#include "thermal/fibres.h"
#include "thermal/ksolid.h"

using namespace torva;
using torva::testing::SolidModel;

namespace {

class FibreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GLOBPAR is global and tests change flags such as YSYM without putting them back, so each
    // test starts from initGlobPar and then sets what it needs.
    initGlobPar();
    GLOBPAR.NDIM = 2;
    GLOBPAR.MAXNODSOLID = 4;
    GLOBPAR.TEMPERAT = true;
    GLOBPAR.MAKETEM = true;
    GLOBPAR.FIRSTPASS = true;
    GLOBPAR.TETA = 1.0;
    GLOBPAR.PRECISION = 1e-3;
    torva::testing::useSolidRule(2);
    scratch_ = std::make_unique<testkit::ScratchDir>();
    path = scratch_->file("T.TEM").string();
    // A fatal failure in SetUp keeps the test body from running, so no test reads a file that was
    // not opened.
    ASSERT_TRUE(UNITS.openOutput(UNIT_TEMP_OUT, path));
  }
  void TearDown() override { scratch_.reset(); }

  // Element 2 of the model, a clockwise triangle (0,0) (0,3) (3,0): centroid
  // (1, 1), area 4.5; nodes 4..8 carry the symmetry axes.
  std::string runElement(int nsym, const std::vector<int32_t>& axes, double width = 0.0) {
    SolidModel m(2, {0, 0, 0, 3, 3, 0, 0, -1, 5, -1, -2, 0, -2, 4, 4, 4}, {1, 2, 3, 0, 1, 2, 3, 0});
    std::vector<double> ke(9), ce(9), prop(17, 0.0);
    std::vector<int32_t> isym(200, 0);
    std::copy(axes.begin(), axes.end(), isym.begin());
    areafib.assign(2, 0.0);
    // Element 2 takes the second value, 0.001, which ends each expected record as 0.100000E-02.
    std::vector<double> epsr = {0.0, 0.001};
    KSolidArgs a;
    a.NODSOLID = m.NODSOLID();
    a.AREAFIB = {areafib.data(), 2, 1};
    a.EPSRSOLID = {epsr.data(), 2};
    a.COORD = m.COORD();
    a.KE = {ke.data(), 3, 3};
    a.ISYMAXES = {isym.data(), 2, 100};
    a.CE = {ce.data(), 3, 3};
    a.NNE = 3;
    a.IEL = 2;
    a.IMAT = 2;
    a.TEMPNODE = m.TEMPNODE();
    a.name = "INSULATION";
    a.NEQDOF = m.NEQDOF();
    a.NSYMAXES = nsym;
    a.PROP = {prop.data(), 17, 1};
    a.WIDTH = width;
    a.properties = [](double, double, double, double, std::string_view, double, double& l, double& rc, int,
                      const Mat2<double>&) { l = rc = 1.0; };
    KSOLID(a);
    // readFile opens the file on its own, so text still held in the stream's buffer would be
    // missing from the result.
    UNITS.out(UNIT_TEMP_OUT).flush();
    return testkit::readFile(path);
  }
  std::unique_ptr<testkit::ScratchDir> scratch_;
  std::string path;
  std::vector<double> areafib;
};

}  // namespace

TEST_F(FibreTest, OneRecordWithoutSymmetry) {
  EXPECT_EQ(runElement(1, {}), "  0.100000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n");
  EXPECT_EQ(areafib[1], 4.5);
}

// The order is the element, its image in axis 1, its image in axis 2, then both. From (1, 1), axis
// 1 gives z = -2 - 1 = -3 and axis 2 gives y = -4 - 1 = -5.
TEST_F(FibreTest, TwoAxesGiveTheImagesInOrder) {
  // Axis 1 through nodes 4 (0,-1) and 5 (5,-1): along the first coordinate,
  // z' = 2(-1) - z. Axis 2 through nodes 6 (-2,0) and 7 (-2,4): y' = -4 - y.
  EXPECT_EQ(runElement(3, {4, 5, 6, 7}),
            "  0.100000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n"
            "  0.100000E+01 -0.300000E+01  0.450000E+01   2  0.100000E-02\n"
            " -0.500000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n"
            " -0.500000E+01 -0.300000E+01  0.450000E+01   2  0.100000E-02\n");
}

TEST_F(FibreTest, ThirdAxisMirrorsTheFirstFourRecords) {
  // Axis 3 through nodes 1 (0,0) and 8 (4,4): the line y = z swaps the coordinates.
  EXPECT_EQ(runElement(4, {4, 5, 6, 7, 1, 8}),
            "  0.100000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n"
            "  0.100000E+01 -0.300000E+01  0.450000E+01   2  0.100000E-02\n"
            " -0.500000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n"
            " -0.500000E+01 -0.300000E+01  0.450000E+01   2  0.100000E-02\n"
            "  0.100000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n"
            " -0.300000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n"
            "  0.100000E+01 -0.500000E+01  0.450000E+01   2  0.100000E-02\n"
            " -0.300000E+01 -0.500000E+01  0.450000E+01   2  0.100000E-02\n");
}

// The record's area is 4.5 x 2 / 0.5 = 18, while AREAFIB keeps the plain 4.5 of the element.
TEST_F(FibreTest, HalfSectionAndWidthScaleTheFibreAreaOnly) {
  GLOBPAR.YSYM = true;
  EXPECT_EQ(runElement(2, {6, 7}, 0.5),
            "  0.100000E+01  0.100000E+01  0.180000E+02   2  0.100000E-02\n"
            " -0.500000E+01  0.100000E+01  0.180000E+02   2  0.100000E-02\n");
  EXPECT_EQ(areafib[1], 4.5);
}

// The first two calls must leave the file empty; otherwise their records would precede the single
// one expected from the third.
TEST_F(FibreTest, TorsionRunsWriteAndShellFileRunsDoNot) {
  GLOBPAR.MAKETEM = false;
  GLOBPAR.MAKETSH = true;
  EXPECT_EQ(runElement(1, {}), "");
  GLOBPAR.MAKETSH = false;
  GLOBPAR.MAKETEMCD = true;
  GLOBPAR.FIRSTPASS = false;
  EXPECT_EQ(runElement(1, {}), "");
  GLOBPAR.FIRSTPASS = true;
  GLOBPAR.TEMPERAT = false;
  GLOBPAR.TORSION = true;
  EXPECT_EQ(runElement(1, {}), "  0.100000E+01  0.100000E+01  0.450000E+01   2  0.100000E-02\n");
}

TEST(MirrorAcrossAxis, ObliqueAxisSwapsAcrossTheDiagonal) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-3;
  double y = 0, z = 0;
  mirrorAcrossAxis(0, 0, 1, 1, 2, 0.5, y, z);  // the line y = z
  EXPECT_NEAR(y, 0.5, 1e-14);
  EXPECT_NEAR(z, 2.0, 1e-14);
  mirrorAcrossAxis(1, 0, 2, 2, 1, 0, y, z);  // a point on the axis stays
  EXPECT_NEAR(y, 1.0, 1e-14);
  EXPECT_NEAR(z, 0.0, 1e-14);
}
