// Bad inputs of the data-file body: each ends the run through the fatal path
// (status 1) with its message as the last lines of the listing.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

// Feeds DONNEE one faulty body at a time and checks how the run ends. Each row of the table names
// a text in the good cold-frame body and its replacement; the parameterized test applies that one
// change, sets the model dimensions, reads the body through the fixture and catches the fatal
// error. It then compares the end of the listing with the message of the row. Since the rest of
// the body stays good, the message can be put down to the replaced text.
const std::string& BASE = COLD_FRAME_BODY;

// One row of the table, filled by position, so the order of the fields matters. The field with a
// default stands last, which lets most rows leave it out.
struct BadInput {
  // Also becomes the suffix of the test's name once its punctuation and blanks are turned into
  // underscores, so two rows must still differ after that change.
  const char* name;
  // Must occur in the good body, and only its first occurrence is replaced. " 1. 1.\nEND_TIME"
  // thus hits the TIME table, although the TIMEPRINT table further down holds the same characters.
  const char* from;  // text of the good body replaced ...
  // A std::string rather than a literal, because some rows build their text at run time from many
  // copies of a line.
  std::string to;    // ... by this
  // Given without line ends, which the test adds. A row may start with echo lines that come before
  // the error, which then also fixes where in the reading the run stopped.
  std::vector<std::string> message;  // the last lines of the listing
  // Number of inclined supports announced to the reader through GLOBPAR.NOBLIQUE. The INCLIN rows
  // set it to 1, so that no INCLIN line is one too few and two are one too many.
  int noblique = 0;
};
// The case as the test list and a failure show it: its name.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// The line must carry its own line end, as the copies are joined with nothing between them. With n
// = 101 and " 1. 1.\n" it gives 101 complete time lines; n = 0 gives an empty string.
std::string repeated(const char* line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// Record numbers in the messages count the lines of the changed body from 1. END_FIX is record 7
// of the good body, so a SAME line put before it is reported as record 7 and a REPEAT line after
// that as record 8. In the missing coordinate row the reader runs on past record 4 and meets
// "FIXATIONS" in record 5. The last row cuts everything after " 1.", leaving record 15 with one
// number where two are needed.
const BadInput CASES[] = {
    {"unknown node keyword", "NODE 2 1.0", "NOD 2 1.0",
     {" ERROR from subr. READNODE.",
      "   \"NOD       \" command encountered instead of\"NODE\", \"GNOD E\" or \"REPEAT\".",
      "   ICOMPT (# of defined nodes) =    1"}},
    {"no NODES word", "NODES\n", "NODE\n",
     {" ERROR from subr. READNODE.",
      "   NODE       command encountered instead of \"NODES\" or \"NODES_CYLINDRIC\"."}},
    {"node above NNODE", "NODE 3 2.0", "NODE 4 2.0", {" ERROR: NODE NUMBER .GT. NNODE."}},
    {"node number 0", "NODE 3 2.0", "NODE 0 2.0", {" ERROR: NEGATIVE NODE NUMBER."}},
    {"missing coordinate", "NODE 3 2.0 0.0\n", "NODE 3 2.0\n",
     {" ERROR while reading the file T.IN.", "   Expected: a node coordinate",
      "   Record 5 found: \"FIXATIONS\""}},
    {"BLOCK node out of range", "BLOCK 1 F0", "BLOCK 9 F0",
     {" ERROR from subr. FIXATION.", "         9 is not a valid node #."}},
    {"D.o.F. restrained twice", "BLOCK 1 F0 F0 F0\n", "BLOCK 1 F0 F0 F0\nBLOCK 1 NO F1 NO\n",
     {" ERROR from subr. FIXATIONS.", "   You are trying to restrain the D.o.F.     2",
      "                             of the node     1",
      "                       with the function  F1        ",
      "   and a restraint has already been defined by a previous command", "   for this D.o.F.", "",
      "   The following succession of lines is admitted:", "   BLOCK 17 NO NO NO F1 NO NO",
      "   BLOCK 17 F1 NO NO NO NO NO", "   and the result is equivalent to:",
      "   BLOCK 17 F1 NO NO F1 NO NO", "", "   The following succession of lines is not admitted:",
      "   BLOCK 17 NO NO NO F1 NO NO", "   BLOCK 17 F1 NO NO F1 NO NO"}},
    {"unknown support keyword", "END_FIX\n", "\nPRECISION\n",
     {" ERROR from subr. FIXATION.",
      "   \"PRECISION \" command encountered instead of BLOCK, SAME, SAMEALL, END_FIX or REPEAT.",
      "   TIP: You may have forgotten to transform a blank line into \"END_FIX\"",
      "        if your input file was created for an earlier versio n of TORVA."}},
    {"SAME node out of range", "END_FIX\n", "SAME 3 4 YES YES YES\nEND_FIX\n",
     {" ERROR from subr. FIXATIONS.", "   In the SAME command, record 7 of the data file T.IN,",
      "   the number 4 lies outside 1..3."}},
    {"link of a node with itself", "END_FIX\n", "SAME 2 2 YES NO NO\nEND_FIX\n",
     {" ERROR from subr. TREAT_SAME.", "   Node     2 cannot be linked to itself."}},
    {"restrained first node of a link", "END_FIX\n", "SAME 1 2 YES NO NO\nEND_FIX\n",
     {" ERROR from subr. TREAT_SAME.",
      "   The D.o.F. 1 of node     1 is restrained by a BLOCK command:",
      "   it cannot be linked to the D.o.F. of node     2.",
      "   Give the restrained node as the second node of the link."}},
    {"link made twice", "END_FIX\n", "SAME 2 3 YES NO NO\nSAME 3 2 YES NO NO\nEND_FIX\n",
     {" ERROR from subr. TREAT_SAME.",
      "   The D.o.F. 1 of nodes     3 and     2 already share one equation",
      "   (the same link twice, or a closed chain of links)."}},
    {"REPEAT beyond the nodes", "END_FIX\n", "SAME 2 3 NO NO YES\nREPEAT 2 1 NO NO YES\nEND_FIX\n",
     {" ERROR from subr. FIXATIONS.", "   In the REPEAT command, record 8 of the data file T.IN,",
      "   the number 4 lies outside 1..3."}},
    {"REPEAT before SAME", "END_FIX\n", "REPEAT 1 1 YES YES YES\nEND_FIX\n",
     {" ERROR from subr. FIXATION.",
      "   \"REPEAT    \" command encountered before any \"SAME\" command (record 7 of the data "
      "file)."}},
    {"link word neither YES nor NO", "END_FIX\n", "SAME 2 3 YES MAYBE NO\nEND_FIX\n",
     {" ERROR from subr. TREAT_SAME.", "   In the FIXATION command, MAYBE      has been encoutered",
      "   whereas only 'NO' or 'YES' are admited."}},
    {"PRECISION missing", "PRECISION 1.0E-4", "PRECISON 1.0E-4",
     {" ERROR from subr. DONNEE.",
      "   \"PRECISON  \" command encountered instead of \"PRECISION\".", "   Change in T.IN."}},
    {"PRECISION not positive", "PRECISION 1.0E-4", "PRECISION 0.",
     {" ERROR from subr. DONNEE.", "   The value of PRECISION is   0.00E+00",
      "   whereas it should be greater than 0.", "   Change in T.IN ."}},
    {"unknown material", "BILIN\n", "BILINEAR\n",
     {" ERROR from subr. DONNEE.", "   \"BILINEAR  \" is not a defined material."}},
    {"materials word missing", "MATERIALS\n", "MATERIAL\n",
     {" ERROR from subr. DONNEE.",
      "   \"MATERIAL  \" command encountered instead of \"MATERIALS\"."}},
    {"user_steel.txt missing", "BILIN\n 2.1E11 0.3 355.E6 0.\n",
     "USER_STEEL\n 2.1E11 0.3 355.E6 400. 0.\n",
     {"         FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", "",
      " ERROR from subroutine DONNEE.", "   Cannot open the file 'USER_STEEL.TXT'."}},
    {"yield strength not positive", "BILIN\n 2.1E11 0.3 355.E6 0.\n",
     "STEELEC3\n 2.1E11 0.3 0. 400. 0.\n",
     {"      STRAIN HARDENING IS NOT TAKEN INTO ACCOUNT.", "", " ERROR from subr. DONNEE.",
      "   The yield strength must be positive."}},
    {"TIME word missing", "TIME\n", "TIMES\n",
     {" ERROR in subr. DONNEE.", "  \"TIMES     \" command encountered instead of \"TIME\"."}},
    {"too many time lines", " 1. 1.\nEND_TIME", repeated(" 1. 1.\n", 101) + "END_TIME",
     {" ERROR from subr. DONNEE.", "   ATTEMPT TO DEFINE TO MANY TIME STEPS."}},
    {"time step not positive", " 1. 1.\nEND_TIME", " 0. 1.\nEND_TIME",
     {" ERROR from subr. DONNEE.", "   The step of line   1 of the TIME table is  0.0000E+00",
      "   whereas it should be greater than 0."}},
    {"thermal strain word", "NOEPSTH\n", "EPS\n",
     {" ERROR from subr. DONNEE.", " Command = \"EPS       \" instead of \"EPSTH\" or \"NOEPSTH\"."}},
    {"OUTPUT missing", "OUTPUT\n", "OUT\n", {" ERROR: NO 'OUTPUT' COMMAND ENCOUNTERED."}},
    {"too many print lines", " 1. 1.\nEND_TIMEPR", repeated(" 1. 1.\n", 17) + "END_TIMEPR",
     {" ERROR from subr. DONNEE.", "   ATTEMPT TO DEFINE TO MANY TIMEPRINT."}},
    {"print step not positive", " 1. 1.\nEND_TIMEPR", " -1. 1.\nEND_TIMEPR",
     {" ERROR from subr. DONNEE.", "   The step of line   1 of the TIMEPRINT table is -0.1000E+01",
      "   whereas it should be greater than 0."}},
    {"unknown option", "PRINTDEPL", "PRINTDEPX",
     {" ERROR from subr. DONNEE.",
      "   Command \"PRINTDEPX \" is unknown in the group \"IMPRESSION\"."}},
    {"beam number of PRNSIGMABM", "PRINTDEPL", "PRNSIGMABM 3 2",
     {"", " ERROR from subroutine DONNEE",
      "   The beam number in a PRNSIGMABM command is :         3",
      "     whereas the total number of beam is      :         0", "   Change the beam number."}},
    {"beam number of PRINTET", "PRINTDEPL", "PRINTET 1 2",
     {"", " ERROR from subroutine DONNEE",
      "   The beam number in a PRINTET command is :         1",
      "     whereas the total number of beam is      :         0", "   Change the beam number."}},
    {"INCLIN node out of range", "PRECISION", "INCLIN 2 7\nEND_INCLIN\nPRECISION",
     {" ERROR from subr. DONNEE.", "   In the INCLIN command, record 8 of the data file T.IN,",
      "   the number 7 lies outside 1..3."},
     1},
    {"too few INCLIN lines", "PRECISION", "END_INCLIN\nPRECISION",
     {" ERROR in subr. \"DONNEE\".", " nappuis.lt.NOBLIQUE"}, 1},
    {"too many INCLIN lines", "PRECISION", "INCLIN 2 1\nINCLIN 3 2\nEND_INCLIN\nPRECISION",
     {"    2    1    2    0.0000    1.0000", " ERROR in subr. \"DONNEE\".",
      " Too many inclined supports. change NOBLIQUE."},
     1},
    {"end of file in the time table", " 1. 1.\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 1. 1.\nEND_TIMEPR\nPRINTDEPL\n",
     " 1.\n",
     {" ERROR while reading the file T.IN.", "   Expected: a time line: step and end time",
      "   The end of the file has been reached.", "   Record 15 found: \" 1.\""}},
};

// WithParamInterface adds only the parameter; the test base class already comes in through
// BodyFixture, and TestWithParam would bring in a second one.
class BodyErrors : public BodyFixture, public ::testing::WithParamInterface<BadInput> {};

}  // namespace

