// The stress and tangent stages of the layered shell, element by element:
// the tangent against central differences of the forces, rigid motions of a
// warped element, rebar stiffness, the edge cases of the stages and their
// messages, and the error chain up to the element routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "../analysis/listing_capture.h"
#include "shell/fin62b.h"
#include "shell/kshell.h"
#include "shell_fixture.h"
#include "shell_model.h"

using namespace torva;
using namespace torva::shelltest;

namespace {

using V3 = std::array<double, 3>;

const double NaN = std::numeric_limits<double>::quiet_NaN();

// One warped, distorted element turned in space (corners 1..4).
ShellModel warpedElement(torva::testing::Materials& mats) {
  ShellModel m;
  m.mats = &mats;
  m.X = {{0, 0, 0}, {1.2, 0.1, 0.08}, {1.0, 1.1, -0.05}, {-0.1, 0.9, 0.1}};
  const auto R = rotation({0.2, 1.0, 0.4}, 0.6);
  for (auto& x : m.X) {
    x = shelltest::apply(R, x);
    x[0] += 2.0;
    x[1] += 1.0;
    x[2] -= 1.0;
  }
  m.els = {{1, 2, 3, 4}};
  m.h = 0.12;
  m.NGTHICK = 4;
  m.build();
  return m;
}

// A flat unit square in the plane z = 0.
ShellModel flatSquare(torva::testing::Materials& mats, std::vector<Rebar> rebars = {}) {
  ShellModel m;
  m.mats = &mats;
  m.X = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.els = {{1, 2, 3, 4}};
  m.h = 0.1;
  m.NGTHICK = 3;
  m.rebars = std::move(rebars);
  m.build();
  return m;
}

double maxAbs(const std::array<double, 576>& K) {
  double b = 0.0;
  for (double v : K) b = std::max(b, std::fabs(v));
  return b;
}

}  // namespace

// The element matrix is symmetric to the bit, and at the undeformed state it
// is the derivative of the internal forces: central differences of the
// forces of a warped element with two oblique rebar layers, every degree of
// freedom in turn.
TEST(ShellStressStage, TangentIsSymmetricAndEqualsCentralDifferences) {
  torva::testing::Materials mats({{"ELPLANESTR", {2.1e11, 0.3, 1.2e-5}}, {"ELASTIC", {2.0e11}}});
  ShellModel m = warpedElement(mats);
  m.rebars = {{2, 5e-4, -0.03, 30.0}, {2, 8e-4, 0.04, 120.0}};
  m.build();
  std::array<double, 576> KE{};
  std::array<double, 24> F{};
  ASSERT_TRUE(m.element(1, 0, KE, F));
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) EXPECT_EQ(KE[static_cast<std::size_t>(i + 24 * j)], KE[static_cast<std::size_t>(j + 24 * i)]);
  // Unstrained: the forces are zero to the rounding of the terms (E h L).
  for (double f : F) EXPECT_NEAR(f, 0.0, 1e-13 * 2.1e11 * m.h);

  m.NTRIANG = 1;
  const SHELLSTATE S0 = m.SH;
  const auto r1 = m.rec1, r2 = m.rec2;
  const double big = maxAbs(KE);
  double worst = 0.0;
  for (int j = 0; j < 24; ++j) {
    const double hstep = 1e-7;
    std::array<double, 24> Fp{}, Fm{};
    for (int sgn : {1, -1}) {
      m.SH = S0;
      m.rec1 = r1;
      m.rec2 = r2;
      std::fill(m.depl.begin(), m.depl.end(), 0.0);
      m.depl[static_cast<std::size_t>(j)] = sgn * hstep;
      std::array<double, 576> K2{};
      ASSERT_TRUE(m.element(1, 1, K2, sgn > 0 ? Fp : Fm));
    }
    for (int i = 0; i < 24; ++i) {
      const double d = (-Fp[static_cast<std::size_t>(i)] + Fm[static_cast<std::size_t>(i)]) / (2 * hstep);
      worst = std::max(worst, std::fabs(d - KE[static_cast<std::size_t>(i + 24 * j)]));
    }
  }
  EXPECT_LT(worst, 1e-6 * big) << "largest term " << big;
}

