// The dimensioning header: values in the global parameter record, and the
// table of its error messages with their routes, from whole runs.
#include <gtest/gtest.h>

#include <vector>

#include "frame/dimarray.h"
#include "frame_fixture.h"

using namespace torva;
using namespace torva::frametest;

namespace {

// Reads a header in-process (the data file holds only the header).
struct Header {
  // One entry per node, so a header read in-process can have at most 100 nodes. The zeros let a
  // test recognise a node that no command named.
  std::vector<int32_t> NDDL = std::vector<int32_t>(100, 0);
  // These are the values before the header is read. A header without a TINITIAL line leaves the
  // 20.0 in place, which the torsion test relies on.
  double TINITIAL = 20.0, FIRSTTIME = 0.0;
  // Blank-filled to fixed widths of 20 and 10 characters before the call.
  std::string FIRSTFILE = std::string(20, ' '), MATCHMODE = std::string(10, ' ');
  int32_t EXPOSEDTYPE = 0, NCORES = 0;
  std::string listing;
};

// Runs DIMARRAY on the text and returns what comes back through its arguments. The rest of the
// result stays in GLOBPAR, which the next call changes, so a test must look at GLOBPAR before it
// reads another header.
Header readHeader(const std::string& text) {
  Header h;
  // Has to exist before DIMARRAY is called, since it supplies the text to read and collects the
  // listing. The NDDL view below points into h, so the counts land directly in the returned
  // struct.
  InProcess p(text);
  DIMARRAY(h.TINITIAL, Vec1<int32_t>(h.NDDL.data(), 100), h.FIRSTFILE, h.FIRSTTIME, h.MATCHMODE, h.EXPOSEDTYPE,
           "T", 1, h.NCORES);
  // Copied while p is still alive, because p goes away at the end of the function.
  h.listing = p.listing();
  return h;
}

// An accepted structural header of 3 nodes with 3 degrees of freedom each. The error cases change
// a word or a line of it, so the message they get comes from that change. The closing NODES line
// belongs to what follows the header.
const std::string STRUCT2D =
    "NNODE 3\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\n"
    "NMAT 1\nELEMENTS\nBEAM 2 1\nNG 2\nNFIBER 10\nEND_ELEM\nNODES\n";
// The thermal counterpart, with 1 degree of freedom per node and one solid element. It reaches the
// branches that STRUCT2D does not, such as TETA, TINITIAL, MAKE and NVOID.
const std::string THERMAL2D =
    "NNODE 3\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\nTETA 0.9\nTINITIAL 20.\n"
    "NMAT 1\nELEMENTS\nSOLID 1\nNG 2\nNVOID 0\nEND_ELEM\nNODES\n";

// Replaces the first occurrence only, so the searched text must be specific enough to hit the
// intended line. Replacing a word by an empty string leaves its line break behind and so produces
// a blank line, which two of the error cases use.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto pos = text.find(from);
  // Reports a search text that is no longer in the header. The test goes on after this, so the
  // check below is still needed: replace throws std::out_of_range when given npos.
  EXPECT_NE(pos, std::string::npos) << from;
  if (pos != std::string::npos) text.replace(pos, from.size(), to);
  return text;
}

// The file name is part of the text, so it matches only runs started with the name T.
const std::string MODIFY = " PLEASE MODIFY THE FILE T.IN";
// The spelling is that of the expected output. Messages are compared character by character, so
// correcting a word here would make its cases fail.
const std::string MOFIFY = " PLEASE MOFIFY THE .IN FILE.";

// Where a message is expected. The loop over the cases separates ListingOnly from the other two.
// Those two are checked alike, since the listing and the console are compared one after the other
// and do not show which was written first.
enum class Where { ListingThenConsole, ConsoleThenListing, ListingOnly };

// One faulty header with its expected end. The field what is shown when a check fails, and lines
// holds the message without line breaks, in the order printed.
struct ErrorCase {
  const char* what;
  std::string header;
  std::vector<std::string> lines;
  Where where;
};

// Puts a line break after each line, the last included. An empty string at the end of the list
// therefore stands for a blank line that closes the message, as in case 11.
std::string joined(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

}  // namespace

