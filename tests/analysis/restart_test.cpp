// Restart of a thermal run from the listing of an earlier one.
//
// First the whole-run comparison: a run stopped at a printed time and
// continued from its listing must follow the uninterrupted run (same attempts,
// same printed times, temperatures and section-file blocks within the 0.1
// degree to which the listing rounds the restart values), in 2D and 3D, for
// both ways of pairing the nodes and for a restart of a restart; pairing by
// position on a renumbered mesh gives, position by position, what pairing by
// number gives on the original. Then an earlier listing written by hand with
// chosen values, whose restart blocks are checked byte for byte, and the
// errors that stop a restart.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/restart.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "thermal_strip.h"

using namespace torva;
using torva::testing::ListingCapture;
using torva::testing::runTorva;
using torva::testing::ScratchDir;
using torva::testing::Strip;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The data file of a restart: the analysis word TEMPERAT becomes RESTARTT
// with its three lines.
std::string asRestart(const std::string& text, const std::string& first, const std::string& time,
                      const std::string& mode) {
  return replaced(text, "TEMPERAT\n",
                  "RESTARTT\nFIRSTFILE " + first + "\nFIRSTTIME " + time + "\n" + mode + "\n");
}

// Runs BASE.IN holding `text`; the run must end normally.
void runOk(const ScratchDir& dir, const std::string& base, const std::string& text) {
  dir.write(base + ".IN", text);
  ASSERT_EQ(runTorva(base), 0) << dir.read("console.txt") << dir.read(base + ".OUT");
  dir.write(base + ".console", dir.read("console.txt"));
}

// A printed block: its time and the values of its pairs in order.
struct Block {
  double time;
  std::vector<double> values;
};

// Temperature blocks of a listing: each time header with the pairs that
// follow its " TOTAL TEMPERATURES." heading, by their columns: 5(I6, F7.1)
// at a printed step, 5(I5, F6.1) at the start of a restart.
std::vector<Block> listingBlocks(const std::string& out) {
  std::vector<Block> blocks;
  const auto ls = lines(out);
  double time = -1.0;
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].rfind(" TIME=", 0) == 0) time = std::stod(ls[i].substr(6, 12));
    if (ls[i] != " TOTAL TEMPERATURES." || i + 2 >= ls.size()) continue;
    const std::size_t w = ls[i + 2].rfind(" NODE TEMP.", 0) == 0 ? 5 : 6;
    Block b{time, {}};
    for (i += 3; i < ls.size() && !ls[i].empty(); ++i)
      for (std::size_t p = 0; p + 2 * w + 1 <= ls[i].size(); p += 2 * w + 1)
        b.values.push_back(std::stod(ls[i].substr(p + w, w + 1)));
    blocks.push_back(b);
  }
  return blocks;
}

// Blocks of a section file: each time header with the pairs (I5, F7.1) or the
// records (F10.4, F10.2) that follow it; the value is the second field.
std::vector<Block> fileBlocks(const std::string& file) {
  std::vector<Block> blocks;
  const auto ls = lines(file);
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].rfind(" TIME=", 0) != 0) continue;
    Block b{std::stod(ls[i].substr(6, 12)), {}};
    for (i += 2; i < ls.size() && !ls[i].empty() && ls[i] != " " && ls[i].rfind(" TIME=", 0) != 0; ++i) {
      std::istringstream in(ls[i]);
      double a, t;
      in >> a >> t;
      b.values.push_back(t);
    }
    --i;
    blocks.push_back(b);
  }
  return blocks;
}

// Times of the step attempts the run wrote on the console, from `from` on.
std::vector<std::string> attempts(const std::string& console, double from) {
  std::vector<std::string> v;
  for (const auto& l : lines(console))
    if (l.rfind(" time = ", 0) == 0 && std::stod(l.substr(8)) > from + 1.0E-6) v.push_back(l);
  return v;
}

