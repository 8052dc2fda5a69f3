// Whole runs heated by outside radiant data (MAKE.TEMCD): a thin plate with
// one CFD face, the other faces adiabatic; the structure is one beam in space
// whose two points both lie inside the cloud of points of cfd.txt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "../common/section_file.h"

using namespace torva;

namespace {

// Plate 5 mm thick (x) and 10 mm high, one element, its face x = 0 under
// the outside data; conductivity 5000 W/mK so the plate is uniform to
// 0.02 K, rho c = 1e6 J/m3K, h = 25 W/m2K, emissivity 0.8.
std::string plate(const std::string& time) {
  return "Thin plate under outside radiant data.\n\nNNODE 4\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\n"
         "TETA 0.9\nTINITIAL 20.0\nMAKE.TEMCD\nS.IN\nBEAM_TYPE 1\nNORENUM\nNMAT 1\nELEMENTS\nSOLID 1\nNG 2\n"
         "NVOID 0\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 0.005 0.0\nNODE 3 0.0 0.01\nNODE 4 0.005 0.01\n"
         "NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\nFIXATIONS\nEND_FIX\nNODOFSOLID\nELEM 1 1 3 4 2 1 0.0\nFRONTIER\n"
         "FLUX 1 CFD NO NO NO\nEND_FRONT\nEND_SYM\nPRECISION 1.E-4\nMATERIALS\nINSULATION\n"
         "5000. 1000. 1000. 0. 25. 9. 0.8\nTIME\n" +
         time + "\nEND_TIME\nOUTPUT\nTIMEPRINT\n600. 1800.\nEND_TIMEPR\n";
}

// One beam in space from (0, 0, 0) to (2, 0, 0), local y along Y: its points
// at (0.422, 0, 0) and (1.578, 0, 0).
const char* STRUCTURE =
    "One beam in space.\n\nNNODE 4\nNDIM 3\nNDOFMAX 7\nEVERY_NODE 7\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\n"
    "ELEMENTS\nBEAM 1 1\nNG 2\nNFIBER 1\nEND_ELEM\nNODES\nNODE 1 0 0 0\nNODE 2 1 0 0\nNODE 3 2 0 0\n"
    "NODE 4 0 1 0\nFIXATIONS\nEND_FIX\nNODOFBEAM\nsection.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 4 1\n";

// The points of cfd.txt: a 3 x 3 x 3 lattice over [-1, 3] x [-1, 1] x [-1, 1].
std::vector<std::array<double, 3>> lattice() {
  std::vector<std::array<double, 3>> p;
  for (double z : {-1.0, 0.0, 1.0})
    for (double y : {-1.0, 0.0, 1.0})
      for (double x : {-1.0, 1.0, 3.0}) p.push_back({x, y, z});
  return p;
}

// 14 directions: the six axes (the first three on the equator) and the eight
// corners of a cube.
const char* DIRECTIONS =
    "1 0 0\n0 1 0\n-1 0 0\n0 -1 0\n0 0 1\n0 0 -1\n1 1 1\n1 -1 1\n-1 1 1\n-1 -1 1\n1 1 -1\n1 -1 -1\n"
    "-1 1 -1\n-1 -1 -1\n";
constexpr int NDIR = 14;

// A cfd.txt whose point records hold gas(x, t), second(x, t), intensity(k, x, t).
template <class Gas, class Second, class Intensity>
std::string cfd(const std::vector<double>& times, Gas gas, Second second, Intensity intensity) {
  const auto pts = lattice();
  std::ostringstream o;
  o.precision(17);
  o << "Radiant intensities of a fire model.\nNSTEPS\n" << times.size() << "\nNP\n" << pts.size() << "\nXYZ_INTENS\n";
  for (const auto& p : pts) o << p[0] << " " << p[1] << " " << p[2] << "\n";
  o << "NI_DIRECTI\n" << NDIR << "\nXYZ_DIRECT\n" << DIRECTIONS;
  for (double t : times) {
    o << "TIME\n" << t << "\nINTENSITIES\n";
    for (const auto& p : pts) {
      o << gas(p, t) << " " << second(p, t);
      for (int k = 1; k <= NDIR; ++k) o << " " << intensity(k, p, t);
      o << "\n";
    }
  }
  return o.str();
}

// Every "intensities" table of the listing: rows of (earlier, later, now).
std::vector<std::vector<std::array<double, 3>>> tables(const std::string& listing, int J) {
  std::vector<std::vector<std::array<double, 3>>> out;
  const auto lines = testkit::splitLines(listing);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != " intensities") continue;
    std::vector<std::array<double, 3>> t;
    for (int j = 1; j <= J && i + j < lines.size(); ++j) {
      std::array<double, 3> r{};
      std::istringstream in(lines[i + static_cast<std::size_t>(j)]);
      in >> r[0] >> r[1] >> r[2];
      t.push_back(r);
    }
    out.push_back(t);
  }
  return out;
}

}  // namespace

