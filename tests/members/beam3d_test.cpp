// The space beam element: the co-rotational frame update against its own
// edge cases and a rigid rotation, the element matrix at rest against the
// linear Hermite beam with uniform and warping torsion, and the tangent
// against central differences of the nodal forces of an elastic fibre section.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "members/beam3d.h"
#include "members/beamstrain.h"
#include "members/fibercon.h"

using namespace torva;

namespace {

class Beam3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initGlobPar();
    GLOBPAR.NGAUSSBEAM = 3;
    GLOBPAR.NGAUSSSOLID = 2;
    GLOBPAR.NPTTRI = {1.0, 3.0, 4.0};
    INITGAUSS();
  }
};

// Two end nodes with seven freedoms each, equations 1..14.
struct Increments {
  std::vector<double> d = std::vector<double>(14, 0.0);
  std::vector<int32_t> neq;
  Increments() {
    for (int k = 1; k <= 14; ++k) neq.push_back(k);
  }
  Mat2<const int32_t> NEQDOF() const { return {neq.data(), 7, 2}; }
  Vec1<const double> DDEPL() const { return {d.data(), 14}; }
};

std::array<double, 9> axesOf(const double e1[3], const double e2[3]) {
  const double e3[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  std::array<double, 9> A{};
  for (int j = 0; j < 3; ++j) {
    A[static_cast<std::size_t>(0 + 3 * j)] = e1[j];
    A[static_cast<std::size_t>(1 + 3 * j)] = e2[j];
    A[static_cast<std::size_t>(2 + 3 * j)] = e3[j];
  }
  return A;
}

}  // namespace

TEST_F(Beam3DTest, FrameUpdateEdgeCases) {
  const double L = 2.0;
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> inc;  // equation, increment
    double L;                                 // new chord
    std::array<double, 6> rot;                // new end rotations
    double e2y, e2z;                          // new local y: its global y and z
    bool ok;
  };
  // A transverse m at node 2 turns the chord by atan(m / L) about z; the
  // ends, which did not turn, lose that angle relative to the new frame.
  const double m = 0.01, s1 = std::atan(m / L), psi = 0.2;
  const Case cases[] = {
      {"axial increment", {{8, 0.3}}, L + 0.3, {0, 0, 0, 0, 0, 0}, 1.0, 0.0, true},
      // The frame turns by psi about its axis (right-handed): y goes to z.
      {"equal twist", {{4, psi}, {11, psi}}, L, {0, 0, 0, 0, 0, 0}, std::cos(psi), std::sin(psi), true},
      {"transverse at node 2", {{9, m}}, std::hypot(L, m), {0, 0, -s1, 0, 0, -s1}, L / std::hypot(L, m), 0.0, true},
      {"chord of no length", {{8, -L}}, L, {0, 0, 0, 0, 0, 0}, 1.0, 0.0, false},
  };
  for (const auto& c : cases) {
    const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
    std::array<double, 9> A = axesOf(e1, e2);
    std::array<double, 2> len = {L, L};
    std::array<double, 6> rot{};
    Increments in;
    for (auto [eq, v] : c.inc) in.d[static_cast<std::size_t>(eq - 1)] = v;
    double DL = -1.0;
    std::array<double, 6> DROT{};
    const bool ok = BEAMROT3D(A, len, in.DDEPL(), in.NEQDOF(), rot, 1, 2, DL, DROT);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_NEAR(len[1], c.L, 1e-14) << c.name;
    if (!ok) continue;
    EXPECT_NEAR(DL, c.L - L, 1e-14) << c.name;
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(rot[static_cast<std::size_t>(k)], c.rot[static_cast<std::size_t>(k)], 1e-12) << c.name << k;
      EXPECT_EQ(DROT[static_cast<std::size_t>(k)], rot[static_cast<std::size_t>(k)]) << c.name;
    }
    EXPECT_NEAR(A[1 + 3 * 1], c.e2y, 1e-12) << c.name;
    EXPECT_NEAR(A[1 + 3 * 2], c.e2z, 1e-12) << c.name;
  }
}

