// Whole structural runs of layered shells against closed forms: a cantilever
// strip (PL^3/3EI), a strip rolled into a quarter circle by an end moment, a
// simply supported square plate under uniform pressure (Kirchhoff series),
// plates heated through a .TSH section file (restrained: N = -E h alpha dT /
// (1 - nu); free with a gradient: curvature alpha dT / h), residual stresses
// that enter once, a step retried from the restored state, and the same
// bytes for 1 and 16 threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva;
using testkit::ScratchDir;

namespace {

// A rectangular slab nx x ny of a x b in the plane z = 0, nodes row by row
// (x fastest), elements counter-clockwise, one section type.
struct Slab {
  int nx = 1, ny = 1;
  double a = 1.0, b = 1.0;
  int ngthick = 3;
  int nrebars = 0;
  std::string kind = "STATIC PURE_NR";
  std::string solver = "SOLVER CHOLESKY";
  std::string comeback = "NOCOMEBACK";
  std::string cores;                     // an NCORES line in place of the SOLVER line, or nothing
  std::string materials = "ELPLANESTR\n 2.1E11 0.3 0.\n";
  int nmat = 1;
  std::string sectionFile = "slab.tsh";
  std::vector<std::string> fix;          // BLOCK lines
  std::vector<std::string> loads;        // after FUNCTION F1
  std::string time = " 1. 1.";
  std::string print = " 1. 1.";
  std::string precision = "1.0E-6";
  std::vector<std::string> options = {"PRINTDEPL"};
  std::string thermal = "NOEPSTH";
  std::string function = "F1";           // the function of time of the loads
  std::string mass;                      // a MASS block, or nothing

  int node(int i, int j) const { return j * (nx + 1) + i + 1; }
  int nnode() const { return (nx + 1) * (ny + 1); }

  std::string text() const {
    std::ostringstream s;
    s << "Slab for a test\n\n";
    s << "NNODE " << nnode() << "\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\n";
    // The header takes a SOLVER line or an NCORES line (then the sparse solver).
    s << (cores.empty() ? solver : cores) << "\n" << kind << "\nNLOAD 1\nNO_OBLIQUE\n" << comeback << "\nNORENUM\nNMAT " << nmat << "\n";
    s << "ELEMENTS\nSHELL " << nx * ny << " 1\nNGTHICK " << ngthick << "\nNGAREA 2\nNREBARS " << nrebars
      << "\nEND_ELEM\nNODES\n";
    char buf[128];
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        std::snprintf(buf, sizeof buf, "NODE %d %.15g %.15g 0.0\n", node(i, j), a * i / nx, b * j / ny);
        s << buf;
      }
    s << "FIXATIONS\n";
    for (const auto& f : fix) s << f << "\n";
    s << "END_FIX\nNODOFSHELL\n" << sectionFile << "\nTRANSLATE 1 1\n";
    for (int m = 2; m <= nmat; ++m) s << "TRANSLATE " << m << " " << m << "\n";
    s << "END_TRANS\n";
    int e = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        s << "ELEM " << ++e << " " << node(i, j) << " " << node(i + 1, j) << " " << node(i + 1, j + 1) << " "
          << node(i, j + 1) << " 1\n";
    s << "PRECISION " << precision << "\nLOADS\nFUNCTION " << function << "\n";
    for (const auto& l : loads) s << l << "\n";
    s << "END_LOAD\n" << mass << "MATERIALS\n" << materials << "TIME\n" << time << "\nEND_TIME\n" << thermal
      << "\nOUTPUT\nTIMEPRINT\n" << print << "\nEND_TIMEPR\n";
    for (const auto& o : options) s << o << "\n";
    return s.str();
  }
};

// A cold section file of thickness h, layer material 1, no rebars.
std::string coldSection(double h) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "THICKNESS %.15g\n", h);
  return std::string("Slab section\nwritten by hand\n\n") + buf + "MATERIAL 1\nREBARS 0\n      COLD\n";
}

// A heated section file: positions through the thickness and, per time, the
// temperature at each position (20 degrees at time 0).
std::string hotSection(double h, const std::vector<double>& positions,
                       const std::vector<std::pair<double, std::vector<double>>>& blocks) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "THICKNESS %.15g\n", h);
  std::string s = std::string("Slab section\nwritten by hand\n\n") + buf + "MATERIAL 1\nREBARS 0\n       HOT\n";
  s += " POSITIONS OF THE NODES.\n =======================\n";
  std::snprintf(buf, sizeof buf, " NUMBER OF POSITIONS:%4d\n", static_cast<int>(positions.size()));
  s += buf;
  for (double p : positions) {
    std::snprintf(buf, sizeof buf, "%12.4E", p);
    s += buf;
  }
  s += "\n";
  for (const auto& [t, T] : blocks) {
    std::snprintf(buf, sizeof buf, "\n TIME=%12.4f SECONDS\n =====\n", t);
    s += buf;
    for (std::size_t k = 0; k < positions.size(); ++k) {
      std::snprintf(buf, sizeof buf, "%10.4f%10.2f\n", positions[k], T[k]);
      s += buf;
    }
  }
  return s;
}

// The displacements of every node in each " TOTAL DISPLACEMENTS." block of
// a listing.
std::vector<std::map<int, std::vector<double>>> displacements(const std::string& listing) {
  std::vector<std::map<int, std::vector<double>>> blocks;
  for (std::size_t at = listing.find(" TOTAL DISPLACEMENTS."); at != std::string::npos;
       at = listing.find(" TOTAL DISPLACEMENTS.", at + 1)) {
    std::istringstream in(listing.substr(at));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::getline(in, line);
    std::map<int, std::vector<double>> b;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      int n;
      if (!(f >> n)) break;
      std::vector<double> d;
      for (double v; f >> v;) d.push_back(v);
      b[n] = d;
    }
    blocks.push_back(b);
  }
  return blocks;
}