// Steady balance by hand: a uniform intensity I = 5000 W/m2 sr over the open
// half-space gives q = pi I = 15707.96 W/m2; with a gas at G = 573.15 K the
// root of 0.8 (q - 5.67e-8 T^4) = 25 (T - G) is T = 682.386 K, 409.24 C.
TEST(OutsideDataRun, UniformDataBringThePlateToTheSteadyRootOfItsBalance) {
  testkit::ScratchDir s;
  s.write("T.IN", plate("10. 1800."));
  s.write("S.IN", STRUCTURE);
  s.write("cfd.txt", cfd({0.0, 3600.0}, [](const auto&, double) { return 573.15; },
                         [](const auto&, double) { return 1.0; }, [](int, const auto&, double) { return 5000.0; }));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors << r.console;
  for (const char* file : {"b0001_1.tem", "b0001_2.tem"}) {
    const auto b = testkit::firstFibreBlocks(s.read(file));
    ASSERT_EQ(b.size(), 4u) << file;  // 600, 1200, 1800 s and the final step once more
    EXPECT_NEAR(b.back().second, 409.24, 1.0) << file;
  }
  // No header of a localised fire, and no failed start of the interpolation.
  EXPECT_EQ(r.listing.find("LOCAL FIRE CALCULATION"), std::string::npos);
  EXPECT_EQ(r.listing.find("START did not work"), std::string::npos);
}

// The values of cfd.txt are linear in space and time, blocks every 60 s from
// time 0: at every attempt the last "intensities" table holds, in its third
// column, that linear field at the exposed point and the attempt time, and in
// its first two the blocks before and after it at the point.
TEST(OutsideDataRun, LinearDataAreListedAtTheExposedPointAndTime) {
  const auto gas = [](const std::array<double, 3>& p, double t) {
    return 500.0 + 10.0 * p[0] - 5.0 * p[1] + 8.0 * p[2] + 0.5 * t;
  };
  const auto second = [](const std::array<double, 3>& p, double t) { return 3.0 + p[0] + p[1] + p[2] + 0.01 * t; };
  const auto intensity = [](int k, const std::array<double, 3>& p, double t) {
    return 1000.0 + 10.0 * k + 50.0 * p[0] + 20.0 * p[1] - 30.0 * p[2] + 2.0 * t;
  };
  std::vector<double> times;
  for (int i = 0; i <= 6; ++i) times.push_back(60.0 * i);
  testkit::ScratchDir s;
  std::string data = plate("25. 300.");
  s.write("T.IN", data);
  s.write("S.IN", STRUCTURE);
  s.write("cfd.txt", cfd(times, gas, second, intensity));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors << r.console;

  const int J = NDIR + 3;
  const auto all = tables(r.listing, J);
  ASSERT_FALSE(all.empty());
  // The passes of the two points, one after the other: the attempt times
  // 25, 50, ..., 300 twice. The last table of each attempt is its own.
  std::vector<std::vector<std::array<double, 3>>> last;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (i + 1 == all.size() || all[i + 1][static_cast<std::size_t>(J - 1)][2] != all[i][static_cast<std::size_t>(J - 1)][2])
      last.push_back(all[i]);
  ASSERT_EQ(last.size(), 24u);
  for (std::size_t a = 0; a < last.size(); ++a) {
    const auto& T = last[a];
    const double t = 25.0 * double(a % 12 + 1);
    const std::array<double, 3> p = {a < 12 ? double(0.211f) * 2.0 : double(0.789f) * 2.0, 0.0, 0.0};
    SCOPED_TRACE("attempt at " + std::to_string(t) + " s, point " + std::to_string(p[0]));
    const auto row = [&](int j) { return T[static_cast<std::size_t>(j - 1)]; };
    EXPECT_EQ(row(J)[2], t);
    const double t1 = row(J)[0], t2 = row(J)[1];
    EXPECT_LE(t1, t);
    EXPECT_GE(t2, t);
    EXPECT_EQ(t2 - t1, 60.0);
    auto near = [](double v, double ref) { EXPECT_NEAR(v, ref, 1e-4 + 1e-8 * std::fabs(ref)); };
    for (int k = 1; k <= NDIR; ++k) {
      near(row(k)[0], intensity(k, p, t1));
      near(row(k)[1], intensity(k, p, t2));
      near(row(k)[2], intensity(k, p, t));
    }
    near(row(NDIR + 1)[2], gas(p, t));
    near(row(NDIR + 2)[2], second(p, t));
  }
}

