/*
 * Prepares runs in which beams or shells of a structure are heated by localised fires or by
 * outside radiant intensities. localFirePreReading drives the work: a first scan of the structure
 * file gives the counts that size the arrays, ELEMHASEMI then reads nodes and elements and keeps
 * the elements of one section type, and COORDHASEMI places the integration points of those
 * elements. After that Hasemi.txt or the head of cfd.txt is read, depending on the mode.
 * LocalFireData carries the results from step to step, and handOverLocalFires passes on what the
 * calculation needs. The readers move forward through their files, so the order of the calls
 * follows the order of the data. Input that cannot be used stops the run with a message.
 */
#include "reader/localfire.h"

#include <cmath>
#include <cstdio>

#include <unistd.h>

#include "frame/arrays.h"
#include "frame/globpar.h"
#include "frame/runframe.h"
#include "reader/beamgeom.h"
#include "reader/elmcheck.h"
#include "frame/sectfile.h"
#include "thermal/fluxcfd.h"
#include "thermal/fluxhasemi.h"

namespace torva {

namespace {

const std::string DQ = "\"";
const std::string MAIN2_HEAD = " ERROR from subr. MAIN2.";
const std::string ELEMHASEMI_HEAD = " ERROR from subr. ELEMHASEMI.";

// The GLOBPAR flags choose the exposed family, beams here and shells in the next function. The HA
// and CD variants share all the structure reading and part only at the end of localFirePreReading,
// where the fire file is chosen.
bool beamExposure() { return GLOBPAR.MAKETEMHA || GLOBPAR.MAKETEMCD; }
bool shellExposure() { return GLOBPAR.MAKETSHHA || GLOBPAR.MAKETSHCD; }

// [k blanks]"word" command encountered instead of "KEY".
std::string encountered(int k, const std::string& word, const std::string& key) {
  return blanks(k) + DQ + pad10(word) + DQ + " command encountered instead of " + DQ + key + DQ + ".";
}

// A free-format message line, console first.
[[noreturn]] void freeStop(const std::string& text) { fatal({freeLine(text)}, Route::ConsoleThenListing); }

// A word and n integers, or a word and n reals, from the next record(s).
struct WordInts {
  std::string word;
  std::vector<int> n;
};
// Item 0 is the word, padded so that it can be compared and printed like the others; the integers
// start at item 1. Callers that have already read the word to recognise the line must call
// backspace first, otherwise the line is gone.
WordInts wordInts(RecordReader& in, int count, const std::string& expected) {
  auto items = in.readItems(1 + count, expected);
  WordInts w{pad10(items[0]), {}};
  for (int i = 1; i <= count; ++i) w.n.push_back(in.toInt(items[static_cast<std::size_t>(i)], expected));
  return w;
}

// Reads words until one is `key`; the end of the file is a read error.
void seek(RecordReader& in, const std::string& key, const std::string& expected) {
  while (!isKey(in.readWord(expected), key)) {
  }
}

// Arrays sized from counts of the structure file or Hasemi.txt: a count far
// beyond the computer would not fail at the request on a system that
// overcommits memory but while the array is filled, so it is held against
// the physical memory first.
void checkMemory(double bytes) {
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it cannot supply; the test is then skipped and the run goes on.
  // The product is formed in double because pages times page size could overflow a long on a
  // 32-bit system.
  if (pages > 0 && size > 0 && bytes > static_cast<double>(pages) * static_cast<double>(size)) memoryTooSmall();
}

// A number of a message, as short as it reads.
std::string number(double v) {
  char buf[32];
  // %g keeps six significant digits and drops trailing zeros, so 2.50 prints as 2.5; its longest
  // result is far below the 32 characters of the buffer.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A value the structure file gives that no array could be sized from.
[[noreturn]] void badCount(const RecordReader& in, const std::string& keyword, long long value) {
  fatal({MAIN2_HEAD,
         "   In command " + keyword + " of the structure file " + in.name() + ", the value" + fmtI(value, 11) +
             " is not allowed.",
         "   It must be at least 1.", " PLEASE MOFIFY THE .IN FILE."});
}

}  // namespace

[[noreturn]] void ndimmecStop(int32_t NDIMEXP) {
  fatal({freeLine("ERROR in CALCUL. ndimmec =" + fmtI(NDIMEXP, 12))}, Route::ConsoleThenListing);
}

// ------------------------------------------------------------ structure scan

void scanStructureFile(RecordReader& in, LocalFireData& X) {
  const bool beams = beamExposure(), shells = shellExposure();
  seek(in, "NNODE", "NNODE in the structure file");
  in.backspace();
  X.NNODEEXP = wordInts(in, 1, "NNODE and the number of nodes of the structure").n[0];
  // Tested before NNODEEXP is converted to an unsigned size further down: a negative count would
  // turn into a huge one there.
  if (X.NNODEEXP < 1) badCount(in, "NNODE", X.NNODEEXP);
  seek(in, "NDIM", "NDIM in the structure file");
  in.backspace();
  X.NDIMEXP = wordInts(in, 1, "NDIM and the number of axes of the structure").n[0];
  // Checked before anything is sized from it.
  if (X.NDIMEXP != 2 && X.NDIMEXP != 3) ndimmecStop(X.NDIMEXP);
  // The shell part of COORDHASEMI loops over three coordinates whatever NDIMEXP is, so a 2D
  // structure would make it read outside COORDEXP.
  if (shells && X.NDIMEXP != 3)
    fatal({MAIN2_HEAD, "   The structure file " + in.name() + " has NDIM =" + fmtI(X.NDIMEXP, 2) + ".",
           "   Shells exposed to localised fires need a structure in three dimensions (NDIM = 3).",
           " PLEASE MOFIFY THE .IN FILE."});
  // Eight bytes for each coordinate. Starting the product with 8.0 keeps it in double, so large
  // counts do not overflow an int: 3 axes and 1000000 nodes give 24000000 bytes.
  checkMemory(8.0 * X.NDIMEXP * X.NNODEEXP);
  X.COORDEXP.assign(static_cast<std::size_t>(X.NDIMEXP) * static_cast<std::size_t>(X.NNODEEXP), 0.0);

  seek(in, "ELEMENTS", "ELEMENTS in the structure file");
  bool familyFound = false;
  for (;;) {
    const std::string w = in.readWord("the element list of the structure file");
    // These families take a single line in the list, so the loop can go straight to the next
    // record. BEAM and SHELL have further lines that must be consumed, whether or not the family
    // is exposed, or their words would be taken for the end of the list.
    if (isKey(w, "TRUSS") || isKey(w, "SOLID") || isKey(w, "SOIL")) continue;
    if (isKey(w, "BEAM")) {
      in.backspace();
      const auto l = wordInts(in, 2, "BEAM and its two counts");
      // Only the line of the exposed family sizes the exposed elements.
      if (beams) {
        X.NELEXP = l.n[0];
        familyFound = true;
      }
      const auto ng = wordInts(in, 1, "NG and the number of points along a beam");
      if (!isKey(ng.word, "NG"))
        fatal({MAIN2_HEAD, encountered(1, ng.word, "NG"), " PLEASE MOFIFY THE .IN FILE."});
      if (beams) {
        X.NPTEXP = ng.n[0];
        // The limit of 3 belongs to the reading of the list and is tested only when beams are
        // exposed. COORDHASEMI is stricter and accepts 2 points only.
        if (X.NPTEXP > 3)
          fatal({MAIN2_HEAD,
                 " NGAUSSBEAM =" + fmtI(X.NPTEXP, 2) + ", and it is not allowed to be    greater than 3."});
      }
      // Read to move past the line; its number is not used here.
      wordInts(in, 1, "the fibre-count line after NG");
      continue;
    }
    if (isKey(w, "SHELL")) {
      // Four points per shell element, the 2 x 2 Gauss points that COORDHASEMI computes. The
      // number is fixed and does not come from NGTHICK, which is about the points through the
      // shell.
      if (shells) X.NPTEXP = 4;
      in.backspace();
      const auto l = wordInts(in, 2, "SHELL and its two counts");
      // Applies to any SHELL line, also when beams are the exposed family; the BEAM count is
      // tested only for the exposed family, after the loop.
      if (l.n[0] < 1 || l.n[1] < 1)
        fatal({MAIN2_HEAD, "   You have declared" + fmtI(l.n[0], 6) + " shell elements",
               "                 and" + fmtI(l.n[1], 6) + " geometrical properties.",
               "   PLEASE MOFIFY THE .IN FILE."});
      if (shells) {
        X.NELEXP = l.n[0];
        // Kept as the upper bound of the section types that ShellBlock accepts on its ELEM lines.
        X.NGEOSHELLEXP = l.n[1];
        familyFound = true;
      }
      const auto t = wordInts(in, 1, "NGTHICK and the number of points through a shell");
      if (!isKey(t.word, "NGTHICK"))
        fatal({MAIN2_HEAD, encountered(1, t.word, "NGTHICK"), " PLEASE MOFIFY THE .IN FILE."});
      if (t.n[0] > 10)
        fatal({MAIN2_HEAD, "  NGTHICK =" + fmtI(t.n[0], 4), "  NGTHICK is not allowed to be greater than 10."});
      wordInts(in, 1, "the NGAREA line after NGTHICK");
      wordInts(in, 1, "the NREBARS line after NGAREA");
      continue;
    }
    break;  // END_ELEM or any other word ends the list
  }
  // Without a line of the exposed family, NELEXP and NPTEXP were not set by this scan, so nothing
  // may be sized from them.
  if (!familyFound)
    in.inputError(beams ? "a BEAM line in the ELEMENTS list of the structure file (exposed beams)"
                        : "a SHELL line in the ELEMENTS list of the structure file (exposed shells)");
  if (X.NELEXP < 1) badCount(in, beams ? "BEAM" : "SHELL", X.NELEXP);
}

// ---------------------------------------------------------------- ELEMHASEMI

namespace {

// Reads the coordinates into COORDEXP, NDIMEXP values per node, node numbers starting at 1.
// `count` tells when all the nodes are defined and `last` is the node from which a GNODE line
// generates.
struct NodeBlock {
  RecordReader& in;
  LocalFireData& X;
  Mat2<double> xyz() { return {X.COORDEXP.data(), X.NDIMEXP, X.NNODEEXP}; }

