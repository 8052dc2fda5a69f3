// Runs that cannot give a result end with status 1 and a message that says
// where, after the listing has received everything up to that point:
// forces, displacements or temperatures that become infinite or not a number
// (a load of 1e300, a node at 1e308, a fire of 1e200 degrees, a zero
// modulus), and structures that are mechanisms at their first factorisation
// (a negative pivot, or a lowest eigenvalue at the round-off of the
// factorisation), with either solver. The sound models they come from still
// run to their end.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva::testkit;

namespace {

// Two steel bars meeting at node 3 (2, 3), pinned at nodes 1 (0, 0) and
// 2 (4, 0), a load at node 3 reached in 1 s; static, or dynamic with a mass
// at node 3.
std::string twoBars(const std::string& E, const std::string& x3, const std::string& load, bool dynamic = false) {
  return "Two steel bars.\n\nNNODE 3\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\n" +
         std::string(dynamic ? "DYNAMIC PURE_NR\n" : "STATIC PURE_NR\n") +
         "NLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nTRUSS 2 1\nEND_ELEM\n"
         "NODES\nNODE 1 0 0\nNODE 2 4 0\nNODE 3 " +
         x3 +
         " 3\nFIXATIONS\nBLOCK 1 F0 F0\nBLOCK 2 F0 F0\nEND_FIX\nNODOFTRUSS\n'' 2.0E-3 0. 1\n"
         "ELEM 1 1 3 1\nELEM 2 2 3 1\nPRECISION 1.0E-6\nLOADS\nFUNCTION F1PS\nNODELOAD 3 0. " +
         load + "\nEND_LOAD\n" + (dynamic ? "MASS\nM_NODE 3 100. 100.\nEND_MASS\n" : "") +
         "MATERIALS\nSTEELEC3\n " + E + " 0.3 355.E6 1200. 0.\nTIME\n 1. 2.\nEND_TIME\nNOEPSTH\nOUTPUT\n"
         "TIMEPRINT\n 1. 2.\nEND_TIMEPR\n";
}

// One concrete quadrilateral 0.1 m x 0.1 m, the fire FIRE on one face, the
// concrete's emissivity EMIS; 30 s steps to 120 s.
std::string oneSquare(const std::string& fire, const std::string& emis) {
  return "One concrete square.\n\nNNODE 4\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\nTETA 0.9\n"
         "TINITIAL 20.0\nMAKE.TEM\nNORENUM\nNMAT 1\nELEMENTS\nSOLID 1\nNG 2\nNVOID 0\nEND_ELEM\n"
         "NODES\nNODE 1 0 0\nNODE 2 0 0.1\nNODE 3 0.1 0.1\nNODE 4 0.1 0\nNODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n"
         "FIXATIONS\nEND_FIX\nNODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nFRONTIER\nF 1 NO NO NO " +
         fire + "\nEND_FRONT\nSYMMETRY\nEND_SYM\nPRECISION 1.E-3\nMATERIALS\nCALCONCEC2\n 46. 25. 9. " + emis +
         "\nTIME\n 30. 120.\nEND_TIME\nOUTPUT\nTIMEPRINT\n 60. 120.\nEND_TIMEPR\n";
}

// The plane Pratt truss of the examples with one diagonal moved onto its
// neighbour's panel (a doubled bar, one panel without a diagonal: a
// mechanism), or removed; the solver, the nodes turned by 30 degrees about
// the origin and the roller of node 7 turned into a pin as asked.
std::string prattMechanism(const std::string& solver, bool removed, bool turned, bool pinned = false) {
  std::string s = readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "plane_truss.IN");
  auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  };
  replace("SOLVER CHOLESKY", "SOLVER " + solver);
  if (pinned) replace("BLOCK 7 NO F0", "BLOCK 7 F0 F0");
  if (removed) {
    replace("TRUSS 21 3", "TRUSS 20 3");
    replace("ELEM 21 12 5 3\n", "");
  } else {
    replace("ELEM 21 12 5 3", "ELEM 21 11 5 3");
  }
  if (turned) {
    // x' = x cos 30 - y sin 30, y' = x sin 30 + y cos 30 of the 12 nodes.
    const double c = std::sqrt(3.0) / 2.0, sn = 0.5;
    const double xy[12][2] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0},
                              {12, 0}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}};
    for (int n = 0; n < 12; ++n) {
      char from[40], to[80];
      std::snprintf(from, sizeof from, "NODE %d %g %g\n", n + 1, xy[n][0], xy[n][1]);
      std::snprintf(to, sizeof to, "NODE %d %.10g %.10g\n", n + 1, xy[n][0] * c - xy[n][1] * sn,
                    xy[n][0] * sn + xy[n][1] * c);
      replace(from, to);
    }
  }
  return s;
}