TEST(Dimarray, RecordValuesOfAStructuralHeader) {
  const auto h = readHeader(
      "NNODE 4\nNDIM 3\nNDOFMAX 6\nFROM 1 TO 4 STEP 3 NDOF 6\nFROM 2 TO 3 STEP 1 NDOF 3\nEND_NDOF\n"
      "NCORES 0\nSTATICCOLD PALPLANCHE\nNLOAD 3\nOBLIQUE 2\nCOMEBACK 0.5\nRENUM\nNMAT 2\nELEMENTS\n"
      "BEAM 5 1\nNG 3\nNFIBER 20\nBEAM 7 2\nNG 2\nNFIBER 30\nSHELL 2 1\nNGTHICK 10\nNGAREA 3\nNREBARS 0\n"
      "TRUSS 1 1\nSOIL 2\nEND_ELEM\n");
  const GlobPar& G = GLOBPAR;
  EXPECT_EQ(G.NNODE, 4);
  // The two FROM lines give nodes 1 and 4 six each and nodes 2 and 3 three each: 12 + 6 = 18.
  EXPECT_EQ(G.NDDLTOT, 18);
  EXPECT_EQ(h.NDDL[0], 6);
  EXPECT_EQ(h.NDDL[1], 3);
  EXPECT_EQ(h.NDDL[3], 6);
  EXPECT_EQ(h.NCORES, 1);  // 0 cores means one
  // STATICCOLD switches STATIC on as well. The header has no SOLVER line and names PALPLANCHE
  // where a Newton-Raphson keyword could stand, yet PARDISO and PURE_NR are both set.
  EXPECT_TRUE(G.STATIC && G.STATICCOLD && G.PURE_NR && G.PALPLANCHE && G.PARDISO && G.COMEBACK);
  EXPECT_FALSE(G.DYNAMIC || G.TEMPERAT || G.TORSION);
  // The number after COMEBACK is kept as the smallest time step.
  EXPECT_EQ(G.DTMIN, 0.5);
  EXPECT_EQ(G.NLOAD, 3);
  EXPECT_EQ(G.NOBLIQUE, 2);
  // RENUM alone sets both flags, while RENUMGEO in the torsion header below sets just the first.
  EXPECT_TRUE(G.RENUMGEO && G.RENUMPERM);
  EXPECT_FALSE(G.READRENUM);
  // The second BEAM line replaces the first.
  EXPECT_EQ(G.NBEAM, 7);
  EXPECT_EQ(G.NGEOBEAM, 2);
  EXPECT_EQ(G.NGAUSSBEAM, 2);
  EXPECT_EQ(G.NFIBER, 30);
  EXPECT_EQ(G.NNODBEAM, 4);
  EXPECT_EQ(G.NGTHICK, 10);
  EXPECT_EQ(G.NGAREA, 2);  // whatever the NGAREA line says
  EXPECT_EQ(G.NNODESHELL, 4);
  EXPECT_EQ(G.NSOIL, 2);
  EXPECT_EQ(G.NTEMPUSERMAX, 20);
  EXPECT_EQ(G.NPTTRI[2], 4.0);
  EXPECT_EQ(G.DNBEAM[6], -2.0 * G.xgauss(1, 2));  // tables filled for the kept NG
  // The listing agrees with NGAREA = 2, that is 2 x 2 points, although the header asks for 3.
  EXPECT_NE(h.listing.find("                    4 INTEGRATION POINTS ON THE AREA.\n"), std::string::npos);
}