  void checkNode(long long n) {
    if (n < 1) freeStop("ERROR: NEGATIVE NODE NUMBER.");
    if (n > X.NNODEEXP) freeStop("ERROR: NODE NUMBER .GT. NNODE.");
  }

  void read() {
    const int nd = X.NDIMEXP;
    std::string w;
    do {
      w = in.readWord("NODES or NODES_CYL in the structure file");
    } while (!isKey(w, "NODES") && !isKey(w, "NODES_CYL"));
    // Both keywords open the same kind of list. The cylindrical one only adds a conversion at the
    // end, after the generation commands have worked on the values as written.
    const bool cyl = isKey(w, "NODES_CYL");
    Mat2<double> C = xyz();
    long long count = 0, last = 0;
    // The list has no closing word in this loop: reading ends when NNODEEXP nodes have been
    // counted, generated and repeated ones included.
    while (count < X.NNODEEXP) {
      const std::string word = in.readWord("NODE, GNODE or REPEAT in the structure file");
      const bool node = isKey(word, "NODE"), gnode = isKey(word, "GNODE"), repeat = isKey(word, "REPEAT");
      if (!node && !gnode && !repeat)
        fatal({ELEMHASEMI_HEAD,
               "   " + DQ + pad10(word) + DQ + " command encountered instead of" + DQ + "NODE" + DQ + ", " + DQ +
                   "GNOD E" + DQ + " or " + DQ + "REPEAT" + DQ + ".",
               "   ICOMPT (# of defined nodes) =" + fmtI(count, 5)});
      in.backspace();
      if (node || gnode) {
        const auto it = in.readItems(2 + nd, node ? "NODE n and its coordinates" : "GNODE n and its coordinates");
        const long long n = in.toInt(it[1], "the node number");
        // Three places whatever the number of axes; in 2D the third stays 0 and is not stored.
        double x[3] = {0.0, 0.0, 0.0};
        for (int d = 0; d < nd; ++d) x[d] = in.toReal(it[static_cast<std::size_t>(2 + d)], "a coordinate");
        checkNode(n);
        if (gnode && last == 0)
          blockValueError("ELEMHASEMI", "GNODE", "node", std::to_string(n),
                          "comes before any node line: there is no node to generate from.", in);
        // Node n is stored before the nodes between, because the interpolation below reads C(d, n)
        // as its far end.
        for (int d = 1; d <= nd; ++d) C(d, n) = x[d - 1];
        if (gnode && n > last) {
          // Nodes between the last one and n, at equal intervals.
          for (long long k = 1; k < n - last; ++k)
            for (int d = 1; d <= nd; ++d)
              C(d, last + k) = C(d, last) + static_cast<double>(k) * (C(d, n) - C(d, last)) /
                                                static_cast<double>(n - last);
          count += n - last;
        } else {
          count += 1;
        }
        last = n;
      } else {
        const auto it = in.readItems(3 + nd, "REPEAT nb, the shift and the number of times");
        const long long nb = in.toInt(it[1], "REPEAT: number of nodes");
        double dx[3] = {0.0, 0.0, 0.0};
        for (int d = 0; d < nd; ++d) dx[d] = in.toReal(it[static_cast<std::size_t>(2 + d)], "REPEAT: a shift");
        long long times = in.toInt(it[static_cast<std::size_t>(2 + nd)], "REPEAT: number of times");
        checkNode(nb);
        // A number of times of 0 is taken as one copy. The REPEAT of beams and of shells has no
        // such rule: there 0 copies nothing.
        if (times == 0) times = 1;
        for (long long p = 0; p < times; ++p) {
          // The nodes copied must exist, and so must the nodes made.
          if (nb > count) freeStop("ERROR: NEGATIVE NODE NUMBER.");
          if (count + nb > X.NNODEEXP)
            freeStop("ERROR: NODE NUMBER .GT. NNODE DURING EXECUTION OF \"REPEAT\" COMMAND.");
          // The source is the last nb nodes at the start of each pass, so the shift adds up. With
          // count = 10, nb = 5 and two passes, nodes 11 to 15 copy 6 to 10, then 16 to 20 copy 11
          // to 15 and end up two shifts away from 6 to 10.
          for (long long j = 1; j <= nb; ++j)
            for (int d = 1; d <= nd; ++d) C(d, count + j) = C(d, count - nb + j) + dx[d - 1];
          count += nb;
          // A GNODE line after a REPEAT then generates from the last node made.
          last = count;
        }
      }
    }
    // Done once all nodes are known, so GNODE divides the angle and REPEAT shifts it: nodes
    // generated between two angles lie on an arc and not on its chord. A third coordinate stays as
    // it is.
    if (cyl) {
      const double pi = GLOBPAR.PI;
      for (long n = 1; n <= X.NNODEEXP; ++n) {
        // Both values are saved first, since C(1, n) is overwritten before the second line needs
        // the radius. With r = 2 and theta = 90 degrees the node goes to x = 0, y = 2, apart from
        // rounding.
        const double r = C(1, n), theta = C(2, n);
        C(1, n) = r * std::cos(theta * pi / 180.0);
        C(2, n) = r * std::sin(theta * pi / 180.0);
      }
    }
  }
};

// Skips records until the first whose first word is `first`, then until the
// first whose first word is ELEM, which is read again next.
void seekElements(RecordReader& in, const std::string& first) {
  seek(in, first, first + " in the structure file");
  seek(in, "ELEM", "the first ELEM line after " + first + " in the structure file");
  in.backspace();
}

// Reads the beam elements into NODEXP and builds the list of exposed ones with their axes. The
// nodes must be complete beforehand, since define computes the axes from their coordinates as soon
// as an element is known.
struct BeamBlock {
  RecordReader& in;
  LocalFireData& X;
  int32_t EXPOSEDTYPE;
  std::vector<int32_t> type;  // section type of every element read

