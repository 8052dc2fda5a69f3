// Torsion runs of meshed sections, whole runs of the program: the listing
// blocks and the tail of NAME.T0R against a case worked by hand, and GJ and
// EIw against the Saint-Venant series of a rectangle, the polar moment of a
// disc and the thin-walled warping constant of an I-section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../common/scratch.h"
#include "torsion_mesh.h"

using namespace torva;
using namespace torva::torsiontest;

namespace {

constexpr double PI = 3.14159265358979323846;

struct TorsionRun {
  int status = -1;
  std::string listing, t0r, console;
  double GJ = 0.0, EIw = 0.0, GIp = 0.0;
};

double valueAfter(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

TorsionRun run(const Mesh& m) {
  testkit::ScratchDir s;
  s.write("SECT.IN", dataFile(m));
  const auto r = testkit::runTorva(s, {"SECT"}, "", testkit::StdErr::Apart);
  TorsionRun t;
  t.status = r.status;
  t.listing = r.listing;
  t.console = r.console;
  t.t0r = s.read("SECT.T0R");
  t.GJ = valueAfter(t.listing, "\n     GJ=");
  t.EIw = valueAfter(t.listing, "\n EIw =");
  t.GIp = valueAfter(t.listing, "\n G * Ip =");
  return t;
}

// J of a b x t rectangle (b >= t), Saint-Venant's series.
double rectangleJ(double b, double t) {
  double sum = 0.0;
  for (int n = 1; n < 200; n += 2) sum += std::tanh(n * PI * b / (2.0 * t)) / std::pow(n, 5);
  return b * t * t * t / 3.0 * (1.0 - 192.0 / std::pow(PI, 5) * t / b * sum);
}

Mesh rectangle(double b, double t, int n) {
  Mesh m = gridMesh(lineSpace(-b / 2, b / 2, 2 * n), lineSpace(-t / 2, t / 2, n),
                    [](double, double) { return true; });
  m.fixed = {nodeAt(m, 0.0, 0.0)};
  return m;
}

// An I-section: flanges B x tf, web tw, h between the flanges' mid-planes;
// the quarter y >= 0, z >= 0 with its two symmetry axes, or the whole.
Mesh iSection(bool quarter, int n) {
  const double B = 0.2, tf = 0.01, tw = 0.006, h = 0.3;
  const double zf = h / 2 - tf / 2, zt = h / 2 + tf / 2;
  auto ys = quarter ? lines({0.0, tw / 2, B / 2}, n) : lines({-B / 2, -tw / 2, 0.0, tw / 2, B / 2}, n);
  auto zs = quarter ? lines({0.0, zf, zt}, n) : lines({-zt, -zf, 0.0, zf, zt}, n);
  Mesh m = gridMesh(ys, zs, [&](double y, double z) {
    return std::fabs(z) > zf || std::fabs(y) < tw / 2;
  });
  if (quarter) {
    for (std::size_t k = 0; k < m.nodes.size(); ++k)
      if (m.nodes[k].first == 0.0 || m.nodes[k].second == 0.0) m.fixed.push_back(static_cast<int>(k) + 1);
    const int o = nodeAt(m, 0, 0);
    m.axes = {{o, nodeAt(m, 0, zt)}, {o, nodeAt(m, tw / 2, 0)}};
  } else {
    m.fixed = {nodeAt(m, 0, 0)};
  }
  return m;
}

}  // namespace

// One quadrilateral 2 x 1 (a quarter of a 4 x 2 rectangle, G = 1, E = 2.6),
// warping fixed on the two symmetry axes: the free corner (2, 1) takes
// w = (a^2 - b^2) a b / (a^2 + b^2) = 1.2, so w = 0.6 y z; G Ip of the quarter
// is 10/3, GJ = 4 (10/3 - 1.2 f) = 4 x 32/15, EIw = 4 x 2.6 x 0.36 x 8/9. The
// last Gauss point is (0.788675 a, 0.788675 b): dw/dz = 0.6 y, dw/dy = 0.6 z.
TEST(TorsionRun, QuarterRectangleListingAndFileTailByHand) {
  const std::string head = "One quadrilateral\n\nNNODE 4\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n";
  const std::string data =
      "TORSION\nNORENUM\n"
      "NMAT 1\nELEMENTS\nSOLID 1\nNG 2\nNVOID 0\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 0.0 1.0\n"
      "NODE 3 2.0 1.0\nNODE 4 2.0 0.0\nNODELINE 0.0 0.0\nYC_ZC 0.0 0.0\nFIXATIONS\nBLOCK 1 F0\nBLOCK 2 F0\n"
      "BLOCK 4 F0\nEND_FIX\nNODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nSYMMETRY\nREALSYM 1 2\nREALSYM 1 4\nEND_SYM\n"
      "PRECISION 1.0E-3\nMATERIALS\nSTEELEC3\n 2.6 0.3\nOUTPUT\nTIMEPRINT\n 1. 1.\nEND_TIMEPR\n";
  const std::string block = testkit::lines(
      {"", "", " CONVERGENCE HAS BEEN OBTAINED.", " ==============================", "    TIME =     1.00000", "",
       "", " WARPING FUNCTION.", " --------------------",
       " NODE WARP.  NODE WARP.  NODE WARP.  NODE WARP.  NODE WARP.",
       "    1 0.000    2 0.000    3 1.200    4 0.000", " G * Ip =  3.3333333E+00",
       " According to the principle of virtual works,", "     GJ=  0.85333E+01", "", " EIw =  0.33280E+01", ""});
  const std::string tail = testkit::lines(
      {"  NODELINE  0.0000E+00  0.0000E+00", "     YC_ZC  0.0000E+00  0.0000E+00",
       "  0.100000E+01  0.500000E+00  0.200000E+01   1  0.000000E+00",
       " -0.100000E+01  0.500000E+00  0.200000E+01   1  0.000000E+00",
       "  0.100000E+01 -0.500000E+00  0.200000E+01   1  0.000000E+00",
       " -0.100000E+01 -0.500000E+00  0.200000E+01   1  0.000000E+00", "",
       " TIME=      0.0000 SECONDS   OR   0 MIN.  0 SEC.", " ===========================================",
       "         w", "    0.300000    0.946410    0.473205", "   -0.300000", "   -0.300000", "    0.300000",
       " According to the principle of virtual works,", "     GJ=  0.85333E+01", "", "      COLD"});
  for (const char* solver : {"", "SOLVER CHOLESKY\n"}) {
    testkit::ScratchDir s;
    s.write("Q.IN", head + solver + data);
    const auto r = testkit::runTorva(s, {"Q"}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << solver << r.errors;
    EXPECT_NE(r.listing.find(block + "\n   DATE OF THIS RUN"), std::string::npos) << solver << r.listing;
    const std::string t0r = s.read("Q.T0R");
    ASSERT_GE(t0r.size(), tail.size());
    EXPECT_EQ(t0r.substr(t0r.size() - tail.size()), tail) << solver << t0r;
    EXPECT_NE(r.console.find(" According to the principle of virtual works,\n     GJ=  0.85333E+01\n"),
              std::string::npos);
  }
}

// The finite-element GJ is an upper bound of the exact one that comes down to
// it as the mesh is refined; it does not depend on the centre of twist; both
// solvers give the same file.
TEST(TorsionRun, RectangleConvergesFromAboveToTheSeries) {
  const double b = 0.2, t = 0.1, G = 1e11;
  const double exact = G * rectangleJ(b, t);
  double previous = 1e300;
  for (int n : {2, 4, 8, 16}) {
    const auto r = run(rectangle(b, t, n));
    ASSERT_EQ(r.status, 0);
    EXPECT_GT(r.GJ, exact) << n;
    EXPECT_LT(r.GJ, previous) << n;
    previous = r.GJ;
    if (n == 16) {
      EXPECT_NEAR(r.GJ / exact, 1.0, 0.01);
    }
    EXPECT_NEAR(r.GIp, G * b * t * (b * b + t * t) / 12.0, 1e-6 * r.GIp);
  }
  Mesh m = rectangle(b, t, 4);
  const auto pardiso = run(m);
  m.cholesky = true;
  const auto cholesky = run(m);
  EXPECT_EQ(pardiso.t0r, cholesky.t0r);
  EXPECT_EQ(pardiso.EIw, cholesky.EIw);
  m.yc = 0.03;
  m.zc = -0.02;
  const auto moved = run(m);
  EXPECT_EQ(moved.GJ, pardiso.GJ);
  EXPECT_NE(moved.EIw, pardiso.EIw);
}

// A disc does not warp: GJ is G Ip of the meshed polygon, close to G pi r^4/2.
TEST(TorsionRun, DiscGivesGIp) {
  const double r = 0.05, G = 1e11;
  const auto d = run(discMesh(r, 6, 48));
  ASSERT_EQ(d.status, 0);
  EXPECT_NEAR(d.GJ / d.GIp, 1.0, 1e-4);
  EXPECT_NEAR(d.GJ / (G * PI * std::pow(r, 4) / 2.0), 1.0, 0.01);
}

// The quarter of an I-section with its two symmetry axes is the whole
// section; the warping constant is the thin-walled tf B^3 h^2 / 24.
TEST(TorsionRun, QuarterISectionIsTheWholeAndEIwIsThinWalled) {
  const double E = 2.6e11;
  const auto whole = run(iSection(false, 4));
  const auto quarter = run(iSection(true, 4));
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(quarter.status, 0);
  EXPECT_NEAR(quarter.GJ / whole.GJ, 1.0, 1e-4);
  EXPECT_NEAR(quarter.EIw / whole.EIw, 1.0, 1e-4);
  EXPECT_NEAR(whole.EIw / (E * 0.01 * std::pow(0.2, 3) * 0.09 / 24.0), 1.0, 0.03);
  // Every element of the quarter writes its record and three mirror records.
  const auto body = quarter.t0r.substr(quarter.t0r.find("\n         w\n"));
  const auto n = std::count(body.begin(), body.end(), '\n');
  EXPECT_EQ(n, 2 + 4 * static_cast<long>(iSection(true, 4).elements.size()) + 4);
}

// Without an imposed warping the warping is known only up to a constant: the
// run stops instead of listing a meaningless GJ, with either solver.
TEST(TorsionRun, NoImposedWarpingStops) {
  for (bool cholesky : {false, true}) {
    Mesh m = rectangle(0.2, 0.1, 2);
    m.fixed.clear();
    m.cholesky = cholesky;
    const auto r = run(m);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.listing.find(" ERROR from subr. TORSIONCALC.\n   The warping function is not determined: impose "
                             "the warping (F0 in BLOCK) at one node at least.\n"),
              std::string::npos);
    EXPECT_EQ(r.listing.find("GJ="), std::string::npos);
  }
}

// The bundled torsion examples run to their end; the quarter I-section gives
// the whole one's GJ and EIw.
TEST(TorsionRun, ExamplesRunToTheirEnd) {
  double gj[3], eiw[3];
  const char* names[] = {"rect_torsion", "isection_torsion", "isection_torsion_quarter"};
  for (int k = 0; k < 3; ++k) {
    testkit::ScratchDir s;
    s.copyExample(std::string(names[k]) + ".IN");
    const auto r = testkit::runTorva(s, {names[k]}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << names[k] << r.errors;
    EXPECT_NE(s.read(std::string(names[k]) + ".T0R").find("\n      COLD\n"), std::string::npos);
    gj[k] = valueAfter(r.listing, "\n     GJ=");
    eiw[k] = valueAfter(r.listing, "\n EIw =");
  }
  EXPECT_GT(gj[0], 8.0769e10 * rectangleJ(0.2, 0.1));
  EXPECT_EQ(gj[1], gj[2]);
  EXPECT_EQ(eiw[1], eiw[2]);
}
