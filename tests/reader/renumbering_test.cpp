// Renumbering from the body reader: a chain of trusses numbered out of order
// is renumbered geometrically, FILENAME.REN is written in its 5-column layout,
// a second run reading it back gets the same numbering, and a file that does
// not fit the model is treated as a missing one.
#include <gtest/gtest.h>

#include <vector>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

// Nodes along a line in the order 1, 6, 2, 5, 3, 4; one truss between
// neighbours.
const char* const CHAIN_BODY = R"(NODES
NODE 1 0.0 0.0
NODE 2 2.0 0.0
NODE 3 4.0 0.0
NODE 4 5.0 0.0
NODE 5 3.0 0.0
NODE 6 1.0 0.0
FIXATIONS
BLOCK 1 F0 F0
END_FIX
NODOFTRUSS
'' 1.0E-3 0. 1
ELEM 1 1 6 1
ELEM 2 6 2 1
ELEM 3 2 5 1
ELEM 4 5 3 1
ELEM 5 3 4 1
PRECISION 1.0E-4
LOADS
END_LOAD
MATERIALS
BILIN
 2.1E11 0.3 355.E6 0.
TIME
 1. 1.
END_TIME
NOEPSTH
OUTPUT
TIMEPRINT
 1. 1.
END_TIMEPR
)";

class Renumbering : public BodyFixture {
 protected:
  void chain(bool geo, bool readren) {
    coldStaticFrame(6, 1);
    nddl.assign(6, 2);
    GLOBPAR.NDOFMAX = 2;
    GLOBPAR.NTRUSS = 5;
    GLOBPAR.NGEOTRUSS = 1;
    GLOBPAR.RENUMGEO = geo;
    GLOBPAR.RENUMPERM = false;
    GLOBPAR.READRENUM = readren;
    GLOBPAR.nnodepart = 0;
  }
  // Reads the body; returns the console text.
  std::string run() {
    ::testing::internal::CaptureStdout();
    try {
      read(CHAIN_BODY);
    } catch (...) {
      const std::string c = ::testing::internal::GetCapturedStdout();
      ADD_FAILURE() << c << listing();
      return c;
    }
    return ::testing::internal::GetCapturedStdout();
  }
  std::vector<int32_t> numbering() {
    std::vector<int32_t> v;
    for (int n = 1; n <= 6; ++n)
      for (int d = 1; d <= 2; ++d) v.push_back(neqdof(d, n));
    return v;
  }
  std::string renFile() {
    return testkit::readFile("T.REN");
  }
  // The file in its layout, written here from the numbering.
  std::string expectedRen(const std::vector<int32_t>& num) {
    std::string s;
    for (int n = 1; n <= 6; ++n)
      s += fmtI(n, 5) + "  " + fmtI(num[2 * (n - 1)], 5) + fmtI(num[2 * (n - 1) + 1], 5) + "\n";
    return s;
  }
};

}  // namespace

TEST_F(Renumbering, GeometricRenumberingThenReadBack) {
  chain(true, false);
  run();
  // Profile of the numbering as read, by hand: column heights 1 2 1 2 3 4 7 8 9 10.
  EXPECT_NE(listing().find(lines({"", " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,",
                                  "   THE LENGTH OF THE SKYLINE VECTOR       IS        47",
                                  " -------------------------------------------------"})),
            std::string::npos)
      << listing();
  const std::vector<int32_t> first = numbering();
  const int32_t lsky = R.LSKY;
  EXPECT_LT(lsky, 47);
  // Imposed numbers and their function stay where they were.
  EXPECT_EQ(first[0], 11);
  EXPECT_EQ(first[1], 12);
  EXPECT_EQ(R.FCTFIX[10], "F0        ");
  // Nodes along the chain get increasing numbers: node 6 before 2, 5, 3, 4.
  EXPECT_LT(first[10], first[2]);
  EXPECT_LT(first[2], first[8]);
  EXPECT_LT(first[8], first[4]);
  EXPECT_LT(first[4], first[6]);
  EXPECT_EQ(renFile(), expectedRen(first));

  // Second run: READRENUM reads the file back.
  chain(false, true);
  const std::string console = run();
  EXPECT_EQ(numbering(), first);
  EXPECT_EQ(R.LSKY, lsky);
  EXPECT_NE(console.find(" READRENUM BEGINS...\n UNIT 4 HAS BEEN CLOSED.\n"), std::string::npos)
      << console;
  EXPECT_EQ(listing().find("ERROR IN THE OPENING"), std::string::npos);
  EXPECT_FALSE(GLOBPAR.RENUMGEO);
}

// READRENUM with no file, or with a file that does not fit this model: the
// message, then the geometric renumbering from every node, and the file is
// written again.
TEST_F(Renumbering, UnfitFileIsTreatedAsMissing) {
  chain(true, false);
  run();
  const std::vector<int32_t> good = numbering();
  const std::string goodFile = renFile();

  const std::vector<std::pair<const char*, std::string>> bad = {
      {"no file", ""},
      {"a record missing", goodFile.substr(0, goodFile.rfind("    6"))},
      {"imposed number moved", expectedRen({1, 12, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"free numbers not a permutation", expectedRen({11, 12, 1, 1, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"number above NEQ + NIMP", expectedRen({11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 40})},
      {"field not a number", "    1     11   12\n    2     x1    2\n"},
  };
  for (const auto& [what, text] : bad) {
    SCOPED_TRACE(what);
    std::filesystem::remove("T.REN");
    if (std::string(what) != "no file") writeFile("T.REN", text);
    chain(false, true);
    run();
    EXPECT_NE(listing().find("\n ERROR IN THE OPENING OF FILENAME.REN.\n"), std::string::npos);
    EXPECT_TRUE(GLOBPAR.RENUMGEO);
    EXPECT_EQ(GLOBPAR.nnodepart, 0);
    EXPECT_EQ(numbering(), good);
    EXPECT_EQ(renFile(), goodFile);
  }
}

// Permutations asked for alone: the skyline shrinks and the file holds the
// final numbering.
TEST_F(Renumbering, PermutationsFromTheReader) {
  chain(false, false);
  GLOBPAR.RENUMPERM = true;
  run();
  EXPECT_LT(R.LSKY, 47);
  const std::vector<int32_t> num = numbering();
  EXPECT_EQ(num[0], 11);
  EXPECT_EQ(num[1], 12);
  EXPECT_EQ(renFile(), expectedRen(num));
  // The final profile is the one of the final numbering.
  EXPECT_EQ(W().MDIAG(R.NEQ), R.LSKY);
}