  Mat2<int32_t> nodes() { return {X.NODEXP.data(), X.NNPE, X.NELEXP}; }

  void checkNumber(long long e) {
    if (e < 1) freeStop("ERROR: BEAM NUMBER .LE. 0.");
    if (e > X.NELEXP) freeStop("ERROR: BEAM NUMBER .GT. NBEAM.");
  }
  void checkNode(long long n) {
    if (n < 1) freeStop("ERROR: NODESOFBEAM .LE. 0.");
    if (n > X.NNODEEXP) freeStop("ERROR: NODESOFBEAM .GT. NNODE.");
  }
  void checkType(long long e, long long t) {
    if (t < 1)
      fatal({ELEMHASEMI_HEAD, "   The element" + fmtI(e, 5) + " has the section type #" + fmtI(t, 3),
             "   This should be a positive number."},
            Route::ConsoleThenListing);
  }

  // Element e now holds its nodes and type: exposed when of the type.
  void define(long long e, long long t) {
    type[static_cast<std::size_t>(e - 1)] = static_cast<int32_t>(t);
    if (t != EXPOSEDTYPE) return;
    const int nd = X.NDIMEXP;
    // TYPEEXP receives the number of the exposed element, not its type; COORDHASEMI uses it to
    // find the nodes. Its position in the list is the same as that of its matrix in AXESEXP.
    X.TYPEEXP.push_back(static_cast<int32_t>(e));
    // Room for one more nd x nd matrix. The resize may move the storage, so the pointer handed to
    // BEAMGEOM is formed after it and after NEXP has grown: in 3D the second exposed element
    // writes from offset 9.
    X.AXESEXP.resize(X.AXESEXP.size() + static_cast<std::size_t>(nd * nd), 0.0);
    ++X.NEXP;
    // The axes of this element from its own nodes; its length is not kept.
    double len[2];
    int32_t typeOfE = static_cast<int32_t>(t);
    // BEAMGEOM works on arrays of elements; here it gets views of a single one, the column of
    // element e in NODEXP, one matrix and a count of 1. The node column must therefore be filled
    // before define is called.
    const BeamGeomStatus s = BEAMGEOM(
        Mat2<int32_t>(X.NODEXP.data() + static_cast<std::size_t>(X.NNPE) * static_cast<std::size_t>(e - 1),
                      X.NNPE, 1),
        Mat2<double>(len, 2, 1),
        Mat3<double>(X.AXESEXP.data() + static_cast<std::size_t>(nd * nd) * static_cast<std::size_t>(X.NEXP - 1),
                     nd, nd, 1),
        Mat2<double>(X.COORDEXP.data(), nd, X.NNODEEXP), Vec1<int32_t>(&typeOfE, 1), 1, nd, X.NNODEEXP);
    if (s == BeamGeomStatus::ZeroLength)
      blockValueError("ELEMHASEMI", "Beam", "element", std::to_string(e),
                      "has its two end nodes at the same place (length 0).", in);
    if (s == BeamGeomStatus::OrientationOnAxis)
      blockValueError("ELEMHASEMI", "Beam", "element", std::to_string(e),
                      "has its orientation node on the line of its end nodes.", in);
  }