// A rigid translation, then a rigid rotation of 1.2 rad about an oblique
// axis taken in small increments, of a warped element: the strains and the
// corner forces stay zero.
TEST(ShellStressStage, RigidMotionsOfAWarpedElementStrainNothing) {
  torva::testing::Materials mats({{"ELPLANESTR", {2.1e11, 0.3, 0.0}}});
  ShellModel m = warpedElement(mats);
  std::array<double, 576> KE{};
  std::array<double, 24> F{};
  ASSERT_TRUE(m.element(1, 0, KE, F));
  const double Eh = 2.1e11 * m.h;

  auto check = [&](double tolStrain) {
    for (int a = 1; a <= 4; ++a)
      for (int i = 7; i <= 12; ++i) EXPECT_NEAR(m.strn(1, a, i), 0.0, tolStrain) << a << " " << i;
    for (double f : F) EXPECT_NEAR(f, 0.0, tolStrain * Eh);
  };

  // Translation.
  int it = 0;
  for (int n = 0; n < 4; ++n) {
    m.depl[static_cast<std::size_t>(6 * n)] = 0.3;
    m.depl[static_cast<std::size_t>(6 * n + 1)] = -0.7;
    m.depl[static_cast<std::size_t>(6 * n + 2)] = 1.1;
  }
  m.NTRIANG = 1;
  ASSERT_TRUE(m.element(1, ++it, KE, F));
  m.deplShell = m.depl;
  check(1e-14);

  // Rotation about an axis through a point near the first corner, in 4000
  // increments: the corner rotations drift by alpha - sin(alpha) per
  // increment of alpha, well below the tolerance here.
  const V3 n = {0.3, -0.5, 0.8};
  const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const V3 P = {m.X[0][0] + 0.3, m.X[0][1] - 0.7, m.X[0][2] + 1.1};
  const int steps = 4000;
  const double total = 1.2;
  for (int s = 1; s <= steps; ++s) {
    const auto R = rotation(n, total * s / steps);
    for (int k = 0; k < 4; ++k) {
      const V3 x = {m.X[static_cast<std::size_t>(k)][0] + 0.3, m.X[static_cast<std::size_t>(k)][1] - 0.7,
                    m.X[static_cast<std::size_t>(k)][2] + 1.1};
      const V3 y = shelltest::apply(R, {x[0] - P[0], x[1] - P[1], x[2] - P[2]});
      for (int c = 0; c < 3; ++c) {
        m.depl[static_cast<std::size_t>(6 * k + c)] = y[c] + P[c] - m.X[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
        m.depl[static_cast<std::size_t>(6 * k + 3 + c)] = total * s / steps * n[static_cast<std::size_t>(c)] / nl;
      }
    }
    ASSERT_TRUE(m.element(1, ++it, KE, F));
    m.deplShell = m.depl;
  }
  check(1e-7);
}

// A rebar layer adds its axial stiffness Es as to the layer's E h along its
// direction, and Es as z and Es as z^2 to the coupling and bending terms
// (nu = 0): the section stiffnesses of every area point.
TEST(ShellStressStage, RebarLayerAddsItsAxialStiffness) {
  const double E = 3.0e10, Es = 2.0e11, as = 7.85e-4, z = -0.03, h = 0.1;
  struct Case {
    double angle;
    double EAx, EAy, EIx, EIy;  // kN/m and kN m
  };
  const Case cases[] = {{0.0, E * h + Es * as, E * h, E * h * h * h / 12 + Es * as * z * z, E * h * h * h / 12},
                        {90.0, E * h, E * h + Es * as, E * h * h * h / 12, E * h * h * h / 12 + Es * as * z * z}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    torva::testing::Materials mats({{"ELPLANESTR", {E, 0.0, 0.0}}, {"ELASTIC", {Es}}});
    ShellModel m = flatSquare(mats, {{2, as, z, c.angle}});
    std::array<double, 576> KE{};
    std::array<double, 24> F{};
    ASSERT_TRUE(m.element(1, 0, KE, F));
    for (int a = 0; a < 4; ++a) {
      EXPECT_NEAR(m.SH.EA[static_cast<std::size_t>(2 * a)], c.EAx / 1000, 1e-9 * c.EAx);
      EXPECT_NEAR(m.SH.EA[static_cast<std::size_t>(2 * a + 1)], c.EAy / 1000, 1e-9 * c.EAx);
      EXPECT_NEAR(m.SH.EI[static_cast<std::size_t>(2 * a)], c.EIx / 1000, 1e-9 * c.EIx);
      EXPECT_NEAR(m.SH.EI[static_cast<std::size_t>(2 * a + 1)], c.EIy / 1000, 1e-9 * c.EIx);
    }
  }
  {
    // More layers than the element keeps on its own: ten, alternately along
    // x and y, at levels through the thickness; each adds its own term.
    SCOPED_TRACE("ten layers");
    torva::testing::Materials mats({{"ELPLANESTR", {E, 0.0, 0.0}}, {"ELASTIC", {Es}}});
    std::vector<Rebar> bars;
    double EAx = E * h, EAy = E * h, EIx = E * h * h * h / 12, EIy = E * h * h * h / 12;
    for (int j = 0; j < 10; ++j) {
      const double a = as * (1 + j), zj = -0.045 + 0.01 * j;
      const bool alongX = j % 2 == 0;
      bars.push_back({2, a, zj, alongX ? 0.0 : 90.0});
      (alongX ? EAx : EAy) += Es * a;
      (alongX ? EIx : EIy) += Es * a * zj * zj;
    }
    ShellModel m = flatSquare(mats, bars);
    std::array<double, 576> KE{};
    std::array<double, 24> F{};
    ASSERT_TRUE(m.element(1, 0, KE, F));
    for (int a = 0; a < 4; ++a) {
      EXPECT_NEAR(m.SH.EA[static_cast<std::size_t>(2 * a)], EAx / 1000, 1e-9 * EAx);
      EXPECT_NEAR(m.SH.EA[static_cast<std::size_t>(2 * a + 1)], EAy / 1000, 1e-9 * EAx);
      EXPECT_NEAR(m.SH.EI[static_cast<std::size_t>(2 * a)], EIx / 1000, 1e-9 * EIx);
      EXPECT_NEAR(m.SH.EI[static_cast<std::size_t>(2 * a + 1)], EIy / 1000, 1e-9 * EIx);
    }
  }
}

// The edge cases of the stress stage, on the flat unit square under a small
// stretch and bending, through the element driver's stage.
TEST(ShellStressStage, EdgeCasesOfTheStressStage) {
  torva::testing::Materials mats({{"ELPLANESTR", {2.0e11, 0.0, 0.0}}, {"ELASTIC", {2.0e11}}});
  auto stage = [&](ShellModel& m, int ITER, SHELLWORK& W, ShellStressIO& io, QscrbOut& out) {
    KSHELLSTAGE(m.args(1, ITER), W, io, out, m.log);
  };
  // The element formed at the pass that opens the step, then given a
  // stretch along x with a curvature about y, corner by corner, for the
  // first iteration. False when the opening pass failed.
  auto openAndLoad = [](ShellModel& m) {
    std::array<double, 576> KE{};
    std::array<double, 24> F{};
    const bool opened = m.element(1, 0, KE, F);
    for (int n = 0; n < 4; ++n) {
      const double x = m.X[static_cast<std::size_t>(n)][0];
      m.depl[static_cast<std::size_t>(6 * n)] = 1e-5 * x;
      m.depl[static_cast<std::size_t>(6 * n + 2)] = -0.5e-4 * x * x;
      m.depl[static_cast<std::size_t>(6 * n + 4)] = 1e-4 * x;  // theta_y = -dw/dx
    }
    m.NTRIANG = 1;
    return opened;
  };
  {
    SCOPED_TRACE("no rebars: the uniaxial points stay untouched");
    ShellModel m = flatSquare(mats);
    ASSERT_TRUE(openAndLoad(m));
    SHELLWORK W;
    ShellStressIO io;
    QscrbOut out;
    stage(m, 1, W, io, out);
    EXPECT_FALSE(out.Lerror);
    EXPECT_EQ(io.IPT1, 0);
    EXPECT_EQ(io.IPT2, 12);
    // Flat element: no warping coefficients; curvatures from the plate terms.
    EXPECT_EQ(W.WL(5), 0.0);
    EXPECT_EQ(W.WL(6), 0.0);
    EXPECT_EQ(W.WL(7), 0.0);
    for (int a = 1; a <= 4; ++a) EXPECT_NEAR(io.STRN(a, 10), 1e-4, 1e-8);
  }
  {
    SCOPED_TRACE("a rebar layer at angle 0 adds to Nx, Mx, A11, B11, D11 only");
    const double as = 1e-3, z = 0.02;
    ShellModel bare = flatSquare(mats), bars = flatSquare(mats, {{2, as, z, 0.0}});
    SHELLWORK W[2];
    ShellStressIO io[2];
    QscrbOut out[2];
    int k = 0;
    for (ShellModel* m : {&bare, &bars}) {
      ASSERT_TRUE(openAndLoad(*m));
      stage(*m, 1, W[k], io[k], out[k]);
      ++k;
    }
    EXPECT_EQ(io[1].IPT1, 4);
    for (int a = 1; a <= 4; ++a) {
      const double eps = io[1].STRN(a, 7) + z * io[1].STRN(a, 10);
      EXPECT_NEAR(bars.R1()(14, a), eps, 1e-18);
      const double F = 2.0e11 * eps * as;
      const double dN[6] = {F, 0, 0, F * z, 0, 0};
      for (int i = 1; i <= 6; ++i) EXPECT_NEAR(W[1].rcnm(i, a) - W[0].rcnm(i, a), dN[i - 1], 1e-9) << i;
      const double K = W[0].shape.WGT(a) * 2.0e11 * as;
      for (int c = 1; c <= 18; ++c) {
        const double want = c == 1 ? K : c == 2 ? K * z : c == 3 ? K * z * z : 0.0;
        EXPECT_NEAR(W[1].ABD(c, a) - W[0].ABD(c, a), want, 1e-6) << c;
      }
    }
  }
  {
    SCOPED_TRACE("renewed start-of-step strains: no increment when nothing moved");
    ShellModel m = flatSquare(mats);
    ASSERT_TRUE(openAndLoad(m));
    std::array<double, 576> KE{};
    std::array<double, 24> F{};
    ASSERT_TRUE(m.element(1, 1, KE, F));
    m.deplShell = m.depl;
    m.commit();
    m.NTRIANG = 2;
    SHELLWORK W;
    ShellStressIO io;
    QscrbOut out;
    stage(m, 0, W, io, out);  // the pass that opens the next step
    EXPECT_EQ(W.ntot2, 2);
    for (int a = 1; a <= 4; ++a)
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(io.STRN(a, i), io.STRN(a, i + 6));
    // The laws saw no strain increment: the stresses are the committed ones.
    for (long p = 1; p <= 12; ++p)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m.R2()(24 + c, p), m.R2()(17 + c, p));
  }
}

