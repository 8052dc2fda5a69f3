/*
 * Compares the text records of beam and shell section files with literal strings, since their
 * columns are fixed, then checks the unit numbers and per-point file names of those files. The
 * record builders return one line without its newline, whereas the header writer puts four
 * finished lines on a stream. Origin words are chosen from flags in the shared GLOBPAR, so that
 * test resets it before and after.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/sectfile.h"

using namespace torva;

// Head of a beam section file, written by hand from its fixed layout.
TEST(SectFile, TemHeaderRecordsHaveTheirFixedColumns) {
  std::ostringstream os;
  writeTemHeader(os, 128, 0.015, -0.25, 0.0, 1.5);
  EXPECT_EQ(os.str(),
            "  NFIBERBEAM   128\n"
            "      FIBERS\n"
            "  NODELINE  0.1500E-01 -0.2500E+00\n"
            "     YC_ZC  0.0000E+00  0.1500E+01\n");
  // The count is right-aligned in six columns after a 12-column label, so 7 gives the same 18
  // columns as 128.
  EXPECT_EQ(temHeaderFiberCount(7).size(), 18u);
  EXPECT_EQ(temHeaderFibers().size(), 12u);
}

TEST(SectFile, FibreAndTorsionRecords) {
  const std::string r = fiberRecord(0.05, -0.1, 2.5e-4, 3, 0.0);
  EXPECT_EQ(r, "  0.500000E-01 -0.100000E+00  0.250000E-03   3  0.000000E+00");
  // Three reals of 14 columns, an integer of 4 and a last real of 14 make 60; without the fifth
  // argument the record stops after 46.
  EXPECT_EQ(r.size(), 60u);
  EXPECT_EQ(fiberRecord(1.0, 2.0, 3.0, 12), "  0.100000E+01  0.200000E+01  0.300000E+01  12");
  EXPECT_EQ(torsionWarpingHeadRecord(), "         w");
  EXPECT_EQ(torsionFiberRecord(-0.0125, 0.5, 1.25, 17),
            "   -0.012500    0.500000    1.250000   17");
  EXPECT_EQ(torsionGJRecord(1234.5), "     GJ=  0.12345E+04");
  EXPECT_EQ(torsionOriginRecord(), "      COLD");
}

TEST(SectFile, OriginWordsFollowTheMakeKeyword) {
  initGlobPar();
  EXPECT_FALSE(beamOriginRecord(GLOBPAR));
  GLOBPAR.MAKETEM = true;
  EXPECT_EQ(*beamOriginRecord(GLOBPAR), "       HOT");
  GLOBPAR.MAKETEM = false;
  GLOBPAR.MAKETEMHA = true;
  EXPECT_EQ(*beamOriginRecord(GLOBPAR), "    HASEMI");
  GLOBPAR.MAKETEMHA = false;
  GLOBPAR.MAKETEMCD = true;
  EXPECT_EQ(*beamOriginRecord(GLOBPAR), "       CFD");
  // MAKETEMCD is still set here, which shows that a beam flag gives no shell origin word.
  EXPECT_FALSE(shellOriginRecord(GLOBPAR));
  GLOBPAR.MAKETSHCD = true;
  EXPECT_EQ(*shellOriginRecord(GLOBPAR), "       CFD");
  initGlobPar();
}

TEST(SectFile, ShellHeadPutsEightPositionsPerRecord) {
  std::vector<double> pos;
  for (int i = 1; i <= 10; ++i) pos.push_back(0.01 * i);
  auto recs = shellHeadRecords(originRecord(ORIGIN_HOT), pos);
  // Four heading records, then ten positions split as 8 + 2; a full record is 8 x 12 = 96 columns.
  ASSERT_EQ(recs.size(), 6u);
  EXPECT_EQ(recs[0], "       HOT");
  EXPECT_EQ(recs[1], " POSITIONS OF THE NODES.");
  EXPECT_EQ(recs[2], " =======================");
  EXPECT_EQ(recs[3], " NUMBER OF POSITIONS:  10");
  EXPECT_EQ(recs[4].size(), 96u);
  EXPECT_EQ(recs[4].substr(0, 24), "  0.1000E-01  0.2000E-01");
  EXPECT_EQ(recs[5], "  0.9000E-01  0.1000E+00");
}

TEST(SectFile, UnitsStartAtSixteenAndCountEveryFile) {
  int32_t n = 0;
  EXPECT_EQ(nextSectFileUnit(n), 16);
  EXPECT_EQ(nextSectFileUnit(n), 17);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(sectFileUnit(5), 20);
  EXPECT_EQ(sectionFiberCount(10, 1), 10);
  // The second argument is no plain multiplier: 7 gives 10 x 64, not 70.
  EXPECT_EQ(sectionFiberCount(10, 7), 640);
}

TEST(SectFile, PerPointNames) {
  struct Case { PointFamily f; int e, p; const char* name; };
  for (const Case& c : {Case{PointFamily::Beam, 7, 2, "b0007_2.tem"},
                        Case{PointFamily::Shell, 1234, 1, "s1234_1.tsh"},
                        Case{PointFamily::Shell, 123, 2, "s0123_2.tsh"},
                        Case{PointFamily::Beam, 10, 1, "b0010_1.tem"},
                        Case{PointFamily::Beam, 9999, 9, "b9999_9.tem"}}) {
    auto n = perPointFileName(c.f, c.e, c.p);
    ASSERT_TRUE(n) << c.name;
    EXPECT_EQ(*n, c.name);
  }
  // The name has room for a four-digit element and a one-digit point, and numbering starts at 1;
  // outside that the result is empty, while the checked variant throws.
  EXPECT_FALSE(perPointFileName(PointFamily::Beam, 10000, 1));
  EXPECT_FALSE(perPointFileName(PointFamily::Beam, 1, 10));
  EXPECT_FALSE(perPointFileName(PointFamily::Beam, 0, 1));
  EXPECT_THROW(checkedPerPointFileName(PointFamily::Beam, 10000, 1, "the exposed elements"),
               FatalError);
}