// The continued run follows the uninterrupted one from `from` on: the same
// attempts, the same printed times, values within `tol` in the listing and in
// the section file (when there is one).
void expectContinues(const ScratchDir& dir, const std::string& full, const std::string& cont, double from,
                     double tol = 0.1 + 1.0E-9) {
  SCOPED_TRACE(cont + " against " + full);
  EXPECT_EQ(attempts(dir.read(cont + ".console"), from), attempts(dir.read(full + ".console"), from));
  for (const auto& [what, fn] : {std::pair<const char*, std::vector<Block> (*)(const std::string&)>{
                                     ".OUT", listingBlocks},
                                 {".TEM", fileBlocks}}) {
    std::vector<Block> a = fn(dir.read(full + what)), b = fn(dir.read(cont + what));
    std::erase_if(a, [&](const Block& x) { return x.time < from - 1.0E-6; });
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k].time, b[k].time) << what;
      ASSERT_EQ(a[k].values.size(), b[k].values.size()) << what << " at " << a[k].time;
      for (std::size_t j = 0; j < a[k].values.size(); ++j)
        EXPECT_NEAR(a[k].values[j], b[k].values[j], tol) << what << " at " << a[k].time << ", value " << j + 1;
    }
  }
}

// A strip 0.1 m long of concrete heated by the standard fire on its left face
// and held at the standard fire's temperature at its right end (2D), or a bar
// of bricks heated by the standard fire on its left end face (3D); steps of
// 60 s, printed every 300 s, up to `tend`.
std::string heated(bool bricks, double tend) {
  Strip s;
  s.n = 10;
  s.bricks = bricks;
  if (!bricks) {
    s.leftFire = "FISO";
    s.rightFix = "FISO";
  }
  s.makeTem = !bricks;
  s.material = "CALCONCEC2\n 46. 25. 9. 0.7\n";
  s.dt = 60.0;
  s.tend = tend;
  s.printStep = 300.0;
  // Face 5 of the first brick (its nodes 1, 4, 3, 2) is the end at x = 0.
  return bricks ? replaced(s.text(), "FRONTIER\n", "FRONTIER\nF 1 NO NO NO NO FISO NO\n") : s.text();
}

}  // namespace

struct WholeRun {
  const char* name;
  bool bricks;
  const char* mode;
};
// The case as the test list and a failure show it: its name.
void PrintTo(const WholeRun& c, std::ostream* os) { *os << c.name; }

class RestartWholeRun : public ::testing::TestWithParam<WholeRun> {};

TEST_P(RestartWholeRun, StoppedAndRestartedRunFollowsTheUninterruptedOne) {
  const WholeRun& c = GetParam();
  ScratchDir dir;
  runOk(dir, "full", heated(c.bricks, 1800.0));
  runOk(dir, "first", heated(c.bricks, 900.0));
  runOk(dir, "cont", asRestart(heated(c.bricks, 1800.0), "first.OUT", "900.", c.mode));
  expectContinues(dir, "full", "cont", 900.0);
  const auto last = listingBlocks(dir.read("cont.OUT")).back().values;
  ASSERT_FALSE(last.empty());
  EXPECT_GT(*std::max_element(last.begin(), last.end()), 400.0);  // heated, not resting at 20
}