// A rigid rotation by 60 degrees about an inclined axis through node 1, in
// n increments: the chord keeps its length, the bending rotations of the
// ends stay zero, and the twist of the frame about the chord and of the ends
// relative to it follow the rotation up to the error of the mean twist
// increment, which falls with the size of the increments.
TEST_F(Beam3DTest, RigidRotationLeavesNoDeformation) {
  const double n[3] = {1.0 / std::sqrt(3.0), -1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)};
  auto rotate = [&](double a, const double v[3], double out[3]) {
    const double c = std::cos(a), s = std::sin(a), d = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
    const double x[3] = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2], n[0] * v[1] - n[1] * v[0]};
    for (int k = 0; k < 3; ++k) out[k] = v[k] * c + x[k] * s + n[k] * d * (1 - c);
  };
  const double X2[3] = {3.0, 1.0, -0.5};
  const double L = std::sqrt(9.0 + 1.0 + 0.25);
  const double total = 3.14159265358979323846 / 3.0;
  auto error = [&](int steps) {
    const double e1[3] = {X2[0] / L, X2[1] / L, X2[2] / L};
    double e2[3] = {-e1[1], e1[0], 0.0};
    const double h = std::hypot(e2[0], e2[1]);
    e2[0] /= h;
    e2[1] /= h;
    std::array<double, 9> A = axesOf(e1, e2);
    const std::array<double, 9> A0 = A;
    std::array<double, 2> len = {L, L};
    std::array<double, 6> rot{};
    double prev[3] = {X2[0], X2[1], X2[2]};
    for (int k = 1; k <= steps; ++k) {
      double now[3];
      rotate(total * k / steps, X2, now);
      Increments in;
      for (int d = 0; d < 3; ++d) {
        in.d[static_cast<std::size_t>(7 + d)] = now[d] - prev[d];
        in.d[static_cast<std::size_t>(3 + d)] = in.d[static_cast<std::size_t>(10 + d)] = n[d] * total / steps;
        prev[d] = now[d];
      }
      double DL;
      std::array<double, 6> DROT;
      EXPECT_TRUE(BEAMROT3D(A, len, in.DDEPL(), in.NEQDOF(), rot, 1, 2, DL, DROT));
    }
    EXPECT_NEAR(len[1], L, 1e-12);
    // The ends turned exactly as the chord did: relative to the frame they
    // differ only by one and the same twist about the chord, which strains
    // nothing.
    for (int k : {1, 2, 4, 5}) EXPECT_NEAR(rot[static_cast<std::size_t>(k)], 0.0, 1e-12) << steps;
    EXPECT_NEAR(rot[0], rot[3], 1e-12) << steps;
    double err = 0.0;
    for (double r : rot) err = std::max(err, std::fabs(r));
    for (int i = 0; i < 3; ++i) {
      double row[3], turned[3];
      for (int j = 0; j < 3; ++j) row[j] = A0[static_cast<std::size_t>(i + 3 * j)];
      rotate(total, row, turned);
      for (int j = 0; j < 3; ++j) err = std::max(err, std::fabs(A[static_cast<std::size_t>(i + 3 * j)] - turned[j]));
    }
    return err;
  };
  const double coarse = error(60), fine = error(600);
  EXPECT_LT(coarse, 5e-3);
  EXPECT_LT(fine, coarse / 8.0);
}

namespace {

// Elastic fibre section: a doubly symmetric I of fibres with a warping value
// w = -y z (the thin-walled sectorial coordinate about the centre), modulus E.
struct ElasticSection {
  std::vector<FibrePlace> fib;
  std::vector<double> area;
  double E = 2.0e11;
  ElasticSection() {
    const double B = 0.2, h = 0.3, tf = 0.012, tw = 0.008;
    for (int s : {-1, 1})
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 2; ++j) {
          const double y = -B / 2 + B * (i + 0.5) / 8, z = s * (h / 2 + tf * (j - 0.5) / 2);
          fib.push_back({y, z, -y * z});
          area.push_back(B / 8 * tf / 2);
        }
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 2; ++j) {
        const double y = tw * (j - 0.5) / 2, z = -h / 2 + h * (i + 0.5) / 6;
        fib.push_back({y, z, -y * z});
        area.push_back(tw / 2 * h / 6);
      }
  }
};