struct Case {
  const char* name;
  std::function<void(const ScratchDir&)> files;  // writes D.IN and its side files
  // Pieces of the listing, in this order, from the last lines the run wrote
  // before the failure to the end of the message.
  std::vector<std::vector<std::string>> pieces;  // one of these sequences
  bool readRefusalAccepted = false;  // a value a reader may refuse outright
};

// True when `text` holds `pieces` in this order.
bool inOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const auto& p : pieces) {
    at = text.find(p, at);
    if (at == std::string::npos) return false;
    at += p.size();
  }
  return true;
}

std::string nonFinite(const std::string& what, const std::string& where) {
  return "\n ERROR from subr. CALCUL.\n   The " + what + "\n   at " + where +
         " sec.\n   No smaller step and no further iteration can give a result from it: the run stops.\n";
}

const std::string eigenLine = "\n INITIAL MINIMUM EIGEN VALUE =";
const std::string notPositive =
    " THE STIFFNESS MATRIX IS NOT POSITIVE.\n"
    "   The structure is a mechanism, or unstable, at the start of its first step.\n";
const std::string almostZero =
    " THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF THE\n  STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0.\n";
const std::string roundOff = "   The lowest eigenvalue is within the round-off of the factorisation,";
const std::string stopLine = "\n THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED     1 TIMES.\n";

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Static structure: values that overflow at the first element pass.
      {"load of 1e300",
       [](const ScratchDir& d) { d.write("D.IN", twoBars("2.1E11", "2", "-1.E300")); },
       {{eigenLine, " anormeforce is NaN.\n",
         nonFinite("internal force is not a number (NaN)", "degree of freedom 1 of node 3 (equation 1), time 1.00000")}}},
      {"node at x = 1e308",
       [](const ScratchDir& d) { d.write("D.IN", twoBars("2.1E11", "1.E308", "-1.0E4")); },
       {{" anormeforce is NaN.\n",
         nonFinite("internal force is not a number (NaN)", "degree of freedom 1 of node 3 (equation 1), time 1.00000")}}},
      {"Young's modulus 0",
       [](const ScratchDir& d) { d.write("D.IN", twoBars("0.", "2", "-1.0E4")); },
       {{" anormeforce is NaN.\n",
         nonFinite("internal force is not a number (NaN)", "degree of freedom 1 of node 3 (equation 1), time 1.00000")}},
       true},
      // Shells under a pressure of 1e300 N/m2: the law of the first shell
      // meets the overflow and raises its error flag; without step control
      // the run stops there.
      {"shell plate under 1e300",
       [](const ScratchDir& d) {
         std::string s = readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "validation" /
                                  "plate_kirchhoff_4.IN");
         for (auto at = s.find("-4.0E4"); at != std::string::npos; at = s.find("-4.0E4", at)) s.replace(at, 6, "-1.E300");
         d.write("D.IN", s);
         std::filesystem::copy_file(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "validation" / "slab_200.tsh",
                                    d.file("slab_200.tsh"));
       },
       {{eigenLine, " Lerror is returned by KSHELL to CALCUL\n",
         "\n ERROR from subr. CALCUL.\n   In shell element 1 a value is not a number or is infinite (the lines above "
         "name it),\n   time 1.00000 sec.\n"}}},
      // Dynamic structure: the increment of the first solution overflows.
      {"dynamic, load of 1e300",
       [](const ScratchDir& d) { d.write("D.IN", twoBars("2.1E11", "2", "-1.E300", true)); },
       {{nonFinite("displacement increment is -infinite", "degree of freedom 2 of node 3 (equation 2), time 1.00000")},
        {nonFinite("internal force is not a number (NaN)", "degree of freedom 1 of node 3 (equation 1), time 1.00000")}}},
      // Thermal section: a fire of 1e200 degrees from a curve file, and an
      // emissivity of -1e308.
      {"fire curve of 1e200 degrees",
       [](const ScratchDir& d) {
         d.write("hot", "0. 20.\n3600. 1.E200\n");
         d.write("D.IN", oneSquare("hot", "0.7"));
       },
       {{" anormeforce is NaN.\n", nonFinite("out-of-balance heat flow is not a number (NaN)",
                                              "node 1 (equation 1), time 30.00000")},
        {" anormeforce is NaN.\n", nonFinite("out-of-balance heat flow is +infinite", "node 1 (equation 1), time 30.00000")}}},
      {"emissivity -1e308",
       [](const ScratchDir& d) { d.write("D.IN", oneSquare("FISO", "-1e308")); },
       {{" anormeforce is NaN.\n", nonFinite("out-of-balance heat flow is -infinite", "node 1 (equation 1), time 30.00000")}},
       true},
      // Mechanisms, both solvers: one panel of the truss without a diagonal.
      {"mechanism, skyline",
       [](const ScratchDir& d) { d.write("D.IN", prattMechanism("CHOLESKY", false, false)); },
       {{" WARNING from subr. TRCHOL.\n  Negative term in K after TRCHOL.\n", eigenLine, notPositive, stopLine}}},
      {"mechanism, sparse solver",
       [](const ScratchDir& d) { d.write("D.IN", prattMechanism("PARDISO", false, false)); },
       {{eigenLine, " WARNINg from sub. CALCUL.\n There are     1 negative terms on the main diagonal\n",
         notPositive, stopLine}}},
      // The same turned by 30 degrees: the pivot of the mechanism is a
      // round-off of either sign; the lowest eigenvalue tells.
      {"turned mechanism, skyline",
       [](const ScratchDir& d) { d.write("D.IN", prattMechanism("CHOLESKY", false, true)); },
       {{eigenLine, almostZero, roundOff, ": the structure is a mechanism.\n   Its mode moves most at", stopLine},
        {" WARNING from subr. TRCHOL.\n", eigenLine, notPositive, stopLine}}},
      {"turned mechanism, sparse solver",
       [](const ScratchDir& d) { d.write("D.IN", prattMechanism("PARDISO", false, true, true)); },
       {{eigenLine, almostZero, roundOff, ": the structure is a mechanism.\n   Its mode moves most at", stopLine},
        {eigenLine, " negative terms on the main diagonal\n", notPositive, stopLine}}},
      // Without the diagonal at all the node is free: a zero pivot, as before.
      {"truss without a diagonal, skyline",
       [](const ScratchDir& d) { d.write("D.IN", prattMechanism("CHOLESKY", true, false)); },
       {{" ERROR from subr. TRCHOL.\n", almostZero,
         "\n THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED     0 TIMES.\n"}}},
      {"truss without a diagonal, sparse solver",
       [](const ScratchDir& d) { d.write("D.IN", prattMechanism("PARDISO", true, false)); },
       {{eigenLine, " negative terms on the main diagonal\n", notPositive, stopLine},
        {almostZero, "The sparse solver stopped with the status"}}},
  };
  return table;
}