TEST(Dimarray, RecordValuesOfThermalAndTorsionHeaders) {
  {
    const auto h = readHeader(
        "NNODE 3\nNDIM 3\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\nTETA 1\nTINITIAL 1200\nREADRENUM\n"
        "NMAT 1\nELEMENTS\nBEAM 1 1\nNG 2\nNFIBER 99\nSOLID 120\nNG 3\nEND_ELEM\n");
    const GlobPar& G = GLOBPAR;
    EXPECT_TRUE(G.TEMPERAT);
    EXPECT_EQ(G.TETA, 1.0);
    EXPECT_EQ(h.TINITIAL, 1200.0);
    // The warning starts above 1200, not at it. The warning test covers the other side with
    // 1200.5.
    EXPECT_EQ(h.listing.find("WARNING"), std::string::npos);  // 1200 is still allowed quietly
    // The BEAM block says NFIBER 99, but the 120 of the SOLID line takes its place.
    EXPECT_EQ(G.NFIBER, 120);  // the fibres of a section are its solids
    // With NDIM 3 the solids have up to 8 nodes and 6 faces.
    EXPECT_EQ(G.MAXNODSOLID, 8);
    EXPECT_EQ(G.NFACESOLID, 6);
    EXPECT_TRUE(G.READRENUM);
    EXPECT_FALSE(G.RENUMGEO || G.RENUMPERM);
    // The header has no MAKE line, so none of these may be set. As GLOBPAR outlives each reading,
    // this also shows that nothing is left over from an earlier header.
    EXPECT_FALSE(G.MAKETEM || G.MAKETSH || G.MAKETEMHA || G.MAKETSHHA || G.MAKETEMCD || G.MAKETSHCD);
    // NG 3 needs the table filled up to its index (8, 3, 3, 3), so a zero there would mean that
    // the filling stopped short.
    EXPECT_NE(G.shapehexa(8, 3, 3, 3), 0.0);
  }
  {
    const auto h = readHeader(
        "NNODE 3\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTORSION\nRENUMGEO 2\nNMAT 1\nELEMENTS\nSOLID 4\n"
        "NG 1\nNVOID 0\nEND_ELEM\n");
    const GlobPar& G = GLOBPAR;
    EXPECT_TRUE(G.TORSION);
    // There is no BEAM line in this header. One section type is set all the same, and the fibre
    // count comes from the 4 solids.
    EXPECT_EQ(G.NGEOBEAM, 1);
    EXPECT_EQ(G.NFIBER, 4);
    // This is the number written after RENUMGEO.
    EXPECT_EQ(G.nnodepart, 2);
    EXPECT_TRUE(G.RENUMGEO);
    EXPECT_FALSE(G.RENUMPERM);
    // Nothing in a torsion header gives a temperature, so the starting value of Header is still
    // there.
    EXPECT_EQ(h.TINITIAL, 20.0);
  }
}

TEST(Dimarray, DegreeOfFreedomBlock) {
  // FROM with a step; REPEAT copying overlapping ranges entry by entry;
  // EVERY_NODE after FROM still counts the earlier lines.
  auto h = readHeader(
      "NNODE 10\nNDIM 2\nNDOFMAX 3\nFROM 1 TO 10 STEP 3 NDOF 2\nFROM 2 TO 3 STEP 1 NDOF 3\n"
      "REPEAT 1 TO 3 STEP 3 TIMES 2\nFROM 5 TO 1 STEP 1 NDOF 1\nEND_NDDL\nTORSION\nNMAT 1\nELEMENTS\nEND_ELEM\n");
  // The first FROM gives 2 to nodes 1, 4, 7 and 10, the second gives 3 to nodes 2 and 3. REPEAT
  // then copies nodes 1 to 3 onto 4 to 6 and 7 to 9. FROM 5 TO 1 covers no node, otherwise a 1
  // would appear among the first five.
  const std::vector<int32_t> expected = {2, 3, 3, 2, 3, 3, 2, 3, 3, 2};
  EXPECT_EQ(std::vector<int32_t>(h.NDDL.begin(), h.NDDL.begin() + 10), expected);
  // Four nodes with 2 and six with 3 make 8 + 18 = 26. The block ends with END_NDDL here, which is
  // accepted like END_NDOF.
  EXPECT_EQ(GLOBPAR.NDDLTOT, 26);
  EXPECT_NE(h.listing.find("     1 2     2 3     3 3     4 2     5 3     6 3     7 2     8 3     9 3    10 2\n"),
            std::string::npos);
  h = readHeader("NNODE 3\nNDIM 2\nNDOFMAX 2\nFROM 1 TO 3 STEP 1 NDOF 1\nEVERY_NODE 2\nEND_NDOF\nTORSION\n"
                 "NMAT 1\nELEMENTS\nEND_ELEM\n");
  // EVERY_NODE replaces the earlier 1 on each of the three nodes, so the total is 3 x 2 = 6 and
  // not a sum over both commands.
  EXPECT_EQ(GLOBPAR.NDDLTOT, 6);
  // A node named twice can make up for a node never named.
  h = readHeader("NNODE 3\nNDIM 2\nNDOFMAX 2\nFROM 1 TO 2 STEP 1 NDOF 1\nFROM 1 TO 1 STEP 1 NDOF 2\nEND_NDOF\n"
                 "TORSION\nNMAT 1\nELEMENTS\nEND_ELEM\n");
  // Node 1 is named twice and node 2 once, which makes 3 namings for 3 nodes, so the header
  // passes. Node 3 stays at 0 and the total is 2 + 1 + 0 = 3.
  EXPECT_EQ(h.NDDL[2], 0);
  EXPECT_EQ(GLOBPAR.NDDLTOT, 3);
}

