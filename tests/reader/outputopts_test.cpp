// Time-step table, thermal-strain choice and printing options.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/calcul.h"
#include "blockfixture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/outputopts.h"

using namespace torva;
using torva::testing_blocks::BlockFixture;
using torva::testing_blocks::lines;

namespace {

// Checks three readers of run options by giving them short data texts: the time-step table, the
// thermal-strain choice and the printing options. Two fixtures own the arrays the readers fill,
// and the options fixture must be sized by model() before readOutput is called. Run flags in
// GLOBPAR decide how a record is understood, so the tests set them first. Results are read back
// from the arrays, from GLOBPAR and from the listing.
class TimeTable : public BlockFixture {
 protected:
  // The end times have one entry more than the steps, so even a full table of 100 lines leaves a
  // zero behind its last time.
  std::vector<double> dt = std::vector<double>(100, 0.0), tend = std::vector<double>(101, 0.0);
  // Starts negative so that the empty table, which must give 0, shows that the reader wrote it.
  double dtmax = -1.0;
  void read(const std::string& body) {
    openData(body);
    readTimeSteps(Vec1<double>(dt.data(), 100), Vec1<double>(tend.data(), 101), dtmax);
  }
};

}  // namespace

TEST_F(TimeTable, LargestStepOfAStaticRun) {
  GLOBPAR.STATIC = true;
  // The blank line and the comma after "30." must not disturb the table: the second pair still
  // lands at index 1.
  read("TIME\n 10. 600.\n\n 30., 3600.\nEND_TIME\n");
  EXPECT_DOUBLE_EQ(dtmax, 30.0);
  EXPECT_DOUBLE_EQ(dt[1], 30.0);
  EXPECT_DOUBLE_EQ(tend[1], 3600.0);
  EXPECT_EQ(tend[2], 0.0);
}

TEST_F(TimeTable, EmptyTable) {
  read("TIME\nEND_TIME\n");
  EXPECT_EQ(dtmax, 0.0);
}

TEST_F(TimeTable, HundredLinesAndTheAlias) {
  std::string body = "TIME\n";
  for (int i = 1; i <= 100; ++i) body += " 1. " + std::to_string(i) + ".\n";
  // ENDTIME must close the table just as END_TIME does, even after the hundredth line.
  read(body + "ENDTIME\n");
  EXPECT_DOUBLE_EQ(tend[99], 100.0);
  EXPECT_DOUBLE_EQ(dtmax, 1.0);
}

TEST_F(TimeTable, MaximumStepOfADynamicRunWithStepControl) {
  GLOBPAR.DYNAMIC = true;
  GLOBPAR.COMEBACK = true;
  // With step control a third number is read as the largest step, so 0.05 is expected and not the
  // 0.01 of the first column.
  read("TIME\n 0.01 10. 0.05\nEND_TIME\n");
  EXPECT_DOUBLE_EQ(dtmax, 0.05);
  // Here the initial step 0.1 is above the maximum 0.05, which ends the run.
  const std::string out = fatalListing([&] { read("TIME\n 0.1 10. 0.05\nEND_TIME\n"); });
  EXPECT_EQ(out, lines({"", " ERROR from subr. DONNEE.",
                        "   THE MAXIMAL TIMESTEP MUST BE GREATER THEN THE INITIAL ONE."}));
}

TEST_F(BlockFixture, ThermalStrainChoice) {
  GLOBPAR.EPSTH = true;
  // One record is passed over before the first choice. Each call stops after the word it uses, so
  // the second call finds EPSTH.
  openData("LARGEDISPL\nNOEPSTH\nEPSTH\n");
  readThermalStrainChoice();
  EXPECT_FALSE(GLOBPAR.EPSTH);
  readThermalStrainChoice();
  EXPECT_TRUE(GLOBPAR.EPSTH);
}

namespace {

class Options : public BlockFixture {
 protected:
  RunArrays R;
  // Sets the sizes and the matching arrays together. The marks start at 0, so a later -1 comes
  // from the reader.
  void model(int nbeam, int ngauss, int nshell) {
    GLOBPAR.NBEAM = nbeam;
    GLOBPAR.NGAUSSBEAM = ngauss;
    GLOBPAR.NSHELL = nshell;
    R.IPRBEAM.assign(3 * nbeam * ngauss, 0);
    R.IPRSHELL.assign(nshell, 0);
    R.DTPRINT.assign(16, 0.0);
    R.TENDPRINT.assign(16, 0.0);
  }
  // Takes numbers from 1 and turns them into the flat index, slot running fastest, then beam, then
  // point. With two beams, beam(2, 1, 2) reads index 1 + 3 x (0 + 2 x 1) = 7.
  int beam(int slot, int b, int p) { return R.IPRBEAM[(slot - 1) + 3 * ((b - 1) + GLOBPAR.NBEAM * (p - 1))]; }
};

}  // namespace

