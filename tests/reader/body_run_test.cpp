// Whole runs of the program on data files whose body holds bad input: exit
// status 1, and the message is the last text of the listing and the console.
// A good body runs past the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/scratch.h"
#include "donnee_fixture.h"

namespace {

const std::string HEADER = R"(Cold frame read by the body reader

NNODE 3
NDIM 2
NDOFMAX 3
EVERY_NODE 3
END_NDOF
STATICCOLD PURE_NR
NLOAD 0
NO_OBLIQUE
NOCOMEBACK
NMAT 1
ELEMENTS
END_ELEM
)";

const std::string& BODY = torva::testing_body::COLD_FRAME_BODY;

using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

RunResult runBody(const ScratchDir& dir, const std::string& body) {
  dir.write("T.IN", HEADER + body);
  return torva::testkit::runTorva(dir, {"T"});
}

// Changes only the first occurrence. The text must be present in BODY, otherwise replace throws
// std::out_of_range.
std::string replaced(const std::string& from, const std::string& to) {
  std::string b = BODY;
  b.replace(b.find(from), from.size(), to);
  return b;
}

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(BodyRun, GoodBodyIsReadToItsEnd) {
  ScratchDir dir;
  const RunResult r = runBody(dir, BODY);
  EXPECT_NE(r.console.find(" TORVA has finished subroutine DONNEE\n"), std::string::npos) << r.console;
  EXPECT_NE(r.listing.find("\n    1 BILIN     \n      This material is BILINEAR.\n"), std::string::npos);
}

TEST(BodyRun, BadInputEndsWithItsMessageAndStatusOne) {
  // Quoted words are padded to ten characters in the messages, so "NOD" is followed by seven
  // blanks. Node 7 is refused because the header declares NNODE 3.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {replaced("NODE 2", "NOD 2"),
       " ERROR from subr. READNODE.\n"
       "   \"NOD       \" command encountered instead of\"NODE\", \"GNOD E\" or \"REPEAT\".\n"
       "   ICOMPT (# of defined nodes) =    1\n"},
      {replaced("NODE 3 2.0", "NODE 7 2.0"), " ERROR: NODE NUMBER .GT. NNODE.\n"},
      {replaced("BILIN\n", "BILINEAR\n"),
       " ERROR from subr. DONNEE.\n   \"BILINEAR  \" is not a defined material.\n"},
      {replaced("PRECISION 1.0E-4", "PRECISION"),
       " ERROR while reading the file T.IN.\n   Expected: the value of PRECISION\n"
       "   Record 23 found: \"LOADS\"\n"},
      {replaced("PRINTDEPL", "PRINTALL"),
       " ERROR from subr. DONNEE.\n   Command \"PRINTALL  \" is unknown in the group \"IMPRESSION\".\n"},
  };
  for (const auto& [body, message] : cases) {
    SCOPED_TRACE(message);
    ScratchDir dir;
    const RunResult r = runBody(dir, body);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(endsWith(r.listing, message)) << r.listing;
    EXPECT_TRUE(endsWith(r.console, message)) << r.console;
  }
}
