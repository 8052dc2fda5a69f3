// Whole runs of the program: the listing's banner, copy of the data file,
// comment block, header echo and length report, written by hand from the
// rules of the listing, and the ends of a run.
#include <gtest/gtest.h>

#include <regex>

#include "main2.h"
#include "frame/runframe.h"
#include "frame/frame_fixture.h"

using namespace torva;
using namespace torva::frametest;

namespace {

// Ten lines, which frameHead repeats three times. The blanks at the line ends count, since the
// listing is compared line by line for equality.
const std::vector<std::string> STARS = {"",
                                        "",
                                        "                             *****  ",
                                        "                            *TORVA* ",
                                        "                            *2011b*  ",
                                        "                             * 0 *   ",
                                        "                              * *   ",
                                        "                               *    ",
                                        "",
                                        ""};

// Cuts to 80 characters before filling up with blanks, so the result has exactly 80 whatever the
// input: a record of 100 loses its last 20, an empty one becomes 80 blanks.
std::string pad80(const std::string& s) {
  std::string r = s.substr(0, 80);
  r.resize(80, ' ');
  return r;
}

// Banner, copy of the data file and comment block of a data file whose
// comment block is its first `comments` records plus the blank one. The two
// clock lines are left as DATE and TIME for the caller to match.
std::vector<std::string> frameHead(const std::vector<std::string>& records, std::size_t comments) {
  // The banner opens the run heading, the copy of the data and the description in turn. Every
  // record appears in the copy, and the first ones again in the description.
  std::vector<std::string> l = STARS;
  for (const char* s : {"   ", "   ===============", "", "", "", "DATE", "TIME", ""}) l.push_back(s);
  l.insert(l.end(), STARS.begin(), STARS.end());
  for (const char* s : {"    COPY OF THE DATA FILE.", "    ======================", ""}) l.push_back(s);
  for (const auto& r : records) l.push_back(pad80(r));
  l.insert(l.end(), STARS.begin(), STARS.end());
  for (const char* s : {"     DESCRIPTION OF THE PROBLEM.", "     ===========================", ""}) l.push_back(s);
  // The bound is inclusive to take in the blank record that ends the comments: with comments = 2,
  // records 0, 1 and 2 are repeated. The caller must therefore pass more records than comments.
  for (std::size_t i = 0; i <= comments; ++i) l.push_back(pad80(records[i]));
  return l;
}

// The last record gets its newline too, so the data file never ends in the middle of a line.
std::string joinRecords(const std::vector<std::string>& records) {
  std::string t;
  for (const auto& r : records) t += r + "\n";
  return t;
}

// Compares the listing's first lines with the expected ones; DATE and TIME
// stand for the clock lines, checked by their layout.
void expectListingStartsWith(const std::string& listing, const std::vector<std::string>& expected) {
  const auto got = testkit::splitLines(listing);
  // Guards the indexing of got below. A failed ASSERT leaves only this helper, so the calling test
  // still goes on to its own checks. Lines after the expected ones are allowed.
  ASSERT_GE(got.size(), expected.size()) << listing;
  const std::regex date(R"(   DATE OF THIS RUN : [ 1-3][0-9]-[ 1][0-9]-[0-9]{4})");
  // Each part is two columns wide with a blank in place of a leading zero, so nine hours, five
  // minutes and no seconds reads " 9: 5: 0".
  const std::regex time(R"(   TIME OF THIS RUN : [ 12][0-9]:[ 1-5][0-9]:[ 1-5][0-9])");
  // The used lengths of the work vectors are sums over the whole block table;
  // tests/frame/workvec_test.cpp derives them block by block. Here only their
  // record is checked: a positive count in 10 columns.
  const std::regex used(R"(   UTILIZED LENGTH                : {0,9}[1-9][0-9]*)");
  // DATE, TIME and USED are markers, each choosing a pattern that has to match the whole line,
  // since regex_match does not accept a partial match. Other lines must be equal. EXPECT lets the
  // loop go on and report each line that differs.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == "DATE")
      EXPECT_TRUE(std::regex_match(got[i], date)) << "line " << i + 1 << ": [" << got[i] << "]";
    else if (expected[i] == "TIME")
      EXPECT_TRUE(std::regex_match(got[i], time)) << "line " << i + 1 << ": [" << got[i] << "]";
    else if (expected[i] == "USED")
      EXPECT_TRUE(std::regex_match(got[i], used)) << "line " << i + 1 << ": [" << got[i] << "]";
    else
      EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
  }
}

