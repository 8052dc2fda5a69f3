// Whole localised-fire runs of a thin plate: one face under the flux of one
// fire of constant size and power, the other faces adiabatic, run until
// steady; the structure is one beam whose two points lie at the same
// distance from the fire.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "../common/section_file.h"

using namespace torva;

namespace {

// Plate 5 mm thick (x) and 10 mm high, one element, its face x = 0 under
// the named flux; conductivity 5000 W/mK so the plate is uniform to 0.02 K,
// rho c = 1e6 J/m3K, h = 25 W/m2K, emissivity 0.8.
std::string plate(const std::string& flux) {
  return "Thin plate under a localised fire.\n\nNNODE 4\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\n"
         "TETA 0.9\nTINITIAL 20.0\nMAKE.TEMHA\nS.IN\nBEAM_TYPE 1\nNORENUM\nNMAT 1\nELEMENTS\nSOLID 1\nNG 2\n"
         "NVOID 0\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 0.005 0.0\nNODE 3 0.0 0.01\nNODE 4 0.005 0.01\n"
         "NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\nFIXATIONS\nEND_FIX\nNODOFSOLID\nELEM 1 1 3 4 2 1 0.0\nFRONTIER\n"
         "FLUX 1 " + flux + " NO NO NO\nEND_FRONT\nEND_SYM\nPRECISION 1.E-4\nMATERIALS\nINSULATION\n"
         "5000. 1000. 1000. 0. 25. 9. 0.8\nTIME\n10. 1800.\nEND_TIME\nOUTPUT\nTIMEPRINT\n600. 1800.\nEND_TIMEPR\n";
}

// A plane frame with one beam from (0, 3) to (2, 3): its points at x = 0.422
// and 1.578 are 0.578 from the axis of the fire at x = 1.
const char* STRUCTURE =
    "One beam.\n\nNNODE 3\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\n"
    "BEAM 1 1\nNG 2\nNFIBER 1\nEND_ELEM\nNODES\nNODE 1 0.0 3.0\nGNODE 3 2.0 3.0\nFIXATIONS\nEND_FIX\n"
    "NODOFBEAM\nsection.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n";

// H = 3 m, D = 2 m, Q = 2 MW, all the time.
const char* FIRE =
    "NFIRE 1\nFIRE_POS 1.0 0.0 0.0\nHEIGHT 3.0\nDIAMETER\n0. 2.0\n3600. 2.0\nEND_DIAM\nRHR\n0. 2.0E6\n"
    "3600. 2.0E6\nEND_RHR\n";

}  // namespace

// Steady balance by hand: the flux of the fire (EN 1991-1-2, Annex C) at
// r = 0.578: Q*_D = 0.3185, z' = 0.7986, Q*_H = 0.1154, Lh = 1.2685,
// y = 0.8637, q = 136300 - 121000 y = 31789.1 W/m2; the root of
// q = 25 (T - 293.15) + 5.67e-8 0.8 (T^4 - 293.15^4) is 534.18 C, and with
// 0.85 q (HASEMI_FR) 492.08 C.
TEST(LocalFireRun, ThinPlateReachesTheSteadyBalanceOfItsFlux) {
  struct Case {
    const char* flux;
    double steady;
  };
  for (const Case c : {Case{"HASEMI", 534.18}, Case{"HASEMI_FR", 492.08}}) {
    testkit::ScratchDir s;
    s.write("T.IN", plate(c.flux));
    s.write("S.IN", STRUCTURE);
    s.write("Hasemi.txt", FIRE);
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << c.flux << r.errors;
    const auto p1 = testkit::firstFibreBlocks(s.read("b0001_1.tem"));
    const auto p2 = testkit::firstFibreBlocks(s.read("b0001_2.tem"));
    ASSERT_EQ(p1.size(), 4u) << c.flux;  // 600, 1200 and 1800 s, and the final step once more
    EXPECT_NEAR(p1.back().second, c.steady, 1.0) << c.flux;
    // Both points see the same fire at the same distance: the second pass
    // starts again from 20 C and nothing of the first one carries over.
    ASSERT_EQ(p2.size(), p1.size()) << c.flux;
    for (std::size_t i = 0; i < p1.size(); ++i) {
      EXPECT_EQ(p2[i].first, p1[i].first);
      EXPECT_NEAR(p2[i].second, p1[i].second, 0.1) << c.flux << " t = " << p1[i].first;
    }
  }
}