// The values after `key` (e.g. "Nx:") on every record of the last block
// headed by `title`.
std::vector<double> lastBlockValues(const std::string& listing, const std::string& title, const std::string& key) {
  std::vector<double> v;
  const auto at = listing.rfind(title);
  if (at == std::string::npos) return v;
  std::istringstream in(listing.substr(at));
  std::string line;
  std::getline(in, line);
  int blanks = 0;
  while (std::getline(in, line)) {
    if (line.find(key) == std::string::npos) {
      if (!v.empty() && ++blanks > 1) break;
      continue;
    }
    v.push_back(std::strtod(line.c_str() + line.find(key) + key.size(), nullptr));
  }
  return v;
}

std::string fixed(int n, const char* dofs) { return "BLOCK " + std::to_string(n) + " " + dofs; }

// Writes the slab's section file and the slab as NAME.IN in `dir`, and runs
// it there.
testkit::RunResult runSlab(const ScratchDir& dir, const Slab& s, const std::string& name, const std::string& section) {
  dir.write(s.sectionFile, section);
  dir.write(name + ".IN", s.text());
  return testkit::runTorva(dir, {name}, "", testkit::StdErr::Apart);
}

// A strip of nx x 1 shells, a x b, elastic with nu = 0, clamped at x = 0;
// every other node free but for its drilling rotation.
Slab clampedStrip(int nx, double a, double b) {
  Slab s;
  s.nx = nx;
  s.ny = 1;
  s.a = a;
  s.b = b;
  s.materials = "ELPLANESTR\n 2.1E11 0.0 0.\n";
  for (int j = 0; j <= 1; ++j) s.fix.push_back(fixed(s.node(0, j), "F0 F0 F0 F0 F0 F0"));
  for (int i = 1; i <= nx; ++i)
    for (int j = 0; j <= 1; ++j) s.fix.push_back(fixed(s.node(i, j), "NO NO NO NO NO F0"));
  return s;
}

}  // namespace

// A strip cantilever, 10 m x 1 m x 0.5 m, nu = 0, clamped at x = 0, with a
// tip load P shared by its two tip nodes, reached in two steps: w = P L^3 /
// 3EI, slope P L^2 / 2EI, half of each at the first step. In a static run,
// and in a cold static run, whose second step opens without a pass of its
// own (its first iteration renews the start-of-step strains).
TEST(ShellRun, CantileverStripGivesPL3Over3EI) {
  for (const char* kind : {"STATIC PURE_NR", "STATICCOLD PURE_NR", "STATIC APPR_NR"}) {
    SCOPED_TRACE(kind);
    ScratchDir dir;
    Slab s = clampedStrip(10, 10.0, 1.0);
    s.kind = kind;
    const double EI = 2.1e11 * 0.5 * 0.5 * 0.5 / 12, L = 10.0, P = 3.0e5;
    s.function = "F1PS";
    s.loads = {"NODELOAD 11 0. 0. -0.75E5 0. 0. 0.", "NODELOAD 22 0. 0. -0.75E5 0. 0. 0."};
    s.time = " 1. 2.";
    s.print = " 1. 2.";
    const auto r = runSlab(dir, s, "C", coldSection(0.5));
    ASSERT_EQ(r.status, 0) << r.errors << r.listing;
    const auto d = displacements(r.listing);
    ASSERT_GE(d.size(), 2u);
    const double w = P * L * L * L / (3 * EI), slope = P * L * L / (2 * EI);
    for (int n : {11, 22}) {
      EXPECT_NEAR(d[0].at(n)[2], -w / 2, 1e-3 * w) << n;
      EXPECT_NEAR(d[0].at(n)[4], slope / 2, 1e-3 * slope) << n;
      EXPECT_NEAR(d.back().at(n)[2], -w, 1e-3 * w) << n;
      EXPECT_NEAR(d.back().at(n)[4], slope, 1e-3 * slope) << n;
    }
  }
}

// The same strip under a tip moment about y, raised in fifty steps to
// M = EI pi / (2 L): it rolls into a quarter circle of radius R = 2 L / pi,
// the tip turning by pi / 2 and landing at (R, -R) from the root. (The
// corner rotations are composed to second order at each increment alpha,
// leaving alpha - sin(alpha) behind: the steps keep that below the
// tolerance.)
TEST(ShellRun, EndMomentRollsTheStripIntoACircularArc) {
  ScratchDir dir;
  Slab s = clampedStrip(20, 10.0, 1.0);
  s.kind = "STATIC PURE_NR";
  const double pi = std::acos(-1.0), EI = 2.1e11 * 0.5 * 0.5 * 0.5 / 12, L = 10.0;
  const double M = EI * pi / (2 * L);
  char buf[128];
  // F1PS(t) = t: a tenth of the moment per second, on each of the two tip nodes.
  std::snprintf(buf, sizeof buf, "NODELOAD %%d 0. 0. 0. 0. %.10E 0.", M / 20);
  for (int n : {s.node(20, 0), s.node(20, 1)}) {
    char l[160];
    std::snprintf(l, sizeof l, buf, n);
    s.loads.push_back(l);
  }
  s.function = "F1PS";
  s.time = " 0.2 10.";
  s.print = " 10. 10.";
  const auto r = runSlab(dir, s, "A", coldSection(0.5));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto d = displacements(r.listing);
  ASSERT_FALSE(d.empty()) << r.listing;
  const double R = 2 * L / pi;
  for (int n : {s.node(20, 0), s.node(20, 1)}) {
    EXPECT_NEAR(d.back().at(n)[4], pi / 2, 1e-3) << n;
    EXPECT_NEAR(d.back().at(n)[0], R - L, 2e-3 * R) << n;
    EXPECT_NEAR(d.back().at(n)[2], -R, 2e-3 * R) << n;
  }
}

