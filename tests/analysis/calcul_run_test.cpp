// Whole runs of the program on models without elements: the set-up of the
// driver, the star box, the point counts and the end of the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "listing_capture.h"

using torva::testing::ScratchDir;

namespace {

// Goes through the shell, so base must be a plain word without blanks, whereas the program's path
// is quoted and may hold some. Both output streams go to console.txt in the current directory, and
// the tests read that file back through their ScratchDir, so one must be alive when this is
// called.
int runTorva(const std::string& base) {
  const std::string cmd = std::string("\"") + TORVA_BINARY + "\" " + base + " > console.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  // A shell that did not exit normally gives -1, which no test takes for the expected status 0.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A frame of three nodes, every degree of freedom fixed, no element.
const char* STRUCTURAL_HEAD =
    "Frame with no element: every degree of freedom fixed.\n"
    "\n"
    "NNODE 3\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\n";
// The sparse solver test looks up the BLOCK 3 record in this text and replaces it, so its spelling
// and spacing must stay in step with that test.
const char* BODY =
    "NMAT 1\nELEMENTS\nEND_ELEM\n"
    "NODES\nNODE 1 0.0 0.0\nNODE 2 1.0 0.0\nNODE 3 2.0 0.0\n"
    "FIXATIONS\nBLOCK 1 F0 F0 F0\nBLOCK 2 F0 F0 F0\nBLOCK 3 F0 F0 F0\nEND_FIX\n"
    "PRECISION 1.0E-3\n";
const char* TAIL =
    "MATERIALS\nSTEELEC3\n210.E9 0.3 355.E6 1200. 0.\n"
    "TIME\n10.0 60.0\nEND_TIME\nNOEPSTH\n"
    "IMPRESSION\nTIMEPRINT 10. 60.\nEND_TIMEPR\nPRINTDEPL\n";

// The point counts, then the star box that closes the set-up.
const std::string COUNTS_AND_STAR_BOX =
    "\n\n THE NUMBER OF INTEGRATION POINTS IN THE STRUCTURE IS :\n"
    "           0 for uniaxial laws,\n"
    "           0 for 2D laws.\n\n"
    "\n\n                             *****  \n"
    "                            *TORVA* \n"
    "                            *     *  \n"
    "                             *   *   \n"
    "                              * *   \n"
    "                               *    \n"
    "\n\n";

// Day, month and clock fields may be padded with a blank, as in " 9", so their first character may
// be a blank or a digit. The duration leaves room for a single digit of seconds: a run reported as
// 10 seconds or longer does not match.
const std::regex END_BLOCK(
    "^\n   DATE OF THIS RUN : [ 0-9]{2}-[ 0-9]{2}-[0-9]{4}\n"
    "   ENDTIME OF THIS RUN : [ 0-9]{2}:[ 0-9]{2}:[ 0-9]{2}\n"
    "   DURATION OF THE CALCULATION :  0: 0: [0-9]\n\n"
    "\n THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED     0 TIMES.\n$");

}  // namespace

TEST(CALCUL, StructuralRunWithoutElementsEndsWithDateAndLogLine) {
  ScratchDir dir;
  dir.write("T.IN", std::string(STRUCTURAL_HEAD) + "STATIC PURE_NR\nNLOAD 0\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\n" +
                        BODY + "LOADS\nEND_LOAD\n" + TAIL);
  // The log is appended to, run after run.
  dir.write("T.LOG", " TIME ;     60.00 ; LOAD ;-0.10000E+04\n");
  ASSERT_EQ(runTorva("T"), 0) << dir.read("console.txt");
  const std::string out = dir.read("T.OUT");
  const auto box = out.find(COUNTS_AND_STAR_BOX);
  // Has to stop the test: npos plus the box's length wraps round to a small offset, and the search
  // below would start at a meaningless place.
  ASSERT_NE(box, std::string::npos) << out;
  // Cutting the listing right behind the box makes the anchors of END_BLOCK demand that the end
  // block follows at once and is the last thing in the listing.
  EXPECT_TRUE(std::regex_search(out.substr(box + COUNTS_AND_STAR_BOX.size()), END_BLOCK))
      << out.substr(box);
  // The seeded line has a time and load other than zero, so it cannot be confused with the line
  // this run adds.
  EXPECT_EQ(dir.read("T.LOG"),
            " TIME ;     60.00 ; LOAD ;-0.10000E+04\n"
            " TIME ;      0.00 ; LOAD ; 0.00000E+00\n");
}

TEST(CALCUL, SparseSolverRunAnalysesThePatternOnce) {
  ScratchDir dir;
  // Two free degrees of freedom of node 3 and no element: the pattern has
  // no coupling, the run still ends normally.
  std::string body = BODY;
  // 16 is the length of the record replaced: 7 characters for "BLOCK 3" and 3 for each " F0". F0
  // keeps the first degree of freedom fixed, and each NO frees one of the other two.
  body.replace(body.find("BLOCK 3 F0 F0 F0"), 16, "BLOCK 3 F0 NO NO");
  dir.write("T.IN", std::string(STRUCTURAL_HEAD) + "STATIC PURE_NR\nNLOAD 0\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\n" +
                        body + "LOADS\nEND_LOAD\n" + TAIL);
  ASSERT_EQ(runTorva("T"), 0) << dir.read("console.txt");
  const std::string console = dir.read("console.txt");
  EXPECT_NE(console.find("  BEGINNING OF PARDISO ALLOCATION\n  END OF PARDISO ALLOCATION\n"),
            std::string::npos)
      << console;
  const std::string out = dir.read("T.OUT");
  EXPECT_NE(out.find(COUNTS_AND_STAR_BOX), std::string::npos) << out;
  // Nothing was written to T.LOG beforehand, so the run must create the file itself and put
  // exactly one line in it.
  EXPECT_EQ(dir.read("T.LOG"), " TIME ;      0.00 ; LOAD ; 0.00000E+00\n");
}

TEST(CALCUL, ThermalRunWithoutElementsWritesNoLogLine) {
  ScratchDir dir;
  dir.write("H.IN",
            "Section with no element.\n\n"
            "NNODE 3\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n"
            "TEMPERAT\nTETA 0.9\nTINITIAL 20.0\nNORENUM\n"
            "NMAT 1\nELEMENTS\nEND_ELEM\n"
            "NODES\nNODE 1 0.0 0.0\nNODE 2 1.0 0.0\nNODE 3 2.0 0.0\n"
            "FIXATIONS\nBLOCK 1 FISO\nEND_FIX\nPRECISION 1.0E-3\n"
            "MATERIALS\nINSULATION\n0.1 1000. 300. 0. 25. 9. 0.8\n"
            "TIME\n10.0 60.0\nEND_TIME\nIMPRESSION\nTIMEPRINT 10. 60.\nEND_TIMEPR\n");
  ASSERT_EQ(runTorva("H"), 0) << dir.read("console.txt");
  const std::string out = dir.read("H.OUT");
  const auto box = out.find(COUNTS_AND_STAR_BOX);
  ASSERT_NE(box, std::string::npos) << out;
  EXPECT_TRUE(std::regex_search(out.substr(box + COUNTS_AND_STAR_BOX.size()), END_BLOCK));
  // The log would take the run's base name, as T.LOG does in the structural runs.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "H.LOG"));
}