// Runs the whole program once per faulty header and compares the exit status, the end of the
// listing and the full console text. Whole runs are used because each of these errors ends the
// program.
TEST(Dimarray, HeaderErrorsAndTheirRoutes) {
  // The three headings differ in their leading blanks and wording. Since the comparison is exact,
  // a case has to use the one its message really carries.
  const std::string F = " ERROR from subr. DIMARRAY.";
  const std::string Fs = "  ERROR from subroutine DIMARRAY.";
  const std::string I = " ERROR in subr. DIMARRAY.";
  // The literals join into a single output line. It is expected when a blank line stands where
  // END_NDOF should be, as the next keyword is then read as part of the block.
  const std::string TIP_NDDL =
      " (Tip: maybe you forgot to transform the blank line into \"END_NDDL\" if your file was created for an earlier "
      "version of TORVA.";
  // The same hint for a blank line in place of END_ELEM, where NODES is then taken for an element
  // type.
  const std::string TIP_ELEM =
      " (Tip: maybe you forgot to transform the blank line into \"END_ELEM\" if your file was created for an earlier "
      "version of TORVA.";
  // Takes the place of TEMPERAT and TETA together in case 23. It ends with the word TETA so that
  // the number that follows in the header still belongs to it.
  const std::string RESTART = "RESTARTT\nFIRSTFILE a.OUT\nFIRSTTIME 10\nMATCHNODES\nTETA";
  using W = Where;
  // Labels are only for failure output, but the limits in the headers matter: most sit one step
  // outside what is allowed, such as NNODE 2, NDIM 4 or NG 4. In the REPEAT case, node 2 repeated
  // twice with step 1 reaches node 2 + 2 x 1 = 4 of 3. The cases with 3000000 nodes and 2000000
  // fibres have valid syntax and fail on the storage they would need.
  const std::vector<ErrorCase> cases = {
      {"1", replaced(STRUCT2D, "NNODE 3", "NNODES 3"),
       {F, "   NNODES     command encountered instead of \"NNODE\".", MODIFY}, W::ListingThenConsole},
      {"2", replaced(STRUCT2D, "NNODE 3", "NNODE 2"), {Fs, "    NNODE cannot be smaller than 3."}, W::ListingOnly},
      {"3", replaced(STRUCT2D, "NDIM 2", "NDIMS 2"),
       {F, "   NDIMS      command encountered instead of \"NDIM\".", MODIFY}, W::ListingThenConsole},
      {"4", replaced(STRUCT2D, "NDIM 2", "NDIM 1"), {Fs, "    NDIM cannot be smaller than 2."}, W::ListingOnly},
      {"5", replaced(STRUCT2D, "NDIM 2", "NDIM 4"), {Fs, "    NDIM cannot be larger than 3."}, W::ListingOnly},
      {"6", replaced(STRUCT2D, "NDOFMAX 3", "NDOF 3"),
       {I, "   \"NDOF      \" command encountered instead of \"NDOFMAX\""}, W::ListingThenConsole},
      {"7", replaced(STRUCT2D, "EVERY_NODE 3", "FROM 1 TO 3 STEP 1 NDOF 4"),
       {I, "   NDDL after FROM =    4", "   .gt. NDDLMAX    =    3", MODIFY}, W::ListingThenConsole},
      {"8", replaced(STRUCT2D, "EVERY_NODE 3", "FROM 1 TO 3 STEP 0 NDOF 3"),
       {F, "   STEP CANNOT BE LESS OR EQUAL THAN 0. STEP =    0", MODIFY}, W::ListingThenConsole},
      {"9", replaced(STRUCT2D, "EVERY_NODE 3", "FROM 1 TO 4 STEP 1 NDOF 3"),
       {F, "   In command FROM, the value    4 is higher than the number of nodes.", MODIFY}, W::ListingThenConsole},
      {"10", replaced(STRUCT2D, "END_NDOF", ""),
       {I, "  \"STATIC    \" command encountered instead of",
        "   \"FROM\", \"REPEAT\", \"EVERY_NODE\" or \"END_NDOF\".", " # of encountered nodes :    3", MODIFY, TIP_NDDL},
       W::ListingThenConsole},
      {"11", replaced(STRUCT2D, "EVERY_NODE 3", "FROM 1 TO 2 STEP 1 NDOF 3"),
       {F, "   The structure has     3 nodes", "   and the D.o.F. are defined for only,    2 of them.",
        "   This is not possible. Check the .IN file.", ""},
       W::ListingThenConsole},
      {"12", replaced(STRUCT2D, "STATIC", "SOLVER MUMPS\nSTATIC"),
       {Fs, "    Only PARDISO or CHOLESKY are accepted in the SOLVER command"}, W::ListingOnly},
      {"13", replaced(STRUCT2D, "PURE_NR", "NEWTON"),
       {F, "   \"NEWTON    \" command encountered instead of \"PURE_NR\" or\"APPR_NR\"."}, W::ListingThenConsole},
      {"14", replaced(STRUCT2D, "NLOAD 1", "NLOADS 1"), {" ERROR: NO \"NLOAD\" COMMAND ENCOUNTERED."},
       W::ListingThenConsole},
      {"15", replaced(STRUCT2D, "NO_OBLIQUE", "NOOBLIQUE"),
       {F, "   \"NOOBLIQUE \" command encoutered instead of \"OBLIQUE\" or \"NO_OBLIQUE\"."}, W::ListingThenConsole},
      {"16", replaced(STRUCT2D, "NOCOMEBACK", "COMEBACKS"),
       {F, "   \"COMEBACKS \" command encountered instead of \"COMEBACK\" or\"NOCOMEBACK\"."}, W::ListingThenConsole},
      {"17 (an NCORES line after SOLVER)", replaced(STRUCT2D, "STATIC", "SOLVER CHOLESKY\nNCORES 4\nSTATIC"),
       {F,
        "   \"NCORES    \" command encountered instead of STATIC, STATICCOLD, DYNAMIC, TORSION, RESTARTT or "
        "TEMPERAT.",
        MODIFY},
       W::ListingThenConsole},
      {"18", replaced(THERMAL2D, "TEMPERAT", "RESTARTT\nFIRST a.OUT"),
       {" EROOR from subr. DIMARRAY.", "   \"FIRST     \" command encountered instead of \"FIRSTFILE\".", MODIFY},
       W::ListingThenConsole},
      {"19", replaced(THERMAL2D, "TEMPERAT", "RESTARTT\nFIRSTFILE a.OUT\nTIME 10"),
       {" EROOR from subr. DIMARRAY.", "   \"TIME      \" command encountered instead of \"FIRSTTIME\".", MODIFY},
       W::ListingThenConsole},
      {"20", replaced(THERMAL2D, "TEMPERAT", "RESTARTT\nFIRSTFILE a.OUT\nFIRSTTIME 10\nMATCH"),
       {" EROOR from subr. DIMARRAY.", "   \"MATCH     \" command encountered instead of \"MATCHNODES\"",
        std::string(42, ' ') + "or \"MATCHCOORD.", MODIFY},
       W::ListingThenConsole},
      {"21", replaced(THERMAL2D, "TETA", "THETA"),
       {F, "   \"THETA     \" command encountered instead of \"TETA\".", MODIFY}, W::ListingThenConsole},
      {"22", replaced(THERMAL2D, "TETA 0.9", "TETA 0"), {"  ERROR from subr. DIMARRAY.", "    TETA must be greater than 0."},
       W::ListingOnly},
      {"23", replaced(replaced(THERMAL2D, "TEMPERAT\nTETA", RESTART), "TETA 0.9", "TETA 1.5"),
       {"  ERROR from subr. DIMARRAY.", "    TETA cannot be greater than 1."}, W::ListingOnly},
      {"24", replaced(THERMAL2D, "TINITIAL", "TINIT"),
       {F, "   \"TINIT     \" command encountered instead of \"TINITIAL\".", MODIFY}, W::ListingThenConsole},
      {"27 (structure file)", replaced(THERMAL2D, "NMAT", "MAKE.TEMHA\nnostruct.IN\nBEAM_TYPE 1\nNMAT"),
       {" IN TORVA, ERROR IN THE OPENING OF THE FILEnostruct.IN         "}, W::ConsoleThenListing},
      {"28", replaced(THERMAL2D, "NMAT", "MAKE.TEMHA\nT.IN\nSHELL_TYPE 1\nNMAT"),
       {F, "   SHELL_TYPE command encountered instead of \"BEAM_TYPE\".", MODIFY}, W::ListingThenConsole},
      {"29", replaced(THERMAL2D, "NMAT", "MAKE.TSHCD\nT.IN\nBEAM_TYPE 1\nNMAT"),
       {F, "   BEAM_TYPE  command encountered instead of \"SHELL_TYPE\".", MODIFY}, W::ListingThenConsole},
      // The element families.
      {"family 1 (one record may stand before NMAT)", replaced(STRUCT2D, "NMAT 1", "MATERIALS 1\nNMATS 1"),
       {F, " \"NMATS     \" command encountered instead of \"NMAT\".", MOFIFY}, W::ListingThenConsole},
      {"family 2", replaced(STRUCT2D, "NMAT 1", "NMAT 0"), {Fs, "    The number of materials must be positive."},
       W::ListingOnly},
      {"family 3", replaced(STRUCT2D, "ELEMENTS", "ELEMENT"),
       {F, " \"ELEMENT   \" command encountered instead of \"ELEMENTS\".", MOFIFY}, W::ListingThenConsole},
      {"family 4", replaced(STRUCT2D, "NG 2", "NGAUSS 2"),
       {F, " \"NGAUSS    \" command encountered instead of \"NG\".", MOFIFY}, W::ListingThenConsole},
      {"family 5", replaced(STRUCT2D, "NG 2", "NG 1"),
       {" ERROR N\xB0  1 from subr. DIMARRAY.", " NGAUSSBEAM = 1, and it is not allowed to be lower than 2."},
       W::ListingThenConsole},
      {"family 6", replaced(STRUCT2D, "NG 2", "NG 4"),
       {F, " NGAUSSBEAM = 4, and it is not allowed to be greater than 3."}, W::ListingThenConsole},
      {"family 7", replaced(STRUCT2D, "NFIBER", "NFIBRE"),
       {F, " \"NFIBRE    \" command encountered instead of \"NFIBER\".", MOFIFY}, W::ListingThenConsole},
      {"family 8", replaced(STRUCT2D, "END_ELEM", "SHELL 0 1\nEND_ELEM"),
       {F, "   You have declared     0 shell elements", "                 and     1 geometrical properties.",
        "   PLEASE MOFIFY THE .IN FILE."},
       W::ListingThenConsole},
      {"family 9", replaced(STRUCT2D, "END_ELEM", "SHELL 2 1\nNGTHIK 4\nEND_ELEM"),
       {F, " \"NGTHIK    \" command encountered instead of \"NGTHICK\".", MOFIFY}, W::ListingThenConsole},
      {"family 10", replaced(STRUCT2D, "END_ELEM", "SHELL 2 1\nNGTHICK 11\nEND_ELEM"),
       {F, "  NGTHICK =  11", "  NGTHICK is not allowed to be greater than 10."}, W::ListingThenConsole},
      {"family 11", replaced(STRUCT2D, "END_ELEM", "SHELL 2 1\nNGTHICK 4\nNREBAR 1\nEND_ELEM"),
       {F, " \"NREBAR    \" command encountered instead of \"NREBARS\".", MOFIFY}, W::ListingThenConsole},
      {"family 12", replaced(THERMAL2D, "SOLID 1", "SOLID 0"),
       {Fs, "    The number of SOLID elements must be greater than 0."}, W::ListingOnly},
      {"family 13", replaced(THERMAL2D, "NG 2", "NGAUSS 2"),
       {F, " \"NGAUSS    \" command encountered instead of \"NG\".", MOFIFY}, W::ListingThenConsole},
      {"family 14", replaced(THERMAL2D, "NG 2", "NG 4"), {F, "  NGAUSSSOLID =   4", "  NGAUSSSOLID must be 1, 2 or 3."},
       W::ListingThenConsole},
      {"family 15", replaced(THERMAL2D, "NVOID 0", "VOIDS 0"),
       {F, " \"VOIDS     \" command encountered instead of \"NVOID\".", MOFIFY}, W::ListingThenConsole},
      {"family 16", replaced(THERMAL2D, "NVOID 0", "NVOID -1"), {F, "   NVOID cannot be negative."},
       W::ListingThenConsole},
      {"family 17", replaced(THERMAL2D, "NVOID 0", "NVOID 2\nFRONTIER 4"),
       {F, " \"FRONTIER  \" command encountered instead of \"FRTIERVOID\".", MOFIFY}, W::ListingOnly},
      {"family 18", replaced(THERMAL2D, "NVOID 0", "NVOID 2\nFRTIERVOID 1"),
       {"  ERROR from subr. DIMARRAY.", "    There must be at least 2 frontiers in a cavity."}, W::ListingThenConsole},
      {"family 19 (blank line for END_ELEM)", replaced(THERMAL2D, "END_ELEM", ""),
       {F, " \"NODES     \" is not a valid element type.", MOFIFY, TIP_ELEM}, W::ConsoleThenListing},
      // Values that would index arrays out of range.
      {"NDOFMAX 8", replaced(STRUCT2D, "NDOFMAX 3", "NDOFMAX 8"),
       {F, "   In command NDOFMAX, the value          8 is not allowed.", "   NDOFMAX must be between 1 and 7.", MODIFY},
       W::ListingThenConsole},
      {"EVERY_NODE above NDOFMAX", replaced(STRUCT2D, "EVERY_NODE 3", "EVERY_NODE 4"),
       {F, "   In command EVERY_NODE, the value          4 is not allowed.",
        "   The number of D.o.F. of a node must be between 0 and NDOFMAX.", MODIFY},
       W::ListingThenConsole},
      {"FROM node 0", replaced(STRUCT2D, "EVERY_NODE 3", "FROM 0 TO 3 STEP 1 NDOF 3"),
       {F, "   In command FROM, the value          0 is not allowed.", "   The first node must be at least 1.", MODIFY},
       W::ListingThenConsole},
      {"REPEAT beyond NNODE", replaced(STRUCT2D, "EVERY_NODE 3", "EVERY_NODE 3\nREPEAT 1 TO 2 STEP 1 TIMES 2"),
       {F, "   In command REPEAT, the value          4 is not allowed.",
        "   Every node named or reached by REPEAT must be between 1 and NNODE.", MODIFY},
       W::ListingThenConsole},
      {"negative truss count", replaced(STRUCT2D, "BEAM 2 1", "TRUSS -1 1"),
       {F, "   In command TRUSS, the value         -1 is not allowed.",
        "   The number of truss elements cannot be negative.", MODIFY},
       W::ListingThenConsole},
      {"beams without section type", replaced(STRUCT2D, "BEAM 2 1", "BEAM 2 0"),
       {F, "   In command BEAM, the value          0 is not allowed.",
        "   The number of section types must be at least 1 when there are beam elements.", MODIFY},
       W::ListingThenConsole},
      {"negative soil count", replaced(STRUCT2D, "END_ELEM", "SOIL -2\nEND_ELEM"),
       {F, "   In command SOIL, the value         -2 is not allowed.",
        "   The number of soil elements cannot be negative.", MODIFY},
       W::ListingThenConsole},
      {"negative NLOAD", replaced(STRUCT2D, "NLOAD 1", "NLOAD -1"),
       {F, "   In command NLOAD, the value         -1 is not allowed.",
        "   The number of load vectors cannot be negative.", MODIFY},
       W::ListingThenConsole},
      {"too many nodes for the integer vector", replaced(STRUCT2D, "NNODE 3", "NNODE 3000000"),
       {F, "   In command NNODE, the value    3000000 is not allowed.",
        "   The vector of INT.*4 cannot hold one word per node.", MODIFY},
       W::ListingThenConsole},
      {"vectors too short", replaced(STRUCT2D, "NFIBER 10", "NFIBER 2000000"),
       {" ERROR: ONE OF THE DECLARED VECTOR IS TOO SHORT."}, W::ConsoleThenListing},
  };
  // Each case has its own directory and its own run, so no file or global value passes from one
  // case to the next.
  for (const auto& c : cases) {
    testkit::ScratchDir s;
    // The header proper starts after a comment line and the blank line that ends it. The file must
    // be called T.IN because the program is started with the name T.
    s.write("T.IN", "comment\n\n" + c.header);
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 1) << c.what;
    const std::string msg = joined(c.lines);
    // The message ends the listing.
    ASSERT_GE(r.listing.size(), msg.size()) << c.what;
    // Only the tail is compared, because the listing first repeats what was read before the error.
    // The length check above comes first, since the subtraction is unsigned and would wrap round
    // for a listing shorter than the message.
    EXPECT_EQ(r.listing.substr(r.listing.size() - msg.size()), msg) << c.what << "\n" << r.listing;
    // The memory line is on the console in either case. With ListingOnly nothing may follow it,
    // otherwise the message must follow it directly and be the last thing printed.
    if (c.where == Where::ListingOnly)
      EXPECT_EQ(r.console, "  TORVA is allocating memory\n") << c.what;
    else
      EXPECT_EQ(r.console, "  TORVA is allocating memory\n" + msg) << c.what;
  }
}

