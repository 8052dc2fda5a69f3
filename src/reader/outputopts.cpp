/*
 * Reads four groups of the data file: the precision, the time table, the thermal-strain choice and
 * the printing options. The functions share one reader, so each starts at the record where the one
 * before it stopped, and readOutput has to come last because it reads on to the end of the file. A
 * command word is read first and, where values follow, the reader steps back and takes the same
 * record again as items. Results go to GLOBPAR, to the caller's arrays or to RunArrays, and a
 * refused value ends the run.
 */
#include "reader/outputopts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/checks.h"
#include "reader/elmcheck.h"

namespace torva {

namespace {

RecordReader& data() { return UNITS.in(UNIT_DATA); }

// A number of a message: six significant digits.
std::string fmtNum(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6G", v);
  return b;
}

std::string quoted(const std::string& word) { return "\"" + word + "\""; }

// A step of the time table or of the print table must move time forward.
void checkStep(const char* table, int line, double step) {
  // NaN fails this comparison as well and goes on to the message.
  if (step > 0.0) return;
  fatal({" ERROR from subr. DONNEE.",
         "   The step of line" + fmtI(line, 4) + " of the " + table + " table is" + fmtE(step, 12, 4),
         "   whereas it should be greater than 0."});
}

// The most steps the time table may ask for. A fire of four hours in steps of
// a second, or a dynamic analysis of a minute in steps of a tenth of a
// millisecond, needs fewer than a million; a table asking for more has a step
// or an end time in the wrong unit, and would give a run that does not end
// and a listing without bound.
constexpr double MAX_TIME_STEPS = 1.0e6;

// A line of the time table must move the time forward within the bound.
// tReached is the time the lines before it reach (the run starts at 0);
// steps, the steps they ask for.
void checkTimeLine(const RecordReader& in, int line, const char* stepName, double dt, double tend, double& tReached,
                   double& steps) {
  // dt must already be above 0, because it divides the time span below. tReached and steps belong
  // to the caller and carry the totals from line to line.
  const std::string key = "TIME";
  const std::string where = "line " + std::to_string(line) + ", ";
  if (!std::isfinite(dt))
    blockValueError("DONNEE", key, where + stepName, fmtNum(dt) + " s", "is not a finite number.", in);
  if (!std::isfinite(tend))
    blockValueError("DONNEE", key, where + "end time", fmtNum(tend) + " s", "is not a finite number.", in);
  if (!(tend > tReached)) return;  // a line that ends before the time reached is passed over
  // A step far smaller than the end time is lost in rounding: at 1E6 s neighbouring doubles lie
  // about 1.2E-10 apart, so adding 1E-11 gives 1E6 again and a time loop would stand still.
  if (!(tend + dt > tend))
    blockValueError("DONNEE", key, where + stepName, fmtNum(dt) + " s",
                    "cannot advance the time: added to the end time " + fmtNum(tend) +
                        " s of its line it leaves the time unchanged.",
                    in);
  // A part of a step counts as a whole one. Lines of 1 s up to 20 s and 7 s up to 60 s ask for 20
  // steps and then 40 / 7 rounded up, 6, so 26 in all.
  steps += std::ceil((tend - tReached) / dt);
  // Exactly MAX_TIME_STEPS is accepted; a quotient that overflows to infinity is refused.
  if (!(steps <= MAX_TIME_STEPS))
    blockValueError("DONNEE", key, where + "number of steps from time 0 to " + fmtNum(tend) + " s", fmtNum(steps),
                    "exceeds " + fmtNum(MAX_TIME_STEPS) +
                        ", the most an analysis may take: check the step and the end time.",
                    in);
  tReached = tend;
}

}  // namespace

void readPrecision() {
  GlobPar& G = GLOBPAR;
  RecordReader& in = data();
  const auto it = in.readItems(1, "PRECISION");
  const std::string word = pad10(it[0]);
  if (!isKey(word, "PRECISION"))
    fatal({" ERROR from subr. DONNEE.",
           "   " + quoted(word) + " command encountered instead of \"PRECISION\".",
           "   Change in " + dataFileName() + "."});
  // The value may stand on the same record or on the next ones.
  in.backspace();
  const auto it2 = in.readItems(2, "the value of PRECISION");
  const double p = in.toReal(it2[1], "the value of PRECISION");
  // The negated test refuses NaN too, since an ordered comparison with it is false.
  if (!(p > 0.0))
    fatal({" ERROR from subr. DONNEE.", "   The value of PRECISION is " + fmtE(p, 10, 2),
           "   whereas it should be greater than 0.", "   Change in " + dataFileName() + " ."});
  G.PRECISION = p;
  listingLines({"", " - THE PRECISION IN THE CALCULATIONS IS : " + fmtE(p, 8, 2)});
  // The square and the cube are kept beside the value and must change with it: 1E-3 gives 1E-6 and
  // 1E-9.
  G.PRECISION2 = p * p;
  G.PRECISION3 = p * (p * p);
}

void readTimeSteps(Vec1<double> DTSTEP, Vec1<double> TEND, double& DTMAX) {
  const GlobPar& G = GLOBPAR;
  RecordReader& in = data();
  std::string word = in.readWord("TIME");
  if (!isKey(word, "TIME"))
    fatal({" ERROR in subr. DONNEE.", "  " + quoted(word) + " command encountered instead of \"TIME\"."});
  // Starts at 0 so that, without step control, the first line sets it and later ones can only
  // raise it: steps of 1, 5 and 2 s leave 5. With step control each line replaces it by its own
  // third item.
  DTMAX = 0.0;
  const bool withMax = G.DYNAMIC && G.COMEBACK;
  int k = 0;
  double tReached = 0.0, steps = 0.0;
  for (;;) {
    word = in.readWord("a time line or END_TIME");
    if (isKey(word, "END_TIME") || isKey(word, "ENDTIME")) break;
    ++k;
    // Tested before the arrays are written, so IDIMTIMESTEP lines are still accepted.
    if (k > G.IDIMTIMESTEP)
      fatal({" ERROR from subr. DONNEE.", "   ATTEMPT TO DEFINE TO MANY TIME STEPS."});
    in.backspace();
    const auto it = in.readItems(withMax ? 3 : 2, "a time line: step and end time");
    const double dt = in.toReal(it[0], "the time step");
    const double tend = in.toReal(it[1], "the end time");
    checkStep("TIME", k, dt);
    DTSTEP(k) = dt;
    TEND(k) = tend;
    if (withMax) {
      DTMAX = in.toReal(it[2], "the maximum time step");
      // A maximum equal to the step is accepted. NaN passes this comparison and is refused in
      // checkTimeLine, which then gets DTMAX as its step.
      if (DTSTEP(k) > DTMAX)
        fatal({"", " ERROR from subr. DONNEE.",
               "   THE MAXIMAL TIMESTEP MUST BE GREATER THEN THE INITIAL ONE."});
    } else if (DTSTEP(k) > DTMAX) {
      DTMAX = DTSTEP(k);
    }
    // With step control the step grows up to the line's largest one.
    checkTimeLine(in, k, withMax ? "largest time step" : "time step", withMax ? DTMAX : dt, tend, tReached, steps);
  }
}

void readThermalStrainChoice() {
  GlobPar& G = GLOBPAR;
  RecordReader& in = data();
  std::string word = in.readWord("EPSTH or NOEPSTH");
  // LARGEDISPL is read past without setting anything; the choice must be the next word.
  if (isKey(word, "LARGEDISPL")) word = in.readWord("EPSTH or NOEPSTH");
  if (isKey(word, "EPSTH")) {
    G.EPSTH = true;
  } else if (isKey(word, "NOEPSTH")) {
    G.EPSTH = false;
  } else {
    fatal({" ERROR from subr. DONNEE.",
           " Command = " + quoted(word) + " instead of \"EPSTH\" or \"NOEPSTH\"."},
          Route::ConsoleThenListing);
  }
}

void readOutput(RunArrays& R) {
  GlobPar& G = GLOBPAR;
  RecordReader& in = data();
  // All options start off, so that what is printed depends on the commands found below and not on
  // earlier contents.
  G.PRINTDEPL = G.PRINTTMPRT = G.PRINTFHE = G.PRINTREACT = G.PRINTMN = G.PRINTSHELL = false;
  G.PRNNXSHELL = G.PRNMXSHELL = G.PRNEASHELL = G.PRNEISHELL = G.PRNEIBEAM = G.PRNSTRAIN = false;
  R.PRINTVELAC = 0;

  std::string word = in.readWord("OUTPUT");
  if (!isKey(word, "IMPRESSION") && !isKey(word, "OUTPUT"))
    fatal({freeLine("ERROR: NO 'OUTPUT' COMMAND ENCOUNTERED.")}, Route::ConsoleThenListing);

  word = in.readWord("TIMEPRINT");
  if (!isKey(word, "TIMEPRINT"))
    fatal({" ERROR from subr. DONNEE.",
           "   " + quoted(word) + " command encountered instead of \"TIMEPRINT.\"."},
          Route::ConsoleThenListing);
  int k = 0;
  for (;;) {
    word = in.readWord("a print line or END_TIMEPR");
    if (isKey(word, "END_TIMEPR")) break;
    ++k;
    if (k > R.NDIMPRINT) fatal({" ERROR from subr. DONNEE.", "   ATTEMPT TO DEFINE TO MANY TIMEPRINT."});
    in.backspace();
    const auto it = in.readItems(2, "a print line: interval and end time");
    const double dt = in.toReal(it[0], "the printing interval");
    const double tend = in.toReal(it[1], "the end time of printing");
    checkStep("TIMEPRINT", k, dt);
    // Lines are counted from 1 but stored from index 0, unlike those of the time table.
    R.DTPRINT[k - 1] = dt;
    R.TENDPRINT[k - 1] = tend;
  }

  const int32_t nbeam = G.NBEAM, ngauss = G.NGAUSSBEAM;
  // A view on the storage of R, not a copy: marks set through it stay in R.IPRBEAM. Its indices
  // are slot, beam and integration point, each from 1.
  Mat3<int32_t> IPRBEAM(R.IPRBEAM.data(), 3, nbeam, ngauss);
  for (;;) {
    // The group has no closing word; the loop ends when no further word can be read. Options may
    // come in any order, and repeating one changes nothing.
    auto w = in.tryReadWord();
    if (!w) break;
    word = *w;
    if (isKey(word, "PRINTDEPL")) G.PRINTDEPL = true;
    else if (isKey(word, "PRINTTMPRT")) G.PRINTTMPRT = true;
    else if (isKey(word, "PRINTFHE")) G.PRINTFHE = true;
    else if (isKey(word, "PRINTREACT")) G.PRINTREACT = true;
    else if (isKey(word, "PRINTMN")) G.PRINTMN = true;
    else if (isKey(word, "PRINTSHELL")) G.PRINTSHELL = true;
    else if (isKey(word, "PRNMXSHELL")) G.PRNMXSHELL = true;
    else if (isKey(word, "PRNNXSHELL")) G.PRNNXSHELL = true;
    else if (isKey(word, "PRNEASHELL")) G.PRNEASHELL = true;
    else if (isKey(word, "PRNEISHELL")) G.PRNEISHELL = true;
    else if (isKey(word, "PRINTVELAC")) R.PRINTVELAC = -1;
    else if (isKey(word, "PRNEIBEAM")) G.PRNEIBEAM = true;
    else if (isKey(word, "PRNSTRAIN")) G.PRNSTRAIN = true;
    else if (isKey(word, "PRNSIGMABM") || isKey(word, "PRINTET") || isKey(word, "PRNEPSMBM")) {
      in.backspace();
      const auto it = in.readItems(3, "a beam number and an integration point number");
      const int b = in.toInt(it[1], "the beam number");
      const int p = in.toInt(it[2], "the integration point number");
      const std::string key = word.substr(0, word.find_last_not_of(' ') + 1);
      // Numbers that are too large get their own message here; the calls of checkIndex below are
      // left with those under 1.
      if (b > nbeam)
        fatal({"", " ERROR from subroutine DONNEE",
               "   The beam number in a " + key + " command is :" + fmtI(b, 10),
               "     whereas the total number of beam is      :" + fmtI(nbeam, 10),
               "   Change the beam number."});
      if (p > ngauss)
        fatal({"", " ERROR from subroutine DONNEE",
               "   The integration point number in a " + key + " command is :" + fmtI(p, 10),
               "     whereas the total number of integration points is     :" + fmtI(ngauss, 10),
               "   Change the integration point number."});
      checkIndex("DONNEE", key, b, 1, nbeam);
      checkIndex("DONNEE", key, p, 1, ngauss);
      // Each command has its own slot, so one point may be marked for several of them: PRINTET 4 2
      // sets IPRBEAM(2, 4, 2) to -1.
      const int slot = isKey(word, "PRNSIGMABM") ? 1 : isKey(word, "PRINTET") ? 2 : 3;
      IPRBEAM(slot, b, p) = -1;
    } else if (isKey(word, "PRNSIGMASH")) {
      // Without shells the command is reported and the run goes on. Its record is still read
      // below, but no mark is set.
      if (G.NSHELL < 1) {
        const std::vector<std::string> msg = {
            " ERROR N\xB0  2 from subr. DONNEE.",
            "   You have introduced a command \"PRNSIGMASH\" in the input file.",
            "     whereas there is no shell finite element in your model"};
        listingLines(msg);
        for (const auto& l : msg) consoleLine(l);
      }
      in.backspace();
      const auto it = in.readItems(2, "a shell number");
      const int n = in.toInt(it[1], "the shell number");
      if (G.NSHELL >= 1) {
        checkIndex("DONNEE", "PRNSIGMASH", n, 1, G.NSHELL);
        R.IPRSHELL[n - 1] = -1;
      }
    } else {
      fatal({" ERROR from subr. DONNEE.",
             "   Command " + quoted(word) + " is unknown in the group \"IMPRESSION\"."});
    }
  }
}

}  // namespace torva