// A simply supported square plate, 100 m, 10 m thick (nu = 0.3; the plate
// element has no shear strain, and the sizes give a deflection of 0.1 m, a
// hundredth of the thickness, read to 1e-5 m in the listing), under a
// uniform pressure q: the deflection at its centre against the Kirchhoff
// series w = 0.00406235 q a^4 / D. Within 2 % on the 8 x 8 mesh (0.06 %),
// and closer on each finer mesh (4, 8, 16 elements a side). The edges carry
// w = 0 only; the centre holds the plane, every drilling rotation is
// restrained.
TEST(ShellRun, SimplySupportedPlateMatchesTheKirchhoffSeries) {
  const double E = 2.1e11, nu = 0.3, h = 10.0, a = 100.0, q = 5.0e6;
  const double D = E * h * h * h / (12 * (1 - nu * nu));
  const double w = 0.00406235 * q * a * a * a * a / D;
  std::vector<double> err;
  for (int n : {4, 8, 16}) {
    SCOPED_TRACE(n);
    ScratchDir dir;
    Slab s;
    s.nx = s.ny = n;
    s.a = s.b = a;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const bool edge = i == 0 || j == 0 || i == n || j == n;
        const bool centre = i == n / 2 && j == n / 2;
        const bool top = i == n / 2 && j == n;
        s.fix.push_back(fixed(s.node(i, j), centre ? "F0 F0 NO NO NO F0"
                                            : top  ? "F0 NO F0 NO NO F0"
                                            : edge ? "NO NO F0 NO NO F0"
                                                   : "NO NO NO NO NO F0"));
      }
    char l[128];
    std::snprintf(l, sizeof l, "GDISTRSH %d 0. 0. %.10E 1", n * n, -q);
    s.loads = {"DISTRSH 1 0. 0. -5.0E6", l};
    s.solver = "SOLVER PARDISO";
    const auto r = runSlab(dir, s, "P", coldSection(h));
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto d = displacements(r.listing);
    ASSERT_FALSE(d.empty());
    err.push_back(std::fabs(-d.back().at(s.node(n / 2, n / 2))[2] - w) / w);
  }
  EXPECT_LT(err[1], 0.02);
  EXPECT_LT(err[1], err[0]);
  EXPECT_LT(err[2], err[1]);
}

// A plate held in its plane at every node and heated uniformly by 10 degrees
// through its section file carries N = -E h alpha dT / (1 - nu) in both
// directions and no shear, at every area point (kN/m in the listing).
TEST(ShellRun, RestrainedHeatedPlateCarriesTheThermalForce) {
  ScratchDir dir;
  Slab s;
  s.nx = s.ny = 2;
  s.materials = "ELPLANESTR\n 2.1E11 0.3 1.2E-5\n";
  for (int n = 1; n <= s.nnode(); ++n) s.fix.push_back(fixed(n, "F0 F0 F0 NO NO F0"));
  s.options = {"PRNNXSHELL"};
  s.thermal = "EPSTH";
  const double h = 0.1;
  const auto r = runSlab(dir, s, "H", hotSection(h, {-0.05, 0.05}, {{1.0, {30.0, 30.0}}, {2.0, {30.0, 30.0}}}));
  ASSERT_EQ(r.status, 0) << r.errors << r.listing;
  const double N = -2.1e11 * h * 1.2e-5 * 10.0 / (1 - 0.3) / 1000.0;
  const auto nx = lastBlockValues(r.listing, " MEMBRANE FORCES", "Nx:");
  const auto ny = lastBlockValues(r.listing, " MEMBRANE FORCES", "Ny:");
  const auto nxy = lastBlockValues(r.listing, " MEMBRANE FORCES", "Nxy:");
  ASSERT_EQ(nx.size(), 16u);
  for (std::size_t k = 0; k < nx.size(); ++k) {
    EXPECT_NEAR(nx[k], N, 0.006);
    EXPECT_NEAR(ny[k], N, 0.006);
    EXPECT_NEAR(nxy[k], 0.0, 0.006);
  }
}

// A free plate 4 m x 4 m, 2 m thick, held at its centre (and across at the
// middle of one edge, so that it cannot turn in its plane about the centre:
// a mechanism, zero by symmetry in the answer), with a
// temperature rising linearly by dT = 100 degrees from its lower to its
// upper face about a mean of 20 degrees: it bows into a dish of curvature
// alpha dT / h in both directions, w = -kappa r^2 / 2 from the centre and
// slopes kappa x, kappa y, and does not grow in its plane (but for the
// shortening of the chord of the dish, kappa^2 r^3 / 6, below 1e-4 m here);
// the deflection stays far below the thickness.
TEST(ShellRun, FreePlateWithAGradientBowsWithCurvatureAlphaDTOverH) {
  ScratchDir dir;
  Slab s;
  s.nx = s.ny = 4;
  s.a = s.b = 4.0;
  const double alpha = 1.0e-4, dT = 100.0, h = 2.0, kappa = alpha * dT / h;
  s.materials = "ELPLANESTR\n 2.1E11 0.3 1.0E-4\n";
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i)
      s.fix.push_back(fixed(s.node(i, j), i == 2 && j == 2   ? "F0 F0 F0 F0 F0 F0"
                                          : i == 4 && j == 2 ? "NO F0 NO NO NO F0"
                                                             : "NO NO NO NO NO F0"));
  s.thermal = "EPSTH";
  const auto r =
      runSlab(dir, s, "G", hotSection(h, {-1.0, 0.0, 1.0}, {{1.0, {-30.0, 20.0, 70.0}}, {2.0, {-30.0, 20.0, 70.0}}}));
  ASSERT_EQ(r.status, 0) << r.errors << r.listing;
  const auto d = displacements(r.listing);
  ASSERT_FALSE(d.empty());
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) {
      const double x = i - 2.0, y = j - 2.0;
      const auto& u = d.back().at(s.node(i, j));
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      EXPECT_NEAR(u[0], 0.0, 1e-4);
      EXPECT_NEAR(u[1], 0.0, 1e-4);
      EXPECT_NEAR(u[2], -kappa * (x * x + y * y) / 2, 2e-5);
      EXPECT_NEAR(u[3], -kappa * y, 2e-5);  // theta_x = dw/dy
      EXPECT_NEAR(u[4], kappa * x, 2e-5);   // theta_y = -dw/dx
    }
}

