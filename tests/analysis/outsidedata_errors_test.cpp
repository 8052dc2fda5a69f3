// Every stop of a run on outside radiant data (MAKE.TEMCD, MAKE.TSHCD): the
// data file, the structure file and cfd.txt of a small run, each spoilt in one
// place. Each run ends with exit status 1 and its message, written here from
// the texts of the messages.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva;

namespace {

// A plate of one element with a CFD face, its beam in space, and cfd.txt.
std::string plate(const std::string& mode = "MAKE.TEMCD", const std::string& type = "BEAM_TYPE 1",
                  const std::string& flux = "FLUX 1 CFD NO NO NO") {
  // The three arguments land after TINITIAL, after the name S.IN and after FRONTIER. The mode and
  // the type must change together: a shell section passes MAKE.TSHCD with SHELL_TYPE 1, and the
  // shell case also cuts out the NODELINE and YC_ZC records by their exact text, so a change to
  // those lines here must be made there too. The run steps by 10 s up to 100 s; with blocks at 0
  // and 50 s, the first time that cfd.txt no longer reaches is therefore 60 s, the time quoted in
  // that case's message.
  return "Plate under outside radiant data.\n\nNNODE 4\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\n"
         "TETA 0.9\nTINITIAL 20.0\n" + mode + "\nS.IN\n" + type + "\nNORENUM\nNMAT 1\nELEMENTS\nSOLID 1\nNG 2\n"
         "NVOID 0\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 0.005 0.0\nNODE 3 0.0 0.01\nNODE 4 0.005 0.01\n"
         "NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\nFIXATIONS\nEND_FIX\nNODOFSOLID\nELEM 1 1 3 4 2 1 0.0\nFRONTIER\n" +
         flux + "\nEND_FRONT\nEND_SYM\nPRECISION 1.E-4\nMATERIALS\nINSULATION\n"
         "5000. 1000. 1000. 0. 25. 9. 0.8\nTIME\n10. 100.\nEND_TIME\nOUTPUT\nTIMEPRINT\n50. 100.\nEND_TIMEPR\n";
}

// A beam from (0, 0, 0) to (2, 0, 0) in space: points (0.422, 0, 0) and
// (1.578, 0, 0).
const std::string BEAM =
    "One beam in space.\n\nNNODE 4\nNDIM 3\nNDOFMAX 7\nEVERY_NODE 7\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\n"
    "ELEMENTS\nBEAM 1 1\nNG 2\nNFIBER 1\nEND_ELEM\nNODES\nNODE 1 0 0 0\nNODE 2 1 0 0\nNODE 3 2 0 0\n"
    "NODE 4 0 1 0\nFIXATIONS\nEND_FIX\nNODOFBEAM\nsection.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 4 1\n";
// The same in the plane.
const std::string PLANE_BEAM =
    "One beam.\n\nNNODE 3\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\n"
    "BEAM 1 1\nNG 2\nNFIBER 1\nEND_ELEM\nNODES\nNODE 1 0.0 3.0\nGNODE 3 2.0 3.0\nFIXATIONS\nEND_FIX\n"
    "NODOFBEAM\nsection.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n";
// Two shells in space, their points inside the cloud of cfd.txt.
const std::string SHELLS =
    "slab\n\nNNODE 6\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\nSHELL 2 1\n"
    "NGTHICK 8\nNGAREA 2\nNREBARS 0\nEND_ELEM\nNODES\nNODE 1 0 -0.5 0\nNODE 2 1 -0.5 0\nNODE 3 2 -0.5 0\n"
    "NODE 4 0 0.5 0\nNODE 5 1 0.5 0\nNODE 6 2 0.5 0\nFIXATIONS\nEND_FIX\nNODOFSHELL\ns.tsh\nTRANSLATE 1 1\n"
    "END_TRANS\nELEM 1 1 2 5 4 1\nELEM 2 2 3 6 5 1\n";

// Nine points (the corners of [-1, 3] x [-1, 1] x [-1, 1] and its centre), six
// directions, blocks at 0 and 3600 s.
const std::string HEAD =
    "NSTEPS\n2\nNP\n9\nXYZ_INTENS\n-1 -1 -1\n3 -1 -1\n-1 1 -1\n3 1 -1\n-1 -1 1\n3 -1 1\n-1 1 1\n3 1 1\n1 0 0\n"
    "NI_DIRECTI\n6\nXYZ_DIRECT\n1 0 0\n0 1 0\n-1 0 0\n0 -1 0\n0 0 1\n0 0 -1\n";
// A block is 12 records: TIME, the time, INTENSITIES and nine points. The messages quote record
// numbers, so the layout is part of what is tested: HEAD takes records 1 to 23, the first block 24
// to 35 and the second 36 to 47. Point 1 of the first block is thus record 27, and the last record
// of the file is 47.
std::string block(double t) {
  // to_string writes six decimals, so 3600 becomes "3600.000000". The case whose message quotes
  // the time record as "3600" writes that record by hand for this reason.
  std::string b = "TIME\n" + std::to_string(t) + "\nINTENSITIES\n";
  // The nine rows match NP in HEAD, and the eight values match NI_DIRECTI: two leading values,
  // then one for each of the six directions. A change to either count in HEAD needs the same
  // change here.
  for (int p = 0; p < 9; ++p) b += "600. 0. 2000. 2000. 2000. 2000. 2000. 2000.\n";
  return b;
}
// The two blocks agree with NSTEPS 2 in HEAD. HEAD has to stay above this line, because constants
// of one file are built in the order of their definitions.
const std::string CFD = HEAD + block(0.0) + block(3600.0);

// Works on a copy, so the shared texts stay whole for the other cases, and changes the first match
// only. Replacing "INTENSITIES" in CFD therefore spoils the block at 0 s and leaves the one at
// 3600 s as it was.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  // A text that is not found would leave the input unspoilt and the case testing nothing. The
  // table is built outside the body of a test, so the printed text is what tells which edit
  // missed. An ASSERT cannot stand here, since it needs a function returning void.
  EXPECT_NE(at, std::string::npos) << from;
  // Without this guard, replace would throw out_of_range on npos.
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// One row of the table: the three input files and the text that the run must end with.
struct Stop {
  // Also becomes the name of the test, so two cases may not differ in punctuation alone.
  std::string what;
  // Contents of T.IN, S.IN and cfd.txt, in that order; an empty cfd means that the file is not
  // written.
  std::string data, structure, cfd;
  std::string message;  // the end of the listing
};
// The case as the test list and a failure show it: its name.
void PrintTo(const Stop& c, std::ostream* os) { *os << c.what; }

// Opens the messages of the start-up checks on values that were read but cannot be used. A record
// that is missing or unreadable gives "ERROR while reading the file" instead.
const std::string M2 = " ERROR from subr. MAIN2.\n";
const std::string MODIFY = "   PLEASE MODIFY THE FILE cfd.txt\n";

// The expected messages also fix the order of the checks. With NP set to 3, nine points still
// follow, yet the message must be about NP and not about the records after it.
std::vector<Stop> stops() {
  const std::string D = plate();
  // Directions count as equal whatever their length: "0 2 0" put in sixth place repeats the
  // second, "0 1 0". For the great circle, the two directions along z become (1, 1, 0) and (1, -1,
  // 0), which leaves all six with z = 0. In the plane case the centre (1, 0, 0) already has z = 0,
  // so only the eight corners are changed.
  return {
      // Start-up: the structure file and the head of cfd.txt.
      {"plane structure file", D, PLANE_BEAM, CFD,
       M2 + "   MAKE.TEMCD needs a structure file in 3D: the radiant intensities of cfd.txt\n"
            "   reach the section through the member's axes in space, and the structure file S.IN\n"
            "   has NDIM = 2.\n PLEASE MOFIFY THE .IN FILE.\n"},
      {"no cfd.txt", D, BEAM, "", " IN TORVA, ERROR IN THE OPENING OF THE FILE: cfd.txt\n"},
      {"three points", D, BEAM, replaced(CFD, "NP\n9\n", "NP\n3\n"),
       M2 + "   NP =          3 in cfd.txt: the intensities must be given at 4 points or more.\n" + MODIFY},
      {"points in one plane", D, BEAM,
       replaced(replaced(CFD, "-1 -1 -1\n3 -1 -1\n-1 1 -1\n3 1 -1\n", "-1 -1 0\n3 -1 0\n-1 1 0\n3 1 0\n"),
                "-1 -1 1\n3 -1 1\n-1 1 1\n3 1 1\n", "-1 -1 0\n3 -1 0\n-1 1 0\n3 1 0\n"),
       M2 + "   All the points XYZ_INTENS of cfd.txt have the coordinate z = 0:\n"
            "   the interpolation between them needs points spread in the three directions.\n" + MODIFY},
      {"three directions", D, BEAM, replaced(CFD, "NI_DIRECTI\n6\n", "NI_DIRECTI\n3\n"),
       M2 + "   NI_DIRECTI =          3 in cfd.txt: the intensities must be given in 4 directions or more.\n" +
           MODIFY},
      {"zero direction", D, BEAM, replaced(CFD, "0 -1 0\n0 0 1\n", "0 0 0\n0 0 1\n"),
       M2 + "   Direction     4 of XYZ_DIRECT in cfd.txt is the zero vector.\n" + MODIFY},
      {"repeated direction", D, BEAM, replaced(CFD, "0 0 -1\nTIME", "0 2 0\nTIME"),
       M2 + "   Directions     2 and     6 of XYZ_DIRECT in cfd.txt are one direction.\n" + MODIFY},
      {"directions on one great circle", D, BEAM,
       replaced(CFD, "0 0 1\n0 0 -1\nTIME", "1 1 0\n1 -1 0\nTIME"),
       M2 + "   The directions XYZ_DIRECT of cfd.txt all lie on one great circle:\n"
            "   the interpolation on the sphere needs directions off it.\n" + MODIFY},
      {"head cut short", D, BEAM, HEAD.substr(0, HEAD.find("NI_DIRECTI")),
       " ERROR while reading the file cfd.txt.\n   Expected: NI_DIRECTI in cfd.txt\n"
       "   The end of the file has been reached.\n   Record 14 found: \"1 0 0\"\n"},
      {"a coordinate that is no number", D, BEAM, replaced(CFD, "3 1 1\n", "3 one 1\n"),
       " ERROR while reading the file cfd.txt.\n"
       "   Expected: the three components of point          8 of XYZ_INTENS in cfd.txt\n"
       "   Record 13 found: \"3 one 1\"\n"},
      // Head of a pass: the exposed point among the points of cfd.txt.
      {"point outside the box", D, replaced(BEAM, "NODE 3 2 0 0", "NODE 3 20 0 0"), CFD,
       " ERROR from subr. CALCUL.\n   The structure lies outside the interpolation points of the CFD file.\n"},
      // The corner (-1, 1, 1) lowered to z = 0.95: the point (-0.94734,
      // 0.94734, 0.96312), 0.211 of the way from (-0.96, 0.96, 0.98) to
      // (-0.9, 0.9, 0.9), lies above the hull's new face (z = 0.95197 there)
      // but inside the box.
      {"point outside the hull", D,
       replaced(replaced(BEAM, "NODE 1 0 0 0", "NODE 1 -0.96 0.96 0.98"), "NODE 3 2 0 0", "NODE 3 -0.9 0.9 0.9"),
       replaced(CFD, "-1 1 1\n", "-1 1 0.95\n"),
       " ERROR from subr. CALCUL.\n   The structure lies outside the interpolation points of the CFD file.\n"
       "   Exposed element     1, point 1, at (-0.9473400003, 0.9473400003, 0.9631200004): outside the hull "
       "of the points of cfd.txt, or too near it.\n"},
      // The time blocks.
      {"times not increasing", D, BEAM, HEAD + block(0.0) + block(0.0),
       " ERROR from subr. CALCUL.\n"
       "   In cfd.txt the time block of time 0 s follows the block of time 0 s:\n"
       "   the times of the blocks must increase.\n" + MODIFY},
      {"blocks end before the time", D, BEAM, HEAD + block(0.0) + block(50.0),
       " ERROR while reading the file cfd.txt.\n   Expected: a record TIME of cfd.txt reaching the time 60 s\n"
       "   The end of the file has been reached.\n   Record 47 found: \"600. 0. 2000. 2000. 2000. 2000. 2000. 2000.\"\n"},
      // The next block's TIME is not passed over in search of the record.
      {"block without INTENSITIES", D, BEAM, replaced(CFD, "INTENSITIES", "VALUES"),
       " ERROR while reading the file cfd.txt.\n"
       "   Expected: the record INTENSITIES of the block of time 0 s in cfd.txt\n"
       "   Record 36 found: \"TIME\"\n"},
      {"last block without INTENSITIES", D, BEAM, HEAD + block(0.0) + "TIME\n3600\n",
       " ERROR while reading the file cfd.txt.\n"
       "   Expected: the record INTENSITIES of the block of time 3600 s in cfd.txt\n"
       "   The end of the file has been reached.\n   Record 37 found: \"3600\"\n"},
      {"a value of a point that is no number", D, BEAM, replaced(CFD, "INTENSITIES\n600. 0. 2000. 2000. 2000. 2000. 2000. 2000.\n",
                                                 "INTENSITIES\n600. 0. 2000. 2000. 2000. x 2000. 2000.\n"),
       " ERROR while reading the file cfd.txt.\n"
       "   Expected: the record of point       1 in the block of time 0 s of cfd.txt\n"
       "   Record 27 found: \"600. 0. 2000. 2000. 2000. x 2000. 2000.\"\n"},
      // The faces of the section.
      {"CFD face of a shell section",
       replaced(plate("MAKE.TSHCD", "SHELL_TYPE 1"), "NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n", ""), SHELLS, CFD,
       " ERROR from subr. CALCUL.\n   Face 1 of solid element     1 has the flux \"CFD\": the flux of outside "
       "data is computed for\n   the free edges of a beam section (MAKE.TEMCD); a shell section (MAKE.TSHCD) "
       "has no\n   member axes to turn the directions of cfd.txt into its plane.\n   PLEASE MODIFY THE .IN FILE.\n"},
      {"CFD as a gas temperature", plate("MAKE.TEMCD", "BEAM_TYPE 1", "F 1 CFD NO NO NO"), BEAM, CFD,
       "\n\n ERROR from subr. FGSOLID.\n   The function \"CFD\" cannot be used in a FRONTIER command.\n"
       "   It can only be used in a \"FLUX\" command.\n"},
  };
}

class OutsideDataStops : public ::testing::TestWithParam<Stop> {};

}  // namespace