// Local deformation of the element: the end rotations, the end warping, the
// middle-node axial displacement and the chord length.
struct Deform {
  std::array<double, 6> th{};
  double w1 = 0, w2 = 0, u3 = 0, L = 0;
};

void formElement(const ElasticSection& sec, double L0, double GJ, const Deform& d, Mat2<double> KE,
                 std::array<double, 15>& f) {
  const int NG = GLOBPAR.NGAUSSBEAM;
  std::vector<double> ks(static_cast<std::size_t>(NG) * 15, 0.0), fs(static_cast<std::size_t>(NG) * 5, 0.0);
  Mat2<double> KSECT(ks.data(), NG, 15), FSECT(fs.data(), NG, 5);
  BeamDeform bd;
  bd.L0 = L0;
  bd.L = d.L;
  bd.u3 = d.u3;
  bd.th = d.th;
  bd.w1 = d.w1;
  bd.w2 = d.w2;
  for (int ig = 1; ig <= NG; ++ig) {
    const GenStrains gs = BEAMSTRAINS(3, bd, ig);
    for (std::size_t k = 0; k < sec.fib.size(); ++k) {
      const double eps = FIBRESTRAIN(3, gs, sec.fib[k], 0.0, 0.0);
      ADDFIBRE(3, KSECT, FSECT, ig, sec.fib[k], sec.area[k], sec.E, sec.E * eps);
    }
  }
  Beam3DState s;
  s.R = L0 / 2;
  s.th = d.th;
  s.w1 = d.w1;
  s.w2 = d.w2;
  s.GJ = GJ;
  BEAMMAT3D(KE, f, KSECT, FSECT, s);
}

}  // namespace

// At rest the element is the linear beam: chord bar plus the bubble of the
// middle node, Hermite bending in both planes, and twist with its rate as the
// warping freedom: GJ times the Hermite first-derivative matrix plus EIw times
// the bending pattern. The doubly symmetric section couples nothing else.
TEST_F(Beam3DTest, AtRestTheLinearHermiteBeam) {
  const ElasticSection sec;
  const double L = 1.5, GJ = 3.0e5;
  double EA = 0, EIz = 0, EIy = 0, EIw = 0;
  for (std::size_t k = 0; k < sec.fib.size(); ++k) {
    EA += sec.E * sec.area[k];
    EIz += sec.E * sec.area[k] * sec.fib[k].y * sec.fib[k].y;
    EIy += sec.E * sec.area[k] * sec.fib[k].z * sec.fib[k].z;
    EIw += sec.E * sec.area[k] * sec.fib[k].w * sec.fib[k].w;
  }
  std::vector<double> ke(225);
  Mat2<double> KE(ke.data(), 15, 15);
  std::array<double, 15> f{};
  Deform d;
  d.L = L;
  formElement(sec, L, GJ, d, KE, f);

  double X[16][16] = {};
  auto put = [&](int i, int j, double v) { X[i][j] = X[j][i] = v; };
  put(1, 1, EA / L); put(8, 8, EA / L); put(1, 8, -EA / L); put(15, 15, 16.0 * EA / (3.0 * L));
  // Bending blocks (v1, r1, v2, r2) with the sign s of the rotation-slope pair.
  auto bending = [&](int v1, int r1, int v2, int r2, double EI, double s) {
    const double a = EI / (L * L * L);
    put(v1, v1, 12 * a); put(v2, v2, 12 * a); put(v1, v2, -12 * a);
    put(v1, r1, s * 6 * L * a); put(v1, r2, s * 6 * L * a); put(v2, r1, -s * 6 * L * a); put(v2, r2, -s * 6 * L * a);
    put(r1, r1, 4 * L * L * a); put(r2, r2, 4 * L * L * a); put(r1, r2, 2 * L * L * a);
  };
  bending(2, 6, 9, 13, EIz, 1.0);
  bending(3, 5, 10, 12, EIy, -1.0);
  bending(4, 7, 11, 14, EIw, 1.0);
  const double g = GJ / (30.0 * L);
  X[4][4] += 36 * g; X[11][11] += 36 * g; X[4][11] -= 36 * g; X[11][4] -= 36 * g;
  for (auto [r, c, v] : {std::tuple{4, 7, 3 * L}, {4, 14, 3 * L}, {7, 11, -3 * L}, {11, 14, -3 * L},
                         {7, 7, 4 * L * L}, {14, 14, 4 * L * L}, {7, 14, -L * L}}) {
    X[r][c] += v * g;
    if (r != c) X[c][r] += v * g;
  }
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j) {
      const double scale = std::fabs(X[i][i] * X[j][j]);
      EXPECT_NEAR(KE(i, j), X[i][j], 1e-9 * std::sqrt(scale) + 1e-12) << i << "," << j;
    }
  for (double v : f) EXPECT_EQ(v, 0.0);
}

