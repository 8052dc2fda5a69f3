#include "analysis/sectemp.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/timeloop.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "frame/sectfile.h"

namespace torva {

// ------------------------------------------------------------ time rule

double timeInterpolate(double T1, double T2, double t1, double t2, double TIME) {
  if (t2 == t1) return T2;
  return T1 + (T2 - T1) * (TIME - t1) / (t2 - t1);
}

double timeRatio(double t1, double t2, double TIME) {
  if (t2 == t1) return 1.0;
  return (TIME - t1) / (t2 - t1);
}

namespace {

// "TIME=" opens a time block; the word is recognised on its first five
// characters.
bool isTimeWord(const std::string& item) { return item.compare(0, 5, KEY_TIME) == 0; }

// Reads records until one whose first word is "TIME=" and returns the time
// that follows it on that record (the minutes and seconds written after it
// are not read); no value at the end of the file. Blank records are passed
// over.
std::optional<double> readTimeRecord(RecordReader& f) {
  for (;;) {
    auto rec = f.readRecord();
    if (!rec) return std::nullopt;
    const auto items = splitItems(*rec);
    if (items.empty() || !isTimeWord(items[0])) continue;
    if (items.size() < 2) f.inputError("the time after TIME=");
    return f.toReal(items[1], "the time after TIME=");
  }
}

// Positions f on the first "TIME=" record (it is read again next); false when
// the file holds none.
bool seekFirstTimeRecord(RecordReader& f) {
  if (!readTimeRecord(f)) return false;
  f.backspace();
  return true;
}

// Free-format read of n (number, temperature) pairs; the temperatures go to
// T(1..n). False at the end of the file.
bool readPairs(RecordReader& f, int n, double* T) {
  if (n <= 0) return true;
  auto it = f.tryReadItems(2 * n);
  if (!it) return false;
  for (int i = 0; i < n; ++i) T[i] = f.toReal((*it)[2 * i + 1], "a temperature of a time block");
  return true;
}

// A real in a fixed field (Fw.d input): blanks are ignored, a field without a
// decimal point holds d implied decimals, an empty field is 0.
double fixedReal(const RecordReader& f, std::string_view field, int d) {
  std::string s;
  for (char ch : field)
    if (ch != ' ') s += ch;
  if (s.empty()) return 0.0;
  const bool point = s.find_first_of(".eEdD") != std::string::npos;
  const auto v = parseReal(s);
  if (!v) f.inputError("a temperature in a fixed field");
  return point ? *v : *v / std::pow(10.0, d);
}

// Field of columns [from, from + w) of a record (1-based from), blank-filled.
std::string_view columns(const std::string& rec, std::size_t from, std::size_t w) {
  if (rec.size() < from) return {};
  return std::string_view(rec).substr(from - 1, w);
}


}  // namespace

// ------------------------------------------------------------ beams

namespace {

[[noreturn]] void beamEndOfFile(int type) {
  fatal({" ERROR from subr. RTBEAM.", " End of File encountered in the beam section type " + fmtI(type, 3)},
        Route::ConsoleThenListing);
}

void fiberLines(Vec1<const double> T, int n) {
  for (int i = 1; i <= n; ++i) listingLine("  FIBER " + fmtI(i, 3) + ".   TEMPERATURE: " + fmtF(T(i), 6, 1));
}

// One block of a section file into (t2, TEMPFIB(2, ., k)); false at the end
// of the file.
bool readBeamBlock(RecordReader& f, double& t2, Mat3<double> TEMPFIB, int k, int n) {
  const auto t = readTimeRecord(f);
  if (!t) return false;
  t2 = *t;
  if (!f.readRecord()) return false;  // the underline of the block's heading
  auto it = f.tryReadItems(2 * n);
  if (!it) return false;
  for (int i = 1; i <= n; ++i) TEMPFIB(2, i, k) = f.toReal((*it)[2 * i - 1], "a fibre temperature");
  return true;
}

// The temperatures of point g of beam e, of a type whose temperatures come
// from one file per point, at TIME, into T (n values).
void perPointBeam(double TIME, int e, int g, int k, int n, std::vector<double>& T) {
  const std::string name = checkedPerPointFileName(PointFamily::Beam, e, g, "the temperatures of beam points");
  auto file = RecordReader::fromFile(besideData(name));
  if (!file)
    fatal({"", " ERROR in subr. RTBEAM", "   Impossible to open the file " + name}, Route::ConsoleThenListing);
  RecordReader& f = *file;
  double t1 = 0.0, t2 = 0.0;
  std::vector<double> T1(static_cast<std::size_t>(n), 20.0), T2(static_cast<std::size_t>(n), 20.0);
  while (TIME > t2 + TIME_TOLERANCE) {
    t1 = t2;
    T1 = T2;
    bool ok = false;
    if (const auto t = readTimeRecord(f)) {
      t2 = *t;
      ok = f.readRecord().has_value();
      for (int i = 0; ok && i < n; ++i) {
        const auto rec = f.readRecord();
        if (!rec) ok = false;
        else T2[static_cast<std::size_t>(i)] = fixedReal(f, columns(*rec, 7, 6), 1);  // 6X, F6.1
      }
    }
    if (!ok) {
      if (t1 != 0.0) beamEndOfFile(k);
      break;
    }
  }
  T.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    T[static_cast<std::size_t>(i)] =
        timeInterpolate(T1[static_cast<std::size_t>(i)], T2[static_cast<std::size_t>(i)], t1, t2, TIME);
}

}  // namespace

namespace {
// A section file is open for reading on the unit.
bool readableUnit(int unit) { return UNITS.isOpen(unit) && UNITS.isInput(unit); }
}  // namespace

void RTBEAM(int& IUNITTEM, bool LPRINTSTEP, double TIME, Mat2<double> TIMBEAM, Mat3<double> TEMPFIB,
            Vec1<const int32_t> NFIBERBEAM, bool LRESCAN, Vec1<const int32_t> TYPEBEAM,
            Vec1<const int32_t> IELEMFILEBM, Mat2<double> REC1D, int64_t& IPT1) {
  const GlobPar& g = GLOBPAR;
  IPT1 = 0;
  if (g.NBEAM == 0) return;
  const bool print = g.PRINTTMPRT && LPRINTSTEP;
  // A COLD type carries the time -1 and has no file open on its unit; the
  // open unit is asked too, so that a large PRECISION cannot take the mark
  // for a time.
  auto cold = [&](int k) { return TIMBEAM(1, k) < -g.PRECISION || !readableUnit(IUNITTEM); };
  auto perPoint = [&](int k) { return (IELEMFILEBM(k) & 1) != 0; };

  for (int k = 1; k <= g.NGEOBEAM; ++k) {
    IUNITTEM += 1;
    if (cold(k) || perPoint(k)) continue;
    const int n = NFIBERBEAM(k);
    RecordReader& f = UNITS.in(IUNITTEM);
    if (LRESCAN) {
      f.rewind();
      if (!seekFirstTimeRecord(f)) beamEndOfFile(k);
      TIMBEAM(2, k) = 0.0;
      for (int i = 1; i <= n; ++i) TEMPFIB(2, i, k) = 20.0;
    }
    while (TIME > TIMBEAM(2, k) + TIME_TOLERANCE) {
      TIMBEAM(1, k) = TIMBEAM(2, k);
      for (int i = 1; i <= n; ++i) TEMPFIB(1, i, k) = TEMPFIB(2, i, k);
      double t2 = TIMBEAM(2, k);
      const bool ok = readBeamBlock(f, t2, TEMPFIB, k, n);
      TIMBEAM(2, k) = t2;
      if (!ok) {
        if (TIMBEAM(1, k) != 0.0) beamEndOfFile(k);
        break;
      }
    }
    for (int i = 1; i <= n; ++i) {
      const double T = timeInterpolate(TEMPFIB(1, i, k), TEMPFIB(2, i, k), TIMBEAM(1, k), TIMBEAM(2, k), TIME);
      TEMPFIB(3, i, k) = T;
      TEMPFIB(4, i, k) = std::max(TEMPFIB(4, i, k), T);
    }
    if (print) {
      listingLines({"", " BEAM SECTION TYPE" + fmtI(k, 2), " -------------------"});
      for (int i = 1; i <= n; ++i)
        listingLine("  FIBER " + fmtI(i, 3) + ".   TEMPERATURE: " + fmtF(TEMPFIB(3, i, k), 6, 1));
    }
  }

  std::vector<double> T;
  for (int e = 1; e <= g.NBEAM; ++e) {
    const int k = TYPEBEAM(e);
    const int n = NFIBERBEAM(k);
    for (int gp = 1; gp <= g.NGAUSSBEAM; ++gp) {
      if (perPoint(k)) {
        perPointBeam(TIME, e, gp, k, n, T);
        if (print) {
          listingLines({"", " BEAM:" + fmtI(e, 4) + "     NGS:" + fmtI(gp, 2)});
          fiberLines(Vec1<const double>(T.data(), n), n);
        }
      }
      for (int i = 1; i <= n; ++i) {
        IPT1 += 1;
        if (perPoint(k)) {
          const double Ti = T[static_cast<std::size_t>(i - 1)];
          REC1D(8, IPT1) = Ti;
          REC1D(9, IPT1) = std::max(REC1D(9, IPT1), Ti);
        } else if (cold(k)) {
          REC1D(8, IPT1) = 20.0;
          REC1D(9, IPT1) = 20.0;
        } else {
          REC1D(8, IPT1) = TEMPFIB(3, i, k);
          REC1D(9, IPT1) = TEMPFIB(4, i, k);
        }
      }
    }
  }
}

// ------------------------------------------------------------ shells

void TunelState::reset() {
  t1 = t2 = 0.0;
  T1.assign(TUNEL_NODES, 20.0);
  T2.assign(TUNEL_NODES, 20.0);
  T.assign(TUNEL_NODES, 20.0);
}

namespace {

[[noreturn]] void shellSectionEndOfFile(int t) {
  fatal({" ERROR from subr. RTSHELL.", "   The temperature file is not long enough in the shell type" + fmtI(t, 3)});
}

[[noreturn]] void shellPointEndOfFile(int t) {
  fatal({" ERROR from subr. RTSHELL.", " End of File encountered in the shell section type  " + fmtI(t, 3)});
}

// Temperature at level z through the thickness from the np positions p_k
// (ascending) holding the temperatures T(k). The bracket is searched from
// k = 2 upwards over the positions only; a level below p_1 is extrapolated
// from p_1 and p_2, a level above p_np ends the run.
double throughThickness(double z, Mat3<const double> TEMPSHELL, int t, int np, const std::vector<double>& T) {
  int k = 2;
  while (k <= np && z > TEMPSHELL(k, 5, t)) ++k;
  if (k > np)
    fatal({" ERROR from subr. RTSHELL.", "   istop > numbermaxofposition", blanks(4) + fmtI(k, 4) + " > " + fmtI(np, 4),
           "   Likelly reason: the temperatures have not been calculated on the whole thickness of the slab"});
  const double pa = TEMPSHELL(k - 1, 5, t), pb = TEMPSHELL(k, 5, t);
  const double Ta = T[static_cast<std::size_t>(k - 2)], Tb = T[static_cast<std::size_t>(k - 1)];
  return Ta + (z - pa) * (Tb - Ta) / (pb - pa);
}

// Levels of the thickness points and of the rebar layers of type t.
double thicknessLevel(const ShellTempModel& S, int t, int i) {
  const GlobPar& g = GLOBPAR;
  return S.GEOSHELL(t, 1) * g.xgauss(i, g.NGTHICK) / 2.0;
}
double rebarLevel(const ShellTempModel& S, int t, int j) { return S.GEOSHELL(t, 3 * j); }

void integrLine(long i, double T) {
  listingLine("  INTEGR. POINT " + fmtI(i, 3) + ",   TEMPERATURE: " + fmtF(T, 6, 1));
}
void barLine(long j, double T) { listingLine("  BAR LAYER   # " + fmtI(j, 3) + ",   TEMPERATURE: " + fmtF(T, 6, 1)); }

// One HOT type at TIME from its section file on `unit`.
void hotShellType(int unit, int t, double TIME, const ShellTempModel& S, bool LRESCAN, bool print) {
  const GlobPar& g = GLOBPAR;
  const int np = S.numberofposition(t);
  Mat3<double> TS = S.TEMPSHELL;
  RecordReader& f = UNITS.in(unit);
  if (LRESCAN) {
    f.rewind();
    S.TIMSHELL(2, t) = 0.0;
    for (int k = 1; k <= np; ++k) TS(k, 2, t) = 20.0;
  }
  while (TIME > S.TIMSHELL(2, t) + TIME_TOLERANCE) {
    S.TIMSHELL(1, t) = S.TIMSHELL(2, t);
    for (int k = 1; k <= np; ++k) TS(k, 1, t) = TS(k, 2, t);
    bool ok = false;
    if (const auto time = readTimeRecord(f)) {
      S.TIMSHELL(2, t) = *time;
      ok = f.readRecord().has_value();
      for (int k = 1; ok && k <= np; ++k) {
        auto it = f.tryReadItems(2);
        if (!it) ok = false;
        else TS(k, 2, t) = f.toReal((*it)[1], "a temperature of a slab section");
      }
    }
    if (!ok) {
      if (S.TIMSHELL(1, t) != 0.0) shellSectionEndOfFile(t);
      break;
    }
  }
  const double r = timeRatio(S.TIMSHELL(1, t), S.TIMSHELL(2, t), TIME);
  std::vector<double> T(static_cast<std::size_t>(np));
  for (int k = 1; k <= np; ++k) T[static_cast<std::size_t>(k - 1)] = TS(k, 1, t) + (TS(k, 2, t) - TS(k, 1, t)) * r;
  if (print) listingLines({"", " SHELL SECTION TYPE" + fmtI(t, 2), " -------------------"});
  auto store = [&](int row, double v) {
    TS(row, 3, t) = v;
    TS(row, 4, t) = std::max(TS(row, 4, t), v);
  };
  for (int i = 1; i <= g.NGTHICK; ++i) {
    const double v = throughThickness(thicknessLevel(S, t, i), S.TEMPSHELL, t, np, T);
    store(i, v);
    if (print) integrLine(i, v);
  }
  const int nbar = S.MATSHELL(t, 2);
  for (int j = 1; j <= nbar; ++j) {
    const double v = throughThickness(rebarLevel(S, t, j), S.TEMPSHELL, t, np, T);
    store(g.NGTHICK + j, v);
    if (print) barLine(j, v);
  }
}

// tunel.out brought to TIME: blocks found by the word "CONVERGENCE", the
// record after it, the time (A10, F12.5), the heading of the node table and
// the node temperatures as (node, temperature) pairs.
void advanceTunel(double TIME, bool rescan, TunelState& tu) {
  const std::string name = besideData("tunel.out");
  if (!UNITS.isOpen(UNIT_RESI) || UNITS.path(UNIT_RESI) != name) {
    if (UNITS.isOpen(UNIT_RESI)) UNITS.close(UNIT_RESI);
    if (!UNITS.openInput(UNIT_RESI, name))
      fatal({freeLine("ERROR in RTSHELL. Impossible to open the file \"tunel.out\"")}, Route::ConsoleThenListing);
    rescan = true;
  }
  RecordReader& f = UNITS.in(UNIT_RESI);
  if (rescan || tu.T.empty()) {
    f.rewind();
    tu.reset();
  }
  auto endOfFile = [&]() {
    fatal({" ERROR in RTSHELL. End of File in the file \"tunel.out\"",
           "   while looking for the time " + fmtF(TIME, 12, 5) + " sec."},
          Route::ConsoleThenListing);
  };
  while (TIME > tu.t2) {
    tu.t1 = tu.t2;
    tu.T1 = tu.T2;
    for (;;) {
      auto w = f.tryReadWord();
      if (!w) endOfFile();
      if (isKey(*w, "CONVERGENC")) break;
    }
    if (!f.readRecord()) endOfFile();
    const auto rec = f.readRecord();
    if (!rec) endOfFile();
    tu.t2 = fixedReal(f, columns(*rec, 11, 12), 5);  // A10, F12.5
    // The node table follows a few heading records: it starts at the record
    // of node 1 (this program's thermal listing has five heading records,
    // other listings six).
    for (;;) {
      const auto r = f.readRecord();
      if (!r) endOfFile();
      const auto items = splitItems(*r);
      if (!items.empty() && parseInt(items[0]) == 1) {
        f.backspace();
        break;
      }
    }
    auto it = f.tryReadItems(2 * TUNEL_NODES);
    if (!it) endOfFile();
    for (int n = 0; n < TUNEL_NODES; ++n)
      tu.T2[static_cast<std::size_t>(n)] = f.toReal((*it)[2 * n + 1], "a node temperature of tunel.out");
  }
  const double r = timeRatio(tu.t1, tu.t2, TIME);
  // Each node's interpolation is independent of the others'.
#pragma omp parallel for schedule(static) num_threads(tu.threads) if (tu.threads > 1)
  for (int n = 0; n < TUNEL_NODES; ++n) {
    const std::size_t s = static_cast<std::size_t>(n);
    tu.T[s] = tu.T1[s] + (tu.T2[s] - tu.T1[s]) * r;
  }
}

}  // namespace

void RTSHELL(int& IUNITTEM, bool LPRINTSTEP, double TIME, const ShellTempModel& S, bool LRESCAN,
             int64_t& IPT1, int64_t& IPT2, Mat2<double> REC1D, Mat2<double> REC2D, TunelState& tunel) {
  const GlobPar& g = GLOBPAR;
  IPT2 = 0;
  if (g.NSHELL == 0) return;
  const bool print = g.PRINTTMPRT && LPRINTSTEP;
  auto kind = [&](int t) -> const std::string& { return S.TEMPSHELLKIND[static_cast<std::size_t>(t - 1)]; };

  bool anyTunel = false;
  for (int t = 1; t <= g.NGEOSHELL; ++t) {
    IUNITTEM += 1;
    if (isKey(kind(t), ORIGIN_HOT)) hotShellType(IUNITTEM, t, TIME, S, LRESCAN, print);
    if (isKey(kind(t), ORIGIN_TUSERSHELL)) anyTunel = true;
  }
  if (anyTunel) advanceTunel(TIME, LRESCAN, tunel);

  const int NG = g.NGTHICK;
  constexpr int NS = 4;  // surface points of an element
  std::vector<double> T1, T2, T;
  for (int e = 1; e <= g.NSHELL; ++e) {
    const int t = S.TYPESHELL(e);
    const int nbar = S.MATSHELL(t, 2);
    if (print) listingLines({"", " ELEMENT " + fmtI(e, 3)});
    const std::string& w = kind(t);
    if (isKey(w, ORIGIN_COLD)) {
      for (int p = 1; p <= NG * NS; ++p) {
        REC2D(7, IPT2 + p) = 20.0;
        REC2D(8, IPT2 + p) = 20.0;
      }
      for (int p = 1; p <= nbar * NS; ++p) {
        REC1D(8, IPT1 + p) = 20.0;
        REC1D(9, IPT1 + p) = 20.0;
      }
    } else if (isKey(w, ORIGIN_HOT)) {
      for (int i = 1; i <= NG; ++i)
        for (int k = 1; k <= NS; ++k) {
          const long p = IPT2 + (i - 1) * NS + k;
          REC2D(7, p) = S.TEMPSHELL(i, 3, t);
          REC2D(8, p) = S.TEMPSHELL(i, 4, t);
        }
      for (int j = 1; j <= nbar; ++j)
        for (int k = 1; k <= NS; ++k) {
          const long p = IPT1 + (j - 1) * NS + k;
          REC1D(8, p) = S.TEMPSHELL(NG + j, 3, t);
          REC1D(9, p) = S.TEMPSHELL(NG + j, 4, t);
        }
    } else if (isKey(w, ORIGIN_HASEMI) || isKey(w, ORIGIN_CFD)) {
      const int np = S.numberofposition(t);
      for (int k = 1; k <= NS; ++k) {
        const std::string name = checkedPerPointFileName(PointFamily::Shell, e, k, "the temperatures of slab points");
        auto file = RecordReader::fromFile(besideData(name));
        if (!file)
          fatal({"", " ERROR in subr. RTSHELL", "   Impossible to open the file " + name}, Route::ConsoleThenListing);
        RecordReader& f = *file;
        double t1 = 0.0, t2 = 0.0;
        T1.assign(static_cast<std::size_t>(np), 20.0);
        T2.assign(static_cast<std::size_t>(np), 20.0);
        while (TIME > t2 + TIME_TOLERANCE) {
          t1 = t2;
          T1 = T2;
          bool ok = false;
          if (const auto time = readTimeRecord(f)) {
            t2 = *time;
            ok = f.readRecord().has_value() && readPairs(f, np, T2.data());
          }
          if (!ok) {
            if (t1 != 0.0) shellPointEndOfFile(t);
            break;
          }
        }
        const double r = timeRatio(t1, t2, TIME);
        T.resize(static_cast<std::size_t>(np));
        for (std::size_t q = 0; q < T.size(); ++q) T[q] = T1[q] + (T2[q] - T1[q]) * r;
        for (int i = 1; i <= NG; ++i) {
          const double v = throughThickness(thicknessLevel(S, t, i), S.TEMPSHELL, t, np, T);
          const long p = IPT2 + (i - 1) * NS + k;
          REC2D(7, p) = v;
          REC2D(8, p) = std::max(REC2D(8, p), v);
          if (print) integrLine(k, v);
        }
        for (int j = 1; j <= nbar; ++j) {
          const double v = throughThickness(rebarLevel(S, t, j), S.TEMPSHELL, t, np, T);
          const long p = IPT1 + (j - 1) * NS + k;
          REC1D(8, p) = v;
          REC1D(9, p) = std::max(REC1D(9, p), v);
          if (print) barLine(j, v);
        }
      }
    } else if (isKey(w, ORIGIN_TUSERSHELL)) {
      double Tc[5];
      for (int c = 1; c <= 4; ++c) {
        const int node = S.NODSHELL(c, e);
        // The shell block refuses corners beyond the nodes of tunel.out.
        if (node < 1 || node > TUNEL_NODES)
          fatal({" ERROR from subr. RTSHELL.", "   The shell element #" + fmtI(e, 6) + " has the corner node #" +
                                                   fmtI(node, 8) + ", beyond the" + fmtI(TUNEL_NODES, 5) +
                                                   " nodes of tunel.out."});
        Tc[c] = tunel.T[static_cast<std::size_t>(node - 1)];
      }
      // Bilinear shape functions at the four surface points (-,-), (+,-),
      // (-,+), (+,+): ((1+1/sqrt3)/2)^2, 1/6 and ((1-1/sqrt3)/2)^2, as single
      // precision constants.
      const double a = double(0.6220084428787231f), b = double(0.1666666716337204f),
                   c = double(0.044658198952674866f);
      const double Ts[5] = {0.0, a * Tc[1] + b * (Tc[2] + Tc[4]) + c * Tc[3],
                            a * Tc[2] + b * (Tc[1] + Tc[3]) + c * Tc[4],
                            a * Tc[4] + b * (Tc[1] + Tc[3]) + c * Tc[2],
                            a * Tc[3] + b * (Tc[2] + Tc[4]) + c * Tc[1]};
      for (int i = 1; i <= NG; ++i)
        for (int k = 1; k <= NS; ++k) {
          const long p = IPT2 + (i - 1) * NS + k;
          REC2D(7, p) = Ts[k];
          REC2D(8, p) = std::max(REC2D(8, p), Ts[k]);
        }
      for (int j = 1; j <= nbar; ++j)
        for (int k = 1; k <= NS; ++k) {
          const long p = IPT1 + (j - 1) * NS + k;
          REC1D(8, p) = Ts[k];
          REC1D(9, p) = std::max(REC1D(9, p), Ts[k]);
          if (print) barLine(j, Ts[k]);
        }
    }
    IPT2 += NG * NS;
    IPT1 += nbar * NS;
  }
}

// ------------------------------------------------------------ solids

void RTSOLID(int& IUNITTEM, bool LPRINTSTEP, double TIME, Vec1<double> TIMSOLID, Mat2<double> TEMPNODE,
             bool LRESCAN) {
  const GlobPar& g = GLOBPAR;
  if (g.NSOLID == 0) return;
  IUNITTEM += 1;
  // A run that opened no nodal file (a dynamic run) has nothing to read.
  if (TIMSOLID(1) < -g.PRECISION || !UNITS.isOpen(IUNITTEM) || !UNITS.isInput(IUNITTEM)) return;
  const int nn = g.NNODE;
  RecordReader& f = UNITS.in(IUNITTEM);
  if (LRESCAN) {
    f.rewind();
    TIMSOLID(2) = 0.0;
    for (int n = 1; n <= nn; ++n) TEMPNODE(n, 2) = 20.0;
  }
  while (TIME > TIMSOLID(2) + TIME_TOLERANCE) {
    TIMSOLID(1) = TIMSOLID(2);
    for (int n = 1; n <= nn; ++n) TEMPNODE(n, 1) = TEMPNODE(n, 2);
    bool ok = false;
    if (const auto t = readTimeRecord(f)) {
      TIMSOLID(2) = *t;
      ok = f.readRecord().has_value();
      // 5(5X, F7.1): five values per record.
      for (int n = 1; ok && n <= nn; n += 5) {
        const auto rec = f.readRecord();
        if (!rec) {
          ok = false;
          break;
        }
        for (int q = 0; q < 5 && n + q <= nn; ++q)
          TEMPNODE(n + q, 2) = fixedReal(f, columns(*rec, static_cast<std::size_t>(12 * q + 6), 7), 1);
      }
    }
    if (!ok)
      fatal({freeLine("ERROR. THE TEMPERATURE FILE IS NOT LONG ENOUGH ON CHANNEL " + std::to_string(IUNITTEM))},
            Route::ConsoleThenListing);
  }
  for (int n = 1; n <= nn; ++n) {
    const double T = timeInterpolate(TEMPNODE(n, 1), TEMPNODE(n, 2), TIMSOLID(1), TIMSOLID(2), TIME);
    TEMPNODE(n, 3) = T;
    TEMPNODE(n, 4) = std::max(TEMPNODE(n, 4), T);
  }
  if (g.PRINTTMPRT && LPRINTSTEP) {
    listingLines({"", " NODES OF SOLID ELEMENTS.", " ------------------------"});
    for (int n = 1; n <= nn; ++n)
      listingLine("   NODE " + fmtI(n, 3) + ".   TEMPERATURE: " + fmtF(TEMPNODE(n, 3), 6, 1));
  }
}

// ------------------------------------------------------------ trusses

void RTTRUSS(int& IUNITTEM, bool LPRINTSTEP, double TIME, Mat2<double> TIMTRUSS, Mat2<double> TEMPTRUSS,
             bool LRESCAN) {
  const GlobPar& g = GLOBPAR;
  if (g.NTRUSS == 0) return;
  const bool print = g.PRINTTMPRT && LPRINTSTEP;
  if (print) listingLines({"", " TEMPERATURES IN TRUSS ELEMENTS.", " -------------------------------", ""});
  for (int gr = 1; gr <= g.NGEOTRUSS; ++gr) {
    IUNITTEM += 1;
    if (TIMTRUSS(1, gr) >= -g.PRECISION && readableUnit(IUNITTEM)) {
      RecordReader& f = UNITS.in(IUNITTEM);
      if (LRESCAN) {
        f.rewind();
        TEMPTRUSS(2, gr) = 20.0;
        TIMTRUSS(2, gr) = 0.0;
      }
      while (TIME > TIMTRUSS(2, gr) + TIME_TOLERANCE) {
        TIMTRUSS(1, gr) = TIMTRUSS(2, gr);
        TEMPTRUSS(1, gr) = TEMPTRUSS(2, gr);
        const auto pair = f.tryReadItems(2);
        if (!pair)
          fatal({" ERROR from subr. RTTRUSS. E.O.F. encountered on #" + fmtI(IUNITTEM, 3)},
                Route::ConsoleThenListing);
        TIMTRUSS(2, gr) = f.toReal((*pair)[0], "the time of a truss group record");
        TEMPTRUSS(2, gr) = f.toReal((*pair)[1], "the temperature of a truss group record");
      }
      const double T = timeInterpolate(TEMPTRUSS(1, gr), TEMPTRUSS(2, gr), TIMTRUSS(1, gr), TIMTRUSS(2, gr), TIME);
      TEMPTRUSS(3, gr) = T;
      TEMPTRUSS(4, gr) = std::max(TEMPTRUSS(4, gr), T);
    } else {
      // A group without file stays at ambient temperature.
      for (int q = 1; q <= 4; ++q) TEMPTRUSS(q, gr) = 20.0;
    }
    if (print) listingLine(" GROUP OF GEOM. PROP. " + fmtI(gr, 2) + ".   TEMPERATURE: " + fmtF(TEMPTRUSS(3, gr), 6, 1));
  }
}

// ------------------------------------------------------------ the driver's call

void SECTIONTEMPS(RunContext& c, SectionTempState& s) {
  const GlobPar& g = GLOBPAR;
  WorkVectors& W = c.W;
  RunArrays& R = c.R;
  LoopState& L = c.L;
  // Every file starts from its beginning at the first call of a pass, as after
  // a restore.
  const bool rescan = L.LRESCAN || !s.started;
  s.tunel.threads = std::max(1, c.IN.NCORES);
  s.started = true;
  int IUNITTEM = SECTFILE_UNIT_BASE;
  int64_t IPT1 = 0, IPT2 = 0;
  Mat2<double> REC1D = c.P.rec1d(), REC2D = c.P.rec2d();

  RTBEAM(IUNITTEM, L.LPRINTSTEP, L.TNEW, Mat2<double>(W.TIMBEAM.data(), 2, g.NGEOBEAM),
         Mat3<double>(W.TEMPFIB.data(), 4, g.NFIBER, g.NGEOBEAM), W.NFIBERBEAM, rescan, W.TYPEBEAM,
         Vec1<const int32_t>(R.IELEMFILEBM.data(), static_cast<long>(R.IELEMFILEBM.size())), REC1D, IPT1);

  ShellTempModel S;
  S.GEOSHELL = Mat2<const double>(R.GEOSHELL.data(), g.NGEOSHELL, 1 + 3L * g.NREBARMAX);
  S.MATSHELL = Mat2<const int32_t>(R.MATSHELL.data(), g.NGEOSHELL, g.NREBARMAX + 2);
  S.numberofposition = Vec1<const int32_t>(R.numberofposition.data(), static_cast<long>(R.numberofposition.size()));
  S.TIMSHELL = Mat2<double>(R.TIMSHELL.data(), 2, g.NGEOSHELL);
  S.TEMPSHELL = Mat3<double>(R.TEMPSHELL.data(), g.numbermaxofposition, 5, g.NGEOSHELL);
  S.TEMPSHELLKIND = std::span<const std::string>(R.TEMPSHELLKIND);
  S.TYPESHELL = Vec1<const int32_t>(R.TYPESHELL.data(), static_cast<long>(R.TYPESHELL.size()));
  S.NODSHELL = Mat2<const int32_t>(R.NODSHELL.data(), 4, g.NSHELL);
  RTSHELL(IUNITTEM, L.LPRINTSTEP, L.TNEW, S, rescan, IPT1, IPT2, REC1D, REC2D, s.tunel);

  RTSOLID(IUNITTEM, L.LPRINTSTEP, L.TNEW, W.TIMSOLID, Mat2<double>(W.TEMPNODE.data(), g.NNODE, 4), rescan);
  RTTRUSS(IUNITTEM, L.LPRINTSTEP, L.TNEW, Mat2<double>(W.TIMTRUSS.data(), 2, g.NGEOTRUSS),
          Mat2<double>(W.TEMPTRUSS.data(), 4, g.NGEOTRUSS), rescan);
}

}  // namespace torva