TEST_F(Options, FlagsAndPointsAreSet) {
  model(2, 3, 2);
  GLOBPAR.PRINTMN = true;  // cleared before the options are read
  // PRINTDEPL appears twice on purpose: a repeated option is accepted. The three beam commands
  // fill slots 1, 2 and 3 in turn.
  openData("IMPRESSION\nTIMEPRINT\n 60. 600.\n 120. 3600.\nEND_TIMEPR\nPRINTDEPL\nPRINTDEPL\n"
           "PRINTREACT\nPRINTVELAC\nPRNSIGMABM 2 3\nPRINTET 1 2\nPRNEPSMBM 2 1\nPRNSIGMASH 2\n"
           "PRNEIBEAM\n\n\n");
  readOutput(R);
  EXPECT_TRUE(GLOBPAR.PRINTDEPL);
  EXPECT_TRUE(GLOBPAR.PRINTREACT);
  EXPECT_TRUE(GLOBPAR.PRNEIBEAM);
  EXPECT_FALSE(GLOBPAR.PRINTMN);
  EXPECT_EQ(R.PRINTVELAC, -1);
  EXPECT_EQ(beam(1, 2, 3), -1);
  EXPECT_EQ(beam(2, 1, 2), -1);
  EXPECT_EQ(beam(3, 2, 1), -1);
  // Counts the marks among the 18 entries, so a command that marked more than its own point would
  // fail.
  int marked = 0;
  for (int v : R.IPRBEAM) marked += v != 0;
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(R.IPRSHELL, (std::vector<int32_t>{0, -1}));
  EXPECT_DOUBLE_EQ(R.DTPRINT[1], 120.0);
  EXPECT_DOUBLE_EQ(R.TENDPRINT[1], 3600.0);
  EXPECT_EQ(listing(), "");
}

// PRNSIGMASH in a model without shells: the message, and the options go on.
TEST_F(Options, ShellPrintWithoutShellsIsReportedAndTheRunGoesOn) {
  model(0, 0, 0);
  openData("OUTPUT\nTIMEPRINT\nEND_TIMEPR\nPRNSIGMASH 1\nPRINTMN\n");
  ::testing::internal::CaptureStdout();
  readOutput(R);
  const std::string console = ::testing::internal::GetCapturedStdout();
  const std::string msg = lines({" ERROR N\xB0  2 from subr. DONNEE.",
                                 "   You have introduced a command \"PRNSIGMASH\" in the input file.",
                                 "     whereas there is no shell finite element in your model"});
  EXPECT_EQ(listing(), msg);
  // The message goes to the console as well as to the listing, with the same text.
  EXPECT_EQ(console, msg);
  EXPECT_TRUE(GLOBPAR.PRINTMN);
}

TEST_F(Options, PointNumberOfPRNSIGMABM) {
  model(2, 2, 0);
  openData("OUTPUT\nTIMEPRINT\nEND_TIMEPR\nPRNSIGMABM 1 3\n");
  EXPECT_EQ(fatalListing([&] { readOutput(R); }),
            lines({"", " ERROR from subroutine DONNEE",
                   "   The integration point number in a PRNSIGMABM command is :         3",
                   "     whereas the total number of integration points is     :         2",
                   "   Change the integration point number."}));
}

TEST_F(Options, BeamNumberBelowOne) {
  model(2, 2, 0);
  // The beam record is the fourth line of the text, which is the record number the message must
  // give.
  openData("OUTPUT\nTIMEPRINT\nEND_TIMEPR\nPRNEPSMBM 0 1\n");
  EXPECT_EQ(fatalListing([&] { readOutput(R); }),
            lines({" ERROR from subr. DONNEE.", "   In the PRNEPSMBM command, record 4 of the data file T.IN,",
                   "   the number 0 lies outside 1..2."}));
}

TEST_F(Options, TimeprintWordMissing) {
  model(0, 0, 0);
  openData("OUTPUT\nTIMEPRNT\n");
  EXPECT_EQ(fatalListing([&] { readOutput(R); }),
            lines({" ERROR from subr. DONNEE.",
                   "   \"TIMEPRNT  \" command encountered instead of \"TIMEPRINT.\"."}));
}
