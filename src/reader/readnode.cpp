/*
 * Reads a block of node definitions until NNODE nodes are counted, filling COORD and echoing each
 * node into the listing. The first word of a record picks the branch; the record is then backed up
 * and read again whole, with its numbers. Nodes come one by one, by interpolation from the
 * previous node, or by shifted copies, and these share a count, the previous node number and a
 * table of numbers already used. Cylindrical input is generated in r and teta and converted in one
 * pass at the end. The run flags then decide whether section coordinates follow in the file and
 * whether a temperature file gets its head.
 */
#include "reader/readnode.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/sectfile.h"
#include "reader/elmcheck.h"

namespace torva {

namespace {

// Prints whatever COORD holds at the time of the call, so cylindrical input is listed twice: as r
// and teta while it is read, and as Cartesian values after the conversion.
void echoNode(Mat2<double> COORD, int n, int ndim) {
  std::string line = "     NODE" + fmtI(n, 6);
  for (int d = 1; d <= ndim; ++d) line += fmtF(COORD(d, n), 10, 4);
  listingLine(line);
}

// Free-format messages of the node block go to the console first.
[[noreturn]] void freeError(const std::string& text) {
  fatal({freeLine(text)}, Route::ConsoleThenListing);
}

// Must pass before n is used as an index into COORD or the table of defined nodes. Zero fails the
// first test as well. REPEAT uses the same check for its number of nodes to copy.
void checkNodeNumber(int n) {
  if (n < 1) freeError("ERROR: NEGATIVE NODE NUMBER.");
  if (n > GLOBPAR.NNODE) freeError("ERROR: NODE NUMBER .GT. NNODE.");
}

// Head of the shell-section temperature file: origin word, the positions
// through the thickness (first coordinate of nodes 1..NNODE/2). Nothing is
// written when unit 5 is not open for writing.
void writeShellSectionHead(Mat2<double> COORD) {
  const GlobPar& G = GLOBPAR;
  if (!UNITS.isOpen(UNIT_TEMP_OUT) || UNITS.isInput(UNIT_TEMP_OUT)) return;
  const auto origin = shellOriginRecord(G);
  if (!origin) return;
  // The halving is an integer division: 10 nodes give 5 positions, and a negative NNODE gives an
  // empty list.
  std::vector<double> positions(static_cast<std::size_t>(G.NNODE > 0 ? G.NNODE / 2 : 0));
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = COORD(1, static_cast<int>(i) + 1);
  writeShellHead(UNITS.out(UNIT_TEMP_OUT), *origin, positions);
}

}  // namespace

void READNODE(int unit, Mat2<double> COORD, Vec1<double> SECTBEAM) {
  const GlobPar& G = GLOBPAR;
  RecordReader& in = UNITS.in(unit);
  const int ndim = G.NDIM;
  const int nnode = G.NNODE;

  std::string word = in.readWord("NODES or NODES_CYL");
  const bool cyl = isKey(word, "NODES_CYL");
  if (!cyl && !isKey(word, "NODES"))
    fatal({" ERROR from subr. READNODE.",
           "   " + word + " command encountered instead of \"NODES\" or \"NODES_CYLINDRIC\"."});

  if (cyl) {
    if (ndim == 2)
      listingLines({"", " THE NODES COORDINATES WILL BE TRANSFORMED", "     FROM (r,teta) to (y,z) by",
                    "     y = r cos(teta)", "     z = r sin(teta)", "     N.B. teta in degree."});
    else
      listingLines({"", " THE NODES COORDINATES WILL BE TRANSFORMED", "     FROM (r,teta,Z) to (X,Y,Z) by",
                    "     X = r cos(teta)", "     Y = r sin(teta)", "     N.B. teta in degree."});
  }
  listingLines({"", " POSITION OF THE NODES.", " ----------------------", ""});
  if (ndim == 2) {
    if (G.STATIC || G.DYNAMIC) listingLine("           NODE   X COORD.   Y COORD.");
    else if (cyl) listingLine("           NODE   r COORD.    teta");
    else listingLine("           NODE   y COORD.   z COORD.");
  } else {
    listingLine(cyl ? "           NODE   r COORD.    teta    Z COORD."
                    : "           NODE   X COORD.  Y COORD.  Z COORD.");
  }

  // Counts the nodes defined so far; REPEAT also takes it as the number of the last node.
  int ICOMPT = 0;
  int previous = 0;  // no node defined yet
  std::vector<double> values(ndim);
  // The block ends when NNODE definitions have been counted: a node defined
  // twice would leave another one with no place of its own.
  std::vector<char> defined(static_cast<std::size_t>(nnode > 0 ? nnode : 0) + 1, 0);
  // Slot 0 of the table is unused, so node numbers index it directly. Callers make sure beforehand
  // that n lies within 1..NNODE.
  const auto define = [&](int n, const char* key) {
    if (defined[static_cast<std::size_t>(n)])
      blockValueError("READNODE", key, "node", std::to_string(n),
                      "is defined a second time: every node is defined once.", in);
    defined[static_cast<std::size_t>(n)] = 1;
  };
  // Each count belongs to a different number within 1..NNODE, because define stops the run on a
  // duplicate, so ICOMPT cannot step past nnode and the test for inequality ends the loop.
  while (ICOMPT != nnode) {
    word = in.readWord("NODE, GNODE or REPEAT");
    const bool isNode = isKey(word, "NODE"), isGnode = isKey(word, "GNODE");
    const bool isRepeat = isKey(word, "REPEAT");
    if (!isNode && !isGnode && !isRepeat)
      fatal({" ERROR from subr. READNODE.",
             "   \"" + word + "\" command encountered instead of\"NODE\", \"GNOD E\" or \"REPEAT\".",
             "   ICOMPT (# of defined nodes) =" + fmtI(ICOMPT, 5)});
    // Only the command word was read; backing up lets the branch read the record again with the
    // item count that its command needs.
    in.backspace();
    if (isNode || isGnode) {
      // The word, the number and the coordinates make 4 items in 2D and 5 in 3D.
      const auto it = in.readItems(2 + ndim, isNode ? "NODE, its number and coordinates"
                                                     : "GNODE, its number and coordinates");
      const int n = in.toInt(it[1], "a node number");
      for (int d = 0; d < ndim; ++d) values[d] = in.toReal(it[2 + d], "a node coordinate");
      checkNodeNumber(n);
      if (isGnode && previous == 0)
        fatal({" ERROR from subr. READNODE.",
               "   A \"GNODE\" command needs a node defined before it (record " +
                   std::to_string(in.lastRecordNumber()) + ")."});
      // A GNODE end node is not marked here, since the interpolation loop below reaches it as p +
      // m and would then report it as a duplicate.
      if (isNode) define(n, "NODE");
      for (int d = 1; d <= ndim; ++d) COORD(d, n) = values[d - 1];
      if (isNode) {
        echoNode(COORD, n, ndim);
        ++ICOMPT;
      } else {
        const int p = previous;
        const int m = n - p;
        if (m >= 1) {
          std::vector<double> step(ndim);
          // The end node's coordinates are already stored, and the step is taken from them before
          // the loop writes them again. With node 1 at x = 0 and GNODE 5 at x = 2, m is 4 and the
          // step 0.5, so nodes 2 to 5 get 0.5, 1, 1.5 and 2. In a cylindrical block r and teta are
          // interpolated, which puts nodes of equal r on an arc.
          for (int d = 1; d <= ndim; ++d) step[d - 1] = (COORD(d, n) - COORD(d, p)) / m;
          for (int j = 1; j <= m; ++j) {
            define(p + j, "GNODE");
            for (int d = 1; d <= ndim; ++d) COORD(d, p + j) = COORD(d, p) + j * step[d - 1];
            echoNode(COORD, p + j, ndim);
            ++ICOMPT;
          }
        }
      }
      previous = n;
    } else {
      const auto it = in.readItems(3 + ndim, "REPEAT, its count, shift and repetitions");
      const int nb = in.toInt(it[1], "the number of nodes to repeat");
      for (int d = 0; d < ndim; ++d) values[d] = in.toReal(it[2 + d], "a shift component");
      int nrep = in.toInt(it[2 + ndim], "the number of repetitions");
      checkNodeNumber(nb);
      // Only nodes already defined can be copied.
      if (nb > ICOMPT)
        fatal({" ERROR from subr. READNODE.",
               "   The REPEAT command of record " + std::to_string(in.lastRecordNumber()) +
                   " repeats" + fmtI(nb, 6) + " nodes",
               "   whereas only" + fmtI(ICOMPT, 6) + " nodes have been defined."});
      // A count of zero asks for one copy.
      if (nrep == 0) nrep = 1;
      for (int r = 0; r < nrep; ++r) {
        // The range is taken afresh in each repetition, so each one copies the copies just made
        // and the shifts add up. With 2 nodes defined, nb = 2 and nrep = 2, nodes 1 and 2 go to 3
        // and 4, then 3 and 4 go to 5 and 6 at twice the shift. This relies on nodes being
        // numbered from 1 to ICOMPT without gaps.
        const int first = ICOMPT - nb + 1, last = ICOMPT;
        for (int s = first; s <= last; ++s) {
          if (s + nb > nnode)
            freeError("ERROR: NODE NUMBER .GT. NNODE DURING EXECUTION OF \"REPEAT\" COMMAND.");
          define(s + nb, "REPEAT");
          for (int d = 1; d <= ndim; ++d) COORD(d, s + nb) = COORD(d, s) + values[d - 1];
          echoNode(COORD, s + nb, ndim);
          ++ICOMPT;
          // A GNODE after the copies interpolates from the last copied node.
          previous = s + nb;
        }
      }
    }
  }

  if (cyl) {
    listingLines({"", " AFTER TRANSFORMATION FROM \"CYLINDRIC\" TO \"CARTESIAN\".",
                  " --------------------------------------------", ""});
    if (ndim == 3) listingLine("           NODE   X COORD.  Y COORD.  Z COORD.");
    else if (G.STATIC) listingLine("           NODE   X COORD.   Y COORD.");
    else listingLine("           NODE   y COORD.   z COORD.");
    for (int k = 1; k <= nnode; ++k) {
      // Both values are read before either is overwritten. For r = 2 and teta = 90 the result is 0
      // and 2 within rounding; a third coordinate stays as it was.
      const double r = COORD(1, k);
      const double a = COORD(2, k) * G.PI / 180.0;
      COORD(1, k) = r * std::cos(a);
      COORD(2, k) = r * std::sin(a);
      echoNode(COORD, k, ndim);
    }
  }

  // These two records follow the last node in the same file, NODELINE first and YC_ZC second;
  // another word in either place ends the run.
  if (G.TORSION || (G.TEMPERAT && (G.MAKETEM || G.MAKETEMHA || G.MAKETEMCD))) {
    word = in.readWord("NODELINE");
    if (!isKey(word, "NODELINE"))
      fatal({" ERROR from subr. READNODE.",
             "   \"" + word + "\" command encountered instead of \"NODELINE\"."});
    in.backspace();
    auto it = in.readItems(3, "NODELINE, Yo and Zo");
    const double yo = in.toReal(it[1], "Yo"), zo = in.toReal(it[2], "Zo");
    SECTBEAM(5) = yo;
    SECTBEAM(6) = zo;
    listingLines({"", " LOCAL COORDINATES OF THE NODE LINE:", "   Yo = " + fmtF(yo, 11, 3),
                  "   Zo = " + fmtF(zo, 11, 3)});
    word = in.readWord("YC_ZC");
    if (!isKey(word, "YC_ZC"))
      fatal({" ERROR from subr. READNODE.",
             "   \"" + word + "\" command encountered instead of \"YC_ZC\".",
             "   Tip: maybe you forgot to transform \"YZ ZC\" into \"YC_ZC\" if your input file was "
             "created for an earlier version of TORVA."});
    in.backspace();
    it = in.readItems(3, "YC_ZC, Yc and Zc");
    const double yc = in.toReal(it[1], "Yc"), zc = in.toReal(it[2], "Zc");
    SECTBEAM(2) = yc;
    SECTBEAM(3) = zc;
    listingLines({"", " LOCAL COORDINATES OF THE TORSION CENTER:", "   Yc = " + fmtF(yc, 11, 3),
                  "   Zc = " + fmtF(zc, 11, 3)});
  }

  // Comes after any cylindrical conversion, so the positions written are the final first
  // coordinates.
  if (G.TEMPERAT && (G.MAKETSH || G.MAKETSHHA || G.MAKETSHCD)) writeShellSectionHead(COORD);
}

}  // namespace torva