  void read() {
    GlobPar& G = GLOBPAR;
    const int nd = X.NDIMEXP;
    const int nn = nd == 2 ? 3 : 4;  // N1 N3 N2 (N4) on the lines
    // The global counts describe the structure's beams while the elements are read. NBEAM goes
    // back to 0 at the end of the method; NNODBEAM keeps its value.
    G.NBEAM = X.NELEXP;
    G.NNODBEAM = X.NNPE;
    type.assign(static_cast<std::size_t>(X.NELEXP), 0);
    seekElements(in, "NODOFBEAM");
    Mat2<int32_t> N = nodes();
    long long count = 0, last = 0;
    while (count < X.NELEXP) {
      const std::string w = in.readWord("ELEM, GELEM or REPEAT in the structure file");
      const bool elem = isKey(w, "ELEM"), gelem = isKey(w, "GELEM"), repeat = isKey(w, "REPEAT");
      if (!elem && !gelem && !repeat)
        fatal({" ERROR from subroutine ELEMHASEMI.",
               "   The commande " + DQ + pad10(w) + DQ + " has been found in the input file",
               "   whereas " + DQ + "ELEM" + DQ + ", " + DQ + "GELEM" + DQ + " or " + DQ + "REPEAT" + DQ +
                   " were expected."});
      in.backspace();
      if (elem || gelem) {
        // Items on the line: the word, the element number, three nodes in 2D or four in 3D, the
        // section type, and for GELEM the increment.
        const auto it = in.readItems(2 + nn + 1 + (gelem ? 1 : 0), elem ? "ELEM of a beam" : "GELEM of a beam");
        const long long e = in.toInt(it[1], "the element number");
        long long v[4] = {0, 0, 0, 0};  // N1 N3 N2 N4 as written
        for (int k = 0; k < nn; ++k) v[k] = in.toInt(it[static_cast<std::size_t>(2 + k)], "a node number");
        const long long t = in.toInt(it[static_cast<std::size_t>(2 + nn)], "the section type");
        const long long inc = gelem ? in.toInt(it[static_cast<std::size_t>(3 + nn)], "the increment") : 0;
        // The order of the tests settles which message appears when several values are wrong:
        // element number below 1, then section type, then element number above NELEXP, then nodes.
        if (e < 1) freeStop("ERROR: BEAM NUMBER .LE. 0.");
        checkType(e, t);
        checkNumber(e);
        for (int k = 0; k < nn; ++k) checkNode(v[k]);
        if (elem) {
          // The lines give N1 N3 N2, the array holds N1 N2 N3, so that rows 1 and 2 are the ends
          // COORDHASEMI interpolates between. ELEM 1 with nodes 10 11 12 is stored as 10, 12, 11.
          N(1, e) = static_cast<int32_t>(v[0]);
          N(2, e) = static_cast<int32_t>(v[2]);
          N(3, e) = static_cast<int32_t>(v[1]);
          if (nd == 3) N(4, e) = static_cast<int32_t>(v[3]);
          ++count;
          define(e, t);
        } else {
          if (last == 0)
            blockValueError("ELEMHASEMI", "GELEM", "element", std::to_string(e),
                            "comes before any ELEM line: there is no element to generate from.", in);
          // Generates from element `last` up to and including e; the increment counts from `last`,
          // not from the neighbour. With last = 3, e = 6 and inc = 2, elements 4, 5 and 6 get the
          // nodes of element 3 plus 2, 4 and 6. Node 4 is not shifted, and the type is the one on
          // the GELEM line.
          for (long long k = 1; last + k <= e; ++k) {
            const long long g = last + k;
            for (int r = 1; r <= 3; ++r) {
              const long long n = N(r, last) + k * inc;
              checkNode(n);
              N(r, g) = static_cast<int32_t>(n);
            }
            if (nd == 3) N(4, g) = N(4, last);
            define(g, t);
          }
          if (e > last) count += e - last;
        }
        last = e;
      } else {
        // In 3D the record has one number more, the increment of node 4, placed before the type
        // increment; the last two numbers therefore move by one position.
        const auto it = in.readItems(nd == 2 ? 5 : 6, "REPEAT of beams");
        const long long nb = in.toInt(it[1], "REPEAT: number of elements");
        const long long incn = in.toInt(it[2], "REPEAT: node increment");
        const long long inc4 = nd == 3 ? in.toInt(it[3], "REPEAT: increment of node 4") : 0;
        const long long inctype = in.toInt(it[static_cast<std::size_t>(nd == 2 ? 3 : 4)], "REPEAT: type increment");
        const long long times = in.toInt(it[static_cast<std::size_t>(nd == 2 ? 4 : 5)], "REPEAT: number of times");
        for (long long p = 0; p < times; ++p)
          for (long long j = 0; j < nb; ++j) {
            // Since count grows with each element made, the source moves along with the target.
            // With count = 4, nb = 2 and two passes, elements 5 to 8 copy 3, 4, 5 and 6, so the
            // node and type increments add up from pass to pass.
            const long long g = count + 1, from = g - nb;
            checkNumber(g);
            // Stops when nb asks for more elements than exist so far: with count = 2 and nb = 3
            // the source would be element 0.
            if (from < 1) freeStop("ERROR: BEAM NUMBER .LE. 0.");
            for (int r = 1; r <= 3; ++r) {
              const long long n = N(r, from) + incn;
              checkNode(n);
              N(r, g) = static_cast<int32_t>(n);
            }
            if (nd == 3) {
              const long long n = N(4, from) + inc4;
              checkNode(n);
              N(4, g) = static_cast<int32_t>(n);
            }
            const long long t = type[static_cast<std::size_t>(from - 1)] + inctype;
            checkType(g, t);
            ++count;
            define(g, t);
          }
      }
    }
    G.NBEAM = 0;
  }
};

// The shell counterpart of BeamBlock: four nodes per element, kept in the order of the line, and
// no axes, so AXESEXP stays empty. Generated and repeated elements go through the copy function in
// read and keep the type of their source.
struct ShellBlock {
  RecordReader& in;
  LocalFireData& X;
  int32_t EXPOSEDTYPE;
  std::vector<int32_t> type;

