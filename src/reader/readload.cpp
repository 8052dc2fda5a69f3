/*
 * Reads the LOADS block of the data file in one pass and turns its commands into the load vectors,
 * the hydrostatic marks and, for a dynamic analysis, the masses. READLOAD makes one LoadReader,
 * whose run() takes the load vectors first, then the water tables, then the masses, which is the
 * order the file must have. Nodal values are added to VLOAD and VMASS through the equation numbers
 * of NEQDOF, while distributed loads are handed to the routines of distrload. Geometry, numbering
 * and sizes must be complete beforehand. Generation commands continue from the last item given, so
 * the order of commands matters.
 */
#include "reader/readload.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/checks.h"
#include "reader/distrload.h"

namespace torva {

namespace {

const std::string DQ = "\"";

// [3 blanks, quoted word]
std::string quoted(const std::string& word) { return "   " + DQ + pad10(word) + DQ; }

[[noreturn]] void insteadOf(const char* head, const std::string& word, const std::string& expected) {
  fatal({head, quoted(word) + " command encountered instead of " + DQ + expected + DQ + "."});
}

// The record of the data file last read, for the messages of refused values.
std::string recordLine() {
  const RecordReader& in = UNITS.in(UNIT_DATA);
  return "   Record " + std::to_string(in.lastRecordNumber()) + " of the data file " + in.name() +
         ": " + DQ + in.lastRecord() + DQ;
}

// Shows the record last read beside the message, so it must be called before the reader moves on
// to another record.
[[noreturn]] void refused(const std::string& what) {
  fatal({" ERROR from subr. READLOAD.", "   " + what, recordLine()});
}

// A number in the scientific notation of the load and mass echoes.
std::string sci(double v) { return fmt1PE(v, 11, 3); }

// Echo of a list of nodal values after its head, seven per record.
void echoNodal(std::string head, const std::vector<double>& v) {
  std::string rec = std::move(head);
  int inRec = 0;
  for (double x : v) {
    // A full record is written only when an eighth value turns up, so seven values leave no empty
    // record behind them. Nine values give records of seven and two, and an empty list gives the
    // head alone.
    if (inRec == 7) {
      listingLine(rec);
      rec.clear();
      inRec = 0;
    }
    rec += sci(x);
    ++inRec;
  }
  listingLine(rec);
}

// The starting points of generation live as long as the reader: they pass from one load vector to
// the next, and on to the water tables and the masses. A GM_BEAM can therefore start from a beam
// named in a load command. The arrays are held by reference and must outlive the reader.
class LoadReader {
 public:
  explicit LoadReader(const LoadBlockArrays& a) : a_(a), G_(GLOBPAR), in_(UNITS.in(UNIT_DATA)) {}
  void run();

 private:
  const LoadBlockArrays& a_;
  const GlobPar& G_;
  RecordReader& in_;
  // Starting points of the generation commands; 0: not set yet.
  int32_t lastBeam_ = 0, lastShell_ = 0, lastNode_ = 0;

  std::vector<std::string> reread(int n, const char* expected) {
    in_.backspace();
    return in_.readItems(n, expected);
  }
  int toInt(const std::string& s, const char* what) { return in_.toInt(s, what); }
  double toReal(const std::string& s, const char* what) { return in_.toReal(s, what); }

  void beamCheck(int32_t b, const std::string& cmd);
  void shellCheck(int32_t s, const std::string& cmd);
  // Items a + s, a + 2s, ..., a + c s with c = (e - a) / s.
  std::vector<int32_t> generated(int32_t a, int32_t e, int32_t s, const std::string& cmd,
                                 const char* what);
  // The NDIM x NDIM values of one beam, 4 in 2D and 9 in 3D, seen in place; this relies on them
  // lying one after the other from element (1, 1, b).
  std::span<const double> axes(int32_t b) const {
    const long n = long(G_.NDIM) * G_.NDIM;
    return {&a_.AXESBEAM(1, 1, b), static_cast<std::size_t>(n)};
  }

