// The structural plane solid element: a linear displacement field gives the
// exact elastic plane stress at every point of triangles and quadrilaterals
// of any shape; the stiffness is symmetric, carries the three rigid-body
// modes in its null space and gives the forces of a linear field; wrongly
// numbered or shaped elements stop with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../common/scratch.h"
#include "../materials/law_fixture.h"
#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "frame/io.h"
#include "materials/lawlog.h"
#include "members/solid2st.h"

using namespace torva;

namespace {

// Both tests need the integration tables in place before an element is formed; gtest calls SetUp
// anew before each test, so neither depends on the other.
class Solid2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    initGlobPar();
    // These settings come after initGlobPar and before INITGAUSS, so that the tables are built
    // with them in place.
    GLOBPAR.NGAUSSSOLID = 2;
    GLOBPAR.NPTTRI = {1.0, 3.0, 4.0};
    INITGAUSS();
  }
};

struct Element {
  // Interleaved as x1, y1, x2, y2, so the same array can be viewed as a 2 x nn matrix with one
  // column per node.
  std::vector<double> coord;  // x, y per node (clockwise)
  int nn() const { return static_cast<int>(coord.size() / 2); }
};

// With these constants and the strains below, E / (1 - nu^2) = 2.1333e11 and the expected stresses
// are sx = 1.867e8, sy = -5.333e7 and sxy = 2.4e7.
const double E = 2.0e11, nu = 0.25;
// Linear field u = a + G x: strains exx = G11, eyy = G22, gxy = G12 + G21.
const double G11 = 1e-3, G12 = 4e-4, G21 = -1e-4, G22 = -5e-4;

struct Formed {
  std::vector<double> FE, KE, rec;
  int npt = 0;
};

// Forms one element on its own: material 1, equations numbered 1 to 2 nn in node order, so row i
// of FE and KE is also entry i of u. Lerror is passed straight through to SOLID2ST.
Formed form(const Element& e, const std::vector<double>& u, bool& Lerror) {
  torva::testing::Materials mats({{"ELPLANESTR", {E, nu}}});
  const int nn = e.nn();
  Formed r;
  r.npt = nn == 3 ? GLOBPAR.npttri(2) : 4;
  // One column of 27 values per integration point; the first two are preset to E and nu, and the
  // first test reads the stresses at offsets 23 to 25.
  r.rec.assign(27 * static_cast<std::size_t>(r.npt), 0.0);
  for (int p = 0; p < r.npt; ++p) {
    r.rec[27 * static_cast<std::size_t>(p)] = E;
    r.rec[27 * static_cast<std::size_t>(p) + 1] = nu;
  }
  // A triangle is marked by a fourth node of 0.
  std::vector<int32_t> nodes = {1, 2, 3, nn == 4 ? 4 : 0}, neq;
  for (int k = 1; k <= 2 * nn; ++k) neq.push_back(k);
  Solid2Element el;
  // The element holds views and a pointer into local data, so the vectors must keep their size and
  // mats must live until SOLID2ST returns.
  el.nodes = Vec1<const int32_t>(nodes.data(), 4);
  el.nn = nn;
  el.COORD = Mat2<const double>(e.coord.data(), 2, nn);
  el.depl = Vec1<const double>(u.data(), static_cast<long>(u.size()));
  el.NEQDOF = Mat2<const int32_t>(neq.data(), 2, nn);
  el.MAT = &mats.table;
  el.IMAT = 1;
  el.REC2D = Mat2<double>(r.rec.data(), 27, r.npt);
  el.IPT = 1;
  r.FE.assign(static_cast<std::size_t>(2 * nn), 0.0);
  r.KE.assign(static_cast<std::size_t>(4 * nn * nn), 0.0);
  LawLog log;
  SOLID2ST(el, r.FE, Mat2<double>(r.KE.data(), 2 * nn, 2 * nn), Lerror, log);
  return r;
}

const std::vector<Element> shapes = {
    {{0, 0, 0, 1, 1, 0}},                      // triangle
    {{0, 0, 0, 1, 1, 1, 1, 0}},                // square
    {{0, 0, 0.3, 1.2, 1.5, 0.9, 1.1, -0.2}},   // general quadrilateral
};

}  // namespace

