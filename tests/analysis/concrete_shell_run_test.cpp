// Whole runs of a concrete shell strip (cold section) squeezed or pulled
// along its length by an imposed end displacement (a membrane in uniaxial
// stress: the edge y = 0 is held across, the edge y = 1 is free): the end
// force follows the curves of the plane-stress concretes, fc h at the
// strain eps_c1 and the linear softening after it in compression, cracking
// at ft and softening in tension, for SILCONC2D and VMRANK2D.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva;
using testkit::ScratchDir;

namespace {

std::string stripData(const std::string& material, int steps, double dt, const char* end = "MOINSF1PS") {
  std::ostringstream s;
  s << "Concrete strip in compression\n\n"
       "NNODE 4\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\nSOLVER CHOLESKY\nSTATIC PURE_NR\nNLOAD 1\n"
       "NO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 1\nELEMENTS\nSHELL 1 1\nNGTHICK 3\nNGAREA 2\nNREBARS 0\n"
       "END_ELEM\nNODES\nNODE 1 0. 0. 0.\nNODE 2 1. 0. 0.\nNODE 3 1. 1. 0.\nNODE 4 0. 1. 0.\nFIXATIONS\n"
       "BLOCK 1 F0 F0 F0 F0 F0 F0\nBLOCK 2 "
    << end << " F0 F0 F0 F0 F0\nBLOCK 3 " << end
    << " NO F0 F0 F0 F0\n"
       "BLOCK 4 F0 NO F0 F0 F0 F0\nEND_FIX\nNODOFSHELL\nstrip.tsh\nTRANSLATE 1 1\nEND_TRANS\n"
       "ELEM 1 1 2 3 4 1\nPRECISION 1.0E-8\nLOADS\nFUNCTION F1\nEND_LOAD\nMATERIALS\n"
    << material << "\n 0.2 30.E6 3.E6 0.\nTIME\n " << dt << " " << dt * steps
    << "\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n " << dt << " " << dt * steps << "\nEND_TIMEPR\nPRINTREACT\n";
  return s.str();
}

// The end force (sum of the x reactions of nodes 2 and 3) of every printed
// step.
std::vector<double> endForces(const std::string& listing) {
  std::vector<double> f;
  for (std::size_t at = listing.find(" TOTAL REACTIONS."); at != std::string::npos;
       at = listing.find(" TOTAL REACTIONS.", at + 1)) {
    std::istringstream rows(listing.substr(at));
    std::string line;
    double sum = 0;
    while (std::getline(rows, line)) {
      if (line.rfind(" TOTAL    DOF", 0) == 0) break;
      if (line.size() < 17 || line.rfind("    ", 0) != 0) continue;
      const int node = std::atoi(line.substr(0, 5).c_str());
      if (node == 2 || node == 3) sum += std::strtod(line.substr(6, 11).c_str(), nullptr);
    }
    f.push_back(sum);
  }
  return f;
}

// Runs the strip of `material` for `steps` steps of dt with the end moved by
// the function `end` of time, and returns the end force of every step.
std::vector<double> runStrip(const char* material, int steps, double dt, const char* end) {
  ScratchDir dir;
  dir.write("strip.tsh", "Strip section\nwritten by hand\n\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\n      COLD\n");
  dir.write("S.IN", stripData(material, steps, dt, end));
  const auto r = testkit::runTorva(dir, {"S"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(r.status, 0) << r.errors;
  // Step k + 1 ends at the displacement (k + 1) dt (the time table may end
  // with one more step, by the rounding of its last time).
  const auto f = endForces(r.listing);
  EXPECT_GE(f.size(), static_cast<std::size_t>(steps));
  return f;
}

}  // namespace

TEST(ConcreteShellRun, StripInCompressionFollowsTheConcreteCurve) {
  const double fc = 30e6, h = 0.2, ec1 = 0.0025, ecu = 0.02, E = 1.5 * fc / ec1;
  for (const char* material : {"SILCONC2D", "VMRANK2D"}) {
    SCOPED_TRACE(material);
    const int steps = 120;
    const double dt = 1e-4;
    const auto f = runStrip(material, steps, dt, "MOINSF1PS");
    ASSERT_GE(f.size(), static_cast<std::size_t>(steps));
    // The shell strains by Green's measure, and the end force is the
    // stress times the section of the deformed strip: at the shortening e
    // the law sees e - e²/2, and the force is sigma h (1 - e).
    auto green = [](double e) { return e - e * e / 2; };
    // Peak fc h at the strain eps_c1 (the printed forces have four digits).
    std::size_t peak = 0;
    for (std::size_t k = 0; k < f.size(); ++k)
      if (std::fabs(f[k]) > std::fabs(f[peak])) peak = k;
    const double ePeak = (peak + 1) * dt;
    EXPECT_NEAR(std::fabs(f[peak]), fc * h * (1 - ePeak), 1e-3 * fc * h);
    EXPECT_NEAR(green(ePeak), ec1, 2e-4);
    // Elastic start, then on the softening line sigma = fc (ecu - kappa) /
    // (ecu - ec1 / 3), kappa = eps - sigma / E.
    EXPECT_NEAR(std::fabs(f[0]), E * green(dt) * h * (1 - dt), 1e-3 * E * dt * h);
    for (std::size_t k : {40u, 80u, 119u}) {
      const double e = (k + 1) * dt, eps = green(e), a = ec1 / 3;
      const double sigma = fc * (ecu - eps) / (ecu - a) / (1 - fc / (E * (ecu - a)));
      EXPECT_NEAR(std::fabs(f[k]), sigma * h * (1 - e), 1e-3 * fc * h) << k;
    }
  }
}

// The same strip pulled: it cracks at ft and softens, along the tension
// curve of each law (SILCONC2D: a quarter ellipse up to ft at kt1, linear to
// zero at kt2 = eps_cu ft / fc; VMRANK2D: linear from ft to zero at kappa_u
// = 0.01).
TEST(ConcreteShellRun, StripInTensionCracksAndSoftens) {
  const double fc = 30e6, ft = 3e6, h = 0.2, ec1 = 0.0025, ecu = 0.02, E = 1.5 * fc / ec1;
  const double kt1 = ec1 * ft / fc - ft / E, kt2 = ecu * ft / fc, ku = static_cast<double>(0.01f);
  auto green = [](double e) { return e + e * e / 2; };
  for (const char* material : {"SILCONC2D", "VMRANK2D"}) {
    SCOPED_TRACE(material);
    const bool vm = std::string(material) == "VMRANK2D";
    const int steps = 80;
    const double dt = 2.5e-5;
    const auto f = runStrip(material, steps, dt, "F1PS");
    ASSERT_GE(f.size(), static_cast<std::size_t>(steps));
    std::size_t peak = 0;
    for (std::size_t k = 0; k < f.size(); ++k)
      if (f[k] > f[peak]) peak = k;
    EXPECT_NEAR(f[peak], ft * h, 5e-3 * ft * h);
    EXPECT_NEAR(green((peak + 1) * dt), vm ? ft / E : ec1 * ft / fc, dt);
    // On the softening line: kappa = eps - sigma / E.
    for (std::size_t k : {39u, 59u, 79u}) {
      const double e = (k + 1) * dt, eps = green(e);
      const double sigma = vm ? ft * (1 - eps / ku) / (1 - ft / (E * ku))
                              : ft * (kt2 - eps) / (kt2 - kt1) / (1 - ft / (E * (kt2 - kt1)));
      EXPECT_NEAR(f[k], sigma * h * (1 + e), 2e-3 * ft * h) << k;
    }
  }
}