// KE is symmetric and f11 = -f4 in any state. At rest, and under a uniform
// axial strain (where the geometric terms of the axial force and the Wagner
// terms of the fibre stresses appear), the tangent is the derivative of the
// forces with respect to the deformation: the end rotations, the warping, the
// middle node and the chord length (through U2).
TEST_F(Beam3DTest, TangentIsTheDerivativeOfTheForces) {
  const ElasticSection sec;
  const double L0 = 1.5, GJ = 3.0e5;
  std::vector<double> ke(225), kp(225), km(225);
  Mat2<double> KE(ke.data(), 15, 15), KP(kp.data(), 15, 15), KM(km.data(), 15, 15);
  std::array<double, 15> f{}, fp{}, fm{};
  {
    Deform d;
    d.th = {0.03, -0.02, 0.015, -0.01, 0.025, -0.02};
    d.w1 = 0.02;
    d.w2 = -0.015;
    d.u3 = 1e-4;
    d.L = L0 * (1 - 2e-4);
    formElement(sec, L0, GJ, d, KE, f);
    EXPECT_EQ(f[10], -f[3]);
    EXPECT_NE(f[3], 0.0);
    for (int i = 1; i <= 15; ++i)
      for (int j = 1; j <= 15; ++j) EXPECT_EQ(KE(i, j), KE(j, i));
  }
  for (double strain : {0.0, -1e-3}) {
    Deform d0;
    d0.L = L0 * (1 + strain);
    formElement(sec, L0, GJ, d0, KE, f);
    // Degree of freedom -> deformation variable.
    const int dofs[] = {4, 5, 6, 7, 8, 11, 12, 13, 14, 15};
    for (int j : dofs) {
      const double h = 1e-7;
      Deform p = d0, m = d0;
      auto shift = [&](Deform& x, double s) {
        switch (j) {
          case 4: case 5: case 6: x.th[static_cast<std::size_t>(j - 4)] += s; break;
          case 11: case 12: case 13: x.th[static_cast<std::size_t>(j - 8)] += s; break;
          case 7: x.w1 += s; break;
          case 14: x.w2 += s; break;
          case 8: x.L += s; break;
          case 15: x.u3 += s; break;
        }
      };
      shift(p, h);
      shift(m, -h);
      formElement(sec, L0, GJ, p, KP, fp);
      formElement(sec, L0, GJ, m, KM, fm);
      for (int i : dofs) {
        const double fd = (fp[static_cast<std::size_t>(i - 1)] - fm[static_cast<std::size_t>(i - 1)]) / (2 * h);
        const double tol = 1e-5 * std::sqrt(std::fabs(KE(i, i) * KE(j, j))) + 1e-6;
        EXPECT_NEAR(KE(i, j), fd, tol) << "strain " << strain << " row " << i << " column " << j;
      }
    }
  }
}