TEST_F(Solid2Test, LinearFieldExactStressSymmetryAndRigidModes) {
  const double f = E / (1 - nu * nu);
  const double sx = f * (G11 + nu * G22), sy = f * (G22 + nu * G11), sxy = f * (1 - nu) / 2 * (G12 + G21);
  for (const auto& e : shapes) {
    const int nn = e.nn(), n = 2 * nn;
    std::vector<double> u;
    for (int k = 0; k < nn; ++k) {
      const double x = e.coord[2 * k], y = e.coord[2 * k + 1];
      u.push_back(1e-3 + G11 * x + G12 * y);
      u.push_back(-2e-3 + G21 * x + G22 * y);
    }
    // Starts as true, so the assertion below passes only if the routine clears it.
    bool Lerror = true;
    const Formed r = form(e, u, Lerror);
    ASSERT_FALSE(Lerror);
    for (int p = 0; p < r.npt; ++p) {
      // All three tolerances scale with sx, the largest of the stresses.
      EXPECT_NEAR(r.rec[27 * p + 23], sx, 1e-6 * std::fabs(sx)) << nn;
      EXPECT_NEAR(r.rec[27 * p + 24], sy, 1e-6 * std::fabs(sx)) << nn;
      EXPECT_NEAR(r.rec[27 * p + 25], sxy, 1e-6 * std::fabs(sx)) << nn;
    }
    const Mat2<const double> KE(r.KE.data(), n, n);
    const double scale = std::fabs(KE(1, 1));
    for (int i = 1; i <= n; ++i) {
      double ku = 0.0;
      for (int j = 1; j <= n; ++j) {
        EXPECT_NEAR(KE(i, j), KE(j, i), 1e-12 * scale);
        ku += KE(i, j) * u[static_cast<std::size_t>(j - 1)];
      }
      // The law is linear, so K u must equal the nodal forces; the constant part of u adds
      // nothing, being a rigid translation.
      EXPECT_NEAR(ku, r.FE[static_cast<std::size_t>(i - 1)], 1e-9 * scale);
      // Rigid translations and the rotation (-y, x).
      double tx = 0.0, ty = 0.0, rot = 0.0;
      // Columns 2k+1 and 2k+2 are the x and y displacements of node k, counted from 0. Each sum is
      // the force in row i under a unit rigid motion.
      for (int k = 0; k < nn; ++k) {
        tx += KE(i, 2 * k + 1);
        ty += KE(i, 2 * k + 2);
        rot += -KE(i, 2 * k + 1) * e.coord[2 * k + 1] + KE(i, 2 * k + 2) * e.coord[2 * k];
      }
      EXPECT_NEAR(tx, 0.0, 1e-9 * scale);
      EXPECT_NEAR(ty, 0.0, 1e-9 * scale);
      EXPECT_NEAR(rot, 0.0, 1e-9 * scale);
    }
  }
}

TEST_F(Solid2Test, WrongElementsStopWithTheirMessages) {
  struct Case {
    Element e;
    const char* message;
  };
  // The first and third cases run counter-clockwise, which makes the square's area -1. The folded
  // one has diagonals (3, 1) and (-1, -0.5), hence a clockwise area of +0.25, and gets past an
  // area check.
  const Case cases[] = {
      {{{0, 0, 1, 0, 1, 1, 0, 1}}, "   Non positive area in a rect. element. Area =-0.100E+01"},
      // Positive area from the diagonals, but folded: the Jacobian changes sign.
      {{{0, 0, 0, 1, 3, 1, -1, 0.5}}, " ERROR in INSIDE2. DTMJ = "},
      {{{0, 0, 1, 0, 0, 1}}, " ERROR in INSIDE2. DTMJ = "},
      {{{0, 0, 0, 1, 1, 1, 1, 0, 2, 2}}, " UNCORRECT NUMBER OF NODES IN SOLID3ST."},
  };
  for (const auto& c : cases) {
    std::vector<double> u(c.e.coord.size(), 0.0);
    bool Lerror = false;
    // Declared outside the try block so that the listing can still be read in the handler, and
    // anew for each case.
    testkit::ListingFile lf;
    try {
      if (c.e.nn() == 5) {
        // Only four corners are kept while nn says 5. Displacements, equations and point records
        // stay unset, so this case relies on the node count being refused before they are read.
        Element four{std::vector<double>(c.e.coord.begin(), c.e.coord.begin() + 8)};
        torva::testing::Materials mats({{"ELPLANESTR", {E, nu}}});
        std::vector<int32_t> nodes = {1, 2, 3, 4}, neq = {1, 2, 3, 4, 5, 6, 7, 8};
        std::vector<double> rec(27 * 4, 0.0), fe(10), ke(100);
        Solid2Element el;
        el.nodes = Vec1<const int32_t>(nodes.data(), 4);
        el.nn = 5;
        el.COORD = Mat2<const double>(four.coord.data(), 2, 4);
        el.MAT = &mats.table;
        LawLog log;
        SOLID2ST(el, fe, Mat2<double>(ke.data(), 10, 10), Lerror, log);
      } else {
        form(c.e, u, Lerror);
      }
      // Reached only when nothing was thrown; the failure is recorded and the loop goes on to the
      // next case.
      ADD_FAILURE() << c.message;
    } catch (const FatalError&) {
      EXPECT_NE(lf.listing().find(c.message), std::string::npos) << lf.listing();
    }
  }
}