// A free steel plate 2 m x 1 m x 0.1 m (8 x 4 shells, 5 points through the
// thickness) heated in 100 s from 20 degrees to 20 below, 70 in the middle
// and 120 above, linearly through the thickness, in steps of 20 s: it stays
// stress free, grows by alpha Tm in its plane and bows into a dish of
// curvature kappa = alpha dT / h, w = -kappa (x^2 + y^2) / 2,
// theta_x = -kappa y, theta_y = kappa x from a point held with its slopes
// (the chord of the dish shortens by at most kappa^2 r^3 / 6 in the plane).
// Held only at a corner node (and every drilling rotation), its out-of-plane
// stiffness is that of a plate hanging from one point, and the restrained
// thermal membrane force of the first iteration of a step nearly cancels it
// (the first eigenvalue estimate is below a thousandth of the quarter
// model's): the first increment is large and spurious, and the energy of the
// iterations soon looks small against it while the plate is still far from
// equilibrium. Every state the run lists as converged lies within 1 % of the
// dish (of the largest deflection and slope of the step), or the step fails.
// The quarter model (held at the centre of the plate, symmetric about both
// axes) lists the dish at every step.
namespace {

Slab heatedPlate(bool quarter) {
  Slab s;
  s.nx = quarter ? 4 : 8;
  s.ny = quarter ? 2 : 4;
  s.a = quarter ? 1.0 : 2.0;
  s.b = quarter ? 0.5 : 1.0;
  s.ngthick = 5;
  s.materials = "ELPLANESTR\n 2.1E11 0.3 1.2E-5\n";
  s.thermal = "EPSTH";
  s.time = " 20. 100.";
  s.print = " 20. 100.";
  s.options = {"PRINTDEPL", "PRINTSHELL"};
  for (int j = 0; j <= s.ny; ++j)
    for (int i = 0; i <= s.nx; ++i) {
      std::string f = i == 0 && j == 0 ? "F0 F0 F0 F0 F0 F0" : "NO NO NO NO NO F0";
      // Symmetry of the quarter: no motion across x = 0 nor turn about y
      // there (degrees of freedom 1 and 5); across y = 0, 2 and 4.
      if (quarter && i == 0) f.replace(0, 2, "F0").replace(12, 2, "F0");
      if (quarter && j == 0) f.replace(3, 2, "F0").replace(9, 2, "F0");
      s.fix.push_back(fixed(s.node(i, j), f.c_str()));
    }
  return s;
}

// The time of each state the listing gives as converged.
std::vector<double> convergedTimes(const std::string& listing) {
  std::vector<double> t;
  for (std::size_t at = listing.find(" CONVERGENCE HAS BEEN OBTAINED."); at != std::string::npos;
       at = listing.find(" CONVERGENCE HAS BEEN OBTAINED.", at + 1)) {
    const auto p = listing.find("TIME =", at);
    t.push_back(std::strtod(listing.c_str() + p + 6, nullptr));
  }
  return t;
}

}  // namespace