  void checkElement(long long e) {
    if (e > X.NELEXP)
      fatal({ELEMHASEMI_HEAD, "   SHELL element # =" + fmtI(e, 6) + " > NSHELL =" + fmtI(X.NELEXP, 6),
             "   Change NSHELL or verify the SHELL elements in " + in.name()});
    if (e < 1)
      fatal({ELEMHASEMI_HEAD, "   SHELL element # =" + fmtI(e, 6) + " is not a positive number.",
             "   Verify the SHELL elements in the structure file " + in.name()});
  }
  void checkNode(long long e, long long n) {
    if (n > X.NNODEEXP)
      fatal({" ERROR from subr. ELEMSHELL.", "   The element #" + fmtI(e, 4) + " has a node # =" + fmtI(n, 5) +
                                                 " which is larger than NNODE =" + fmtI(X.NNODEEXP, 5)});
    if (n < 1)
      fatal({" ERROR from subr. ELEMSHELL.",
             "   The element #" + fmtI(e, 4) + " has a node # =" + fmtI(n, 5) + " which is not a positive number."});
  }
  void define(long long e, int32_t t) {
    type[static_cast<std::size_t>(e - 1)] = t;
    if (t != EXPOSEDTYPE) return;
    X.TYPEEXP.push_back(static_cast<int32_t>(e));
    ++X.NEXP;
  }

