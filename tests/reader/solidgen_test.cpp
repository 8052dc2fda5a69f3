// Generation rules of the solid block, each case worked out by hand from the
// rule: GELEM with EPSr running linearly, REPEAT shifts, GF every other
// element, GFLUX carrying HASEMI into the fire curves, cavity GELEM.
#include <gtest/gtest.h>

#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "solid_fixture.h"

using namespace torva;
using torva::solidblk_testing::SolidStage;

namespace {

struct ElemCase {
  const char* name;
  int nsolid;
  const char* records;                      // element records after NODOFSOLID
  std::vector<std::vector<int32_t>> nodes;  // nodes of elements 1..nsolid
  std::vector<int32_t> mats;
  std::vector<double> epsr;
};

}  // namespace

TEST(SolidGeneration, ElementRulesTable) {
  const std::vector<ElemCase> cases = {
      // GELEM from element 1 to 4, inc 1; the zeros of the record are not used.
      {"gelem_epsr", 4, "ELEM 1 1 2 6 5 1 0.0\nGELEM 4 0 0 0 0 1 0.75 1\n",
       {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 5, 9, 8}},
       {1, 1, 1, 1},
       {0.0, 0.25, 0.5, 0.75}},
      // EPSr from the previous record's value 0.2 to 0.8 over 3 elements, inc 2;
      // the triangle's empty fourth node stays 0; the material is the GELEM's.
      {"gelem_from_nonzero", 4, "ELEM 1 1 2 3 0 1 0.2\nGELEM 4 0 0 0 0 2 0.8 2\n",
       {{1, 2, 3, 0}, {3, 4, 5, 0}, {5, 6, 7, 0}, {7, 8, 9, 0}},
       {1, 2, 2, 2},
       {0.2, 0.4, 0.6, 0.8}},
      // A GELEM not above the previous element defines nothing but becomes the
      // previous element, and its EPSr (0.9) the start of the next run.
      {"gelem_backwards", 3,
       "ELEM 1 1 2 3 4 1 0.0\nGELEM 1 0 0 0 0 1 0.9 1\nGELEM 3 0 0 0 0 1 0.3 1\n",
       {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}},
       {1, 1, 1},
       {0.0, 0.6, 0.3}},
      // REPEAT 2 10 3 after elements 1 and 2: copies of 1, 2, 1, 2, 1, 2 shifted
      // by 10, 10, 20, 20, 30, 30, with their materials and EPSr.
      {"repeat", 8, "ELEM 1 1 2 3 4 1 0.1\nELEM 2 5 6 7 0 2 0.2\nREPEAT 2 10 3\n",
       {{1, 2, 3, 4},
        {5, 6, 7, 0},
        {11, 12, 13, 14},
        {15, 16, 17, 0},
        {21, 22, 23, 24},
        {25, 26, 27, 0},
        {31, 32, 33, 34},
        {35, 36, 37, 0}},
       {1, 2, 1, 2, 1, 2, 1, 2},
       {0.1, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1, 0.2}},
      // REPEAT with a count below 1 copies nothing; the previous EPSr after a
      // REPEAT is still that of the last ELEM/GELEM record (0.4, not 0.0).
      {"repeat_then_gelem", 4,
       "ELEM 1 1 2 3 4 1 0.0\nELEM 2 2 3 4 5 1 0.4\nREPEAT 1 1 0\nREPEAT 1 1 1\n"
       "GELEM 4 0 0 0 0 1 1.0 1\n",
       {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}, {4, 5, 6, 7}},
       {1, 1, 1, 1},
       {0.0, 0.4, 0.4, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolidStage st(c.name);
    SolidStage::dims(2, 40, c.nsolid, 2);
    st.open(std::string("NODOFSOLID\n") + c.records + "END_SYM\n");
    st.run();
    for (int e = 1; e <= c.nsolid; ++e) {
      for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(st.nod(i, e), c.nodes[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(i - 1)])
            << "element " << e << " node " << i;
    }
    EXPECT_EQ(st.MATSOLID, c.mats);
    ASSERT_EQ(st.EPSRSOLID.size(), c.epsr.size());
    for (std::size_t e = 0; e < c.epsr.size(); ++e)
      EXPECT_DOUBLE_EQ(st.EPSRSOLID[e], c.epsr[e]) << "element " << e + 1;
  }
}

namespace {

struct FrontCase {
  const char* name;
  const char* records;          // boundary records between FRONTIER and END_FRONT
  std::vector<int32_t> front1;  // IFRONT(1, e), e = 1..10
  std::vector<int32_t> flux2;   // IFLUX(2, e)
  std::vector<int32_t> front2;  // IFRONT(2, e)
};

}  // namespace