TEST(ShellRun, HeatedPlateIsListedOnlyInEquilibrium) {
  const double alpha = 1.2e-5, h = 0.1;
  for (bool quarter : {false, true}) {
    SCOPED_TRACE(quarter ? "quarter model" : "held at a corner");
    ScratchDir dir;
    const Slab s = heatedPlate(quarter);
    const auto r = runSlab(dir, s, "Q",
                           hotSection(h, {-0.05, 0.0, 0.05}, {{0.0, {20.0, 20.0, 20.0}}, {100.0, {20.0, 70.0, 120.0}}}));
    // The plate held at one corner, its drilling rotations held, is free to
    // turn in its own plane about that corner (the drilling rotations of these
    // shells do not hold the membrane's turn): its first stiffness matrix is
    // singular, and the restrained thermal membrane force of the first
    // iteration makes its last pivot negative. That run stops at once, listing
    // no state; a run that goes on lists only what it brings into equilibrium.
    if (!quarter && r.status == 1) {
      EXPECT_NE(r.listing.find(" THE STIFFNESS MATRIX IS NOT POSITIVE."), std::string::npos);
      EXPECT_EQ(convergedTimes(r.listing).size(), 0u);
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto d = displacements(r.listing);
    const auto t = convergedTimes(r.listing);
    ASSERT_EQ(d.size(), t.size());
    // The quarter model converges at every step (the last listed once more
    // at the end); the corner-held plate lists what it brings into
    // equilibrium, and a step it cannot ends the run.
    if (quarter) {
      EXPECT_EQ(t.size(), 6u);
    } else if (t.size() < 6) {
      EXPECT_NE(r.listing.find("NO CONVERGENCE AFTER 20 ITERATIONS."), std::string::npos);
    }
    for (std::size_t k = 0; k < d.size(); ++k) {
      const double dT = 100.0 * t[k] / 100.0, Tm = 50.0 * t[k] / 100.0, kappa = alpha * dT / h;
      const double r2 = s.a * s.a + s.b * s.b, wmax = kappa * r2 / 2, slope = kappa * std::max(s.a, s.b);
      // Half a unit of the fifth decimal the listing prints comes on top.
      const double tw = 0.01 * wmax + 5e-6, tr = 0.01 * slope + 5e-6;
      const double tu = 0.01 * alpha * Tm * s.a + kappa * kappa * r2 * std::sqrt(r2) / 6 + 5e-6;
      for (int j = 0; j <= s.ny; ++j)
        for (int i = 0; i <= s.nx; ++i) {
          const double x = s.a * i / s.nx, y = s.b * j / s.ny;
          const auto& u = d[k].at(s.node(i, j));
          SCOPED_TRACE("t = " + std::to_string(t[k]) + ", node " + std::to_string(s.node(i, j)));
          EXPECT_NEAR(u[0], alpha * Tm * x, tu);
          EXPECT_NEAR(u[1], alpha * Tm * y, tu);
          EXPECT_NEAR(u[2], -kappa * (x * x + y * y) / 2, tw);
          EXPECT_NEAR(u[3], -kappa * y, tr);
          EXPECT_NEAR(u[4], kappa * x, tr);
        }
    }
  }
}

// Residual stresses of the shell points (resi_str_shell.txt) in a plate held
// at every node: 10 N/mm2 along x at every point after the first step, and
// the same after the second (they enter the laws once).
TEST(ShellRun, ResidualStressesEnterOnce) {
  ScratchDir dir;
  Slab s;
  s.nx = s.ny = 2;
  for (int n = 1; n <= s.nnode(); ++n) s.fix.push_back(fixed(n, "F0 F0 F0 F0 F0 F0"));
  s.time = " 1. 2.";
  s.print = " 1. 2.";
  s.options = {"PRINTSHELL"};
  dir.write("resi_str_shell.txt", "ELEM 1\nP 1 10.E6 0. 0.\nGpg 12 1\nGELEM 4 1\n");
  const auto r = runSlab(dir, s, "R", coldSection(0.1));
  ASSERT_EQ(r.status, 0) << r.errors << r.listing;
  int blocks = 0;
  for (std::size_t at = r.listing.find(" MECHANICAL STRAINS"); at != std::string::npos;
       at = r.listing.find(" MECHANICAL STRAINS", at + 1)) {
    ++blocks;
    const auto end = r.listing.find(" MECHANICAL STRAINS", at + 1);
    const std::string block = r.listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
    int points = 0;
    for (std::size_t p = block.find("Sx:"); p != std::string::npos; p = block.find("Sx:", p + 1)) {
      ++points;
      EXPECT_NEAR(std::strtod(block.c_str() + p + 3, nullptr), 10.0, 0.005) << "block " << blocks;
      const auto sy = block.find("Sy:", p);
      EXPECT_NEAR(std::strtod(block.c_str() + sy + 3, nullptr), 0.0, 0.005);
    }
    EXPECT_EQ(points, 4 * 4 * 3);
  }
  EXPECT_GE(blocks, 2);
}

namespace {

// The block of a listing printed for the converged time `t` (from its time
// line to the next step's first line).
std::string stepBlock(const std::string& listing, const char* timeLine) {
  const auto at = listing.find(timeLine);
  if (at == std::string::npos) return "";
  auto end = listing.find(" time = ", at);
  for (const char* stop : {" CONVERGENCE HAS BEEN OBTAINED.", " TIME=", "NO CONVERGENCE", "Lerror", " THE FINAL TIME",
                           "   DATE OF THIS RUN"}) {
    const auto e = listing.find(stop, at + 1);
    if (e != std::string::npos && (end == std::string::npos || e < end)) end = e;
  }
  return listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A steel strip 2 m x 1 m x 10 mm (steel of EN 1993-1-2 in plane stress,
// fy = 355 N/mm2, strain hardening), clamped at x = 0 and pulled at x = 2
// by 1.1 MN/s: it carries 3.85 MN, not 4.4 MN.
Slab pulledStrip() {
  Slab s;
  s.nx = 2;
  s.ny = 1;
  s.a = 2.0;
  s.b = 1.0;
  s.materials = "STEELEC32D\n 2.1E11 0.3 355.E6 1200. 0.\n";
  for (int j = 0; j <= 1; ++j) s.fix.push_back(fixed(s.node(0, j), "F0 F0 F0 F0 F0 F0"));
  for (int i = 1; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j) s.fix.push_back(fixed(s.node(i, j), "NO NO F0 F0 F0 F0"));
  s.loads = {"NODELOAD 3 5.5E5 0. 0. 0. 0. 0.", "NODELOAD 6 5.5E5 0. 0. 0. 0. 0."};
  s.function = "F1PS";
  s.options = {"PRINTDEPL", "PRINTSHELL", "PRINTREACT"};
  return s;
}

}  // namespace

// The strip pulled past its strength with step control: the step to 4 s
// fails and the run goes back to the state of 3 s and takes half a step. The
// state it reaches at 3.5 s is the one of a run that took the steps 1, 2, 3,
// 3.5 s from the start: the same listing block to the byte.
TEST(ShellRun, StepRetriedFromTheRestoredStateEndsLikeTheUninterruptedRun) {
  std::string blocks[2], listing[2];
  for (int k = 0; k < 2; ++k) {
    ScratchDir dir;
    Slab s = pulledStrip();
    if (k == 0) {
      s.comeback = "COMEBACK 0.4";
      s.time = " 1. 10.";
      s.print = " 0.0001 10.";
    } else {
      s.time = " 1. 3.\n 0.5 3.5";
      s.print = " 0.0001 10.";
    }
    const auto r = runSlab(dir, s, "S", coldSection(0.01));
    ASSERT_EQ(r.status, 0) << r.errors;
    listing[k] = r.listing;
    blocks[k] = stepBlock(r.listing, "    TIME =     3.50000\n");
  }
  // The first run failed at 4 s and was restored before it reached 3.5 s.
  const auto from = listing[0].find("    TIME =     3.00000\n"), to = listing[0].find("    TIME =     3.50000\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string between = listing[0].substr(from, to - from);
  EXPECT_NE(between.find(" TIME=      4.0000 SECONDS"), std::string::npos);
  EXPECT_TRUE(between.find("NO CONVERGENCE") != std::string::npos ||
              between.find("Lerror is returned by KSHELL to CALCUL") != std::string::npos ||
              between.find("THE STIFFNESS MATRIX IS NOT POSITIVE.") != std::string::npos)
      << between;
  ASSERT_FALSE(blocks[0].empty()) << listing[0];
  EXPECT_NE(blocks[0].find(" TOTAL DISPLACEMENTS."), std::string::npos);
  EXPECT_NE(blocks[0].find("Sx:"), std::string::npos);
  EXPECT_EQ(blocks[0], blocks[1]);
}

// The strip pulled at 1 MN/s with a small minimum step: a step beyond its
// strength fails in the law of a layer point; the error goes up the chain,
// one line per level, and the step is taken again from the restored state
// with half the step.
TEST(ShellRun, LawFailureGoesUpTheChainAndTheStepIsRetried) {
  ScratchDir dir;
  Slab s = pulledStrip();
  s.loads = {"NODELOAD 3 5.0E5 0. 0. 0. 0. 0.", "NODELOAD 6 5.0E5 0. 0. 0. 0. 0."};
  s.comeback = "COMEBACK 0.01";
  s.time = " 1. 10.";
  s.print = " 0.0001 10.";
  s.options = {};
  const auto r = runSlab(dir, s, "L", coldSection(0.01));
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string chain =
      " lerror is returned from MATER2 to FIN62B.\n"
      " Lerror is returned by FIN62B to QSCRB\n"
      " Lerror is returned by QSCRB to KSHELL\n"
      " Lerror is returned by KSHELL to CALCUL\n";
  const auto at = r.listing.find(chain);
  ASSERT_NE(at, std::string::npos) << r.listing;
  // The console has the lines of the element and of the driver too.
  EXPECT_NE(r.console.find(" Lerror is returned by FIN62B to QSCRB\n Lerror is returned by QSCRB to KSHELL\n"
                           " Lerror is returned by KSHELL to CALCUL\n"),
            std::string::npos);
  const auto failed = r.listing.rfind(" TIME=", at), next = r.listing.find(" TIME=", at);
  ASSERT_NE(failed, std::string::npos);
  ASSERT_NE(next, std::string::npos);
  const double tf = std::strtod(r.listing.c_str() + failed + 6, nullptr);
  const double tn = std::strtod(r.listing.c_str() + next + 6, nullptr);
  EXPECT_LT(tn, tf);
  EXPECT_GT(tn, std::floor(tf));
}

namespace {

// A section with one orthogonal pair of rebar layers near the lower face.
std::string rebarSection(double h) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "THICKNESS %.15g\n", h);
  return std::string("Slab section with rebars\nwritten by hand\n\n") + buf +
         "MATERIAL 1\nREBARS 2\nMATERIAL 2\nSECTION 5.0E-4\nLEVEL -0.03\nANGLE 0\n"
         "MATERIAL 2\nSECTION 5.0E-4\nLEVEL -0.025\nANGLE 90\n      COLD\n";
}

}  // namespace

// The shells are formed over threads: a clamped steel slab with rebars,
// pressed into yielding, lists the same bytes with 1 and 16 threads.
TEST(ShellRun, SameListingForOneAndSixteenThreads) {
  std::string outs[2];
  for (int t = 0; t < 2; ++t) {
    ScratchDir dir;
    Slab s;
    s.nx = s.ny = 6;
    s.a = s.b = 3.0;
    s.nrebars = 2;
    s.nmat = 2;
    s.cores = t ? "NCORES 16" : "NCORES 1";
    s.materials = "STEELEC32D\n 2.1E11 0.3 355.E6 1200. 0.\nSTEELEC3\n 2.1E11 0.3 500.E6 1200. 0.\n";
    for (int j = 0; j <= 6; ++j)
      for (int i = 0; i <= 6; ++i) {
        const bool edge = i == 0 || j == 0 || i == 6 || j == 6;
        s.fix.push_back(fixed(s.node(i, j), edge ? "F0 F0 F0 F0 F0 F0" : "NO NO NO NO NO F0"));
      }
    s.loads = {"DISTRSH 1 0. 0. -1.0E6", "GDISTRSH 36 0. 0. -1.0E6 1"};
    s.function = "F1PS";
    s.time = " 1. 4.";
    s.print = " 1. 4.";
    s.options = {"PRINTDEPL", "PRINTSHELL", "PRNNXSHELL", "PRNMXSHELL", "PRNEASHELL", "PRNEISHELL", "PRINTREACT"};
    const auto r = runSlab(dir, s, "T", rebarSection(0.08));
    ASSERT_EQ(r.status, 0) << r.errors << r.listing.substr(r.listing.size() > 3000 ? r.listing.size() - 3000 : 0);
    outs[t] = testkit::listingBody(r.listing);
    ASSERT_FALSE(outs[t].empty());
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_NE(outs[0].find(" TOTAL DISPLACEMENTS."), std::string::npos);
  EXPECT_NE(outs[0].find("REBAR"), std::string::npos);
}

// The bundled slab chain: the thermal run of the slab section writes
// slab_section.TSH; with the section records of slab_fire.head in front it
// is the section file of slab_fire.IN, a simply supported concrete slab with
// bars under load and one hour of fire. The structural run reads the
// temperatures of the layers and bars, lasts the hour, and its centre sags
// further as the slab heats.
//
// No printed sag has a value worked out independently: the first print is at
// 10 minutes, when the sag already comes mostly from the bowing of a slab
// heated from below through a curved temperature profile, with concrete that
// cracks and softens and bars that yield at temperature; no closed form or
// table gives it (the figures of a run, 58.5 mm at 10 minutes and 153.5 mm at
// the hour, are the program's own and are not checked here). What has a
// reason is a bound: heating from below only adds sag to that of the cold
// slab under its load, the Kirchhoff plate simply supported on four sides,
// 0.00406 q a^4 / D = 3.3 mm with q = 5 kN/m2, a = 4 m and
// D = E h^3 / 12 (1 - nu^2), E = 1.5 fc / eps_c1 = 1.5 x 30 / 0.0025 = 18 000
// N/mm2 (the initial modulus of the concrete law), h = 0.1 m, nu = 0.2.
TEST(ShellRun, BundledSlabChainRunsTheHour) {
  ScratchDir dir;
  for (const char* f : {"slab_section.IN", "slab_fire.head", "slab_fire.IN"}) dir.copyExample(f);
  const auto t = testkit::runTorva(dir, {"slab_section"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(t.status, 0) << t.errors;
  dir.write("slab_fire.tsh", dir.read("slab_fire.head") + dir.read("slab_section.TSH"));
  const auto r = testkit::runTorva(dir, {"slab_fire"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(dir.read("slab_fire.LOG").substr(0, 20), " TIME ;   3600.00 ; ");
  const auto d = displacements(r.listing);
  ASSERT_GE(d.size(), 6u);
  const double D = 1.5 * 30.0E6 / 0.0025 * 0.1 * 0.1 * 0.1 / (12 * (1 - 0.2 * 0.2));
  EXPECT_LT(d[0].at(25)[2], -0.00406 * 5000.0 * 4 * 4 * 4 * 4 / D);
  double before = 0.0;
  for (std::size_t k = 0; k + 1 < d.size(); ++k) {
    const double w = d[k].at(25)[2];
    EXPECT_LT(w, before) << "block " << k;
    before = w;
  }
  EXPECT_LT(before, -0.1);
}

// A cantilever made of a shell strip (2 m, 0.2 m wide, 50 mm thick, nu = 0)
// clamped at x = 0, continued by a space beam of 2 m from the middle of the
// strip's free edge (the section of rect_torsion.IN: eight fibres, EI about
// its local y of E A 8 (0.025 m)^2), loaded at the beam's end by P
// downwards. The reactions at the clamp balance the load: a vertical force
// P and a moment P L about y (the two families' forces share the joint with
// the same sign). The beam's end deflects by
// P ((L^3 - L2^3) / 3 EIs + L2^3 / 3 EIb), within the local flexibility of
// the strip where the beam enters it.
TEST(ShellRun, BeamsAndShellsTogetherBalanceTheLoad) {
  ScratchDir dir;
  dir.copyExample("rect_torsion.IN");
  ASSERT_EQ(testkit::runTorva(dir, {"rect_torsion"}, "", testkit::StdErr::Apart).status, 0);
  std::ostringstream s;
  s << "Shell strip and space beam\n\nNNODE 18\nNDIM 3\nNDOFMAX 7\n"
       "FROM 1 TO 9 STEP 1 NDOF 6\nFROM 10 TO 10 STEP 1 NDOF 7\nFROM 11 TO 15 STEP 1 NDOF 6\n"
       "FROM 16 TO 16 STEP 1 NDOF 7\nFROM 17 TO 17 STEP 1 NDOF 1\nFROM 18 TO 18 STEP 1 NDOF 0\nEND_NDOF\n"
       "SOLVER CHOLESKY\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 2\nELEMENTS\n"
       "BEAM 1 1\nNG 2\nNFIBER 8\nSHELL 8 1\nNGTHICK 3\nNGAREA 2\nNREBARS 0\nEND_ELEM\nNODES\n";
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i) s << "NODE " << j * 5 + i + 1 << ' ' << 0.5 * i << ' ' << 0.1 * (j - 1) << " 0.0\n";
  s << "NODE 16 4.0 0.0 0.0\nNODE 17 3.0 0.0 0.0\nNODE 18 2.0 1.0 0.0\nFIXATIONS\n";
  for (int n : {1, 6, 11}) s << "BLOCK " << n << " F0 F0 F0 F0 F0 F0\n";
  for (int n = 1; n <= 15; ++n)
    if (n != 1 && n != 6 && n != 11) s << "BLOCK " << n << " NO NO NO NO NO F0" << (n == 10 ? " NO\n" : "\n");
  s << "END_FIX\nNODOFBEAM\nrect_torsion.T0R\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 10 17 16 18 1\n"
       "NODOFSHELL\nslab.tsh\nTRANSLATE 1 2\nEND_TRANS\n";
  int e = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      const int n1 = j * 5 + i + 1;
      s << "ELEM " << ++e << ' ' << n1 << ' ' << n1 + 1 << ' ' << n1 + 6 << ' ' << n1 + 5 << " 1\n";
    }
  s << "PRECISION 1.0E-6\nLOADS\nFUNCTION F1\nNODELOAD 16 0. 0. -1000. 0. 0. 0. 0.\nEND_LOAD\nMATERIALS\n"
       "STEELEC3\n 2.1E11 0.3 355.E6 1200. 0.\nELPLANESTR\n 2.1E11 0.0 0.\nTIME\n 1. 1.\nEND_TIME\nNOEPSTH\n"
       "OUTPUT\nTIMEPRINT\n 1. 1.\nEND_TIMEPR\nPRINTDEPL\nPRINTREACT\n";
  dir.write("slab.tsh", coldSection(0.05));
  dir.write("M.IN", s.str());
  const auto r = testkit::runTorva(dir, {"M"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors << r.listing;

  // The total of the reactions (E11.4 per degree of freedom).
  const auto at = r.listing.rfind(" TOTAL    DOF 1");
  ASSERT_NE(at, std::string::npos) << r.listing;
  const auto line = r.listing.substr(r.listing.find('\n', at) + 1, 80);
  std::vector<double> total;
  for (std::size_t k = 6; k + 11 <= line.size() && total.size() < 6; k += 11)
    total.push_back(std::strtod(line.substr(k, 11).c_str(), nullptr));
  ASSERT_GE(total.size(), 5u) << line;
  const double P = 1000.0, L = 4.0, L2 = 2.0;
  EXPECT_NEAR(total[0], 0.0, 1e-3 * P);
  EXPECT_NEAR(total[1], 0.0, 1e-3 * P);
  EXPECT_NEAR(total[2], P, 1e-3 * P);
  EXPECT_NEAR(total[3], 0.0, 1e-3 * P * L);
  EXPECT_NEAR(std::fabs(total[4]), P * L, 1e-3 * P * L);

  const double EIs = 2.1e11 * 0.2 * 0.05 * 0.05 * 0.05 / 12, EIb = 2.1e11 * 0.0025 * 8 * 0.025 * 0.025;
  const double w = P * ((L * L * L - L2 * L2 * L2) / (3 * EIs) + L2 * L2 * L2 / (3 * EIb));
  const auto d = displacements(r.listing);
  ASSERT_FALSE(d.empty());
  EXPECT_NEAR(d.back().at(16)[2], -w, 0.03 * w);
}

// A plain concrete strip 1 m x 1 m x 100 mm (SILCONC2D, fc = 30 N/mm2)
// squashed along x by an imposed shortening of its end, free across: the
// reaction at the end rises to the squash load fc h b and falls off past the
// peak strain.
TEST(ShellRun, ConcreteStripCarriesItsSquashLoad) {
  ScratchDir dir;
  Slab s;
  s.nx = 2;
  s.ny = 1;
  s.materials = "SILCONC2D\n 0.2 30.E6 3.E6 0.\n";
  s.comeback = "COMEBACK 0.01";
  s.fix = {fixed(1, "F0 F0 F0 F0 F0 F0"), fixed(4, "F0 NO F0 F0 F0 F0"), fixed(2, "NO NO F0 F0 F0 F0"),
           fixed(5, "NO NO F0 F0 F0 F0"), fixed(3, "dimp NO F0 F0 F0 F0"), fixed(6, "dimp NO F0 F0 F0 F0")};
  dir.write("dimp", "0. 0.\n40. -0.004\n");
  s.time = " 1. 40.";
  s.print = " 1. 40.";
  s.precision = "1.0E-4";
  s.options = {"PRINTREACT"};
  const auto r = runSlab(dir, s, "Q", coldSection(0.1));
  ASSERT_EQ(r.status, 0) << r.errors;
  // The x reactions of the two end nodes, at every printed step.
  std::vector<double> force;
  for (std::size_t at = r.listing.find(" TOTAL REACTIONS."); at != std::string::npos;
       at = r.listing.find(" TOTAL REACTIONS.", at + 1)) {
    std::istringstream in(r.listing.substr(at, 2000));
    std::string line;
    double sum = 0.0;
    for (int k = 0; k < 12 && std::getline(in, line); ++k)
      if (line.rfind("    3 ", 0) == 0 || line.rfind("    6 ", 0) == 0) sum += std::strtod(line.substr(6, 11).c_str(), nullptr);
    force.push_back(sum);
  }
  ASSERT_GE(force.size(), 40u);
  const double squash = 30.0e6 * 0.1 * 1.0;
  const auto peak = std::min_element(force.begin(), force.end());
  EXPECT_NEAR(-*peak, squash, 0.01 * squash);
  EXPECT_GT(peak - force.begin(), 20);              // near 0.25 % of shortening
  EXPECT_GT(force.back(), *peak + 0.05 * squash);   // and softening beyond
}

// A dynamic run: the cantilever strip 1 m x 0.1 m x 0.1 m (nu = 0, no mass
// of its own) carries 100 kg at each tip node and takes a tip load of 1 kN
// at once. The tip oscillates about the static deflection P L^3 / 3EI with
// the period 2 pi sqrt(m / k), k = 3EI / L^3 (steps of a fortieth of it).
TEST(ShellRun, DynamicTipMassOscillatesWithThePeriodOfTheCantilever) {
  ScratchDir dir;
  Slab s = clampedStrip(4, 1.0, 0.1);
  s.kind = "DYNAMIC PURE_NR";
  s.loads = {"NODELOAD 5 0. 0. -500. 0. 0. 0.", "NODELOAD 10 0. 0. -500. 0. 0. 0."};
  s.mass = "MASS\nM_NODE 5 100. 100. 100. 0. 0. 0.\nM_NODE 10 100. 100. 100. 0. 0. 0.\nEND_MASS\n";
  s.time = " 0.001 0.1";
  s.print = " 0.001 0.1";
  const auto r = runSlab(dir, s, "D", coldSection(0.1));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto d = displacements(r.listing);
  ASSERT_GE(d.size(), 100u);
  const double EI = 2.1e11 * 0.1 * 0.1 * 0.1 * 0.1 / 12, k = 3 * EI, T = 2 * std::acos(-1.0) * std::sqrt(200.0 / k);
  const double wst = 1000.0 / k;
  // The times (s) of the first two deepest points of the tip.
  std::vector<double> w;
  for (std::size_t i = 0; i < 100; ++i) w.push_back(d[i].at(5)[2]);
  std::vector<double> troughs;
  for (std::size_t i = 1; i + 1 < w.size() && troughs.size() < 2; ++i)
    if (w[i] < w[i - 1] && w[i] <= w[i + 1]) troughs.push_back(0.001 * static_cast<double>(i + 1));
  ASSERT_EQ(troughs.size(), 2u);
  EXPECT_NEAR(troughs[1] - troughs[0], T, 0.002);
  // The first swing goes to about twice the static deflection and the
  // motion is about it.
  const double deepest = *std::min_element(w.begin(), w.begin() + 40);
  EXPECT_LT(deepest, -1.6 * wst);
  EXPECT_GT(deepest, -2.05 * wst);
}

// Shells need the three coordinates of their corners: a structural model of
// shells in a plane (NDIM 2) ends before its first step, with a message and
// status 1.
TEST(ShellRun, ShellsInAPlaneModelEndTheRun) {
  ScratchDir dir;
  Slab s;
  std::string data = s.text();
  data.replace(data.find("NDIM 3"), 6, "NDIM 2");
  for (std::size_t at = data.find(" 0.0\nNODE"); at != std::string::npos; at = data.find(" 0.0\nNODE", at))
    data.erase(at, 4);
  data.replace(data.rfind(" 0.0\nFIXATIONS"), 4, "");
  dir.write(s.sectionFile, coldSection(0.1));
  dir.write("N.IN", data);
  const auto r = testkit::runTorva(dir, {"N"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(r.status, 1) << r.listing;
  EXPECT_NE(r.listing.find(" ERROR from subr. CALCUL.\n   SHELL elements are only usable in 3D: NDIM is 2.\n"),
            std::string::npos)
      << r.listing.substr(r.listing.size() > 2000 ? r.listing.size() - 2000 : 0);
}