class UnsoundRun : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(UnsoundRun, EndsWithStatus1AndSaysWhere) {
  const Case& c = GetParam();
  ScratchDir dir;
  c.files(dir);
  const RunResult r = runTorva(dir, {"D"});
  ASSERT_EQ(r.status, 1) << r.console;
  // The model was read and echoed; the message ends the listing.
  EXPECT_NE(r.listing.find("*TORVA*"), std::string::npos);
  const bool refusedWhenRead = r.listing.find("anormeforce") == std::string::npos &&
                               r.listing.find("EIGEN VALUE") == std::string::npos &&
                               r.listing.find("TRCHOL") == std::string::npos;
  if (c.readRefusalAccepted && refusedWhenRead) return;  // the reader stops it first
  bool found = false;
  for (const auto& seq : c.pieces) found = found || inOrder(r.listing, seq);
  EXPECT_TRUE(found) << r.listing;
  EXPECT_EQ(r.listing.find("DURATION OF THE CALCULATION"), std::string::npos);  // no normal end
}

INSTANTIATE_TEST_SUITE_P(Table, UnsoundRun, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// The sound models of the table run to their end: the two bars under 10 kN,
// the square under the ISO fire, the truss of the examples with either solver.
TEST(UnsoundRun, TheSoundModelsRunToTheirEnd) {
  const std::vector<std::pair<std::string, std::function<void(const ScratchDir&)>>> sound = {
      {"two bars", [](const ScratchDir& d) { d.write("D.IN", twoBars("2.1E11", "2", "-1.0E4")); }},
      {"two bars, dynamic", [](const ScratchDir& d) { d.write("D.IN", twoBars("2.1E11", "2", "-1.0E4", true)); }},
      {"square", [](const ScratchDir& d) { d.write("D.IN", oneSquare("FISO", "0.7")); }},
      {"truss, skyline", [](const ScratchDir& d) { d.copyExample("plane_truss.IN"); std::filesystem::rename(d.file("plane_truss.IN"), d.file("D.IN")); }},
      {"truss, sparse solver",
       [](const ScratchDir& d) {
         std::string s = readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "plane_truss.IN");
         s.replace(s.find("SOLVER CHOLESKY"), 15, "SOLVER PARDISO");
         d.write("D.IN", s);
       }},
  };
  for (const auto& [name, files] : sound) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    files(dir);
    const RunResult r = runTorva(dir, {"D"});
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_NE(r.listing.find("DURATION OF THE CALCULATION"), std::string::npos);
    EXPECT_EQ(r.listing.find("NaN"), std::string::npos);
  }
}