// Runs the program on the case's files in a directory of its own and compares the tail of the
// listing character by character. Matching the tail, and not searching for the message, also shows
// that nothing is printed after it.
TEST_P(OutsideDataStops, TheRunEndsWithItsMessage) {
  const Stop& c = GetParam();
  testkit::ScratchDir s;
  s.write("T.IN", c.data);
  // The data file names its structure file as S.IN, so this name is tied to the text in plate().
  s.write("S.IN", c.structure);
  if (!c.cfd.empty()) s.write("cfd.txt", c.cfd);
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  // EXPECT lets the listing be compared even when the status is wrong, so that a failure shows
  // both.
  EXPECT_EQ(r.status, 1);
  // The sizes are unsigned: with a listing shorter than the message, the subtraction below would
  // wrap round and substr would throw.
  ASSERT_GE(r.listing.size(), c.message.size()) << r.listing;
  EXPECT_EQ(r.listing.substr(r.listing.size() - c.message.size()), c.message)
      << "--- listing tail:\n" << r.listing.substr(r.listing.size() > 800 ? r.listing.size() - 800 : 0);
}

// The function turns each case into a test name, which GoogleTest limits to letters, digits and
// underscores and requires to be unique: "no cfd.txt" becomes "no_cfd_txt".
INSTANTIATE_TEST_SUITE_P(Table, OutsideDataStops, ::testing::ValuesIn(stops()), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});
