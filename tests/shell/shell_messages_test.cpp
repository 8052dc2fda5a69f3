// Messages of the shell's first stage, byte for byte, and which of them end
// the run: the material checks, the geometry diagnostics, the table of bad
// elements (each names the shell and exits with status 1) and the corner
// cases that only warn.
#include <gtest/gtest.h>

#include "../common/scratch.h"
#include "shell_fixture.h"

using namespace torva;
using namespace torva::shelltest;
using torva::testkit::ListingFile;

namespace {

const Corners SQUARE = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};

struct Case {
  const char* name;
  Corners x;
  double E, nu, h;
  int ngthick;
  std::string console, listing;  // expected, whole
  bool stops;
};

Captured runCase(const Case& c, SHELLWORK& W) {
  ListingFile lf;
  ShellFirstStage out;
  OneShell s(c.x, c.E, c.nu);
  // The stage itself writes nothing and never ends the run: its log does,
  // when the element pass writes it out.
  LawLog log;
  ::testing::internal::CaptureStdout();
  EXPECT_NO_THROW(QSCRA(W, s.COORD(), s.NODSHELL(), IEL, c.h, s.PROP(), 1, c.ngthick, out, log));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(lf.listing(), "");
  EXPECT_EQ(log.stop, c.stops);
  return capture([&] { return lf.listing(); }, [&] { flushLawLog(log); });
}

const std::string ELEMENT7 = "   Shell element #     7\n";

}  // namespace

TEST(ShellMessages, ChecksOfTheFirstStage) {
  const std::string warnE = "\n WARNING from subroutine QSCRA.\n   Very small or negative modulus of elasticity: 0.000E+00\n\n";
  const std::string badNu = "\n ERROR from subroutine QSCRA.\n   Non valid value of the Poisson ratio: 0.500E+00\n\n";
  const std::string negNu = "\n ERROR from subroutine QSCRA.\n   Non valid value of the Poisson ratio:-0.100E+00\n\n";
  const std::string intran =
      "\n ERROR from subroutine INTRAN.\n   ngshellthick =    11\n   It cannot be greater than 10.\n\n";
  const std::string reentrant = " ERROR from GEO62A. AA.LT.10-8.\n   NSH = 7\n   AA  = -3.84615385E-01\n";
  const std::string straight = " ERROR from GEO62A. AA.LT.10-8.\n   NSH = 7\n   AA  = 0.00000000E+00\n";
  const std::string coincident = " ERROR from GEO62A. AL.LT.10-8.\n   NSH = 7\n   AL  = 0.00000000E+00\n" + ELEMENT7;
  const std::string bowtie = " ERROR from GEO62A. AA.LT.10-8.\n   NSH = 7\n   AA  = 0.00000000E+00\n" + ELEMENT7;
  const std::string noNormal = " ERROR from GEO62A. AL.LT.10-8.\n   NSH = 7\n   AL  = 0.00000000E+00\n" + ELEMENT7;
  const std::string mista42 = " error from MISTA 42\n" + ELEMENT7;
  const std::vector<Case> cases = {
      {"nu of one half is accepted", SQUARE, 2.1e11, 0.5, 0.2, 3, "", "", false},
      {"zero modulus warns", SQUARE, 0.0, 0.3, 0.2, 3, warnE, warnE, false},
      {"nu just above one half", SQUARE, 2.1e11, 0.5000001, 0.2, 3, badNu, badNu, true},
      {"negative nu", SQUARE, 2.1e11, -0.1, 0.2, 3, negNu, negNu, true},
      {"eleven thickness points", SQUARE, 2.1e11, 0.3, 0.2, 11, "", intran, true},
      {"lifted corner", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 1.2}, {0, 1, 0}}}, 2.1e11, 0.3, 0.2, 3,
       " error from MISTA 554\n", "", false},
      {"re-entrant corner", {{{0, 0, 0}, {2, 0, 0}, {0.8, 0.8, 0}, {0, 2, 0}}}, 2.1e11, 0.3, 0.2, 3,
       reentrant, reentrant, false},
      {"straight corner", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}}, 2.1e11, 0.3, 0.2, 3, straight,
       straight, false},
      // Bad elements: the diagnostic, the shell's number, status 1.
      {"coincident corners", {{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, 2.1e11, 0.3, 0.2, 3, coincident,
       coincident, true},
      {"bow-tie", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}, 2.1e11, 0.3, 0.2, 3, bowtie, bowtie, true},
      {"negative thickness", SQUARE, 2.1e11, 0.3, -0.01, 3, mista42, mista42, true},
      {"all corners on one line", {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {1.5, 0, 0}}}, 2.1e11, 0.3, 0.2, 3, noNormal,
       noNormal, true},
      // The frame follows the numbering: a convex element numbered clockwise
      // is as good as one numbered counter-clockwise.
      {"numbered clockwise", {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, 2.1e11, 0.3, 0.2, 3, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SHELLWORK W;
    const Captured r = runCase(c, W);
    EXPECT_EQ(r.console, c.console);
    EXPECT_EQ(r.listing, c.listing);
    EXPECT_EQ(r.stopped, c.stops);
    if (c.stops) {
      EXPECT_EQ(r.status, 1);
    }
  }
}

// Three collinear corners that fold the element: the straight corners are
// reported and the first area point with no positive Jacobian ends the run.
TEST(ShellMessages, FoldedCollinearCornersStopAtTheJacobian) {
  const Case c = {"folded", {{{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, {0, 1, 0}}}, 2.1e11, 0.3, 0.2, 3, "", "", true};
  SHELLWORK W;
  const Captured r = runCase(c, W);
  const std::string tail = " ERROR in FOR62A. DJAC.LE.ZERO\n" + ELEMENT7;
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  ASSERT_GE(r.console.size(), tail.size());
  EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
  ASSERT_GE(r.listing.size(), tail.size());
  EXPECT_EQ(r.listing.substr(r.listing.size() - tail.size()), tail);
}

// A corner without slopes of its own keeps none, and the stage goes on.
TEST(ShellMessages, ReentrantCornerGetsZeroSlopes) {
  const Case c = {"re-entrant", {{{0, 0, 0}, {2, 0, 0.1}, {0.8, 0.8, 0.3}, {0, 2, 0}}}, 2.1e11, 0.3, 0.2, 3, "", "",
                  false};
  SHELLWORK W;
  W.shape.WROT0(2, 3) = W.shape.WROT0(3, 3) = 99.0;
  const Captured r = runCase(c, W);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(W.shape.WROT0(2, 3), 0.0);
  EXPECT_EQ(W.shape.WROT0(3, 3), 0.0);
  EXPECT_NE(W.shape.WROT0(2, 1), 0.0);
}

// Sides all parallel leave the side system without a fifth pivot: the
// message, the shell's number, status 1.
TEST(ShellMessages, SingularSideSystemStops) {
  testkit::ListingFile lf;
  SHELLWORK W;
  const double L[6] = {1, 2, 1.5, 0.5, 2.5, 1};
  for (int k = 1; k <= 6; ++k) {
    W.SIDEC(k) = 1.0;
    W.SIDES(k) = 0.0;
    W.SIDEL(k) = L[k - 1];
  }
  const Captured r = capture([&] { return lf.listing(); }, [&] {
    LawLog log;
    INV62A(W, IEL, log);
    flushLawLog(log);
  });
  const std::string expect = " ERROR from INV62A. Abs(BB).LT.10-10\n" + ELEMENT7;
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, expect);
  EXPECT_EQ(r.listing, expect);
}