// A sound structure whose lowest eigenvalue is small only because it is long:
// a bar of 12 000 steel bars of 1 m along x, pinned at its start, every node
// held across, pulled by 1 kN at its end. The lowest eigenvalue of its
// stiffness, EA/h (pi/2n)^2 = 3.6 N/m, is far above the round-off of its
// factorisation (of the order of 1e-16 of its diagonal terms, 4.2e8 N/m),
// yet the worst-case bound for a sparse factorisation of 12 000 equations
// (sums of up to n terms, every rounding of one sign, against the sum of the
// diagonal) gives 6.7 N/m: the run must not stop it as a mechanism. The end
// moves by F L / EA.
TEST(UnsoundRun, ALongBarIsNoMechanism) {
  const int n = 12000;
  std::string s = "A long bar.\n\nNNODE " + std::to_string(n + 1) +
                  "\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\n"
                  "NORENUM\nNMAT 1\nELEMENTS\nTRUSS " +
                  std::to_string(n) + " 1\nEND_ELEM\nNODES\n";
  for (int i = 0; i <= n; ++i) s += "NODE " + std::to_string(i + 1) + " " + std::to_string(i) + ".0 0.0\n";
  s += "FIXATIONS\nBLOCK 1 F0 F0\n";
  for (int i = 2; i <= n + 1; ++i) s += "BLOCK " + std::to_string(i) + " NO F0\n";
  s += "END_FIX\nNODOFTRUSS\n'' 1.0E-3 0. 1\n";
  for (int e = 1; e <= n; ++e)
    s += "ELEM " + std::to_string(e) + " " + std::to_string(e) + " " + std::to_string(e + 1) + " 1\n";
  s += "PRECISION 1.0E-6\nLOADS\nFUNCTION F1PS\nNODELOAD " + std::to_string(n + 1) +
       " 1000. 0.\nEND_LOAD\nMATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n 1. 1.\nEND_TIME\nNOEPSTH\nOUTPUT\n"
       "TIMEPRINT\n 1. 1.\nEND_TIMEPR\n";
  ScratchDir dir;
  dir.write("D.IN", s);
  const RunResult r = runTorva(dir, {"D"});
  ASSERT_EQ(r.status, 0) << r.console.substr(r.console.size() > 2000 ? r.console.size() - 2000 : 0);
  EXPECT_EQ(r.listing.find("mechanism"), std::string::npos);
  // F L / EA = 1000 * 12000 / (2.1e11 * 1e-3) = 0.0571429 m.
  const std::string node = "\n" + std::string(5 - std::to_string(n + 1).size(), ' ') + std::to_string(n + 1) + " ";
  const auto at = r.listing.rfind(node);
  ASSERT_NE(at, std::string::npos);
  double u = 0.0;
  ASSERT_EQ(std::sscanf(r.listing.c_str() + at + node.size(), "%lf", &u), 1);
  EXPECT_NEAR(u, 1000.0 * n / (2.1e11 * 1e-3), 1e-5);
}
