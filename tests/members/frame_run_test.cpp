// Whole structural runs of plane fibre beams and trusses against closed
// forms and independent solutions: the program run on data files written
// here, its listing read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "frame_model.h"
#include "listing_parse.h"

using namespace torva;
using namespace torva::frametest;

namespace {

constexpr double PI = 3.14159265358979323846;

struct FrameRunOf {
  testkit::ScratchDir dir;
  testkit::RunResult r;
  std::vector<Step> steps;
  FrameRunOf(const Model& m, const std::vector<Fibre>& section,
             const std::vector<std::pair<std::string, std::string>>& files = {}) {
    dir.write("sect.tem", coldSection(section));
    for (const auto& [name, text] : files) dir.write(name, text);
    dir.write("F.IN", m.text());
    r = testkit::runTorva(dir, {"F"});
    steps = readSteps(r.listing);
  }
};

// A horizontal cantilever of n beams from (0, 0) to (L, 0), fixed at node 1;
// returns the end nodes.
std::vector<int> cantilever(Model& m, double L, int n) {
  const int a = m.node(0, 0, 3), b = m.node(L, 0, 3);
  m.fix.push_back("BLOCK " + std::to_string(a) + " F0 F0 F0");
  return m.member(a, b, n);
}

}  // namespace

TEST(MemberRun, ElasticCantileverUnderATipLoad) {
  // L = 10 m, 10 beams, rectangle 0.1 x 0.2 in 20 layers, E = 2.1e11; tip
  // deflection L / 100, where the non-linear terms are below 1e-4.
  const double L = 10.0, E = 2.1e11;
  const auto sec = rectangle(0.1, 0.2, 20);
  const double EI = E * secondMoment(sec);
  const double P = 3 * EI * 0.1 / (L * L * L);
  // APPR_NR forms no matrix in the pass that opens a step: the forces alone
  // go in, and the same state is reached.
  for (const char* method : {"PURE_NR", "APPR_NR"}) {
    SCOPED_TRACE(method);
    Model m;
    m.method = method;
    m.steps = "0.5 1.";
    m.nfiber = 20;
    const auto ends = cantilever(m, L, 10);
    m.loads.push_back("NODELOAD " + std::to_string(ends.back()) + " 0. " + num(-P) + " 0.");
    m.materials = {"ELASTIC", num(E) + " 0.3"};
    m.output.push_back("PRINTMN");
    m.precision = 1e-10;
    FrameRunOf run(m, sec);
    ASSERT_EQ(run.r.status, 0) << run.r.console;
    ASSERT_FALSE(run.steps.empty());
    const Step& s = run.steps.back();
    const auto& tip = s.disp.at(ends.back());
    EXPECT_NEAR(tip[1], -P * L * L * L / (3 * EI), 2e-4 * 0.1);
    EXPECT_NEAR(tip[2], -P * L * L / (2 * EI), 2e-3 * 0.015);
    const auto& root = s.react.at(ends.front());
    EXPECT_NEAR(root[1], P, 1e-3 * P);
    EXPECT_NEAR(root[2], P * L, 1e-3 * P * L);
    // Moments and axial forces at the Gauss points (1 -+ 1/sqrt 3) / 2 of every beam.
    ASSERT_EQ(s.beamNMV.size(), 20u);
    for (int e = 0; e < 10; ++e)
      for (int g = 0; g < 2; ++g) {
        const double x = e + (g == 0 ? 1 - 1 / std::sqrt(3.0) : 1 + 1 / std::sqrt(3.0)) / 2;
        const double M = P * (L - x);
        EXPECT_NEAR(s.beamNMV[2 * e + g][1], M, 1e-3 * M + 1e-3 * P) << e << " " << g;
        // The dead load turns with the chord of the beam: N = P sin(phi), phi
        // the chord's rotation (v(e + 1) - v(e)) / 1 m, v = P (3 L x^2 - x^3) / 6EI.
        auto v = [&](double a) { return P * (3 * L * a * a - a * a * a) / (6 * EI); };
        const double phi = v(e + 1.0) - v(e);
        EXPECT_NEAR(s.beamNMV[2 * e + g][0], P * std::sin(phi), 2e-3 * P * phi + 0.01);
      }
  }
}

