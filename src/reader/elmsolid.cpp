#include "reader/elmsolid.h"


#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/elmcheck.h"
#include "reader/frontier.h"
#include "frame/sectfile.h"

namespace torva {

namespace {

constexpr const char* ROUTINE = "ELMSOLID";
constexpr char DQ = '"';

// A block handed in shorter than the model needs is a fault of the caller,
// not of the data: stop before anything is written out of its bounds.
void blockTooShort(const std::string& name, long has, long needs) {
  fatal({" ERROR from subr. ELMSOLID.", "   The array " + name + " holds " + std::to_string(has) +
                                            " values where the model needs " +
                                            std::to_string(needs) + "."});
}
template <class T>
void requireLength(const Vec1<T>& v, long n, const char* name) {
  if (n > 0 && v.size() < n) blockTooShort(name, v.size(), n);
}

std::string q(const std::string& s) { return DQ + s + DQ; }

// State of the element records of one block.
struct ElemReading {
  RecordReader& r;
  Mat2<int32_t> nod;       // NODSOLID (m, NSOLID)
  Vec1<int32_t> mat;       // MATSOLID
  Vec1<double> epsr;       // EPSRSOLID (2D only)
  Vec1<int32_t> buf;       // IWORK(1..m): node list of the element being made
  int m = 0;               // MAXNODSOLID
  bool twoD = false;
  int32_t count = 0;       // definitions made
  int32_t previous = 0;    // element defined last (0: none yet)
  double previousEps = 0.0;
  DefinedElements defined;
  Vec1<const int32_t> NDDL;  // degrees of freedom of each node (none: not checked)
  int dofNeeded = 1;         // a temperature or warping value; displacements in static runs
};

std::string echoLine(const ElemReading& s, int32_t e) {
  std::string line = "      ELEM" + fmtI(e, 5);
  for (int i = 1; i <= s.m; ++i) line += fmtI(s.nod(i, e), 5);
  line += fmtI(s.mat(e), 5);
  if (s.twoD) line += fmtE(s.epsr(e), 12, 4);
  return line;
}

void columnLines(bool twoD) {
  if (twoD) {
    listingLine(" " + std::string(44, '-'));
    listingLine("            EL.  NODES                MAT.  EPSr.");
  } else {
    listingLine(" " + std::string(45, '-'));
    listingLine("            EL.  NODES                          MAT.");
  }
}

void materialError(int32_t matno) {
  fatal({" ERROR from subr. ELMSOLID.", "   A material # is found equal to " + fmtI(matno, 5),
         "   whereas it should be > 0 and <= " + fmtI(GLOBPAR.NMAT, 5), ""});
}

// A node outside its range; `generated` for a node made by GELEM or REPEAT,
// which must be a real node (> 0), where a typed node may be 0 (empty).
void nodeError(int32_t node, int32_t elem, bool generated) {
  fatal({" ERROR from subr. ELMSOLID.", "   A node # is found equal to " + fmtI(node, 5),
         std::string(generated ? "   whereas it should be > 0 and <= "
                               : "   whereas it should be >= 0 and <= ") +
             fmtI(GLOBPAR.NNODE, 5),
         "   This happened in elem. # " + fmtI(elem, 5), ""});
}

// The node positions an element cannot leave empty: the first three corners
// of a 2D element (a 0 in the fourth makes a triangle), the first six of a 3D
// one, and the eighth when the seventh is given (a brick; a 0 in the seventh
// makes a prism). The element routines take every other position as a node.
bool nodeRequired(const ElemReading& s, int i) {
  if (s.twoD) return i <= 3;
  return i <= 6 || (i == 8 && s.buf(7) != 0);
}

// An element generated or copied from another takes its nodes and material:
// the source must have been defined by then.
void checkSourceDefined(const ElemReading& s, std::string_view keyword, std::string_view what,
                        int32_t src) {
  if (!s.defined.isDefined(src))
    blockValueError(ROUTINE, keyword, what, std::to_string(src), "has not been defined yet.", s.r);
}

void checkElement(const ElemReading& s, std::string_view keyword, std::string_view what,
                  int32_t e) {
  if (e < 1 || e > GLOBPAR.NSOLID)
    blockRangeError(ROUTINE, keyword, what, e, 1, GLOBPAR.NSOLID, s.r);
}

// Stores the node list in buf(1..m) as element e with its material and EPSr,
// once its nodes are known to be distinct and to carry the unknowns of the
// element (a node without its temperature has no equation to assemble into).
void define(ElemReading& s, std::string_view keyword, int32_t e, int32_t matno, double eps) {
  std::vector<int32_t> nodes(static_cast<std::size_t>(s.m));
  for (int i = 1; i <= s.m; ++i) nodes[static_cast<std::size_t>(i - 1)] = s.buf(i);
  checkDistinctNodes(ROUTINE, keyword, e, nodes, s.r);
  if (s.NDDL.data())
    for (int32_t node : nodes)
      if (node != 0 && s.NDDL(node) < s.dofNeeded)
        blockDofError(ROUTINE, keyword, e, node, s.NDDL(node), s.dofNeeded, s.r);
  s.defined.define(e, keyword, s.r);
  for (int i = 1; i <= s.m; ++i) s.nod(i, e) = s.buf(i);
  s.mat(e) = matno;
  if (s.twoD) s.epsr(e) = eps;
  s.count += 1;
  listingLine(echoLine(s, e));
}

void readElemOrGelem(ElemReading& s, bool gelem) {
  const std::string key = gelem ? "GELEM" : "ELEM";
  const int nvals = 1 + 1 + s.m + 2 + (gelem ? 1 : 0);
  s.r.backspace();
  const auto it = s.r.readItems(nvals, key + " n N1 .. Nm mat eps" + (gelem ? " inc" : ""));
  const int32_t n = s.r.toInt(it[1], key + ": element number");
  for (int i = 1; i <= s.m; ++i)
    s.buf(i) = s.r.toInt(it[static_cast<std::size_t>(1 + i)], key + ": node number");
  const int32_t matno = s.r.toInt(it[static_cast<std::size_t>(2 + s.m)], key + ": material");
  const double eps = s.r.toReal(it[static_cast<std::size_t>(3 + s.m)], key + ": EPSr value");
  const int32_t inc =
      gelem ? s.r.toInt(it[static_cast<std::size_t>(4 + s.m)], key + ": increment") : 0;

  if (matno < 1 || matno > GLOBPAR.NMAT) materialError(matno);
  checkElement(s, key, "element #", n);

  if (inc == 0) {
    for (int i = 1; i <= s.m; ++i)
      if (s.buf(i) < 0 || s.buf(i) > GLOBPAR.NNODE) nodeError(s.buf(i), n, false);
    for (int i = 1; i <= s.m; ++i)
      if (s.buf(i) == 0 && nodeRequired(s, i)) nodeError(0, n, true);
    define(s, key, n, matno, eps);
  } else {
    const int32_t p = s.previous;
    if (p < 1)
      blockValueError(ROUTINE, key, "element to generate from", "none",
                      "(no element has been defined before this record).", s.r);
    const int32_t c = n - p;
    if (c >= 1) checkSourceDefined(s, key, "element to generate from", p);
    const double e0 = s.previousEps;
    for (int32_t k = 1; k <= c; ++k) {
      const int32_t e = p + k;
      for (int i = 1; i <= s.m; ++i) {
        const int32_t base = s.nod(i, p);
        if (base == 0) { s.buf(i) = 0; continue; }
        const long long shifted = static_cast<long long>(base) + static_cast<long long>(k) * inc;
        if (shifted < 1 || shifted > GLOBPAR.NNODE) nodeError(static_cast<int32_t>(shifted), e, true);
        s.buf(i) = static_cast<int32_t>(shifted);
      }
      const double ek = e0 + (static_cast<double>(k) * (eps - e0)) / static_cast<double>(c);
      define(s, key, e, matno, ek);
    }
  }
  s.previous = n;
  s.previousEps = eps;
}

void readRepeat(ElemReading& s) {
  s.r.backspace();
  const auto it = s.r.readItems(4, "REPEAT nb dn nrep");
  const int32_t nb = s.r.toInt(it[1], "REPEAT: number of elements");
  const int32_t dn = s.r.toInt(it[2], "REPEAT: node shift");
  const int32_t nrep = s.r.toInt(it[3], "REPEAT: number of repetitions");
  if (nb < 1 || nrep < 1) return;
  int32_t e = s.previous;
  for (int32_t rep = 1; rep <= nrep; ++rep) {
    for (int32_t j = 1; j <= nb; ++j) {
      e += 1;
      const int32_t src = e - nb;
      checkElement(s, "REPEAT", "element # made", e);
      if (src < 1) blockRangeError(ROUTINE, "REPEAT", "element # copied", src, 1, s.previous, s.r);
      checkSourceDefined(s, "REPEAT", "element # copied", src);
      for (int i = 1; i <= s.m; ++i) {
        const int32_t base = s.nod(i, src);
        if (base == 0) { s.buf(i) = 0; continue; }
        const long long shifted = static_cast<long long>(base) + dn;
        if (shifted < 1 || shifted > GLOBPAR.NNODE) nodeError(static_cast<int32_t>(shifted), e, true);
        s.buf(i) = static_cast<int32_t>(shifted);
      }
      define(s, "REPEAT", e, s.mat(src), s.twoD ? s.epsr(src) : 0.0);
    }
  }
  s.previous = e;
}

// Solid temperature file of a static structural run: opened on the next
// section-file unit and read up to its COLD or HOT record.
void openSolidTemperatureFile(RecordReader& r, int32_t& NSECTFILE) {
  const auto it = r.readItems(1, "name of the solid temperature file");
  const std::string name = it[0].substr(0, 20);
  const int unit = nextSectFileUnit(NSECTFILE);
  if (!UNITS.openInput(unit, besideData(name))) {
    fatal({freeLine("IN ELMSOLID, ERROR IN THE OPENING OF THE FILE:" + fmtA(name, 20))},
          Route::ConsoleThenListing);
  }
  RecordReader& f = UNITS.in(unit);
  for (;;) {
    auto w = f.tryReadWord();
    if (!w) {
      fatal({" ERROR from ELMSOLID.", " End Of File Encountered."});
    }
    if (isKey(*w, ORIGIN_COLD) || isKey(*w, ORIGIN_HOT)) break;
  }
}

}  // namespace

void ELMSOLID(int32_t& NSECTFILE, Vec1<int32_t> IWORK, Vec1<int32_t> NODSOLID,
              Vec1<int32_t> MATSOLID, Vec1<double> EPSRSOLID,
              std::vector<std::string>& FCTFRONT, Vec1<int32_t> IFRONT,
              Vec1<int32_t> ISYMAXES, int32_t& NSYMAXES, Vec1<double> SECTBEAM,
              Vec1<int32_t> IVOIDFACE, Vec1<int32_t> NFACEVOID, Vec1<int32_t> ISYMVOID,
              Vec1<int32_t> NSYMVOID, std::vector<std::string>& FCTFLUX,
              std::vector<int32_t>& IFLUX, double& WIDTH, const std::string& BLANK10,
              Vec1<const int32_t> NDDL, Mat2<const double> COORD) {
  const GlobPar& G = GLOBPAR;
  if (G.NSOLID == 0) return;

  const int m = G.MAXNODSOLID;
  const bool twoD = G.NDIM == 2;
  const bool thermal = G.TEMPERAT;
  const long nf = G.NFACESOLID;
  requireLength(IWORK, m, "IWORK");
  requireLength(NODSOLID, static_cast<long>(m) * G.NSOLID, "NODSOLID");
  requireLength(MATSOLID, G.NSOLID, "MATSOLID");
  if (twoD) requireLength(EPSRSOLID, G.NSOLID, "EPSRSOLID");
  requireLength(ISYMAXES, 2L * 100, "ISYMAXES");
  if (thermal) {
    requireLength(IFRONT, nf * G.NSOLID, "IFRONT");
    if (static_cast<long>(IFLUX.size()) < nf * G.NSOLID)
      blockTooShort("IFLUX", static_cast<long>(IFLUX.size()), nf * G.NSOLID);
    if (FCTFRONT.size() < 100) blockTooShort("FCTFRONT", static_cast<long>(FCTFRONT.size()), 100);
    if (FCTFLUX.size() < 100) blockTooShort("FCTFLUX", static_cast<long>(FCTFLUX.size()), 100);
  }
  requireLength(NSYMVOID, G.NVOID, "NSYMVOID");
  requireLength(ISYMVOID, 12L * G.NVOID, "ISYMVOID");
  if (thermal && twoD) {
    requireLength(IVOIDFACE, 4L * G.FRTIERVOID * G.NVOID, "IVOIDFACE");
    requireLength(NFACEVOID, G.NVOID, "NFACEVOID");
  }

  RecordReader& r = UNITS.in(UNIT_DATA);
  ElemReading s{r,
                Mat2<int32_t>(NODSOLID.data(), m, G.NSOLID),
                MATSOLID,
                EPSRSOLID,
                IWORK,
                m,
                twoD,
                0,
                0,
                0.0,
                DefinedElements(ROUTINE, "solid", G.NSOLID),
                NDDL,
                G.STATIC ? G.NDIM : 1};

  // 1. Opening word.
  const std::string word = r.readWord("NODOFSOLID");
  if (!isKey(word, "NODOFSOLID")) {
    fatal({freeLine("ERROR in subr. ELMSOLID."),
           freeLine(word + " COMMAND ENCOUNTERED INSTEAD OF " + DQ + "NODOFSOLID.")},
          Route::ConsoleThenListing);
  }

  // 2. Heading of the element echo.
  listingLine("");
  listingLine(std::string(" SOLID ELEMENTS BEFORE ANY ") + DQ + "NEW_MAT" + DQ + " COMMAND.");
  columnLines(twoD);

  // 3. Solid temperature file of a static run.
  if (G.STATIC) openSolidTemperatureFile(r, NSECTFILE);

  // 4. Element records until NSOLID definitions have been made.
  while (s.count != G.NSOLID) {
    const std::string w = r.readWord("ELEM, GELEM or REPEAT");
    if (isKey(w, "ELEM")) {
      readElemOrGelem(s, false);
    } else if (isKey(w, "GELEM")) {
      readElemOrGelem(s, true);
    } else if (isKey(w, "REPEAT")) {
      readRepeat(s);
    } else {
      fatal({" ERROR from subr. ELMSOLID.",
             "   " + q(w) + " command encountered instead of " + q("ELEM") + ", " + q("GELEM") +
                 " OR " + q("REPEAT") + "."});
    }
  }
  s.defined.requireAll(s.count);

  // 5. NEW_MAT records.
  for (;;) {
    const std::string w = r.readWord("NEW_MAT or the next command");
    if (!isKey(w, "NEW_MAT")) {
      r.backspace();
      break;
    }
    r.backspace();
    const auto it = r.readItems(3, "NEW_MAT n mat");
    const int32_t n = r.toInt(it[1], "NEW_MAT: element number");
    const int32_t matno = r.toInt(it[2], "NEW_MAT: material");
    checkElement(s, "NEW_MAT", "element #", n);
    if (matno < 1 || matno > G.NMAT)
      blockRangeError(ROUTINE, "NEW_MAT", "material #", matno, 1, G.NMAT, r);
    MATSOLID(n) = matno;
  }

  // 6. Final connectivity.
  listingLine("");
  listingLine(" SOLID ELEMENTS.");
  listingLine(" ---------------");
  listingLine(twoD ? "            EL.  NODES                MAT.  EPSr."
                   : "            EL.  NODES                          MAT.");
  for (int32_t e = 1; e <= G.NSOLID; ++e) listingLine(echoLine(s, e));

  // 7. Fire boundaries, cavities, symmetry and the section-file head.
  if (thermal) {
    readSolidFrontiers(FCTFRONT, Mat2<int32_t>(IFRONT.data(), nf, G.NSOLID), FCTFLUX,
                       Mat2<int32_t>(IFLUX.data(), nf, G.NSOLID), BLANK10,
                       Mat2<const int32_t>(NODSOLID.data(), G.MAXNODSOLID, G.NSOLID), COORD);
    if (twoD && G.NVOID > 0)
      readSolidVoids(Mat3<int32_t>(IVOIDFACE.data(), 4, G.FRTIERVOID, G.NVOID), NFACEVOID);
  }
  readSolidSymmetry(Mat2<int32_t>(ISYMAXES.data(), 2, 100), NSYMAXES,
                    Mat3<int32_t>(ISYMVOID.data(), 3, 4, G.NVOID), NSYMVOID, WIDTH);
  if (G.TORSION || (G.TEMPERAT && (G.MAKETEM || G.MAKETEMHA || G.MAKETEMCD))) {
    requireLength(SECTBEAM, 6, "SECTBEAM");
    writeSolidSectionHeader(Mat2<double>(SECTBEAM.data(), 6, SECTBEAM.size() / 6), NSYMAXES);
  }
}

void checkSolidsReachFreeEquations(Mat2<const int32_t> NODSOLID, Mat2<const int32_t> NEQDOF,
                                   Vec1<const int32_t> NDDL, int32_t NEQ) {
  if (NEQ < 1) return;
  // Equations shared by linked nodes count once: reached through any of them.
  std::vector<char> reached(static_cast<std::size_t>(NEQ) + 1, 0);
  for (long e = 1; e <= NODSOLID.n2; ++e) {
    for (long i = 1; i <= NODSOLID.n1; ++i) {
      const int32_t node = NODSOLID(i, e);
      if (node < 1 || node > NEQDOF.n2) continue;
      for (long d = 1; d <= NEQDOF.n1 && d <= NDDL(node); ++d) {
        const int32_t eq = NEQDOF(d, node);
        if (eq >= 1 && eq <= NEQ) reached[static_cast<std::size_t>(eq)] = 1;
      }
    }
  }
  for (long node = 1; node <= NEQDOF.n2; ++node) {
    for (long d = 1; d <= NEQDOF.n1 && d <= NDDL(node); ++d) {
      const int32_t eq = NEQDOF(d, node);
      if (eq < 1 || eq > NEQ || reached[static_cast<std::size_t>(eq)]) continue;
      fatal({" ERROR from subr. ELMSOLID.",
             "   The node" + fmtI(node, 6) + " carries the free equation" + fmtI(eq, 8) +
                 " (degree of freedom" + fmtI(d, 2) + ")",
             "   that no solid element reaches: the system of equations would be singular.",
             "   Attach the node to a solid element, restrain it with BLOCK, or give it",
             "   no degree of freedom in the header."});
    }
  }
}

}  // namespace torva