TEST(SolidGeneration, FrontierRulesTable) {
  const std::vector<FrontCase> cases = {
      // GF 9 ... 2 after F 1: faces 1 of elements 1, 3, 5, 7, 9.
      {"gf_every_other", "F 1 FIRE NO NO NO\nGF 9 FIRE NO NO NO 2\n",
       {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // GF 8 ... 2: (8 - 1) / 2 = 3 elements, 3, 5, 7; element 8 is not set but
      // is the previous element of the next GF, whose element 10 copies the
      // indices of element 8: nothing.
      {"gf_not_multiple", "F 1 FIRE NO NO NO\nGF 8 FIRE NO NO NO 2\nGF 10 FIRE NO NO NO 2\n",
       {1, 0, 1, 0, 1, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // The names of a GF record only select faces: OTHER is not added, the
      // index is that of element p (FIRE = 1); face 2 named NO is left.
      {"gf_copies_indices", "F 2 FIRE NO NO NO\nF 3 COLDSIDE NO NO NO\nGF 5 OTHER NO NO NO 1\n",
       {0, 1, 2, 2, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // GFLUX copies a HASEMI face into the fire curves as well; a negative
      // increment runs downwards.
      {"gflux_hasemi", "F 9 NO FIRE NO NO\nFLUX 9 NO HASEMI NO NO\nGFLUX 3 NO HASEMI NO NO -3\n",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0},
       {0, 0, 1, 0, 0, 1, 0, 0, 1, 0}},
      // A flux name other than HASEMI leaves the fire curves alone.
      {"gflux_plain", "F 1 NO FIRE NO NO\nFLUX 1 NO QIN NO NO\nGFLUX 3 NO QIN NO NO 1\n",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolidStage st(c.name);
    SolidStage::dims(2, 40, 10, 1);
    GLOBPAR.TEMPERAT = true;
    st.open(std::string("NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 9\nFRONTIER\n") +
            c.records + "END_FRONT\nEND_SYM\n");
    st.run();
    for (int e = 1; e <= 10; ++e) {
      const auto k = static_cast<std::size_t>(e - 1);
      EXPECT_EQ(st.front(1, e), c.front1[k]) << "IFRONT(1," << e << ")";
      EXPECT_EQ(st.front(2, e), c.front2[k]) << "IFRONT(2," << e << ")";
      EXPECT_EQ(st.flux(2, e), c.flux2[k]) << "IFLUX(2," << e << ")";
      EXPECT_EQ(st.front(3, e), 0);
      EXPECT_EQ(st.front(4, e), 0);
    }
  }
}

TEST(SolidGeneration, CavityEntriesAndSymmetryLimits) {
  // ELEM 5 2 and GELEM 9 2 2 give (5, 2), (7, 2), (9, 2); GELEM with inc 0 is a
  // plain entry; the second cavity counts its own entries.
  SolidStage st("cavity");
  SolidStage::dims(2, 40, 10, 1, 2, 4);
  GLOBPAR.TEMPERAT = true;
  st.open(
      "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 9\nFRONTIER\nEND_FRONT\n"
      "VOID\nELEM 5 2\nGELEM 9 2 2\nEND_VOID\n"
      "VOID extra words\nGELEM 4 1 0\nEND_VOID\n"
      "SYMMETRY\nREALSYM 1 2\nREALSYM 3 4\nREALSYM 5 6\nREALSYM 7 8\nREALSYM 9 10\n"
      "REALSYM 11 12\nSYMVOID 1 2 2\nSYMVOID 3 4 2\nENDSYM\n");
  st.run();
  EXPECT_EQ(st.NFACEVOID, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(st.voidface(1, 1, 1), 5);
  EXPECT_EQ(st.voidface(1, 2, 1), 7);
  EXPECT_EQ(st.voidface(1, 3, 1), 9);
  EXPECT_EQ(st.voidface(2, 3, 1), 2);
  EXPECT_EQ(st.voidface(1, 1, 2), 4);
  EXPECT_EQ(st.voidface(2, 1, 2), 1);
  // Six axes: NSYMAXES = 7; two symmetry axes of cavity 2.
  EXPECT_EQ(st.NSYMAXES, 7);
  EXPECT_EQ(st.ISYMAXES[10], 11);
  EXPECT_EQ(st.ISYMAXES[11], 12);
  EXPECT_EQ(st.NSYMVOID, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(st.symvoid(1, 2, 2), 2);
  EXPECT_EQ(st.symvoid(2, 2, 2), 3);
  EXPECT_EQ(st.symvoid(3, 2, 2), 4);
}

TEST(SolidGeneration, ThreeDimensionalThermalReadsNoCavityBlock) {
  // NVOID stays 0 in 3D: after END_FRONT the symmetry block follows at once.
  SolidStage st("nocav3d");
  SolidStage::dims(3, 8, 1, 1);
  GLOBPAR.TEMPERAT = true;
  st.open("NODOFSOLID\nELEM 1 1 2 3 4 5 6 7 8 1 0.0\nFRONTIER\nEND_FRONT\nEND_SYM\n");
  st.run();
  EXPECT_EQ(st.NSYMAXES, 1);
}

TEST(SolidGeneration, NoSolidsReadsNothing) {
  SolidStage st("none");
  SolidStage::dims(2, 4, 0, 1);
  st.open("NODOFTRUSS\n");
  st.run();
  EXPECT_EQ(st.listing(), "");
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("next"), "NODOFTRUSS");
}