// A layer point whose stress comes back as a NaN: the element's error flag
// at the first such point (thickness point outer, area point inner), its
// message, and the later points untouched.
TEST(ShellStressStage, NaNLayerStressStopsAtTheFirstPoint) {
  torva::testing::Materials mats({{"ELPLANESTR", {2.0e11, 0.3, 0.0}}});
  ShellModel m = flatSquare(mats);
  std::array<double, 576> KE{};
  std::array<double, 24> F{};
  ASSERT_TRUE(m.element(1, 0, KE, F));
  // Point 6 = thickness point 2, area point 2: its converged stress is lost.
  m.R2()(17, 6) = m.R2()(18, 6) = m.R2()(19, 6) = NaN;
  m.R2()(24, 9) = 12345.0;
  m.NTRIANG = 1;
  m.depl[0] = 1e-6;
  const SHELLSTATE before = m.SH;
  LawLog& log = m.log;
  bool Lerror = false;
  KSHELL(m.args(1, 1), KE, F, Lerror, log);
  EXPECT_TRUE(Lerror);
  EXPECT_EQ(m.R2()(24, 9), 12345.0);
  EXPECT_EQ(m.SH.SHRCNM, before.SHRCNM);
  EXPECT_EQ(m.SH.SHXG, before.SHXG);
  std::vector<std::string> listing, console;
  for (const auto& l : log.lines) {
    if (l.listing) listing.push_back(l.text);
    if (l.console) console.push_back(l.text);
  }
  // Written by hand: the stress message (IEL I5, points I1, 3G10.3 and the
  // point number I10 between empty records), then the lines of the chain.
  EXPECT_EQ(listing, (std::vector<std::string>{"",
                                               " In shell element    1, iep =2, ipl =2, SX =       NaN       NaN       NaN",
                                               "    Ntot2 =         6",
                                               "    => A COMEBACK is performed.",
                                               "",
                                               " Lerror is returned by FIN62B to QSCRB",
                                               " Lerror is returned by QSCRB to KSHELL"}));
  EXPECT_EQ(console, (std::vector<std::string>{" Lerror is returned by FIN62B to QSCRB",
                                               " Lerror is returned by QSCRB to KSHELL"}));
}