// A row passes only if the run stops with status 1, the listing ends exactly with the message, and
// the console does not report DONNEE as finished.
TEST_P(BodyErrors, MessageIsTheLastTextAndStatusIsOne) {
  const BadInput& c = GetParam();
  // A copy, so that the shared good body stays unchanged for the other rows.
  std::string body = BASE;
  const auto at = body.find(c.from);
  // Stops a row whose text no longer matches the good body; replace would otherwise throw
  // std::out_of_range on npos.
  ASSERT_NE(at, std::string::npos) << c.from;
  body.replace(at, std::string(c.from).size(), c.to);
  // Three nodes and one material, as in the good body. This has to come before read, which sums
  // the degrees of freedom and partitions the work vectors from these dimensions.
  coldStaticFrame(3, 1, c.noblique);
  // Stays 0 if the body is read to its end without an error, which then fails the check for status
  // 1.
  int status = 0;
  ::testing::internal::CaptureStdout();
  try {
    read(body);
  } catch (const FatalError& e) {
    // The exception is held here so that the listing and the console can still be examined after
    // the run has ended.
    status = e.status;
  }
  // Placed after the catch so that the capture is closed on both paths, whether the read returned
  // or threw.
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1);
  std::string tail;
  // Each line gets its line end, the last one too, so nothing may follow the message in the
  // listing.
  for (const auto& l : c.message) tail += l + "\n";
  const std::string out = listing();
  // Protects the subtraction below: the sizes are unsigned, and a listing shorter than the message
  // would wrap round to a huge start position.
  ASSERT_GE(out.size(), tail.size()) << out;
  // Only the end is compared; the echo of the blocks read before the error is left to other tests,
  // and the whole listing is shown on a failure.
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  EXPECT_EQ(console.find("finished subroutine DONNEE"), std::string::npos);
}

// The last argument names the tests from the rows instead of numbering them, so that a single bad
// input can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, BodyErrors, ::testing::ValuesIn(CASES), [](const auto& info) {
  std::string s = info.param.name;
  // GoogleTest does not accept blanks or points in a test name. "D.o.F. restrained twice" becomes
  // "D_o_F__restrained_twice".
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});