TEST(MemberRun, TipMomentRollsTheCantileverIntoACircle) {
  // L = 1 m, 40 beams; the moment M = t 2 pi EI / L grows to a full circle
  // at t = 1: the tip lies at (sin(k L) / k, (1 - cos(k L)) / k), k = M / EI.
  const double L = 1.0, E = 2e11;
  const auto sec = rectangle(0.02, 0.02, 10);
  const double EI = E * secondMoment(sec);
  Model m;
  m.nfiber = 10;
  const auto ends = cantilever(m, L, 40);
  m.loads.push_back("NODELOAD " + std::to_string(ends.back()) + " 0. 0. " + num(2 * PI * EI / L));
  m.materials = {"ELASTIC", num(E) + " 0.3"};
  m.steps = "0.025 1.";
  m.print = "0.25 1.";
  m.precision = 1e-10;
  FrameRunOf run(m, sec);
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  ASSERT_GE(run.steps.size(), 4u);
  for (const Step& s : run.steps) {
    const double k = s.time * 2 * PI / L;
    const auto& tip = s.disp.at(ends.back());
    EXPECT_NEAR(L + tip[0], std::sin(k * L) / k, 2e-3 * L) << s.time;
    EXPECT_NEAR(tip[1], (1 - std::cos(k * L)) / k, 2e-3 * L) << s.time;
    EXPECT_NEAR(tip[2], k * L, 1e-4) << s.time;
  }
}