TEST(Dimarray, InitialTemperatureWarningsAndInputErrors) {
  // One value just outside each end of the range from 0 to 1200 that passes without a warning.
  for (const char* t0 : {"-0.5", "1200.5"}) {
    testkit::ScratchDir s;
    s.write("T.IN", "comment\n\n" + replaced(THERMAL2D, "TINITIAL 20.", std::string("TINITIAL ") + t0));
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    // The sign tells which of the two warnings belongs to this value.
    const bool low = t0[0] == '-';
    const std::string warn = std::string("\n  WARNING from subroutine DIMARRAY.\n") +
                             (low ? "    The initial temperature is lower than 0.\n"
                                    "    Be sure that the material properties are valid for negative temperatures.\n"
                                  : "    The initial temperature is greater than 1200.\n"
                                    "    Be sure that the material properties are valid for so high temperatures.\n") +
                             "\n";
    // The temperature is printed without decimals, so -0.5 shows as -0. and 1200.5 as 1200. The
    // warning must stand between that line and the description of the structure, which also shows
    // that reading goes on after it.
    EXPECT_NE(r.listing.find(std::string(" - INITIAL TEMPERATURE =") + (low ? "   -0." : " 1200.") + "\n\n" + warn +
                             "     DESCRIPTION OF THE STRUCTURE.\n"),
              std::string::npos)
        << r.listing;
    // The warning belongs to the listing and must not reach the console.
    EXPECT_EQ(r.console.find("WARNING"), std::string::npos);
  }
  // Letters where a whole number is read, and the end of the file inside the
  // header, are input errors naming what was expected and the record found.
  {
    testkit::ScratchDir s;
    s.write("T.IN", "comment\n\n" + replaced(STRUCT2D, "NDIM 2", "NDIM two"));
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 1);
    // The listing has to show the offending record as it stands in the file, while the console
    // names the keyword that was being read.
    EXPECT_NE(r.listing.find("NDIM two"), std::string::npos);
    EXPECT_NE(r.console.find("Expected: NDIM"), std::string::npos) << r.console;
  }
  {
    testkit::ScratchDir s;
    // The file stops after NDIM, so the next keyword due, NDOFMAX, is the one that the message
    // must name.
    s.write("T.IN", "comment\n\nNNODE 3\nNDIM 2\n");
    const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find("Expected: NDOFMAX"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("end of the file"), std::string::npos) << r.console;
  }
}

TEST(Dimarray, TemperatureFileThatCannotBeOpened) {
  testkit::ScratchDir s;
  // A directory with the name of the temperature file makes opening it for output fail, whatever
  // rights the user running the tests has.
  std::filesystem::create_directory(s.path() / "T.TEM");
  // MAKE.TEM goes in just before NMAT and asks for the temperature file, so the run reaches the
  // opening that has to fail.
  s.write("T.IN", "comment\n\n" + replaced(THERMAL2D, "NMAT", "MAKE.TEM\nNMAT"));
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(r.status, 1);
  // The name is printed directly after FILE, with no blank between, and filled up to 80
  // characters: 5 for T.TEM and 75 blanks.
  const std::string msg = " IN TORVA, ERROR IN THE OPENING OF THE FILE" + std::string("T.TEM") + std::string(75, ' ') + "\n";
  EXPECT_EQ(r.console, "  TORVA is allocating memory\n" + msg);
  // The same text must close the listing, so both outputs carry the full blank padding.
  EXPECT_EQ(r.listing.substr(r.listing.size() - msg.size()), msg);
}