// The faces' fluxes are formed on one thread before the elements are formed
// in parallel: 1 and 16 threads give the same files.
TEST(OutsideDataRun, SameFilesForAnyNumberOfThreads) {
  std::string out[2][3];
  for (int k = 0; k < 2; ++k) {
    testkit::ScratchDir s;
    std::string data = plate("25. 300.");
    data.replace(data.find("END_NDOF\n"), 9, std::string("END_NDOF\nNCORES ") + (k ? "16\n" : "1\n"));
    s.write("T.IN", data);
    s.write("S.IN", STRUCTURE);
    s.write("cfd.txt", cfd({0.0, 200.0, 400.0}, [](const auto& p, double t) { return 400.0 + p[0] + t; },
                           [](const auto&, double) { return 0.0; },
                           [](int d, const auto& p, double t) { return 800.0 + 30.0 * d + 100.0 * p[2] + 5.0 * t; }));
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << r.errors;
    out[k][0] = s.read("b0001_1.tem");
    out[k][1] = s.read("b0001_2.tem");
    const auto at = r.listing.find(" intensities");
    ASSERT_NE(at, std::string::npos);
    out[k][2] = r.listing.substr(at, r.listing.rfind(" intensities") - at);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[0][i], out[1][i]) << i;
}

// A shell section under MAKE.TSHCD reads cfd.txt at every attempt and makes
// one file per point of each exposed shell; its faces here take a fire
// curve (a CFD face needs a beam section).
TEST(OutsideDataRun, ShellSectionsMakeOneFilePerPoint) {
  testkit::ScratchDir s;
  std::string data = plate("60. 300.");
  const auto swap = [&](const std::string& from, const std::string& to) {
    data.replace(data.find(from), from.size(), to);
  };
  swap("MAKE.TEMCD\nS.IN\nBEAM_TYPE 1", "MAKE.TSHCD\nS.IN\nSHELL_TYPE 1");
  swap("NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n", "");
  swap("FLUX 1 CFD NO NO NO", "F 1 FISO NO NO NO");
  s.write("T.IN", data);
  s.write("S.IN",
          "slab\n\nNNODE 6\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\nSHELL 2 1\n"
          "NGTHICK 8\nNGAREA 2\nNREBARS 0\nEND_ELEM\nNODES\nNODE 1 0 -0.5 0\nNODE 2 1 -0.5 0\nNODE 3 2 -0.5 0\n"
          "NODE 4 0 0.5 0\nNODE 5 1 0.5 0\nNODE 6 2 0.5 0\nFIXATIONS\nEND_FIX\nNODOFSHELL\ns.tsh\nTRANSLATE 1 1\n"
          "END_TRANS\nELEM 1 1 2 5 4 1\nELEM 2 2 3 6 5 1\n");
  s.write("cfd.txt", cfd({0.0, 600.0}, [](const auto&, double) { return 600.0; },
                         [](const auto&, double) { return 0.0; }, [](int, const auto&, double) { return 3000.0; }));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors << r.console;
  for (int e = 1; e <= 2; ++e)
    for (int p = 1; p <= 4; ++p) {
      char name[20];
      std::snprintf(name, sizeof name, "s%04d_%d.tsh", e, p);
      EXPECT_TRUE(s.exists(name)) << name;
    }
  // Five attempts per pass, eight passes; each attempt ends on its own table.
  std::size_t n = 0;
  for (auto at = r.listing.find(" intensities\n"); at != std::string::npos; at = r.listing.find(" intensities\n", at + 1))
    ++n;
  EXPECT_GE(n, 40u);
}