  void loadVector(int32_t k);
  void nodeLoad(int32_t k);
  void distrBeam(int32_t k, bool gen);
  void trapBeam(int32_t k, bool local);
  void trapChain(int32_t k, bool local);
  void distrShell(int32_t k, bool gen);
  void hydrostatic(int32_t h);
  void masses();
  void nodeMass(int32_t n, const std::vector<double>& m);
  void beamMass(int32_t b, double mu, double rho);
  void shellMass(int32_t s, double mu);
};

void LoadReader::beamCheck(int32_t b, const std::string& cmd) {
  if (b > 0 && b <= G_.NBEAM) return;
  fatal({" ERROR from subr. READLOAD.", "   A beam number is " + fmtI(b, 4) + " in a " + cmd + " command.",
         "   Check the .IN file for the " + cmd + " command", "    or the value of NBEAM in the .IN file."});
}

void LoadReader::shellCheck(int32_t s, const std::string& cmd) {
  checkIndex("READLOAD", cmd, s, 1, G_.NSHELL);
}

std::vector<int32_t> LoadReader::generated(int32_t a, int32_t e, int32_t s, const std::string& cmd,
                                           const char* what) {
  // The start a is left out because it was treated by its own command. From 3 to 10 in steps of 3,
  // c is 7 / 3 = 2 and the items are 6 and 9; from 10 to 4 in steps of -3 they are 7 and 4. A step
  // that leads away from the end gives an empty list. Items never pass e, so callers need to check
  // only the end number.
  if (a == 0) refused("The " + cmd + " command generates from the last " + what + " given, but no " + what +
                      " has been given before it.");
  if (s == 0) refused("The step of the " + cmd + " command is 0.");
  std::vector<int32_t> items;
  const long c = (long(e) - a) / s;
  for (long i = 1; i <= c; ++i) items.push_back(static_cast<int32_t>(a + i * s));
  return items;
}

void LoadReader::run() {
  std::string word = in_.readWord("LOADS");
  if (!isKey(word, "LOADS")) insteadOf(" ERROR from subr. READLOAD.", word, "LOADS");
  listingLines({"", "  LOADS.", "  ------"});
  // No load vector will read the closing word in this case, so it is taken here; otherwise the
  // next group would meet it.
  if (G_.NLOAD == 0) {
    word = in_.readWord("END_LOAD");
    if (!isKey(word, "END_LOAD")) insteadOf(" ERROR from subr. READLOAD.", word, "END_LOAD");
  }
  for (int32_t k = 1; k <= G_.NLOAD; ++k) loadVector(k);
  for (int32_t h = 1; h <= G_.NHYDROST; ++h) hydrostatic(h);
  if (G_.DYNAMIC) masses();
}

void LoadReader::loadVector(int32_t k) {
  std::string word = in_.readWord("FUNCTION");
  if (!isKey(word, "FUNCTION")) insteadOf(" ERROR in subr. READLOAD.", word, "FUNCTION");
  const auto it = reread(2, "FUNCTION and the name of a function");
  a_.FCTLOAD[k - 1] = pad10(it[1]);
  listingLines({"", " THE LOAD VECTOR" + fmtI(k, 3) + " IS MULTIPLIED BY THE FUNCTION " + DQ +
                        fmtA(a_.FCTLOAD[k - 1], 10) + DQ});
  for (;;) {
    word = in_.readWord("a load command or END_LOAD");
    if (isKey(word, "END_LOAD")) return;
    if (isKey(word, "NODELOAD")) nodeLoad(k);
    else if (isKey(word, "DISTRBEAM")) distrBeam(k, false);
    else if (isKey(word, "GDISTRBEAM")) distrBeam(k, true);
    else if (isKey(word, "TRAPLOCBM")) trapBeam(k, true);
    else if (isKey(word, "GTRAPLOCBM")) trapChain(k, true);
    else if (isKey(word, "TRAPGLOBM")) trapBeam(k, false);
    else if (isKey(word, "GTRAPGLOBM")) trapChain(k, false);
    else if (isKey(word, "DISTRSH")) distrShell(k, false);
    else if (isKey(word, "GDISTRSH")) distrShell(k, true);
    else
      fatal({" ERROR from subr. READLOAD.",
             quoted(word) + " command encountered instead of " + DQ + "NODELOAD" + DQ + ", " + DQ +
                 "DISTRBEAM" + DQ + ", " + DQ + "GDISTRBEAM" + DQ + ", " + DQ + "DISTRSH" + DQ + ", " +
                 DQ + "GDISTRSH" + DQ + " or " + DQ + "END_LOAD" + DQ + ".",
             "   TIP: You may have forgotten to transform a blank line into " + DQ + "END_LOAD" + DQ,
             "        if your input file was created for an earlier versio n of TORVA."});
  }
}

void LoadReader::nodeLoad(int32_t k) {
  // The record must hold a value for each of these m places, even when the node has fewer degrees
  // of freedom; the surplus is read but not used.
  const int m = std::min(G_.NDOFMAX, 6);
  const auto it = reread(2 + m, "NODELOAD, a node number and its loads");
  const int32_t n = toInt(it[1], "NODELOAD node number");
  if (n > G_.NNODE)
    fatal({" ERROR in subr. READLOADS, in the " + DQ + "  NODELOAD" + DQ + " command.",
           "   NNO = " + fmtI(n, 4) + " > NNODE = " + fmtI(G_.NNODE, 4)});
  checkIndex("READLOAD", "NODELOAD", n, 1, G_.NNODE);
  // Seven places although at most six values are read: a seventh degree of freedom gets 0.
  std::vector<double> F(7, 0.0);
  for (int d = 1; d <= m; ++d) F[d - 1] = toReal(it[1 + d], "NODELOAD load value");
  const int nddl = a_.NDDL(n);
  echoNodal(" POINT LOAD AT NODE" + fmtI(n, 5) + " :", std::vector<double>(F.begin(), F.begin() + nddl));
  for (int d = 1; d <= nddl; ++d) {
    const int32_t e = a_.NEQDOF(d, n);
    // Equation number 0 means the degree of freedom has no place in the vector. Values are added,
    // so loads of 10 and 5 on the same one give 15.
    if (e != 0) a_.VLOAD(k, e) += F[d - 1];
  }
}

void LoadReader::distrBeam(int32_t k, bool gen) {
  const int nd = G_.NDIM;
  const char* cmd = gen ? "GDISTRBEAM" : "DISTRBEAM";
  const auto it = reread(2 + nd + (gen ? 1 : 0), gen ? "GDISTRBEAM, the end beam, its loads and the step"
                                                   : "DISTRBEAM, a beam number and its loads");
  const int32_t b = toInt(it[1], "beam number");
  double Q[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < nd; ++i) Q[i] = toReal(it[2 + i], "load component");
  beamCheck(b, cmd);
  std::vector<int32_t> beams{b};
  if (gen) {
    // The step is read as a number and truncated toward zero.
    const double step = std::trunc(toReal(it[2 + nd], "GDISTRBEAM step"));
    // Casting a double outside the range of int32_t is undefined in C++, so the size is tested
    // first; NaN fails too. A step of 2.9 becomes 2, and 0.5 becomes 0, which generated() refuses.
    if (!(std::fabs(step) < 2147483647.0)) refused("The step of the GDISTRBEAM command is out of range.");
    beams = generated(lastBeam_, b, static_cast<int32_t>(step), cmd, "beam");
  }
  for (int32_t bb : beams)
    DISTRBM(bb, a_.BEAMLEN, std::span<const double>(Q, nd), a_.NODESOFBEAM, a_.NEQDOF, a_.VLOAD, k,
            axes(bb));
  // The number on the record becomes the new start, even when the steps fell short of it: after 3,
  // 10 and a step of 3 the next generation starts from 10.
  lastBeam_ = b;
}

void LoadReader::trapBeam(int32_t k, bool local) {
  const int nd = G_.NDIM;
  const char* cmd = local ? "TRAPLOCBM" : "TRAPGLOBM";
  const auto it = reread(2 + 2 * nd, "a beam number and its loads at both ends");
  const int32_t b = toInt(it[1], "beam number");
  // The components at the first end come first, then those at the second: places 0 to 3 are used
  // in 2D, all six in 3D.
  double Q[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < 2 * nd; ++i) Q[i] = toReal(it[2 + i], "load component");
  beamCheck(b, cmd);
  TRAPLOAD(b, a_.BEAMLEN, std::span<const double>(Q, 2 * nd), a_.NODESOFBEAM, a_.NEQDOF, a_.VLOAD, k,
           axes(b), local);
}

// Spreads one linear load over a row of beams. The record names both ends of the row, so no
// starting point is needed and the first beam is loaded too.
void LoadReader::trapChain(int32_t k, bool local) {
  const int nd = G_.NDIM;
  const char* cmd = local ? "TRAPLOCBM" : "TRAPGLOBM";
  const char* gcmd = local ? "GTRAPLOCBM" : "GTRAPGLOBM";
  const auto it = reread(4 + 2 * nd, "the first and end beams, the loads at both ends of the chain and the step");
  const int32_t b1 = toInt(it[1], "first beam number");
  const int32_t b2 = toInt(it[2], "end beam number");
  double qa[3] = {0.0, 0.0, 0.0}, qb[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < nd; ++i) {
    qa[i] = toReal(it[3 + i], "load component");
    qb[i] = toReal(it[3 + nd + i], "load component");
  }
  const int32_t s = toInt(it[3 + 2 * nd], "step");
  beamCheck(b1, cmd);
  beamCheck(b2, cmd);
  if (s == 0) refused(std::string("The step of the ") + gcmd + " command is 0.");
  // Adding s before dividing counts the first beam as well: from 2 to 8 in steps of 3, 9 / 3 = 3
  // gives beams 2, 5 and 8. A step in the wrong direction gives no beams.
  const long c = (long(b2) - b1 + s) / s;
  std::vector<int32_t> beams;
  for (long i = 0; i < c; ++i) beams.push_back(static_cast<int32_t>(b1 + i * s));
  // Chord lengths between the end nodes.
  std::vector<double> chord;
  double Ltot = 0.0;
  for (int32_t b : beams) {
    const int32_t n1 = a_.NODESOFBEAM(1, b), n2 = a_.NODESOFBEAM(2, b);
    double sq = 0.0;
    for (int i = 1; i <= nd; ++i) {
      const double d = a_.COORD(i, n2) - a_.COORD(i, n1);
      sq += d * d;
    }
    chord.push_back(std::sqrt(sq));
    Ltot += chord.back();
  }
  // Ltot divides below. An empty chain may pass, since the loop that divides is then not entered.
  if (!beams.empty() && !(Ltot > 0.0))
    refused(std::string("The chain of beams of the ") + gcmd + " command has a length of 0.");
  double s1 = 0.0;
  for (std::size_t j = 0; j < beams.size(); ++j) {
    const double s2 = s1 + chord[j];
    double Q[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < nd; ++i) {
      // The load varies with the distance along the chords, s1 and s2 being the ends of this beam.
      // With chords of 2 and 3 and loads from 10 to 20, the first beam gets 10 to 14 and the
      // second 14 to 20. Neighbours share the value because s2 is the next s1.
      Q[i] = qa[i] + (qb[i] - qa[i]) * s1 / Ltot;
      Q[nd + i] = qa[i] + (qb[i] - qa[i]) * s2 / Ltot;
    }
    TRAPLOAD(beams[j], a_.BEAMLEN, std::span<const double>(Q, 2 * nd), a_.NODESOFBEAM, a_.NEQDOF,
             a_.VLOAD, k, axes(beams[j]), local);
    s1 = s2;
  }
  lastBeam_ = b1;
}

void LoadReader::distrShell(int32_t k, bool gen) {
  const int nd = G_.NDIM;
  const char* cmd = gen ? "GDISTRSH" : "DISTRSH";
  // Shell loads need the third coordinate of the corners.
  if (nd != 3) fatal({" ERROR from subr. READLOAD: SHELL elements only usable in 3D"});
  const auto it = reread(2 + nd + (gen ? 1 : 0), gen ? "GDISTRSH, the end shell, its loads and the step"
                                                   : "DISTRSH, a shell number and its loads");
  const int32_t s = toInt(it[1], "shell number");
  double Q[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < nd; ++i) Q[i] = toReal(it[2 + i], "load component");
  shellCheck(s, cmd);
  std::vector<int32_t> shells{s};
  if (gen) shells = generated(lastShell_, s, toInt(it[2 + nd], "GDISTRSH step"), cmd, "shell");
  for (int32_t e : shells)
    DISTRSHELL(e, a_.NODSHELL, a_.COORD, std::span<const double>(Q, nd), k, a_.VLOAD, a_.NEQDOF);
  lastShell_ = s;
}

void LoadReader::hydrostatic(int32_t h) {
  std::string word = in_.readWord("WATERTABLE");
  if (!isKey(word, "WATERTABLE")) insteadOf(" ERROR in subr. READLOAD.", word, "WATERTABLE");
  auto it = reread(2, "WATERTABLE and the name of a function");
  a_.FCTHYDRO[h - 1] = pad10(it[1]);
  listingLines({"", " WATER TABLE" + fmtI(h, 3) + ". THE LEVEL IS GIVEN BY THE FUNCTION " + DQ +
                        fmtA(a_.FCTHYDRO[h - 1], 10) + DQ});
  word = in_.readWord("SPECWEIGHT");
  if (!isKey(word, "SPECWEIGHT")) insteadOf(" ERROR in subr. READLOAD.", word, "SPECWEIGHT");
  it = reread(2, "SPECWEIGHT and a value");
  a_.SPECWEIGHT(h) = toReal(it[1], "specific weight");
  listingLines({"", " THE SPECIFIC WEIGHT OF THIS FLUID IS" + fmtF(a_.SPECWEIGHT(h), 9, 0) + " (N/m" + CUBED + ")m.",
                "   (Positive in the positive direction of " + DQ + "y" + DQ + " in the beams.)", "",
                " BEAMS SUBMITTED TO THIS HYDROSTATIC LOAD."});
  // Beams are only marked here, with -1 in the column of this water table; no load is computed.
  // Marking a beam twice does no more than list it twice.
  for (;;) {
    word = in_.readWord("HYDROBM, GHYDROBM or END_HYDRO");
    if (isKey(word, "HYDROBM")) {
      it = reread(2, "HYDROBM and a beam number");
      const int32_t b = toInt(it[1], "beam number");
      beamCheck(b, "HYDROBM");
      a_.IHYDROBM(b, h) = -1;
      listingLine(fmtI(b, 5));
      lastBeam_ = b;
    } else if (isKey(word, "GHYDROBM")) {
      it = reread(3, "GHYDROBM, the end beam and the step");
      const int32_t b2 = toInt(it[1], "beam number");
      const int32_t s = toInt(it[2], "step");
      beamCheck(b2, "GHYDROBM");
      // lastBeam_ stays as it is, so a second GHYDROBM in a row starts again from the same beam.
      for (int32_t b : generated(lastBeam_, b2, s, "GHYDROBM", "beam")) {
        a_.IHYDROBM(b, h) = -1;
        listingLine(fmtI(b, 5));
      }
    } else {
      // END_HYDRO, or any other word, ends the list; that record is used up.
      return;
    }
  }
}

void LoadReader::nodeMass(int32_t n, const std::vector<double>& m) {
  const int nddl = a_.NDDL(n);
  // GM_NODE gives every generated node the masses read for its end node, whose own count of
  // degrees of freedom set their number. With three masses, a node with two uses the first two and
  // one with six is refused here, before the copy could run past the end of m.
  if (nddl > static_cast<int>(m.size()))
    refused("Node " + std::to_string(n) + " has " + std::to_string(nddl) +
            " degrees of freedom, more than the masses given.");
  const std::vector<double> used(m.begin(), m.begin() + nddl);
  echoNodal(" CONCENTRATED MASS AT NODE" + fmtI(n, 5) + " :", used);
  // Tested after the echo because the message refers to the line just listed, and before anything
  // is added to VMASS.
  for (double v : used)
    if (v < 0.0)
      fatal({" ERROR from subr. READLOAD.", "   A mass cannot be negative, see previous line in the .OUT file."});
  for (int d = 1; d <= nddl; ++d) {
    const int32_t e = a_.NEQDOF(d, n);
    if (e != 0) a_.VMASS(e) += used[d - 1];
  }
}

void LoadReader::beamMass(int32_t b, double mu, double rho) {
  listingLine(" DISTRIBUTED MASS ON BEAM" + fmtI(b, 5) + " :" + sci(mu) + " kg/m.");
  if (mu < 0.0)
    fatal({" ERROR from subr. READLOAD.", "   A mass cannot be negative, see previous line in the .OUT file."});
  const double L = a_.BEAMLEN(1, b);
  double W[7];
  // The share of the third node, added to each of its degrees of freedom: with L = 6 m and mu =
  // 100 kg/m it is 6 x 8 x 100 / 15 = 320.
  const double c = L * 8.0 * mu / 15.0;
  if (G_.NDIM == 2) {
    // In 2D an end node takes the first three places of w: half the beam's mass twice, then the
    // cubic term. L = 6 and mu = 100 give 300, 300 and 51.4. rho plays no part here.
    const double m = mu * L / 2.0, r = mu * L * L * L / 420.0;
    const double w[7] = {m, m, r, m, m, r, c};
    std::copy(w, w + 7, W);
  } else {
    // In 3D the first three places come from mu, the next three and the seventh from rho. L = 6
    // and rho = 10 give mr = 30 and r = 2160 / 420 = 5.14.
    const double m = mu * L / 2.0, mr = rho * L / 2.0, r = rho * L * L * L / 420.0;
    const double w[7] = {m, m, m, mr, mr, mr, r};
    std::copy(w, w + 7, W);
  }
  for (int p = 1; p <= 3; ++p) {
    const int32_t n = a_.NODESOFBEAM(p, b);
    // A beam without a third node has no positive number there and is loaded at its ends alone.
    if (n <= 0) continue;
    // W has seven places, so further degrees of freedom get nothing.
    const int nddl = std::min<int>(a_.NDDL(n), 7);
    for (int d = 1; d <= nddl; ++d) {
      const int32_t e = a_.NEQDOF(d, n);
      if (e != 0) a_.VMASS(e) += (p == 3 ? c : W[d - 1]);
    }
  }
}

void LoadReader::shellMass(int32_t s, double mu) {
  listingLine(" DISTRIBUTED MASS ON SHELL" + fmtI(s, 5) + " :" + sci(mu) + " kg/m" + SQUARED + " .");
  if (mu < 0.0)
    fatal({" ERROR from subr. READLOAD.", "   A mass cannot be negative, see previous line in the .OUT file."});
  const double A = SHELL_AREA(s, a_.NODSHELL, a_.COORD);
  // Each of the four corners takes a quarter whatever the shape: 4 m2 at 250 kg/m2 give 250 kg per
  // corner. It goes to the first three degrees of freedom only.
  const double m = A * mu / 4.0;
  for (int j = 1; j <= 4; ++j) {
    const int32_t n = a_.NODSHELL(j, s);
    for (int d = 1; d <= 3; ++d) {
      // Keeps the index inside NEQDOF when its first dimension is smaller than 3.
      if (d > a_.NEQDOF.n1) break;
      const int32_t e = a_.NEQDOF(d, n);
      if (e != 0) a_.VMASS(e) += m;
    }
  }
}

void LoadReader::masses() {
  std::string word = in_.readWord("MASS");
  if (!isKey(word, "MASS")) insteadOf(" ERROR from subr. READLOAD.", word, "MASS");
  const bool d3 = G_.NDIM == 3;
  for (;;) {
    word = in_.readWord("a mass command or END_MASS");
    if (isKey(word, "END_MASS")) return;
    const bool gnode = isKey(word, "GM_NODE");
    if (isKey(word, "M_NODE") || gnode) {
      // The node number alone first: a number above NNODE is refused before
      // the masses are read.
      auto it = reread(2, "a node number");
      const int32_t n = toInt(it[1], "node number");
      if (n > G_.NNODE)
        fatal({" ERROR in subr. READLOADS, in the " + DQ + "  M_NODE" + DQ + " command.",
               "   NNO = " + fmtI(n, 4) + " > NNODE = " + fmtI(G_.NNODE, 4)});
      checkIndex("READLOAD", gnode ? "GM_NODE" : "M_NODE", n, 1, G_.NNODE);
      // The number of masses on the record depends on the node, so the record is read a second
      // time, now at its full length.
      const int nm = a_.NDDL(n);
      it = reread(2 + nm + (gnode ? 1 : 0), "the masses of the node");
      std::vector<double> m;
      for (int d = 1; d <= nm; ++d) m.push_back(toReal(it[1 + d], "mass"));
      if (!gnode) {
        nodeMass(n, m);
        lastNode_ = n;
      } else {
        const int32_t s = toInt(it[2 + nm], "step");
        // lastNode_ is left alone, so a further GM_NODE starts from the last M_NODE again.
        for (int32_t nn : generated(lastNode_, n, s, "GM_NODE", "node")) nodeMass(nn, m);
      }
    } else if (isKey(word, "M_BEAM") || isKey(word, "GM_BEAM")) {
      const bool gen = isKey(word, "GM_BEAM");
      // The record has 3 items for M_BEAM in 2D; the rotational mass in 3D and the step of GM_BEAM
      // add one each, so GM_BEAM in 3D has 5.
      const auto it = reread(3 + (d3 ? 1 : 0) + (gen ? 1 : 0), "a beam number and its masses");
      const int32_t b = toInt(it[1], "beam number");
      const double mu = toReal(it[2], "mass per unit length");
      const double rho = d3 ? toReal(it[3], "rotational mass per unit length") : 0.0;
      checkIndex("READLOAD", gen ? "GM_BEAM" : "M_BEAM", b, 1, G_.NBEAM);
      if (!gen) {
        beamMass(b, mu, rho);
        lastBeam_ = b;
      } else {
        // The step stands last, behind the rotational mass when there is one: item 3 in 2D, item 4
        // in 3D.
        const int32_t s = toInt(it[3 + (d3 ? 1 : 0)], "step");
        for (int32_t bb : generated(lastBeam_, b, s, "GM_BEAM", "beam")) beamMass(bb, mu, rho);
      }
    } else if (isKey(word, "M_SHELL") || isKey(word, "GM_SHELL")) {
      if (!d3) fatal({" ERROR from subr. READLOAD: SHELL elements only usable in 3D"});
      const bool gen = isKey(word, "GM_SHELL");
      const auto it = reread(3 + (gen ? 1 : 0), "a shell number and its mass");
      const int32_t s = toInt(it[1], "shell number");
      const double mu = toReal(it[2], "mass per unit area");
      checkIndex("READLOAD", gen ? "GM_SHELL" : "M_SHELL", s, 1, G_.NSHELL);
      if (!gen) {
        shellMass(s, mu);
        lastShell_ = s;
      } else {
        const int32_t st = toInt(it[3], "step");
        for (int32_t ss : generated(lastShell_, s, st, "GM_SHELL", "shell")) shellMass(ss, mu);
      }
    } else {
      fatal({" ERROR from subr. READLOAD.",
             quoted(word) + "command encountered instead of " + DQ + "M_NODE" + DQ + ", " + DQ + "GMNODE" +
                 DQ + ", " + DQ + "M_BEAM" + DQ + ", " + DQ + "GM_BEAM" + DQ + ", " + DQ + "M_SHELL" + DQ +
                 " or " + DQ + "GM_SHELL" + DQ + "."});
    }
  }
}

}  // namespace

// Each call makes a new reader, so no generation starts from an item of an earlier call.
void READLOAD(const LoadBlockArrays& a) { LoadReader(a).run(); }

}  // namespace torva