INSTANTIATE_TEST_SUITE_P(Restart, RestartWholeRun,
                         ::testing::Values(WholeRun{"Section_ByNumber", false, "MATCHNODES"},
                                           WholeRun{"Section_ByPosition", false, "MATCHCOORD"},
                                           WholeRun{"Body3D_ByNumber", true, "MATCHNODES"},
                                           WholeRun{"Body3D_ByPosition", true, "MATCHCOORD"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A listing written by a restart run can be restarted from: at a time it
// computed, and at the time it started from.
TEST(Restart, RestartOfARestart) {
  ScratchDir dir;
  runOk(dir, "full", heated(false, 1800.0));
  runOk(dir, "first", heated(false, 600.0));
  runOk(dir, "second", asRestart(heated(false, 1200.0), "first.OUT", "600.", "MATCHNODES"));
  runOk(dir, "third", asRestart(heated(false, 1800.0), "second.OUT", "1200.", "MATCHNODES"));
  runOk(dir, "again", asRestart(heated(false, 1800.0), "second.OUT", "600.", "MATCHCOORD"));
  expectContinues(dir, "full", "third", 1200.0);
  expectContinues(dir, "full", "again", 600.0);
}

// The strip with its nodes numbered backwards: the node commands, and so the
// node echo of the listing, run from the highest number down.
std::string renumbered(const Strip& s) {
  const int N = s.nnode();
  std::ostringstream o;
  for (const auto& l : lines(s.text())) {
    std::istringstream in(l);
    std::string w;
    in >> w;
    if (w == "NODE" || w == "BLOCK") {
      int n;
      std::string rest;
      in >> n;
      std::getline(in, rest);
      o << w << " " << N + 1 - n << rest << "\n";
    } else if (w == "ELEM") {
      int e, a, b, cc, d;
      std::string rest;
      in >> e >> a >> b >> cc >> d;
      std::getline(in, rest);
      o << "ELEM " << e << " " << N + 1 - a << " " << N + 1 - b << " " << N + 1 - cc << " " << N + 1 - d << rest
        << "\n";
    } else {
      o << l << "\n";
    }
  }
  return o.str();
}

TEST(Restart, PairingByPositionOnARenumberedMeshMatchesPairingByNumber) {
  // The strip of the whole-run comparison with its left end held at 1000.
  Strip s;
  s.n = 10;
  s.leftFire = "FISO";
  s.leftFix = "F1000";
  s.makeTem = true;
  s.material = "CALCONCEC2\n 46. 25. 9. 0.7\n";
  s.dt = 60.0;
  s.tend = 900.0;
  s.printStep = 300.0;
  Strip l = s;
  l.tend = 1800.0;
  const int N = s.nnode();
  // The earlier run on one numbering; the restart by position on the other,
  // against the restart by number on the earlier run's own numbering.
  for (const bool earlierRenumbered : {false, true}) {
    SCOPED_TRACE(earlierRenumbered ? "earlier run renumbered" : "restart renumbered");
    ScratchDir dir;
    const std::string orig = l.text(), renum = renumbered(l);
    runOk(dir, "first", earlierRenumbered ? renumbered(s) : s.text());
    runOk(dir, "bynumber", asRestart(earlierRenumbered ? renum : orig, "first.OUT", "900.", "MATCHNODES"));
    runOk(dir, "byposition", asRestart(earlierRenumbered ? orig : renum, "first.OUT", "900.", "MATCHCOORD"));
    const auto a = listingBlocks(dir.read("bynumber.OUT")), b = listingBlocks(dir.read("byposition.OUT"));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), 5u);  // 900 (the restart), 1200, 1500, 1800 and the final block
    for (std::size_t k = 0; k < a.size(); ++k) {
      ASSERT_EQ(a[k].values.size(), static_cast<std::size_t>(N));
      ASSERT_EQ(b[k].values.size(), static_cast<std::size_t>(N));
      for (int n = 1; n <= N; ++n)  // node n of one numbering is node N + 1 - n of the other
        EXPECT_NEAR(a[k].values[n - 1], b[k].values[N - n], 1.0E-9) << "t = " << a[k].time << ", node " << n;
    }
    EXPECT_GT(*std::max_element(a[1].values.begin(), a[1].values.end()), 500.0);  // the strip heats up
  }
}

// ---------------------------------------------------------------------------
// An earlier listing written by hand: two printed steps of a strip of two
// elements (nodes 1, 2, 3 along y = 0, 4, 5, 6 along y = 0.01), with the
// header copy and the node echo that a listing holds.
namespace {

const char* EARLIER_HEAD =
    "  Listing of an earlier run (written by hand).\n"
    "NNODE 6\n"
    "NDIM 2\n"
    "\n"
    " POSITION OF THE NODES.\n"
    " ----------------------\n"
    "\n"
    "           NODE   y COORD.   z COORD.\n"
    "     NODE     1    0.0000    0.0000\n"
    "     NODE     2    0.0500    0.0000\n"
    "     NODE     3    0.1000    0.0000\n"
    "     NODE     4    0.0000    0.0100\n"
    "     NODE     5    0.0500    0.0100\n"
    "     NODE     6    0.1000    0.0100\n";

std::string printedStep(const std::string& header, const std::string& pairs) {
  return "\n" + header +
         "\n ===========================================\n\n\n CONVERGENCE HAS BEEN OBTAINED.\n"
         " =============================\n    TIME =   0.00000\n\n\n TOTAL TEMPERATURES.\n"
         " --------------------\n  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.\n" +
         pairs;
}

const std::string STEP_900 = printedStep(
    " TIME=    900.0000 SECONDS   OR  15 MIN.  0 SEC.",
    "     1  500.0     2  100.0     3  300.0     4  500.0     5  150.0\n     6  250.0\n");
const std::string STEP_1800 = printedStep(
    " TIME=   1800.0000 SECONDS   OR  30 MIN.  0 SEC.",
    "     1  777.7     2  210.4     3  410.1     4  777.7     5  530.4\n     6  650.3\n");

// The restart run on the same strip: nodes 1 and 4 held by F20, one step of
// 10 s after the restart time.
Strip handStrip(double firstTime) {
  Strip s;
  s.n = 2;
  s.leftFix = "F20";
  s.dt = 10.0;
  s.tend = firstTime + 10.0;
  s.printStep = 10.0;
  return s;
}

// The listing blocks of the start of a restart at `time` from the values v of
// nodes 1 to 6, as the restart prints them: 5(I5, F6.1).
std::string startBlocks(const std::string& header, const std::string& time, const std::string& pairs) {
  return "\n" + header + "\n ===========================================\n\n\n CONVERGENCE HAS BEEN OBTAINED.\n" +
         " =============================\n    TIME =" + time + "\n\n\n TOTAL TEMPERATURES.\n" +
         " --------------------\n NODE TEMP.  NODE TEMP.  NODE TEMP.  NODE TEMP.  NODE TEMP.\n" + pairs;
}

}  // namespace

TEST(Restart, HandWrittenListingGivesTheRestartBlocks) {
  const std::string H1800 = " TIME=   1800.0000 SECONDS   OR  30 MIN.  0 SEC.";
  const std::string RULE = " ===========================================";
  struct Case {
    const char* name;
    std::string listing;  // the earlier listing
    const char* time;     // FIRSTTIME
    const char* mode;
    bool tsh;             // MAKE.TSH instead of MAKE.TEM with one symmetry axis
    std::string blocks;   // expected start of the continued listing
    std::vector<std::string> file;  // expected records after the origin word or the positions
  };
  // Node 1 and 4 are held at 20 whatever the earlier listing says.
  const std::string pairs1800 = "    1  20.0    2 210.4    3 410.1    4  20.0    5 530.4\n    6 650.3\n";
  // Nodes 5 and 6 at 1530.4 and 1650.3: elements at (20 + 20 + 1530.4 +
  // 210.4) / 4 = 445.2 and (210.4 + 1530.4 + 1650.3 + 410.1) / 4 = 950.3.
  const std::string hot1800 = "    1  20.0    2 210.4    3 410.1    4  20.0    51530.4\n    61650.3\n";
  // Element 1 (nodes 1, 4, 5, 2): (20 + 20 + 530.4 + 210.4) / 4 = 195.2;
  // element 2 (nodes 2, 5, 6, 3): (210.4 + 530.4 + 650.3 + 410.1) / 4 = 450.3;
  // each once for itself and once for its mirror image.
  const std::vector<std::string> tem1800 = {"       HOT", "", H1800, RULE, "    1  195.2", "    2  195.2",
                                            "    3  450.3", "    4  450.3", ""};
  // An earlier run with a seventh node at the position of node 2 and nodes
  // numbered otherwise: position by position, the first of two equally near
  // nodes is taken.
  const std::string byPosition =
      "NNODE 7\n\n POSITION OF THE NODES.\n ----------------------\n\n"
      "           NODE   y COORD.   z COORD.\n"
      "     NODE     1    0.1000    0.0100\n     NODE     2    0.0500    0.0000\n"
      "     NODE     3    0.1000    0.0000\n     NODE     4    0.0500    0.0100\n"
      "     NODE     5    0.0000    0.0000\n     NODE     6    0.0000    0.0100\n"
      "     NODE     7    0.0500    0.0000\n" +
      printedStep(H1800, "     1  650.3     2  210.4     3  410.1     4  530.4     5  999.9\n"
                         "     6  999.9     7  888.8\n");
  // An earlier run whose nodes were given in cylindrical coordinates: the
  // node echo holds (r, teta) first, then the Cartesian positions.
  const std::string cylindrical =
      "NNODE 6\n\n POSITION OF THE NODES.\n ----------------------\n\n"
      "           NODE   r COORD.    teta\n"
      "     NODE     1    0.0000    0.0000\n     NODE     2    0.0500    0.0000\n"
      "     NODE     3    0.1000    0.0000\n     NODE     4    0.0100   90.0000\n"
      "     NODE     5    0.0510   11.3099\n     NODE     6    0.1005    5.7106\n"
      "\n AFTER TRANSFORMATION FROM \"CYLINDRIC\" TO \"CARTESIAN\".\n"
      " --------------------------------------------\n\n           NODE   y COORD.   z COORD.\n"
      "     NODE     1    0.0000    0.0000\n     NODE     2    0.0500    0.0000\n"
      "     NODE     3    0.1000    0.0000\n     NODE     4    0.0000    0.0100\n"
      "     NODE     5    0.0500    0.0100\n     NODE     6    0.1000    0.0100\n" +
      STEP_1800;
  const std::vector<Case> cases = {
      {"by position, nodes of the earlier run in cylindrical coordinates", cylindrical, "1800.", "MATCHCOORD",
       false, startBlocks(H1800, "  1800.00000", pairs1800), tem1800},
      {"at 1800 s", EARLIER_HEAD + STEP_900 + STEP_1800, "1800.", "MATCHNODES", false,
       startBlocks(H1800, "  1800.00000", pairs1800), tem1800},
      {"FIRSTTIME 0 takes the first printed step", EARLIER_HEAD + STEP_1800 + STEP_900, "0.", "MATCHNODES", false,
       startBlocks(" TIME=      0.0000 SECONDS   OR   0 MIN.  0 SEC.", "     0.00000", pairs1800),
       {"       HOT", "", " TIME=      0.0000 SECONDS   OR   0 MIN.  0 SEC.", RULE, "    1  195.2", "    2  195.2",
        "    3  450.3", "    4  450.3", ""}},
      {"by position, with a tie", byPosition, "1800.", "MATCHCOORD", false,
       startBlocks(H1800, "  1800.00000", pairs1800), tem1800},
      // The block a restart prints at its start, read back by its columns
      // where 1000 degrees and more touch the node numbers.
      {"from the start block of a restart", EARLIER_HEAD + startBlocks(H1800, "  1800.00000", hot1800), "1800.",
       "MATCHNODES", false, startBlocks(H1800, "  1800.00000", hot1800),
       {"       HOT", "", H1800, RULE, "    1  445.2", "    2  445.2", "    3  950.3", "    4  950.3", ""}},
      {"shell section file", EARLIER_HEAD + STEP_900 + STEP_1800, "1800.", "MATCHNODES", true,
       startBlocks(H1800, "  1800.00000", pairs1800),
       {"", H1800, RULE, "    0.0000     20.00", "    0.0500    210.40", "    0.1000    410.10", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("first.OUT", c.listing);
    Strip s = handStrip(std::atof(c.time));
    s.makeTem = !c.tsh;
    s.makeTsh = c.tsh;
    std::string text = asRestart(s.text(), "first.OUT", c.time, c.mode);
    if (!c.tsh) text = replaced(text, "END_SYM\n", "SYMMETRY\nREALSYM 1 3\nEND_SYM\n");
    runOk(dir, "R", text);
    const std::string out = dir.read("R.OUT");
    EXPECT_NE(out.find("\n\n" + c.blocks + "\n"), std::string::npos) << out;
    // The first printed step of the continued run lists the same temperatures
    // the other way (5(I6, F7.1)), so the restart block appears once.
    const std::string heading = "\n NODE TEMP.  NODE TEMP.  NODE TEMP.  NODE TEMP.  NODE TEMP.\n";
    EXPECT_EQ(out.find(heading), out.rfind(heading));
    const auto file = lines(dir.read(c.tsh ? "R.TSH" : "R.TEM"));
    // The restart block follows the origin word (.TEM) or the positions
    // (.TSH: three, on the record after their count).
    const std::string after = c.tsh ? " NUMBER OF POSITIONS:" : "       HOT";
    std::size_t at = 0;
    while (at < file.size() && file[at].rfind(after, 0) != 0) ++at;
    if (c.tsh) at += 2;
    ASSERT_LT(at + c.file.size(), file.size());
    EXPECT_EQ(std::vector<std::string>(file.begin() + static_cast<long>(at),
                                       file.begin() + static_cast<long>(at + c.file.size())),
              c.file);
  }
}

// Column by column: the current value, the start of the step, the highest
// and the fourth column all hold the restart temperature, by equation number;
// the imposed equation its function's value at FIRSTTIME.
TEST(Restart, EveryColumnOfTheTemperaturesHoldsTheRestartValue) {
  ListingCapture cap;
  GlobPar& g = GLOBPAR;
  g.TEMPERAT = g.RESTARTT = true;
  g.NNODE = 3;
  g.NDIM = 2;
  g.NDOFMAX = 1;
  cap.write("first.OUT", "NNODE 3\n" + printedStep(" TIME=     60.0000 SECONDS   OR   1 MIN.  0 SEC.",
                                                  "     1  101.0     2  202.0     3  303.0\n"));
  WorkVectors W;
  std::vector<double> temp(3 * 4, -1.0);
  std::vector<int32_t> neqdof = {3, 1, 2};  // node 1 imposed (equation 3), nodes 2 and 3 free
  W.TEMPNODE = Vec1<double>(temp.data(), 12);
  W.NEQDOF = Vec1<int32_t>(neqdof.data(), 3);
  CalculInput IN;
  IN.FIRSTFILE = (cap.path() / "first.OUT").string();
  IN.FIRSTTIME = 60.0;
  IN.MATCHMODE = "MATCHNODES";
  RunArrays R;
  R.NEQ = 2;
  R.NIMP = 1;
  R.FCTFIX = {"          ", "          ", "F100      "};
  R.COORD = {0, 0, 1, 0, 2, 0};
  RunMatrices S;
  PointRecords P;
  SHELLSTATE SH;
  std::vector<double> EIBEAM;
  LoopState L;
  int32_t NTRIANG = 0;
  RunContext c{W, IN, R, S, P, SH, EIBEAM, L, NTRIANG};
  RESTARTREAD(c);
  EXPECT_EQ(L.TNEW, 60.0);
  const std::vector<double> row = {202.0, 303.0, 100.0};  // equations 1, 2, 3
  for (int col = 0; col < 4; ++col)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(temp[static_cast<std::size_t>(col * 3 + r)], row[static_cast<std::size_t>(r)])
        << "column " << col + 1 << ", equation " << r + 1;
  EXPECT_FALSE(UNITS.isOpen(UNIT_AUX));  // the earlier listing is closed after the read
  EXPECT_TRUE(g.RESTARTT);               // until the restart block is written
}

TEST(Restart, ErrorsStopTheRun) {
  const std::string earlier = EARLIER_HEAD + STEP_900 + STEP_1800;
  struct Case {
    const char* name;
    std::string listing;            // written as first.OUT (none when empty)
    std::string data;               // the restart's data file R.IN
    std::vector<std::string> out;   // consecutive lines expected in the listing
    std::vector<std::string> console;  // consecutive lines expected on the console
  };
  const std::string strip = handStrip(1800.0).text();
  Strip tem = handStrip(1800.0);
  tem.makeTem = true;
  const std::vector<Case> cases = {
      {"no earlier listing", "", asRestart(strip, "missing.OUT", "1800.", "MATCHNODES"),
       {"  ERROR in subr. CALCUL.", "    Impossible to open the file:missing.OUT         "},
       {" ERROR in subr. CALCUL.", "   Impossible to open the file: missing.OUT         "}},
      {"time not printed", earlier, asRestart(strip, "first.OUT", "1800.5", "MATCHNODES"),
       {" ERROR while reading the file first.OUT.",
        "   Expected: a step printed at TIME=   1800.5000 (FIRSTTIME   1800.5000)",
        "   The end of the file has been reached."},
       {" ERROR while reading the file first.OUT."}},
      {"no node near enough",
       earlier,
       asRestart(replaced(strip, "NODE 2 0.05 0.0", "NODE 2 400.05 0.0"), "first.OUT", "1800.", "MATCHCOORD"),
       {" ERROR in subr. CALCUL.",
        "   MATCHCOORD: node      2 of this analysis has no node of the earlier analysis",
        "   in first.OUT within a distance of 316.23 (squared distance 100000)."},
       {" ERROR in subr. CALCUL."}},
      {"listing ends inside the temperatures",
       earlier.substr(0, earlier.size() - std::string("     6  650.3\n").size()),
       asRestart(strip, "first.OUT", "1800.", "MATCHNODES"),
       {" ERROR while reading the file first.OUT.", "   Expected: the temperatures of 6 nodes (node, temperature)",
        "   The end of the file has been reached."},
       {" ERROR while reading the file first.OUT."}},
      {"no node echo", "NNODE 6\n" + STEP_1800, asRestart(strip, "first.OUT", "1800.", "MATCHCOORD"),
       {" ERROR while reading the file first.OUT.",
        "   Expected: the heading POSITION OF THE NODES. of the earlier analysis",
        "   The end of the file has been reached."},
       {" ERROR while reading the file first.OUT."}},
      {"local-fire mode", earlier,
       replaced(asRestart(tem.text(), "first.OUT", "1800.", "MATCHNODES"), "MAKE.TEM\n", "MAKE.TEMHA\nstruct.IN\n"),
       {" ERROR from subr. DIMARRAY.", "   RESTARTT cannot be combined with MAKE.TEMHA: a local-fire analysis",
        "   repeats the thermal analysis from time 0 for every exposed point."},
       {" ERROR from subr. DIMARRAY."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (!c.listing.empty()) dir.write("first.OUT", c.listing);
    dir.write("R.IN", c.data);
    EXPECT_EQ(runTorva("R"), 1);
    std::string out, console;
    for (const auto& l : c.out) out += l + "\n";
    for (const auto& l : c.console) console += l + "\n";
    EXPECT_NE(dir.read("R.OUT").find(out), std::string::npos) << dir.read("R.OUT");
    EXPECT_NE(dir.read("console.txt").find(console), std::string::npos) << dir.read("console.txt");
  }
}

// The data file names this run's own listing as the earlier one: the run
// stops before opening its listing, which keeps the earlier results.
TEST(Restart, OwnListingAsTheEarlierOneIsRefusedAndKept) {
  const std::string earlier = EARLIER_HEAD + STEP_900 + STEP_1800;
  for (const char* name : {"R.OUT", "./R.OUT"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    dir.write("R.OUT", earlier);
    dir.write("R.IN", asRestart(handStrip(1800.0).text(), name, "1800.", "MATCHNODES"));
    EXPECT_EQ(runTorva("R"), 1);
    EXPECT_EQ(dir.read("R.OUT"), earlier);
    EXPECT_NE(dir.read("console.txt").find(" ERROR from subr. DIMARRAY.\n   The file of the earlier analysis (FIRSTFILE " +
                                           std::string(name) + ") is the listing of this run,\n"),
              std::string::npos)
        << dir.read("console.txt");
  }
}

// The example pair: the quarter section's run, then its continuation from
// the listing, in one directory as the README runs them.
TEST(Restart, ExamplePairRunsOneAfterTheOther) {
  ScratchDir dir;
  for (const char* base : {"section_iso", "section_restart"}) {
    std::ifstream in(std::string(TORVA_SOURCE_DIR) + "/examples/" + base + ".IN", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    runOk(dir, base, text.str());
  }
  const auto first = fileBlocks(dir.read("section_iso.TEM")), cont = fileBlocks(dir.read("section_restart.TEM"));
  std::vector<double> times;
  for (const auto& b : cont) times.push_back(b.time);
  EXPECT_EQ(times, (std::vector<double>{1800.0, 2400.0, 3000.0, 3600.0, 3600.0}));
  // The continuation starts from the section as the first run left it.
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.back().values.size(), 576u);
  ASSERT_EQ(cont[0].values.size(), 576u);
  for (std::size_t j = 0; j < 576; ++j) EXPECT_NEAR(cont[0].values[j], first.back().values[j], 0.1 + 1.0E-9);
  EXPECT_GT(cont.back().values[0], first.back().values[0]);  // the fire goes on heating it
}