  void read() {
    type.assign(static_cast<std::size_t>(X.NELEXP), 0);
    seekElements(in, "NODOFSHELL");
    Mat2<int32_t> N(X.NODEXP.data(), 4, X.NELEXP);
    long long count = 0, last = 0;
    // New element g copies element `from` with its nodes shifted by inc.
    auto copy = [&](long long g, long long from, long long inc) {
      checkElement(g);
      // Catches a REPEAT that reaches back before the first element: after element 2, nb = 3 gives
      // from = 0. N and type would otherwise be indexed outside their range.
      if (from < 1 || from > X.NELEXP)
        fatal({ELEMHASEMI_HEAD, "   SHELL element # =" + fmtI(from, 6) + " cannot be copied: it does not exist.",
               "   Verify the SHELL elements in the structure file " + in.name()});
      for (int r = 1; r <= 4; ++r) {
        const long long n = N(r, from) + inc;
        checkNode(g, n);
        N(r, g) = static_cast<int32_t>(n);
      }
      // Comes after the nodes are written, and passes on the source's type, so a copy of an
      // exposed element is exposed as well.
      define(g, type[static_cast<std::size_t>(from - 1)]);
    };
    while (count < X.NELEXP) {
      const std::string w = in.readWord("ELEM, GELEM or REPEAT in the structure file");
      const bool elem = isKey(w, "ELEM"), gelem = isKey(w, "GELEM"), repeat = isKey(w, "REPEAT");
      if (!elem && !gelem && !repeat)
        fatal({ELEMHASEMI_HEAD, "   " + pad10(w) + " command encountered instead of 'ELEM', 'GELEM' or 'REPEAT'."});
      in.backspace();
      if (elem) {
        const auto it = in.readItems(7, "ELEM of a shell");
        const long long e = in.toInt(it[1], "the element number");
        long long v[4];
        for (int k = 0; k < 4; ++k) v[k] = in.toInt(it[static_cast<std::size_t>(2 + k)], "a node number");
        const long long t = in.toInt(it[6], "the section type");
        // The type must be one of the geometrical properties declared on the SHELL line. Copies
        // need no such test because they take over a type already accepted here.
        if (t < 1 || t > X.NGEOSHELLEXP)
          fatal({" ERROR from subr. ELEMHASEMI", "   The element" + fmtI(e, 4) + " has the section type:" + fmtI(t, 3),
                 "   This is not valid."});
        checkElement(e);
        for (int k = 0; k < 4; ++k) checkNode(e, v[k]);
        for (int k = 0; k < 4; ++k) N(k + 1, e) = static_cast<int32_t>(v[k]);
        ++count;
        define(e, static_cast<int32_t>(t));
        last = e;
      } else if (gelem) {
        const auto it = in.readItems(8, "GELEM of a shell");
        const long long e = in.toInt(it[1], "the element number");
        const long long inc = in.toInt(it[7], "the increment");
        if (last == 0)
          blockValueError("ELEMHASEMI", "GELEM", "element", std::to_string(e),
                          "comes before any ELEM line: there is no element to generate from.", in);
        // `last` stays fixed during the loop, so each element copies the same source with a
        // growing shift: with last = 2, e = 4 and inc = 1, element 3 is shifted by 1 and element 4
        // by 2. From the GELEM record only e and the increment are used.
        for (long long g = last + 1; g <= e; ++g) copy(g, last, (g - last) * inc);
        if (e > last) {
          count += e - last;
          last = e;
        }
      } else {
        const auto it = in.readItems(4, "REPEAT of shells");
        const long long nb = in.toInt(it[1], "REPEAT: number of elements");
        const long long incn = in.toInt(it[2], "REPEAT: node increment");
        const long long times = in.toInt(it[3], "REPEAT: number of times");
        for (long long p = 0; p < times; ++p)
          for (long long j = 0; j < nb; ++j) {
            // `last` advances with each copy, so the window of nb source elements slides forward:
            // after element 4 with nb = 2, elements 5 and 6 copy 3 and 4, and a second pass copies
            // 5 and 6 into 7 and 8.
            const long long g = last + 1;
            copy(g, g - nb, incn);
            ++count;
            last = g;
          }
      }
    }
  }
};

}  // namespace

// Second pass over the structure file, from where the scan stopped. COORDEXP and NODEXP must
// already have their sizes, since the blocks write through views of them. The lists of exposed
// elements start empty, because define appends to them. Nodes come before elements, both in the
// file and because the beam axes need coordinates.
void ELEMHASEMI(RecordReader& in, int32_t EXPOSEDTYPE, LocalFireData& X) {
  const bool beams = beamExposure(), shells = shellExposure();
  if (!beams && !shells)
    fatal({ELEMHASEMI_HEAD, " Local fire only usable with beam or shell element.", ""});
  std::fill(X.COORDEXP.begin(), X.COORDEXP.end(), 0.0);
  X.NEXP = 0;
  X.TYPEEXP.clear();
  X.AXESEXP.clear();
  NodeBlock{in, X}.read();
  if (beams) BeamBlock{in, X, EXPOSEDTYPE, {}}.read();
  else ShellBlock{in, X, EXPOSEDTYPE, {}}.read();
}

// --------------------------------------------------------------- COORDHASEMI

void COORDHASEMI(LocalFireData& X) {
  const bool beams = beamExposure(), shells = shellExposure();
  if (!beams && !shells) return;
  const int nd = X.NDIMEXP;
  // With no exposed element the test is passed over, so that the caller can report that no element
  // has the requested type.
  if (beams && X.NEXP > 0 && X.NPTEXP != 2)
    fatal({" ERROR from subr. COORDHASEMI.",
           " Local fire only programmed with 2 integration points onthe length of the beam element.", ""});
  X.XYZEXP.assign(static_cast<std::size_t>(X.NEXP) * static_cast<std::size_t>(X.NPTEXP) * static_cast<std::size_t>(nd),
                  0.0);
  Mat3<double> P(X.XYZEXP.data(), X.NEXP, X.NPTEXP, nd);
  const Mat2<const double> C(X.COORDEXP.data(), nd, X.NNODEEXP);
  const Mat2<const int32_t> N(X.NODEXP.data(), X.NNPE, X.NELEXP);
  for (int k = 1; k <= X.NEXP; ++k) {
    const int e = X.TYPEEXP[static_cast<std::size_t>(k - 1)];
    if (beams) {
      // The two Gauss points of the length, to three decimals in single precision.
      const double g1 = double(0.211f), g2 = double(0.789f);
      const int n1 = N(1, e), n2 = N(2, e);
      for (int d = 1; d <= nd; ++d) {
        // For ends at 0 and 10 the points fall at about 2.11 and 7.89. Row 3 of NODEXP is not
        // needed for this.
        P(k, 1, d) = C(d, n1) + g1 * (C(d, n2) - C(d, n1));
        P(k, 2, d) = C(d, n1) + g2 * (C(d, n2) - C(d, n1));
      }
    } else {
      // Bilinear shape functions at the 2 x 2 Gauss points (+-0.578).
      const double a = double(0.622521f), b = double(0.166479f), c = double(0.044521f);
      for (int d = 1; d <= 3; ++d) {
        const double x1 = C(d, N(1, e)), x2 = C(d, N(2, e)), x3 = C(d, N(3, e)), x4 = C(d, N(4, e));
        P(k, 1, d) = a * x1 + b * (x2 + x4) + c * x3;
        P(k, 2, d) = a * x2 + b * (x1 + x3) + c * x4;
        // Point 3 lies nearest node 4 and point 4 nearest node 3: the points run row by row, while
        // the nodes run around the element. The files named per point depend on this numbering.
        P(k, 3, d) = a * x4 + b * (x1 + x3) + c * x2;
        P(k, 4, d) = a * x3 + b * (x2 + x4) + c * x1;
      }
    }
  }
}

// --------------------------------------------------------------- Hasemi.txt

void readHasemiFile(RecordReader& in, LocalFireData& X) {
  const std::string file = "Hasemi.txt";
  const std::string modify = " PLEASE MODIFY THE FILE Hasemi.txt";
  auto keyword = [&](const std::string& word, const std::string& key) {
    if (!isKey(word, key)) fatal({MAIN2_HEAD, encountered(3, word, key), modify});
  };
  // Data the method cannot use give no number at all: refused here.
  auto refuse = [&](int fire, const std::string& what) {
    fatal({MAIN2_HEAD, "   Fire" + fmtI(fire, 4) + " of " + file + ": " + what, modify});
  };

  seek(in, "NFIRE", "NFIRE in Hasemi.txt");
  in.backspace();
  X.NFIRE = wordInts(in, 1, "NFIRE and the number of fires").n[0];
  if (X.NFIRE < 0)
    fatal({MAIN2_HEAD, "   NFIRE =" + fmtI(X.NFIRE, 6) + " in " + file + ": the number of fires cannot be negative.",
           modify});
  // Per fire: three coordinates and one height, which make the 4, and two tables of
  // FIRE_TABLE_ROWS rows by two columns, which make the 4 * FIRE_TABLE_ROWS.
  checkMemory(8.0 * (4 + 4 * FIRE_TABLE_ROWS) * X.NFIRE);
  const std::size_t nf = static_cast<std::size_t>(X.NFIRE);
  X.FIRE_POS.assign(3 * nf, 0.0);
  X.HEIGHT.assign(nf, 0.0);
  X.DIAMETER.assign(2 * FIRE_TABLE_ROWS * nf, 0.0);
  X.RHR.assign(2 * FIRE_TABLE_ROWS * nf, 0.0);
  X.NDIAM.assign(nf, 0);
  X.NRHR.assign(nf, 0);

  // Reads one table of fire k into its slice of T: column 1 is the time, column 2 the value.
  // `rows` refers to the fire's entry in NDIAM or NRHR and follows the last row stored.
  auto table = [&](int k, std::vector<double>& T, int32_t& rows, const std::string& head, const std::string& end,
                   const char* quantity) {
    keyword(in.readWord(head + " in Hasemi.txt"), head);
    Mat3<double> V(T.data(), FIRE_TABLE_ROWS, 2, X.NFIRE);
    rows = 0;
    for (int i = 1; i <= FIRE_TABLE_ROWS; ++i) {
      // A row has no keyword, so its first item is read as a word to see whether it is the end
      // mark. If not, the record is read again as two numbers.
      const std::string w = in.readWord("a row of time and value, or " + end + ", in Hasemi.txt");
      if (isKey(w, end)) break;
      in.backspace();
      const auto it = in.readItems(2, "a row of time and " + std::string(quantity) + " in Hasemi.txt");
      const double t = in.toReal(it[0], "the time of a row");
      const double v = in.toReal(it[1], std::string("the ") + quantity + " of a row");
      // Written as a negated comparison so that a NaN, for which v >= 0.0 is false, is refused as
      // well. Zero is accepted.
      if (!(v >= 0.0))
        refuse(k, "row" + fmtI(i, 4) + " of " + head + " gives the " + quantity + " " + number(v) +
                      ": it cannot be negative.");
      V(i, 1, k) = t;
      V(i, 2, k) = v;
      rows = i;
    }
    if (rows == 0) refuse(k, "the table " + head + " has no row.");
  };

  for (int k = 1; k <= X.NFIRE; ++k) {
    const std::size_t j = static_cast<std::size_t>(k - 1);
    {
      const auto it = in.readItems(4, "FIRE_POS and the three coordinates of a fire");
      keyword(pad10(it[0]), "FIRE_POS");
      // The array is laid out (NFIRE, 3), fire index running fastest: with two fires, the first
      // one fills places 0, 2 and 4 and the second 1, 3 and 5.
      for (std::size_t d = 0; d < 3; ++d) X.FIRE_POS[j + d * nf] = in.toReal(it[1 + d], "a coordinate of FIRE_POS");
    }
    {
      const auto it = in.readItems(2, "HEIGHT and the height of a fire");
      keyword(pad10(it[0]), "HEIGHT");
      const double h = in.toReal(it[1], "the height of HEIGHT");
      // Unlike the table values, the height may not be zero; a NaN fails this test too.
      if (!(h > 0.0)) refuse(k, "HEIGHT = " + number(h) + ": the height must be positive.");
      X.HEIGHT[j] = h;
    }
    table(k, X.DIAMETER, X.NDIAM[j], "DIAMETER", "END_DIAM", "diameter");
    table(k, X.RHR, X.NRHR[j], "RHR", "END_RHR", "rate of heat release");
  }
}

// ------------------------------------------------------------------ cfd.txt

namespace {

// Data of cfd.txt that the interpolations cannot use.
[[noreturn]] void refuse(std::vector<std::string> lines) {
  lines.insert(lines.begin(), MAIN2_HEAD);
  lines.push_back("   PLEASE MODIFY THE FILE cfd.txt");
  fatal(lines);
}

}  // namespace

// Reads the part of cfd.txt before the time blocks: the points and the directions at which
// intensities are given. Both sets are tested here, so that data the interpolations cannot use
// stop the run before any calculation. The keywords are sought forward and must come in the order
// used below.
void readCfdHead(RecordReader& in, LocalFireData& X) {
  // The value stands on a record after its keyword, hence no backspace between seek and readItems,
  // unlike the counts of the structure file.
  auto count = [&](const std::string& key, int least, const std::string& what) {
    seek(in, key, key + " in cfd.txt");
    const auto it = in.readItems(1, "the value of " + key + " in cfd.txt");
    const int n = in.toInt(it[0], "the value of " + key + " in cfd.txt");
    if (n < least)
      refuse({"   " + key + " =" + fmtI(n, 11) + " in cfd.txt: the intensities must be given " + what + "."});
    return n;
  };
  auto coordinates = [&](std::vector<double>& v, int n, const std::string& key, const std::string& what) {
    // Three doubles of 8 bytes for each point or direction.
    checkMemory(24.0 * n);
    v.assign(3 * static_cast<std::size_t>(n), 0.0);
    seek(in, key, key + " in cfd.txt");
    for (int i = 1; i <= n; ++i) {
      const std::string expected = "the three components of " + what + fmtI(i, 11) + " of " + key + " in cfd.txt";
      const auto it = in.readItems(3, expected);
      for (std::size_t j = 0; j < 3; ++j) {
        const double x = in.toReal(it[j], expected);
        // An infinite or NaN coordinate must not get through: fmin and fmax ignore a NaN, so the
        // test of the spread below would not notice it.
        if (!std::isfinite(x)) in.inputError(expected);
        v[3 * static_cast<std::size_t>(i - 1) + j] = x;
      }
    }
  };

  // The number of time blocks is not needed: the blocks are read as the
  // attempt times require.
  seek(in, "NSTEPS", "NSTEPS in cfd.txt");
  // The number is still converted, so a value that is not an integer is reported here.
  in.toInt(in.readItems(1, "the value of NSTEPS in cfd.txt")[0], "the value of NSTEPS in cfd.txt");

  // The points: the spatial interpolation needs a volume around the exposed
  // points, four points at least, not all in one plane of the axes.
  X.NP = count("NP", 4, "at 4 points or more");
  coordinates(X.XYZ_INTENS, X.NP, "XYZ_INTENS", "point");
  for (int j = 0; j < 3; ++j) {
    double lo = X.XYZ_INTENS[static_cast<std::size_t>(j)], hi = lo;
    for (int i = 1; i < X.NP; ++i) {
      lo = std::fmin(lo, X.XYZ_INTENS[3 * static_cast<std::size_t>(i) + j]);
      hi = std::fmax(hi, X.XYZ_INTENS[3 * static_cast<std::size_t>(i) + j]);
    }
    // If all the points have z = 0, lo and hi are both 0 for j = 2 and the run stops; 'x' + j
    // gives the letter of the axis for the message.
    if (!(hi > lo))
      refuse({"   All the points XYZ_INTENS of cfd.txt have the coordinate " + std::string(1, char('x' + j)) + " = " +
                  number(lo) + ":",
              "   the interpolation between them needs points spread in the three directions."});
  }

  // The directions: the interpolation on the sphere needs four of them or
  // more, distinct, not all on one great circle.
  X.NI_DIRECTI = count("NI_DIRECTI", 4, "in 4 directions or more");
  coordinates(X.XYZ_DIRECT, X.NI_DIRECTI, "XYZ_DIRECT", "direction");
  const DirectionCheck d = checkDirections(X.XYZ_DIRECT, X.NI_DIRECTI);
  // refuse does not return, so the cases that call it need no break.
  switch (d.fault) {
    case DirectionCheck::None: break;
    case DirectionCheck::Zero:
      refuse({"   Direction" + fmtI(d.i, 6) + " of XYZ_DIRECT in cfd.txt is the zero vector."});
    case DirectionCheck::Repeated:
      refuse({"   Directions" + fmtI(d.i, 6) + " and" + fmtI(d.j, 6) + " of XYZ_DIRECT in cfd.txt are one direction."});
    case DirectionCheck::OneGreatCircle:
      refuse({"   The directions XYZ_DIRECT of cfd.txt all lie on one great circle:",
              "   the interpolation on the sphere needs directions off it."});
    default: break;
  }
  // The order found by checkDirections holds direction numbers starting at 1, hence the k - 1
  // below. The trial interpolation takes the directions in this same order.
  X.DIRORDER = d.order;
  // One interpolation now, so that a set the library refuses stops the run
  // before the first pass.
  std::vector<double> lat, lon, one;
  for (int32_t k : X.DIRORDER) {
    double la, lo;
    const double* v = X.XYZ_DIRECT.data() + 3 * static_cast<std::size_t>(k - 1);
    directionAngles(v[0], v[1], v[2], la, lo);
    lat.push_back(la * 180.0 / std::acos(-1.0));
    lon.push_back(lo * 180.0 / std::acos(-1.0));
    // The function interpolated is 1 everywhere, at a target of latitude 0 and longitude 0. Only
    // the error code matters; the value obtained is not used.
    one.push_back(1.0);
  }
  double value = 0.0;
  const int ier = cssInterpolate(X.NI_DIRECTI, lat, lon, one, 0.0, 0.0, value);
  if (ier != 0)
    refuse({"   The interpolation on the sphere (CSSGRIDD) refuses the directions XYZ_DIRECT of cfd.txt:",
            "   error code" + fmtI(ier, 6) + "."});
}

// ------------------------------------------------------------- the sequence

void localFirePreReading(int32_t EXPOSEDTYPE, LocalFireData& X) {
  GlobPar& G = GLOBPAR;
  RecordReader& in = UNITS.in(UNIT_STRUCTURE);
  scanStructureFile(in, X);
  const bool beams = beamExposure();
  // The outside data come in directions of space, turned into the section
  // through the member's axes in space.
  if (G.MAKETEMCD && X.NDIMEXP == 2)
    fatal({MAIN2_HEAD, "   MAKE.TEMCD needs a structure file in 3D: the radiant intensities of cfd.txt",
           "   reach the section through the member's axes in space, and the structure file " + in.name(),
           "   has NDIM = 2.", " PLEASE MOFIFY THE .IN FILE."});
  // Rows of NODEXP: three for beams in 2D, which have no node 4 on their lines, and four for beams
  // in 3D and for shells. It must be set before NODEXP is sized.
  X.NNPE = beams && X.NDIMEXP == 2 ? 3 : 4;
  if (!beams) G.NNODESHELL = 4;
  // Four bytes for each node number, plus one more integer per element for the list of section
  // types that the blocks keep while reading.
  checkMemory(4.0 * (X.NNPE + 1) * X.NELEXP);
  X.NODEXP.assign(static_cast<std::size_t>(X.NNPE) * static_cast<std::size_t>(X.NELEXP), 0);
  ELEMHASEMI(in, EXPOSEDTYPE, X);
  COORDHASEMI(X);

  // The passes need an element to run on, and a file name for each point.
  const std::string kind = beams ? "BEAM_TYPE" : "SHELL_TYPE";
  if (X.NEXP == 0)
    fatal({MAIN2_HEAD, "   No element of the structure file " + in.name() + " has the section type" +
                           fmtI(EXPOSEDTYPE, 5) + " given after " + kind + ".",
           "   There is no exposed point to compute."});
  const PointFamily fam = beams ? PointFamily::Beam : PointFamily::Shell;
  // Tested before any fire data are read, so a run whose point files could not be named stops
  // early.
  for (int32_t e : X.TYPEEXP)
    if (!perPointNameFits(e, X.NPTEXP))
      fatal({MAIN2_HEAD,
             "   The exposed element" + fmtI(e, 11) + " with" + fmtI(X.NPTEXP, 11) + " points cannot name its files",
             "   (" + std::string(fam == PointFamily::Beam ? "b" : "s") + "NNNN_p: elements up to " +
                 std::to_string(PERPOINT_MAX_ELEMENT) + ", points up to " + std::to_string(PERPOINT_MAX_POINT) +
                 ")."});

  // The fires of the localised-fire modes; the head of the outside radiant
  // data, whose time blocks the driver reads.
  if (G.MAKETEMHA || G.MAKETSHHA) {
    if (!UNITS.openInput(UNIT_FIRE, besideData("Hasemi.txt")))
      fatal({freeLine("IN TORVA, ERROR IN THE OPENING OF THE FILE: Hasemi.txt")}, Route::ConsoleThenListing);
    readHasemiFile(UNITS.in(UNIT_FIRE), X);
  } else {
    if (!UNITS.openInput(UNIT_FIRE, besideData("cfd.txt")))
      fatal({freeLine("IN TORVA, ERROR IN THE OPENING OF THE FILE: cfd.txt")}, Route::ConsoleThenListing);
    readCfdHead(UNITS.in(UNIT_FIRE), X);
    // Closed once the head is read: the time blocks need the file opened again and read past this
    // head.
    UNITS.close(UNIT_FIRE);
  }
}

// Passes on what the calculation uses. The nodal coordinates, the connectivity and the structure's
// own counts stay behind, since they only served to build XYZEXP and AXESEXP. The fields of both
// fire files are assigned whatever the mode; the caller's mode decides which of them have been
// filled.
void handOverLocalFires(const LocalFireData& X, CalculInput& IN) {
  IN.AXESEXP = X.AXESEXP;
  IN.FIRE_POS = X.FIRE_POS;
  IN.HEIGHT = X.HEIGHT;
  IN.DIAMETER = X.DIAMETER;
  IN.RHR = X.RHR;
  IN.NDIAM = X.NDIAM;
  IN.NRHR = X.NRHR;
  IN.NFIRE = X.NFIRE;
  IN.NDIMEXP = X.NDIMEXP;
  IN.TYPEEXP = X.TYPEEXP;
  IN.NEXP = X.NEXP;
  IN.XYZEXP = X.XYZEXP;
  IN.NPTEXP = X.NPTEXP;
  IN.NP = X.NP;
  IN.XYZ_INTENS = X.XYZ_INTENS;
  IN.NI_DIRECTI = X.NI_DIRECTI;
  IN.XYZ_DIRECT = X.XYZ_DIRECT;
  IN.DIRORDER = X.DIRORDER;
}

}  // namespace torva
