#include "analysis/restart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "thermal/fonction.h"
#include "analysis/printtime.h"
#include "analysis/templist.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"

namespace torva {

namespace {

// Squared distance below which a node of the earlier run can stand for a node
// of this run (about 316 length units).
constexpr double MATCH_BOUND = 100000.0;

// Reads records until one begins with WORD (its first blank-delimited item,
// compared over 10 characters); the cursor is then after that record. Running
// into the end of the file stops the run, naming the file and what was sought.
void searchWord(RecordReader& r, std::string_view word, const std::string& expected) {
  for (;;) {
    const auto w = r.tryReadWord();
    if (!w) r.endOfFileError(expected);
    if (isKey(*w, word)) return;
  }
}

void skipRecords(RecordReader& r, int n, const std::string& expected) {
  for (int k = 0; k < n; ++k)
    if (!r.readRecord()) r.endOfFileError(expected);
}

// The column heading of the temperatures that a restart prints at its start,
// five (I5, F6.1) pairs per record. A temperature of 1000 degrees or more
// fills its six columns and touches the node number before it, so these
// records are read by their columns; every other block is read in free form.
constexpr std::string_view START_HEADING = " NODE TEMP.  NODE TEMP.";

// Columns pos + 1 .. pos + width of a record, without their blanks.
std::string_view field(const std::string& rec, std::size_t pos, std::size_t width) {
  if (pos >= rec.size()) return {};
  std::string_view f = std::string_view(rec).substr(pos, width);
  const auto a = f.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return f.substr(a, f.find_last_not_of(' ') - a + 1);
}

// Temperatures of `count` nodes: (node number, temperature) pairs over as
// many records as they take; the node numbers are read and not used.
std::vector<double> readPairs(RecordReader& r, int count, const std::string& expected) {
  std::vector<double> t(static_cast<std::size_t>(count));
  if (r.lastRecord().rfind(START_HEADING, 0) == 0) {
    int j = 0;
    while (j < count) {
      const auto rec = r.readRecord();
      if (!rec) r.endOfFileError(expected);
      for (std::size_t p = 0; p < 5 && j < count; ++p, ++j) {
        const auto n = parseInt(field(*rec, 11 * p, 5));
        const auto v = parseReal(field(*rec, 11 * p + 5, 6));
        if (!n || !v) r.inputError(expected);
        t[static_cast<std::size_t>(j)] = *v;
      }
    }
    return t;
  }
  const std::vector<std::string> items = r.readItems(2 * count, expected);
  for (int j = 0; j < count; ++j) {
    (void)r.toInt(items[2 * static_cast<std::size_t>(j)], expected);
    t[static_cast<std::size_t>(j)] = r.toReal(items[2 * static_cast<std::size_t>(j) + 1], expected);
  }
  return t;
}

// Node positions of the earlier run from its node echo; for every node of
// this run the nearest of them (the first one on a tie).
std::vector<int32_t> matchByPosition(RecordReader& r, const RunContext& c, int32_t& NNODEOLD) {
  const GlobPar& g = GLOBPAR;
  const std::string file = r.name();

  const std::string nnodeWord = "the record NNODE of the earlier analysis's data";
  searchWord(r, "NNODE", nnodeWord);
  r.backspace();
  {
    const auto items = r.readItems(2, nnodeWord);
    NNODEOLD = r.toInt(items[1], nnodeWord);
    // Every node of the earlier run has a record of its own in the echo.
    if (NNODEOLD < 1 || static_cast<std::size_t>(NNODEOLD) > r.size())
      r.inputError("NNODE between 1 and " + std::to_string(r.size()) + " (found " + std::to_string(NNODEOLD) +
                   ")");
  }

  // Coordinates by node number: the echo follows the order in which the
  // node commands made the nodes, which need not be the order of their
  // numbers, while the temperature blocks list nodes by number. A node that
  // the echo never gives keeps no position and is never matched.
  const std::string posWord = "the heading POSITION OF THE NODES. of the earlier analysis";
  searchWord(r, "POSITION", posWord);
  skipRecords(r, 3, posWord);
  const int ndim = g.NDIM;
  std::vector<double> COORDOLD(static_cast<std::size_t>(ndim) * NNODEOLD,
                               std::numeric_limits<double>::quiet_NaN());
  const std::string nodeWord = "the position of a node of the earlier analysis: NODE, its number and " +
                               std::to_string(ndim) + " coordinates";
  auto readPositions = [&] {
    for (int32_t j = 1; j <= NNODEOLD; ++j) {
      const auto rec = r.readRecord();
      if (!rec) r.endOfFileError(nodeWord);
      std::vector<std::string> items = splitItems(*rec);
      std::size_t k = 0;
      if (!items.empty() && isKey(items[0], "NODE")) k = 1;
      if (items.size() < k + 1 + static_cast<std::size_t>(ndim)) r.inputError(nodeWord);
      const int n = r.toInt(items[k], nodeWord);
      if (n < 1 || n > NNODEOLD)
        r.inputError("a node number between 1 and " + std::to_string(NNODEOLD) + " (found " + std::to_string(n) +
                     ")");
      for (int d = 0; d < ndim; ++d)
        COORDOLD[static_cast<std::size_t>(n - 1) * ndim + d] = r.toReal(items[k + 1 + d], nodeWord);
    }
  };
  readPositions();
  // Nodes given in cylindrical coordinates are echoed as given, then once
  // more after their turn into Cartesian coordinates: the positions are
  // those of the second echo (after its title, rule, empty record and
  // column heading).
  if (const auto w = r.tryReadWord()) {
    if (isKey(*w, "AFTER")) {
      skipRecords(r, 3, nodeWord);
      readPositions();
    } else {
      r.backspace();
    }
  }

  const Mat2<const double> COORD(c.R.COORD.data(), g.NDIM, g.NNODE);
  std::vector<int32_t> MATCHNODE(static_cast<std::size_t>(g.NNODE), 0);
  for (int i = 1; i <= g.NNODE; ++i) {
    double best = MATCH_BOUND;
    for (int32_t j = 1; j <= NNODEOLD; ++j) {
      double d = 0.0;
      for (int k = 1; k <= ndim; ++k) {
        const double dx = COORDOLD[static_cast<std::size_t>(j - 1) * ndim + k - 1] - COORD(k, i);
        d += dx * dx;
      }
      if (d < best) {
        best = d;
        MATCHNODE[static_cast<std::size_t>(i - 1)] = j;
      }
    }
    // No earlier node near enough: the node would have no earlier
    // temperature, and giving it the initial one would be a wrong start.
    if (MATCHNODE[static_cast<std::size_t>(i - 1)] == 0)
      fatal({" ERROR in subr. CALCUL.",
             "   MATCHCOORD: node" + fmtI(i, 7) + " of this analysis has no node of the earlier analysis",
             "   in " + file + " within a distance of 316.23 (squared distance 100000)."});
  }
  return MATCHNODE;
}

}  // namespace

void RESTARTREAD(RunContext& c) {
  const GlobPar& g = GLOBPAR;
  const CalculInput& IN = c.IN;
  const double FIRSTTIME = IN.FIRSTTIME;

  if (!UNITS.openInput(UNIT_AUX, besideData(IN.FIRSTFILE))) {
    const std::string name = fmtA(IN.FIRSTFILE, 20);
    listingLines({freeLine(" ERROR in subr. CALCUL."), freeLine("   Impossible to open the file:" + name)});
    fatal({" ERROR in subr. CALCUL.", "   Impossible to open the file: " + name}, Route::ConsoleOnly);
  }
  RecordReader& r = UNITS.in(UNIT_AUX);

  const bool byPosition = isKey(IN.MATCHMODE, "MATCHCOORD");
  int32_t NNODEOLD = 0;
  std::vector<int32_t> MATCHNODE;
  if (byPosition) MATCHNODE = matchByPosition(r, c, NNODEOLD);

  if (FIRSTTIME != 0.0) {
    const std::string timeWord =
        "a step printed at TIME=" + fmtF(FIRSTTIME, 12, 4) + " (FIRSTTIME" + fmtF(FIRSTTIME, 12, 4) + ")";
    for (;;) {
      searchWord(r, "TIME=", timeWord);
      r.backspace();
      const auto items = r.readItems(2, timeWord);
      if (r.toReal(items[1], timeWord) == FIRSTTIME) break;
    }
  }
  const std::string totalWord = "the heading TOTAL TEMPERATURES. of a printed step";
  searchWord(r, "TOTAL", totalWord);
  skipRecords(r, 2, totalWord);

  Mat2<double> T(c.W.TEMPNODE.data(), g.NNODE, 4);
  const Mat2<const int32_t> NEQDOF(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  // The temperature of node i goes to the row of its equation.
  auto put = [&](int i, double value) {
    const int32_t row = NEQDOF(1, i);
    if (row >= 1 && row <= g.NNODE) T(row, 1) = value;
  };
  const int count = byPosition ? NNODEOLD : g.NNODE;
  const std::vector<double> TOLD =
      readPairs(r, count, "the temperatures of " + std::to_string(count) + " nodes (node, temperature)");
  UNITS.close(UNIT_AUX);
  for (int i = 1; i <= g.NNODE; ++i)
    put(i, TOLD[static_cast<std::size_t>(byPosition ? MATCHNODE[static_cast<std::size_t>(i - 1)] - 1 : i - 1)]);

  // The continued run starts at FIRSTTIME with the block of a converged step.
  c.L.TNEW = FIRSTTIME;
  PRINTTIME(FIRSTTIME, UNIT_LISTING);
  listingLines({"", "", " CONVERGENCE HAS BEEN OBTAINED.", " =============================",
                "    TIME =" + fmtF(FIRSTTIME, 12, 5), ""});

  // Imposed temperatures are those of their functions at FIRSTTIME.
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  for (int32_t k = 1; k <= NIMP && NEQ + k <= g.NNODE; ++k)
    T(NEQ + k, 1) = FONCTION(c.R.FCTFIX[static_cast<std::size_t>(NEQ + k - 1)], FIRSTTIME);
  // Start of the step, current and highest temperature: the restart value.
  for (int i = 1; i <= g.NNODE; ++i) T(i, 2) = T(i, 3) = T(i, 4) = T(i, 1);

  listingLines({"", " TOTAL TEMPERATURES.", " --------------------",
                " NODE TEMP.  NODE TEMP.  NODE TEMP.  NODE TEMP.  NODE TEMP."});
  std::string rec;
  for (int i = 1; i <= g.NNODE; ++i) {
    const int32_t row = NEQDOF(1, i);
    rec += fmtI(i, 5) + fmtF(row >= 1 && row <= g.NNODE ? T(row, 1) : 0.0, 6, 1);
    if (i % 5 == 0 || i == g.NNODE) {
      listingLine(rec);
      rec.clear();
    }
  }
}

void RESTARTBLOCK(RunContext& c) {
  GlobPar& g = GLOBPAR;
  if (!g.RESTARTT) return;
  // The state the run starts from: the free temperatures as read, the imposed
  // ones at FIRSTTIME (the first attempt has already moved them on to the
  // theta point of its step).
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  std::vector<double> start(c.W.TEMPNODE.data(), c.W.TEMPNODE.data() + g.NNODE);
  for (int32_t k = 1; k <= NIMP && NEQ + k <= g.NNODE; ++k)
    start[static_cast<std::size_t>(NEQ + k - 1)] =
        FONCTION(c.R.FCTFIX[static_cast<std::size_t>(NEQ + k - 1)], c.IN.FIRSTTIME);
  TEMPFILEBLOCK(Mat2<const double>(start.data(), g.NNODE, 1),
                Mat2<const int32_t>(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE), c.IN.FIRSTTIME,
                Mat2<const int32_t>(c.W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID),
                Mat2<const double>(c.R.COORD.data(), g.NDIM, g.NNODE), c.R.NSYMAXES);
  g.RESTARTT = false;
}

}  // namespace torva