TEST(MemberRun, DeadTipLoadFollowsTheElastica) {
  // 20 beams of a cantilever of 1 m; P L^2 / EI = 10 t, printed at 1, 3, 6
  // and 10. Reference: the elastica phi'' = -(P / EI) cos(phi), phi(0) = 0,
  // phi'(L) = 0, shot with Runge-Kutta over 4000 steps.
  const double L = 1.0, E = 2e11;
  const auto sec = rectangle(0.02, 0.02, 10);
  const double EI = E * secondMoment(sec);
  Model m;
  m.nfiber = 10;
  const auto ends = cantilever(m, L, 20);
  m.loads.push_back("NODELOAD " + std::to_string(ends.back()) + " 0. " + num(-10 * EI / (L * L)) + " 0.");
  m.materials = {"ELASTIC", num(E) + " 0.3"};
  m.steps = "0.025 1.";
  m.print = "0.1 0.1\n0.2 0.3\n0.3 0.6\n0.4 1.";
  m.precision = 1e-10;
  FrameRunOf run(m, sec);
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  auto shoot = [&](double k, double c, double& x, double& y) {
    // State (phi, phi', x, y) along s; returns phi'(L).
    const int n = 4000;
    const double h = L / n;
    double st[4] = {0, c, 0, 0};
    auto f = [&](const double* a, double* d) {
      d[0] = a[1];
      d[1] = -k * std::cos(a[0]);
      d[2] = std::cos(a[0]);
      d[3] = -std::sin(a[0]);
    };
    for (int i = 0; i < n; ++i) {
      double k1[4], k2[4], k3[4], k4[4], t[4];
      f(st, k1);
      for (int j = 0; j < 4; ++j) t[j] = st[j] + h / 2 * k1[j];
      f(t, k2);
      for (int j = 0; j < 4; ++j) t[j] = st[j] + h / 2 * k2[j];
      f(t, k3);
      for (int j = 0; j < 4; ++j) t[j] = st[j] + h * k3[j];
      f(t, k4);
      for (int j = 0; j < 4; ++j) st[j] += h / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    }
    x = st[2];
    y = st[3];
    return st[1];
  };
  int checked = 0;
  for (const Step& s : run.steps) {
    const double alpha = 10 * s.time;
    if (std::abs(alpha - std::round(alpha)) > 1e-6) continue;
    const double k = alpha / (L * L);
    double lo = 0, hi = k * L, x = 0, y = 0;  // phi'(0) = k x_tip lies in (0, k L]
    for (int it = 0; it < 100; ++it) {
      const double c = (lo + hi) / 2;
      (shoot(k, c, x, y) > 0 ? hi : lo) = c;
    }
    shoot(k, (lo + hi) / 2, x, y);
    const auto& tip = s.disp.at(ends.back());
    EXPECT_NEAR(L + tip[0], x, 5e-3 * x) << alpha;
    EXPECT_NEAR(tip[1], y, 5e-3 * std::abs(y)) << alpha;
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

TEST(MemberRun, EulerColumnIsBracketedByTheFirstNegativePivot) {
  // Pinned column of 5 m in 8 beams under P = t P_E, steps of 0.001 from
  // t = 0.99 with step control: the run stops at the minimum step when the
  // matrix loses its positive definiteness, the last converged step within
  // 0.5 % of the Euler load pi^2 EI / L^2.
  const double L = 5.0, E = 2e11;
  const auto sec = rectangle(0.05, 0.05, 10);
  const double EI = E * secondMoment(sec), PE = PI * PI * EI / (L * L);
  Model m;
  m.nfiber = 10;
  m.comeback = true;
  m.dtmin = 1e-5;
  const int a = m.node(0, 0, 3), b = m.node(0, L, 3);
  m.member(a, b, 8);
  m.fix = {"BLOCK " + std::to_string(a) + " F0 F0 NO", "BLOCK " + std::to_string(b) + " F0 NO NO"};
  m.loads.push_back("NODELOAD " + std::to_string(b) + " 0. " + num(-PE) + " 0.");
  m.materials = {"ELASTIC", num(E) + " 0.3"};
  m.steps = "0.99 0.99\n0.001 1.02";
  m.print = "0.99 0.99\n0.001 1.02";
  m.precision = 1e-8;
  FrameRunOf run(m, sec);
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  EXPECT_NE(run.r.listing.find("THE TIME STEP HAS REACHED THE MINIMUM VALUE"), std::string::npos);
  ASSERT_FALSE(run.steps.empty());
  EXPECT_NEAR(run.steps.back().time, 1.0, 5e-3);
  EXPECT_LT(run.steps.back().time, 1.02);
}

TEST(MemberRun, BeamColumnFollowsTheAmplificationOfItsLateralDeflection) {
  // Pinned column of 5 m in 8 beams, axial P = P_E / 2 and a lateral load Q
  // at mid-height: delta = Q L^3 / 48 EI * 3 (tan u - u) / u^3, u = k L / 2.
  const double L = 5.0, E = 2e11;
  const auto sec = rectangle(0.05, 0.05, 10);
  const double EI = E * secondMoment(sec), PE = PI * PI * EI / (L * L);
  const double P = PE / 2, Q = 48 * EI * 0.004 / (L * L * L);
  Model m;
  m.nfiber = 10;
  const int a = m.node(0, 0, 3), c = m.node(0, L / 2, 3), b = m.node(0, L, 3);
  m.member(a, c, 4);
  m.member(c, b, 4);
  m.fix = {"BLOCK " + std::to_string(a) + " F0 F0 NO", "BLOCK " + std::to_string(b) + " F0 NO NO"};
  m.loads = {"NODELOAD " + std::to_string(b) + " 0. " + num(-P) + " 0.",
             "NODELOAD " + std::to_string(c) + " " + num(Q) + " 0. 0."};
  m.materials = {"ELASTIC", num(E) + " 0.3"};
  m.steps = "0.1 1.";
  m.precision = 1e-10;
  FrameRunOf run(m, sec);
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  const double u = std::sqrt(P / EI) * L / 2;
  const double delta = Q * L * L * L / (48 * EI) * 3 * (std::tan(u) - u) / (u * u * u);
  EXPECT_NEAR(run.steps.back().disp.at(c)[0], delta, 5e-3 * delta);
}

namespace {

// A cantilever of 1 m in 4 beams bent by an imposed end rotation t kappa_y L
// (kappa_y the curvature of first yield of the outer fibre): the moment is
// uniform and read as the reaction at the root; printed at t = 0.9, 1.1, 20.
std::vector<Step> bendPlastically(const std::vector<Fibre>& sec, double fy, double E) {
  double ymax = 0;
  for (const Fibre& f : sec) ymax = std::max(ymax, std::abs(f.y));
  const double ky = fy / (E * ymax);
  Model m;
  m.nfiber = static_cast<int>(sec.size());
  const auto ends = cantilever(m, 1.0, 4);
  m.fix.push_back("BLOCK " + std::to_string(ends.back()) + " NO NO ROT");
  m.materials = {"BILIN", num(E) + " 0.3 " + num(fy) + " 0."};
  m.steps = "0.1 20.";
  m.print = "0.9 0.9\n0.2 1.1\n18.9 20.";
  m.precision = 1e-8;
  FrameRunOf run(m, sec, {{"ROT", "0. 0.\n20. " + num(20 * ky) + "\n"}});
  EXPECT_EQ(run.r.status, 0) << run.r.console;
  return run.steps;
}

}  // namespace

TEST(MemberRun, PlasticMomentOfARectangleAndOfAnISection) {
  const double fy = 355e6, E = 2.1e11;
  struct Case {
    const char* what;
    std::vector<Fibre> sec;
    double Mp;  // from the dimensions
  };
  const double b = 0.15, tf = 0.0107, tw = 0.0071, hw = 0.2786;
  const Case cases[] = {
      {"rectangle", rectangle(0.1, 0.2, 40), fy * 0.1 * 0.2 * 0.2 / 4},
      {"I-section", iSection(b, tf, tw, hw, 4, 20), fy * (b * tf * (hw + tf) + tw * hw * hw / 4)},
  };
  for (const Case& c : cases) {
    const auto steps = bendPlastically(c.sec, fy, E);
    ASSERT_EQ(steps.size(), 3u) << c.what;
    double ymax = 0;
    for (const Fibre& f : c.sec) ymax = std::max(ymax, std::abs(f.y));
    const double My = fy * secondMoment(c.sec) / ymax;
    auto M = [&](int i) { return std::abs(steps[i].react.begin()->second[2]); };
    EXPECT_NEAR(M(0), 0.9 * My, 1e-3 * My) << c.what;  // elastic below first yield
    EXPECT_LT(M(1), (1.1 - 1e-3) * My) << c.what;       // softer past it
    EXPECT_GT(M(1), My) << c.what;
    EXPECT_NEAR(M(2), c.Mp, 1e-2 * c.Mp) << c.what;
  }
}

TEST(MemberRun, BarReachesItsSquashLoad) {
  // A bar of 2 m of bilinear steel without hardening shortened to a strain of
  // -0.004: N = -fy A L / L0, within 0.4 % of the squash load fy A.
  const double fy = 355e6, A = 1e-3;
  Model m;
  const int a = m.node(0, 0, 2), b = m.node(2, 0, 2), spare = m.node(1, 1, 2);
  m.bars.push_back({a, b, 1});
  m.groups.push_back({A, 1});
  m.fix = {"BLOCK " + std::to_string(a) + " F0 F0", "BLOCK " + std::to_string(b) + " SHORT F0",
           "BLOCK " + std::to_string(spare) + " F0 F0"};
  m.materials = {"BILIN", "2.1E11 0.3 " + num(fy) + " 0."};
  m.steps = "0.1 1.";
  m.output.push_back("PRINTMN");
  FrameRunOf run(m, {}, {{"SHORT", "0. 0.\n1. -0.008\n"}});
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  const auto& R = run.steps.back().react.at(b);
  EXPECT_NEAR(R[0], -fy * A * 0.996, 1e-3 * fy * A);
  EXPECT_NEAR(run.steps.back().react.at(a)[0], fy * A * 0.996, 1e-3 * fy * A);
}

TEST(MemberRun, ShallowTwoBarTrussSnapsThroughAlongItsGreenStrainCurve) {
  // Bars from (-1, 0) and (1, 0) to the apex (0, 0.1), EA = 2e6 N; the apex
  // pushed down by w up to 0.22 m. Force at the apex 2 N (h - w) / L with
  // N = EA e L / L0, e the Green strain (L^2 - L0^2) / 2 L0^2.
  const double a = 1.0, h = 0.1, E = 2e9, A = 1e-3;
  Model m;
  const int n1 = m.node(-a, 0, 2), n2 = m.node(0, h, 2), n3 = m.node(a, 0, 2);
  m.bars = {{n1, n2, 1}, {n3, n2, 1}};
  m.groups.push_back({A, 1});
  m.fix = {"BLOCK " + std::to_string(n1) + " F0 F0", "BLOCK " + std::to_string(n3) + " F0 F0",
           "BLOCK " + std::to_string(n2) + " F0 APEX"};
  m.materials = {"ELASTIC", num(E) + " 0.3"};
  m.steps = "0.005 1.1";
  m.print = "0.05 1.1";
  FrameRunOf run(m, {}, {{"APEX", "0. 0.\n1.1 -0.22\n"}});
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  const double L0 = std::hypot(a, h);
  double peak = 0;
  for (double w = 0; w < 2.2 * h; w += 0.001) {
    const double L = std::hypot(a, h - w);
    peak = std::max(peak, std::abs(E * A * (L * L - L0 * L0) / (2 * L0 * L0) / L0 * 2 * (h - w)));
  }
  int n = 0;
  for (const Step& s : run.steps) {
    const double w = 0.2 * s.time;
    const double L = std::hypot(a, h - w);
    const double N = E * A * (L * L - L0 * L0) / (2 * L0 * L0) * L / L0;
    const double F = 2 * N * (h - w) / L;
    EXPECT_NEAR(s.disp.at(n2)[1], -w, 1e-5);
    // Nodes whose reactions are all below the print threshold are not listed.
    const double R = s.react.count(n2) ? s.react.at(n2)[1] : 0.0;
    EXPECT_NEAR(R, F, 2e-3 * peak) << w;
    ++n;
  }
  EXPECT_EQ(n, 22);
}


TEST(MemberRun, HeatedCantileverExpandsFreelyByTheSteelsThermalStrain) {
  // A cantilever of 2 m in 2 beams of STEELEC3, its section heated
  // uniformly from 20 C at 0 s to 520 C at 600 s (file blocks at 0 and
  // 600 s): the tip moves by L eps_th(T), EN 1993-1-2 3.4.1.1
  // eps_th = 1.2e-5 T + 0.4e-8 T^2 - 2.416e-4, with no stress.
  const double L = 2.0;
  // A stocky section: the pass that opens a step meets the new thermal
  // strain before the beam has lengthened, and the compression it sees then
  // stays well below the cantilever's buckling load.
  const auto fib = rectangle(0.2, 0.2, 4);
  std::string sec = coldSection(fib);
  sec.replace(sec.rfind("COLD"), 4, "HOT");
  auto block = [&](double t, double T) {
    std::string b = "\n TIME=" + std::string(12 - num(t).size(), ' ') + num(t) +
                    " SECONDS   OR   0 MIN.  0 SEC.\n ===========================================\n";
    for (int j = 1; j <= 4; ++j) {
      char r[32];
      std::snprintf(r, sizeof r, "%5d%7.1f\n", j, T);
      b += r;
    }
    return b;
  };
  sec += block(0.0, 20.0) + block(600.0, 520.0) + "\n";
  Model m;
  m.nfiber = 4;
  m.epsth = true;
  const auto ends = cantilever(m, L, 2);
  m.materials = {"STEELEC3", "2.1E11 0.3 355.E6 1200. 0."};
  m.steps = "60. 600.";
  m.print = "300. 600.";
  m.output.push_back("PRINTMN");
  testkit::ScratchDir dir;
  dir.write("sect.tem", sec);
  dir.write("F.IN", m.text());
  const testkit::RunResult r = testkit::runTorva(dir, {"F"});
  ASSERT_EQ(r.status, 0) << r.console;
  const auto steps = readSteps(r.listing);
  ASSERT_EQ(steps.size(), 2u);
  for (const Step& s : steps) {
    const double T = 20.0 + 500.0 * s.time / 600.0;
    const double eth = 1.2e-5 * T + 0.4e-8 * T * T - 2.416e-4;
    EXPECT_NEAR(s.disp.at(ends.back())[0], L * eth, 2e-5) << s.time;
    EXPECT_NEAR(s.disp.at(ends.back())[1], 0.0, 1e-5) << s.time;
    for (const auto& nmv : s.beamNMV) EXPECT_NEAR(nmv[0], 0.0, 1.0) << s.time;
  }
}