void append(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace

// The data end at NODES, so what the run does past the header is left out: the listing is compared
// only as far as the length report, and the exit status is not checked.
TEST(RunFrame, ThermalRestartHeaderListing) {
  testkit::ScratchDir s;
  const std::vector<std::string> rec = {
      "Restarted thermal analysis of a hollow section",
      "(second part of the fire)",
      "",
      "NPTTOT 30",
      "NNODE 12",
      "NDIM 2",
      "NDIMMATER 1",
      "NDDLMAX 1",
      "FROM 1 TO 11 STEP 2 NDDL 1",
      "FROM 2 TO 12 STEP 2 NDDL 1",
      "END_NDDL",
      "NCORES 2",
      "RESTARTT",
      "FIRSTFILE first.OUT",
      "FIRSTTIME 1800.",
      "MATCHNODES",
      "TETA 0.9",
      "TINITIAL 20.",
      "MAKE.TEM",
      "RENUM",
      "NMAT 2",
      "ELEMENTS",
      "SOLID 5",
      "NG 3",
      "NVOID 1",
      "FRTIERVOID 4",
      "END_ELEM",
      "NODES",
  };
  s.write("T.IN", joinRecords(rec));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  // The first two records are comments and the empty third one closes them, hence 2.
  auto e = frameHead(rec, 2);
  // The two FROM records cover the odd nodes 1 to 11 and the even nodes 2 to 12, so all 12 nodes
  // get one degree of freedom. They are listed ten to a line, which leaves 11 and 12 for a second
  // line.
  append(e, {"     DATA USED IN THE DIMENSIONS OF THE ARRAY.",
             "     =========================================",
             "",
             " - THERE ARE    12 NODES.",
             "",
             " - THERE ARE 2 GLOBAL AXES.",
             "",
             " - THE MAXIMUM # OF D.O.F. PER NODE IS  1",
             "",
             " - THE NUMBER OF D.O.F. FOR EACH NODE ARE AS FOLLOWS.",
             "",
             "     1 1     2 1     3 1     4 1     5 1     6 1     7 1     8 1     9 1    10 1",
             "    11 1    12 1",
             "",
             " - 2 CORE(S) OF THE COMPUTER WILL BE USED.",
             "",
             " - THE THERMAL ANALYSIS WILL BE RESTARTED FROM A PREVIOUS ANALYSIS.",
             "",
             "   THE RESULTS OF THE PREVIOUS ANALYSIS ARE TAKEN FROM THE FILE first.OUT           ",
             "",
             "   THE TEMPERATURES OF THE PREVIOUS ANALYSIS ARE TAKEN AT TIME 1800.00",
             "",
             "   EACH NODE OF THE STRUCTURE IN THIS ANALYSIS CORRESPONDS EXACTLY",
             "     TO THE NODE WITH SAME NUMBER IN THE PREVIOUS ANALYSIS.",
             "",
             " - TETA = 0.900",
             "",
             " - INITIAL TEMPERATURE =   20.",
             "",
             "     DESCRIPTION OF THE STRUCTURE.",
             "     =============================",
             "",
             " - THERE ARE    12 NODES.",
             "",
             " - THERE ARE  2 DIFFERENT MATERIALS.",
             "",
             " - THERE ARE 1 INTERNAL VOIDS IN THE STRUCTURE.",
             "",
             "   THESE VOIDS ARE ENCLOSED BY MAX.  4 ELEMENTS.",
             "",
             " - THERE ARE    5 SOLID ELEMENTS.",
             "   EACH OF THEM HAS 3 INTEGRATION POINTS IN EACH DIRECTION.",
             "",
             " - LENGTH OF THE VECTOR OF REAL*8 :   4800000",
             "USED",
             "",
             " - LENGTH OF THE VECTOR OF INT.*4 :   2520000",
             "USED",
             ""});
  expectListingStartsWith(r.listing, e);
  // rfind with position 0 can match only at the start, so this tests how the console output begins
  // and lets more text follow.
  EXPECT_EQ(r.console.rfind("  TORVA is allocating memory\n", 0), 0u) << r.console;
  // The kind of analysis decides which files appear: this run creates T.TEM, but neither the log
  // of the structural runs nor the T0R file of the torsion run.
  EXPECT_TRUE(s.exists("T.TEM"));
  EXPECT_FALSE(s.exists("T.LOG"));
  EXPECT_FALSE(s.exists("T.T0R"));
}

TEST(RunFrame, TorsionHeaderListing) {
  testkit::ScratchDir s;
  const std::vector<std::string> rec = {
      "Torsion of an I section",
      "",
      "NNODE 6",
      "NDIM 2",
      "NDOFMAX 1",
      "EVERY_NODE 1",
      "END_NDOF",
      "TORSION",
      "NMAT 1",
      "ELEMENTS",
      "SOLID 2",
      "NG 2",
      "NVOID 0",
      "END_ELEM",
      "NODES",
  };
  s.write("T.IN", joinRecords(rec));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  auto e = frameHead(rec, 1);
  // The heading of the structure follows the CORE(S) line at once, with no blank line between
  // them. The thermal and structural listings have further lines there, so this is the case where
  // a stray blank line would show.
  append(e, {"     DATA USED IN THE DIMENSIONS OF THE ARRAY.",
             "     =========================================",
             "",
             " - THERE ARE     6 NODES.",
             "",
             " - THERE ARE 2 GLOBAL AXES.",
             "",
             " - THE MAXIMUM # OF D.O.F. PER NODE IS  1",
             "",
             " - THE NUMBER OF D.O.F. FOR EACH NODE ARE AS FOLLOWS.",
             "",
             "     1 1     2 1     3 1     4 1     5 1     6 1",
             "",
             " - 1 CORE(S) OF THE COMPUTER WILL BE USED.",
             "     DESCRIPTION OF THE STRUCTURE.",
             "     =============================",
             "",
             " - THERE ARE     6 NODES.",
             "",
             " - THERE ARE  1 DIFFERENT MATERIALS.",
             "",
             " - THERE ARE 0 INTERNAL VOIDS IN THE STRUCTURE.",
             "",
             " - THERE ARE    2 SOLID ELEMENTS.",
             "   EACH OF THEM HAS 2 INTEGRATION POINTS IN EACH DIRECTION.",
             "",
             " - LENGTH OF THE VECTOR OF REAL*8 :   4800000",
             "USED",
             "",
             " - LENGTH OF THE VECTOR OF INT.*4 :   2520000",
             "USED",
             ""});
  expectListingStartsWith(r.listing, e);
  // Torsion creates the T0R file and, like the thermal run, no log.
  EXPECT_TRUE(s.exists("T.T0R"));
  EXPECT_FALSE(s.exists("T.LOG"));
}

TEST(RunFrame, StructuralHeaderListing) {
  testkit::ScratchDir s;
  const std::vector<std::string> rec = {
      "Steel frame with a concrete slab",
      "beams, trusses, shells and soil springs",
      "   ",
      "NNODE 14",
      "NDIM 3",
      "NDOFMAX 7",
      "FROM 1 TO 9 STEP 1 NDOF 7",
      "FROM 10 TO 12 STEP 1 NDOF 6",
      "REPEAT 11 TO 12 STEP 2 TIMES 1",
      "END_NDOF",
      "SOLVER CHOLESKY",
      "STATIC PURE_NR",
      "NLOAD 2",
      "HYDROST 1",
      "OBLIQUE 1",
      "COMEBACK 1.0",
      "LARGEUR11 1 2",
      "RENUMGEO 5",
      "NMAT 3",
      "ELEMENTS",
      "TRUSS 2 1",
      "BEAM 4 2",
      "NG 2",
      "NFIBER 60",
      "SHELL 3 1",
      "NGTHICK 8",
      "NGAREA 3",
      "NREBARS 2",
      "SOIL 1",
      "END_ELEM",
      "NODES",
  };
  s.write("T.IN", joinRecords(rec));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  // The third record holds only blanks and still ends the comment block, which is why the count is
  // 2 here as well.
  auto e = frameHead(rec, 2);
  // Nodes 1 to 9 have 7 degrees of freedom and nodes 10 to 12 have 6. REPEAT 11 TO 12 STEP 2 TIMES
  // 1 gives the values of nodes 11 and 12 to the nodes two numbers further on, 13 and 14.
  // COMEBACK, LARGEUR11 and RENUMGEO leave no line in this part of the listing.
  append(e, {"     DATA USED IN THE DIMENSIONS OF THE ARRAY.",
             "     =========================================",
             "",
             " - THERE ARE    14 NODES.",
             "",
             " - THERE ARE 3 GLOBAL AXES.",
             "",
             " - THE MAXIMUM # OF D.O.F. PER NODE IS  7",
             "",
             " - THE NUMBER OF D.O.F. FOR EACH NODE ARE AS FOLLOWS.",
             "",
             "     1 7     2 7     3 7     4 7     5 7     6 7     7 7     8 7     9 7    10 6",
             "    11 6    12 6    13 6    14 6",
             "",
             " - THE SYSTEM OF EQUATIONS WILL BE SOLVED BY CHOLESKY.",
             "",
             " - 1 CORE(S) OF THE COMPUTER WILL BE USED.",
             "",
             " - A STATICAL CALCULATION WILL BE PERFORMED.",
             "",
             " - THERE ARE  2 LOAD VECTORS APPLIED TO THE STRUCTURE",
             "",
             " - THERE ARE  1 HYDROSTATIC LOADS APPLIED TO THE STRUCTURE",
             "",
             "         AND  1 INCLINED SUPPORTS.",
             "",
             "     DESCRIPTION OF THE STRUCTURE.",
             "     =============================",
             "",
             " - THERE ARE    14 NODES.",
             "",
             " - THERE ARE  3 DIFFERENT MATERIALS.",
             "",
             " - THERE ARE    2 TRUSS ELEMENTS.",
             "   THEY ARE DIVIDED INTO  1 DIFFERENT GROUPS OF GEOMETRICAL PROPERTIES.",
             "",
             " - THERE ARE    4  BEAM ELEMENTS.",
             "   EACH OF THEM HAS 2 POINTS OF LONGITUDINAL INTEGRATION",
             "   AND    60 LONGITUDINAL FIBERS.",
             "",
             " - THERE ARE    3 SHELL ELEMENTS",
             "   DIVIDED INTO     1 SECTION TYPES",
             "         WITH MAX.  2 LAYERS OF RE-BARS.",
             "   EACH ELEMENT HAS 8 INTEGRATION POINTS ON THE THICKNESS.",
             "                    4 INTEGRATION POINTS ON THE AREA.",
             "",
             " - THERE ARE    1  SOIL ELEMENTS.",
             "",
             " - LENGTH OF THE VECTOR OF REAL*8 :   4800000",
             "USED",
             "",
             " - LENGTH OF THE VECTOR OF INT.*4 :   2520000",
             "USED",
             ""});
  expectListingStartsWith(r.listing, e);
  // A structural run leaves a log and no temperature file, the reverse of the thermal run.
  EXPECT_TRUE(s.exists("T.LOG"));
  EXPECT_FALSE(s.exists("T.TEM"));
}

TEST(RunFrame, DynamicHeaderEcho) {
  testkit::ScratchDir s;
  s.write("T.IN",
          "Dynamic run\n\nNNODE 3\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\n"
          "DYNAMIC APPR_NR\nDAMPING 5\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nEND_ELEM\nNODES\n");
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  // One unbroken text, so a missing, extra or reordered line within it, blank lines included,
  // makes the search fail. What stands before and after it is not looked at.
  const std::string echo =
      "\n - 1 CORE(S) OF THE COMPUTER WILL BE USED.\n"
      "\n - A DYNAMIC CALCULATION WILL BE PERFORMED.\n"
      "   Damping coefficient:  0.000\n"
      "\n - THERE ARE  1 LOAD VECTORS APPLIED TO THE STRUCTURE\n"
      "\n         AND NO INCLINED SUPPORTS.\n"
      "\n     DESCRIPTION OF THE STRUCTURE.\n";
  EXPECT_NE(r.listing.find(echo), std::string::npos) << r.listing;
  // A structural run without COMEBACK keeps no copy of the converged state.
  EXPECT_NE(r.listing.find("   UTILIZED LENGTH                :       "), std::string::npos);
  EXPECT_TRUE(s.exists("T.LOG"));
}

TEST(RunFrame, MissingDataFileNamedOnTheCommandLine) {
  testkit::ScratchDir s;
  // A name given as an argument gets no second chance: the console holds the error message and
  // nothing else, no prompt, and the run ends with status 1 before a listing is created.
  const auto r = testkit::runTorva(s, {"missing"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, " ERROR IN THE OPENING OF " + pad80("missing.IN") + " ON UNIT 1.\n");
  EXPECT_FALSE(s.exists("missing.OUT"));
}

TEST(RunFrame, PromptForTheFileName) {
  testkit::ScratchDir s;
  const std::string prompt = " TORVA version 2011.b.0 is running.\n Please type \"FILENAME\" of \"FILENAME.IN\" : ";
  // EXIT and exit end the run at once.
  for (const char* answer : {"EXIT\n", "exit\n"}) {
    const auto r = testkit::runTorva(s, {}, answer, testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 0);
    // Equality shows that the prompt is written once and that nothing follows it, neither an error
    // message nor a second prompt.
    EXPECT_EQ(r.console, "\n" + prompt);
  }
  // Exit is a file name like any other; a missing file prompts again; the end
  // of the console input ends the run with status 1.
  {
    const auto r = testkit::runTorva(s, {}, "Exit\n", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 1);
    // The name is echoed as typed, without .IN, in 70 columns: 4 letters and 66 blanks. The
    // message for a name from the command line shows the full file name in 80 columns instead.
    const std::string again = " ERROR IN THE OPENING OF " + std::string("Exit") + std::string(66, ' ') +
                              "\n It seems as if this file is not present.\n"
                              " Type the file name again, or type EXIT to stop TORVA.\n";
    // The input holds a single answer, so the second prompt meets the end of the input. Only the
    // start of the output is compared, because more text may follow that prompt.
    EXPECT_EQ(r.console.rfind("\n" + prompt + again + prompt, 0), 0u) << r.console;
  }
  // An empty answer builds the name ".IN"; leading blanks stay in the name.
  {
    // The first answer is an empty line, the second a name with two leading blanks, which must be
    // part of the file's name on disk too. The file only has to be found, so its header may stop
    // early.
    s.write("  lead.IN", "comment\n\nNNODE 3\nNDIM 5\n");
    const auto r = testkit::runTorva(s, {}, "\n  lead\n", testkit::StdErr::Apart);
    // The empty answer shows as 70 blanks in the message, and the run goes on to read the next
    // answer.
    EXPECT_EQ(r.console.rfind("\n" + prompt + " ERROR IN THE OPENING OF " + std::string(70, ' ') + "\n", 0), 0u)
        << r.console;
    // The listing is named after the answer, blanks included, and its presence shows that the data
    // file was opened.
    EXPECT_TRUE(s.exists("  lead.OUT"));
  }
  // A typed name is opened; trailing blanks are dropped.
  s.write("typed.IN", "only a comment\n\nNNODE 2\n");
  // If the three trailing blanks were kept, the name would not lead to typed.IN and no typed.OUT
  // would appear.
  const auto r = testkit::runTorva(s, {}, "typed   \n", testkit::StdErr::Apart);
  EXPECT_TRUE(s.exists("typed.OUT"));
  EXPECT_EQ(r.status, 1);  // NNODE 2 is refused, but the file was found
}

// The outside-data modes go on, after the header, to the pre-reading of the
// structure file (as the localised-fire modes do), before the partition.
TEST(RunFrame, OutsideDataModesReadTheStructureFileAfterTheHeader) {
  for (const char* mode : {"MAKE.TEMCD", "MAKE.TSHCD"}) {
    testkit::ScratchDir s;
    // This file ends after its third record, where NDIM is due. An error that names struct.IN can
    // arise only once the run has got as far as reading it.
    s.write("struct.IN", "a structure\n\nNNODE 3\n");
    // The mode record is followed by the name of the structure file and a type record. The
    // character mode[6] is E in MAKE.TEMCD and S in MAKE.TSHCD, which picks BEAM_TYPE or
    // SHELL_TYPE to suit.
    s.write("T.IN", std::string("comment\n\nNNODE 3\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\nTETA 0.9\n"
                                "TINITIAL 20.\n") +
                        mode + "\nstruct.IN\n" + (mode[6] == 'E' ? "BEAM_TYPE 1" : "SHELL_TYPE 1") +
                        "\nNMAT 1\nELEMENTS\nSOLID 1\nNG 2\nNVOID 0\nEND_ELEM\nNODES\n");
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 1);
    const std::string msg =
        " ERROR while reading the file struct.IN.\n"
        "   Expected: NDIM in the structure file\n"
        "   The end of the file has been reached.\n"
        "   Record 3 found: \"NNODE 3\"\n";
    // With a shorter listing the unsigned subtraction below would wrap round and substr would
    // throw, so the test stops here in that case.
    ASSERT_GE(r.listing.size(), msg.size()) << mode;
    EXPECT_EQ(r.listing.substr(r.listing.size() - msg.size()), msg) << mode;
    EXPECT_EQ(r.listing.find("LENGTH OF THE VECTOR"), std::string::npos);  // stopped before the partition
  }
}

TEST(RunFrame, CommentBlockWithoutBlankLine) {
  testkit::ScratchDir s;
  // Neither record is blank, so the search for the end of the comments reaches the end of the
  // file. The second record is longer than 80 characters to show the cut in the copy.
  s.write("T.IN", "first comment\n" + std::string(100, 'x') + "\n");
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(r.status, 1);
  const std::string msg = " ERROR: NO BLANK LINE ENCOUNTERED AFTER THE COMMENTS.";
  EXPECT_NE(r.console.find(msg + "\n"), std::string::npos);
  const auto lines = testkit::splitLines(r.listing);
  // back() may not be called on an empty vector, so an empty listing has to stop the test first.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), msg);
  // The whole file was copied first, cut to 80 columns.
  EXPECT_NE(r.listing.find("\n" + std::string(80, 'x') + "\n"), std::string::npos);
}

TEST(RunFrame, ListingIsWrittenFromItsStartAndLogAppended) {
  testkit::ScratchDir s;
  // The old listing is far longer than the new one and made of a letter the new one does not
  // contain, so a single z left over would show that the file was overwritten without being
  // emptied.
  s.write("T.OUT", std::string(100000, 'z'));
  s.write("T.LOG", "earlier run\n");
  s.write("T.IN", "c\n\nNNODE 3\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\nSTATIC PURE_NR\nNLOAD 1\n"
                  "NO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nEND_ELEM\nNODES\n");
  testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(s.read("T.OUT").find('z'), std::string::npos);
  // The old text must still open the log: appending keeps it there, while a rewrite would lose it.
  EXPECT_EQ(s.read("T.LOG").rfind("earlier run\n", 0), 0u);
}

TEST(RunFrame, NafileBuildsBlankPaddedNames) {
  // The number after each text tells how many of its characters count: 5 drops the blanks after
  // CASE1 before the extension is joined on, and 0 gives the extension alone. The result is filled
  // up to 80 characters.
  EXPECT_EQ(NAFILE("CASE1     ", 5, ".TEM", 4), pad80("CASE1.TEM"));
  EXPECT_EQ(NAFILE("   ", 0, ".IN", 3), pad80(".IN"));
  EXPECT_EQ(NAFILE(" lead", 5, ".OUT", 4), pad80(" lead.OUT"));
  // Only the padding at the end goes; the blank inside the name stays.
  EXPECT_EQ(trimName(pad80("a b.IN")), "a b.IN");
}

TEST(RunFrame, NafileRefusesTooLongParts) {
  InProcess p;
  // Each call is one above a limit: 71 characters where 70 are allowed, then 11 where 10 are
  // allowed. The name in the second call is short, so there it is the file type that is refused.
  EXPECT_THROW(NAFILE(std::string(71, 'a'), 71, ".IN", 3), FatalError);
  EXPECT_THROW(NAFILE("abc", 3, "extension..", 11), FatalError);
  const auto lines = testkit::splitLines(p.listing());
  // Both messages stand in the listing in the order of the calls. The file type is shown in ten
  // columns: .IN is filled up with blanks, and the type of eleven characters loses its last one.
  const std::vector<std::string> expected = {"",
                                             "Error from subroutine NAFILE.",
                                             " The variable ilengthfilename has the value:   71",
                                             " It cannot be greater than 70.",
                                             " Note: the file type is:.IN       ",
                                             "",
                                             "Error from subroutine NAFILE.",
                                             " The variable ilengthfiletype has the value:   11",
                                             " It cannot be greater than 10.",
                                             " Note: the file type is:extension."};
  EXPECT_EQ(lines, expected);
}

TEST(RunFrame, FinalLineToListingAndConsole) {
  InProcess p;
  ::testing::internal::CaptureStdout();
  // The capture starts after the fixture is set up and ends before the checks, so console holds
  // only what endOfRun writes.
  endOfRun(7);
  const std::string console = ::testing::internal::GetCapturedStdout();
  const std::string last = "\n THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED     7 TIMES.\n";
  // The same text, with its leading blank line, has to reach both places.
  EXPECT_EQ(p.listing(), last);
  EXPECT_EQ(console, last);
}

// A header whose counts ask for more memory than the computer can give ends
// the run with a message and status 1, never with an abort. The child runs
// with its address space limited to 4 GB, so the request (several GB for two
// thousand million soil springs) fails at once without touching memory. The
// sanitizers need far more address space than that and stop on such a
// request themselves, so this runs in the plain build only.
TEST(RunFrame, ModelTooLargeForTheMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
  // GTEST_SKIP returns from the test, so nothing below it runs in such a build. This branch relies
  // on the macros GCC defines; the next one asks through __has_feature, as Clang does.
  GTEST_SKIP() << "address-space limit and sanitizers do not mix";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The feature is asked for in an #if of its own because a preprocessor without __has_feature
  // could not parse the question as part of the #elif line.
  GTEST_SKIP() << "address-space limit and sanitizers do not mix";
#endif
#endif
  testkit::ScratchDir s;
  // The count of 2000000000 is still below 2147483647, the largest 32-bit integer, so the header
  // can be read and the refusal comes from the memory it asks for.
  s.write("T.IN",
          "Too many soil springs\n\nNNODE 4\nNDIM 3\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNLOAD 1\n"
          "NO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nSOIL 2000000000\nEND_ELEM\nNODES\nNODE 1 0 0 0\n");
  // The limit is given in units of 1024 bytes and binds only the shell and the program it starts,
  // not the test itself. Input comes from /dev/null so that the run cannot wait for an answer, and
  // the two redirections keep the output for the checks.
  const std::string cmd = std::string("ulimit -v 4000000; '") + TORVA_BINARY + "' T < /dev/null > console.out 2> console.err";
  const int rc = std::system(cmd.c_str());
  // system returns a wait status, which the W macros decode. A shell that outlives a killed
  // program reports 128 plus the signal number, so the status of 1 expected next rules out that
  // case too.
  ASSERT_TRUE(WIFEXITED(rc)) << "the run was killed by a signal";
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  const std::string msg = " ERROR: THE MEMORY OF THE COMPUTER IS TOO SMALL FOR THIS MODEL.\n"
                          "   Check the numbers of nodes and elements declared in the header.\n";
  EXPECT_NE(s.read("console.out").find(msg), std::string::npos) << s.read("console.out") << s.read("console.err");
  const std::string listing = s.read("T.OUT");
  ASSERT_GE(listing.size(), msg.size());
  // The message must be the very end of the listing, which also shows that the text reached the
  // file before the process ended.
  EXPECT_EQ(listing.substr(listing.size() - msg.size()), msg);
}

// The same refusal without any limit on the process: a thousand million soil
// springs need tens of gigabytes of run arrays, more than the physical memory
// of any machine this runs on, and are refused before anything is allocated
// (with overcommitted memory the request itself would not fail; the process
// would be killed while filling the arrays). Safe under the sanitizers too.
TEST(RunFrame, RunArraysBeyondThePhysicalMemoryAreRefusedBeforeAllocation) {
  testkit::ScratchDir s;
  s.write("T.IN",
          "Too many soil springs\n\nNNODE 4\nNDIM 3\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNLOAD 1\n"
          "NO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nSOIL 1000000000\nEND_ELEM\nNODES\nNODE 1 0 0 0\n");
  // No limit has to be set here, so the usual helper starts the program in place of a shell
  // command.
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  // A status of -1 stands for a child killed by a signal. It is asserted first so that this case
  // is reported in words and not just as a wrong number.
  ASSERT_NE(r.status, -1) << "the run was killed by a signal";
  EXPECT_EQ(r.status, 1);
  const std::string msg = " ERROR: THE MEMORY OF THE COMPUTER IS TOO SMALL FOR THIS MODEL.\n"
                          "   Check the numbers of nodes and elements declared in the header.\n";
  ASSERT_GE(r.listing.size(), msg.size());
  EXPECT_EQ(r.listing.substr(r.listing.size() - msg.size()), msg);
  EXPECT_NE(r.console.find(msg), std::string::npos);
}