// The messages of the stress stage, byte for byte (written by hand): a NaN
// kept in a resultant of the last pass, a NaN rebar stress, and a bar on the
// descending branch of its steel (the law's lines, then the element's, and
// the pass goes on).
TEST(ShellStressStage, MessagesOfTheStressStage) {
  struct Case {
    const char* what;
    bool lerror;
    std::vector<std::string> tail;  // the last listing lines
  };
  const Case cases[] = {
      {"kept resultant",
       true,
       {" In shell element    1,                                      rcnm(2,3) is NaN",
        " Lerror is returned by FIN62B to QSCRB", " Lerror is returned by QSCRB to KSHELL"}},
      {"rebar stress",
       true,
       {" in shell element    1, nbar 1, np 1 STRESSINBAR is NaN.", " Lerror is returned by FIN62B to QSCRB",
        " Lerror is returned by QSCRB to KSHELL"}},
      {"descending branch",
       false,
       {" This happened in shell element:    1", "               in the bar layer:    1",
        "               in surface point:    4", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string w = c.what;
    torva::testing::Materials mats({{"ELPLANESTR", {2.0e11, 0.0, 0.0}},
                                    {w == "descending branch" ? "STEELEC3" : "ELASTIC", {2.0e11, 0.3, 355e6, 1200.0}}});
    ShellModel m = flatSquare(mats, {{2, 1e-3, 0.0, 0.0}});
    std::array<double, 576> KE{};
    std::array<double, 24> F{};
    ASSERT_TRUE(m.element(1, 0, KE, F));
    m.NTRIANG = 1;
    if (w == "kept resultant") m.SH.SHRCNM[static_cast<std::size_t>(1 + 6 * 2)] = NaN;
    if (w == "rebar stress") m.R1()(1, 1) = NaN;
    if (w == "descending branch")
      // The bars stretched to about 17 % along x, on the descending branch
      // of the steel (between 15 % and 20 %); the last area point first.
      for (int n = 0; n < 4; ++n) m.depl[static_cast<std::size_t>(6 * n)] = 0.16 * m.X[static_cast<std::size_t>(n)][0];
    m.log.clear();
    bool Lerror = false;
    KSHELL(m.args(1, 1), KE, F, Lerror, m.log);
    EXPECT_EQ(Lerror, c.lerror);
    std::vector<std::string> listing;
    for (const auto& l : m.log.lines)
      if (l.listing) listing.push_back(l.text);
    ASSERT_GE(listing.size(), c.tail.size());
    const std::vector<std::string> last(listing.end() - static_cast<long>(c.tail.size()), listing.end());
    EXPECT_EQ(last, c.tail);
  }
}

// The tangent blocks of a flat square at rest (no resultants): the blocks are
// the material part alone and each diagonal block is symmetric; the in-plane
// freedoms (u, v, theta_z) do not couple with the plate freedoms (w,
// theta_x, theta_y); a single point through the thickness (a membrane: no
// bending or coupling stiffness) leaves the plate freedoms without any
// stiffness, and a membrane prestress gives them only its initial-stress
// terms.
TEST(ShellStressStage, TangentBlocksOfAFlatElement) {
  torva::testing::Materials mats({{"ELPLANESTR", {2.0e11, 0.3, 0.0}}});
  auto plate = [](int d) { return d == 2 || d == 3 || d == 4; };  // w, thx, thy (0-based)
  for (int ng : {3, 1}) {
    SCOPED_TRACE(ng);
    ShellModel m = flatSquare(mats);
    m.NGTHICK = ng;
    m.build();
    SHELLWORK W;
    ShellStressIO io;
    QscrbOut out;
    KSHELLSTAGE(m.args(1, 0), W, io, out, m.log);
    ASSERT_FALSE(out.Lerror);
    double big = 0.0;
    for (double v : out.KBLOCKS) big = std::max(big, std::fabs(v));
    for (int a = 1; a <= 4; ++a) {
      const int q = PAIRIDX(a, a);
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
          EXPECT_NEAR(out.KBLOCKS[static_cast<std::size_t>(36 * (q - 1) + r + 6 * c)],
                      out.KBLOCKS[static_cast<std::size_t>(36 * (q - 1) + c + 6 * r)], 1e-13 * big);
    }
    for (int q = 1; q <= 10; ++q)
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
          const double v = out.KBLOCKS[static_cast<std::size_t>(36 * (q - 1) + r + 6 * c)];
          if (plate(r) != plate(c)) {
            EXPECT_EQ(v, 0.0) << q << " " << r << " " << c;
          }
          if (ng == 1 && plate(r) && plate(c)) {
            EXPECT_EQ(v, 0.0) << q << " " << r << " " << c;
          }
        }
  }
  // The membrane under a prestress: its plate blocks are the initial-stress
  // terms N'x GEOX + N'y GEOY + N'xy GEOXY of the node pairs.
  ShellModel m = flatSquare(mats);
  m.NGTHICK = 1;
  m.build();
  std::array<double, 576> KE{};
  std::array<double, 24> F{};
  ASSERT_TRUE(m.element(1, 0, KE, F));
  for (int p = 1; p <= 4; ++p) {
    m.SH.SHRCNM[static_cast<std::size_t>(6 * (p - 1))] = 1.0e5;
    m.SH.SHRCNM[static_cast<std::size_t>(6 * (p - 1) + 1)] = -2.0e5;
  }
  m.NTRIANG = 1;
  SHELLWORK W;
  ShellStressIO io;
  QscrbOut out;
  // No displacement: the laws give back the committed zero stress, so the
  // resultants that the tangent stage reads are set after the stress stage.
  KSHELLSTAGE(m.args(1, 1), W, io, out, m.log);
  for (int p = 1; p <= 4; ++p) {
    W.rcnm(1, p) = 1.0e5;
    W.rcnm(2, p) = -2.0e5;
    W.rcnm(3, p) = 0.0;
  }
  std::array<double, 360> K{};
  W.deps3v.zero();
  QSCRBMAT(W, K);
  double largest = 0.0;
  for (int a = 1; a <= 4; ++a)
    for (int b = a; b <= 4; ++b) {
      const int q = PAIRIDX(a, b);
      double g[4] = {0, 0, 0, 0};
      for (int p = 1; p <= 4; ++p)
        for (int k = 1; k <= 4; ++k)
          g[k - 1] += (W.GEOX(k, p, q) * 1.0e5 - W.GEOY(k, p, q) * 2.0e5) * W.shape.WGT(p);
      auto at = [&](int r, int c) { return K[static_cast<std::size_t>(36 * (q - 1) + r + 6 * c)]; };
      EXPECT_NEAR(at(2, 2), g[0], 1e-9 * std::fabs(g[0]) + 1e-9);
      EXPECT_NEAR(at(3, 3), g[1], 1e-9 * std::fabs(g[1]) + 1e-9);
      EXPECT_NEAR(at(3, 4), g[2], 1e-9 * std::fabs(g[2]) + 1e-9);
      EXPECT_NEAR(at(4, 3), g[2], 1e-9 * std::fabs(g[2]) + 1e-9);
      EXPECT_NEAR(at(4, 4), g[3], 1e-9 * std::fabs(g[3]) + 1e-9);
      largest = std::max(largest, std::fabs(at(2, 2)));
    }
  EXPECT_GT(largest, 1e4);
}

// The elastic stress stage that no run calls. A flat unit square turned and
// moved in space is stretched by 1e-3 in every direction of its plane (each
// corner moves by 1e-3 times its position from corner 1, no rotation): in its
// local axes ex = ey = 1e-3, no shear, no curvature, so Nx = Ny = Dm (1 + nu)
// 1e-3 = 1300 N/m with Dm = 1e6 N/m and nu = 0.3, and Nxy and the moments
// vanish. A rigid translation strains nothing. The first listing line says
// where the run is; element kind 9 leaves no warping.
TEST(ShellStressStage, ElasticStageOfGivenDisplacements) {
  const Corners x = placed({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, rotation({0.3, -0.5, 1.0}, 0.7),
                           {1.0, -2.0, 0.5});
  SHELLWORK W;
  ShellFirstStage out;
  OneShell(x).firstStage(W, out);
  std::vector<double> sets(48, 0.0);
  for (int n = 0; n < 4; ++n)
    for (int k = 0; k < 3; ++k) {
      sets[static_cast<std::size_t>(6 * n + k)] = 1e-3 * (x[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] -
                                                          x[0][static_cast<std::size_t>(k)]);
      sets[static_cast<std::size_t>(24 + 6 * n + k)] = 0.25 * (k + 1);  // the same shift of every corner
    }
  LawLog log;
  const auto r = SIF62B(W, {9, 1e6, 2e-3, 0.3, 0.35}, sets, 2, log);
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, " ON EST DANS SIF62B!!!!!");
  EXPECT_EQ(W.WL(5), 0.0);
  EXPECT_EQ(W.WL(6), 0.0);
  EXPECT_EQ(W.WL(7), 0.0);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p + 1);
    const auto* N = &r[0][static_cast<std::size_t>(6 * p)];
    EXPECT_NEAR(N[0], 1300.0, 1e-9);
    EXPECT_NEAR(N[1], 1300.0, 1e-9);
    for (int i = 2; i < 6; ++i) EXPECT_NEAR(N[i], 0.0, 1e-9) << i;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r[1][static_cast<std::size_t>(6 * p + i)], 0.0, 1e-9) << i;
  }
  // The last set stays in the work record: a local translation.
  EXPECT_NEAR(W.UL(1) * W.UL(1) + W.VL(1) * W.VL(1) + W.WL(1) * W.WL(1), 0.25 * 0.25 * 14, 1e-12);
}