// Under a uniform stress sigma over the doubly symmetric section (a uniform
// chord strain, no rotation) the tangent gains only the geometric matrix of
// the axial force N = sigma A in both bending planes, (N / 30L) [36, 3L,
// -36, 3L; 3L, 4L^2, -3L, -L^2; ...], and the Wagner matrix of the twist,
// sigma Ip times the Hermite first-derivative pattern of the uniform torsion
// (Ip = sum A r^2): the bending moments and their slopes vanish, and so do
// all couplings between the planes and the twist.
TEST_F(Beam3DTest, UniformStressAddsTheAxialForceAndWagnerMatrices) {
  const ElasticSection sec;
  const double L = 1.5, GJ = 3.0e5, strain = -1e-3;
  double A = 0, Ip = 0;
  for (std::size_t k = 0; k < sec.fib.size(); ++k) {
    A += sec.area[k];
    Ip += sec.area[k] * (sec.fib[k].y * sec.fib[k].y + sec.fib[k].z * sec.fib[k].z);
  }
  const double sigma = sec.E * strain, N = sigma * A, F5 = sigma * Ip;
  std::vector<double> k0(225), k1(225);
  Mat2<double> K0(k0.data(), 15, 15), K1(k1.data(), 15, 15);
  std::array<double, 15> f{};
  Deform d;
  d.L = L;
  formElement(sec, L, GJ, d, K0, f);
  d.L = L * (1 + strain);
  formElement(sec, L, GJ, d, K1, f);

  double X[16][16] = {};
  auto add = [&](int i, int j, double v) {
    X[i][j] += v;
    if (i != j) X[j][i] += v;
  };
  auto plane = [&](int v1, int r1, int v2, int r2, double s) {
    const double g = N / (30.0 * L);
    add(v1, v1, 36 * g); add(v2, v2, 36 * g); add(v1, v2, -36 * g);
    add(v1, r1, s * 3 * L * g); add(v1, r2, s * 3 * L * g); add(v2, r1, -s * 3 * L * g); add(v2, r2, -s * 3 * L * g);
    add(r1, r1, 4 * L * L * g); add(r2, r2, 4 * L * L * g); add(r1, r2, -L * L * g);
  };
  plane(2, 6, 9, 13, 1.0);
  plane(3, 5, 10, 12, -1.0);
  const double t = F5 / (30.0 * L);
  add(4, 4, 36 * t); add(11, 11, 36 * t); add(4, 11, -36 * t);
  add(4, 7, 3 * L * t); add(4, 14, 3 * L * t); add(7, 11, -3 * L * t); add(11, 14, -3 * L * t);
  add(7, 7, 4 * L * L * t); add(14, 14, 4 * L * L * t); add(7, 14, -L * L * t);
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j) {
      const double scale = std::sqrt(std::fabs(K0(i, i) * K0(j, j)));
      EXPECT_NEAR(K1(i, j) - K0(i, j), X[i][j], 1e-10 * scale + 1e-9 * std::fabs(X[i][j])) << i << "," << j;
    }
}

// When nothing moves the end rotations come back as they were, from small
// ones to nearly a half turn about an inclined axis (the rotation is carried
// as a finite rotation and read back from it).
TEST_F(Beam3DTest, EndRotationsKeptWhenNothingMoves) {
  const double n[3] = {0.48, -0.6, 0.64};  // a unit axis
  for (double angle : {1e-9, 1e-3, 0.7, 2.5, 3.1, 3.14159}) {
    const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
    std::array<double, 9> A = axesOf(e1, e2);
    std::array<double, 2> len = {2.0, 2.0};
    std::array<double, 6> rot = {angle * n[0], angle * n[1], angle * n[2], -angle * n[2], angle * n[0], angle * n[1]};
    const std::array<double, 6> before = rot;
    Increments in;
    double DL;
    std::array<double, 6> DROT;
    ASSERT_TRUE(BEAMROT3D(A, len, in.DDEPL(), in.NEQDOF(), rot, 1, 2, DL, DROT));
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(rot[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)], 1e-12 + 1e-8 * (angle > 3.0))
          << angle << " " << k;
  }
}
