/*
 * Reads the closing parts of the solid block and writes the head of the section file. The three
 * readers take their records in turn from the same data unit, so they must be called in the order
 * of the file: boundaries, cavities, symmetry. Boundaries are kept as one-based indices into
 * tables of function names, with 0 for a face without one. Cavities become lists of element and
 * face pairs, and symmetry axes become node pairs. The axis count set by the symmetry reader feeds
 * the fibre count in the file head, so the head has to be written after it.
 */
#include "reader/frontier.h"

#include <algorithm>
#include <cmath>

#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/elmcheck.h"
#include "frame/guards.h"
#include "frame/sectfile.h"
#include "thermal/fluxcfd.h"

namespace torva {

namespace {

constexpr const char* ROUTINE = "ELMSOLID";
constexpr char DQ = '"';
std::string q(const std::string& s) { return DQ + s + DQ; }

// Index of `name` among names(1..used), added at the end when absent.
int32_t lookUpOrAdd(std::vector<std::string>& names, int32_t& used, const std::string& name,
                    const char* kind) {
  // Names are compared whole, so callers must pad them alike. The names F20, FISO, F20 give the
  // indices 1, 2, 1. The table is filled by index and must already have room for IDIMTIMESTEP
  // names.
  for (int32_t k = 1; k <= used; ++k)
    if (names[static_cast<std::size_t>(k - 1)] == name) return k;
  used += 1;
  if (used > GLOBPAR.IDIMTIMESTEP) {
    fatal({freeLine(" ERROR. There should not be more than " + std::to_string(GLOBPAR.IDIMTIMESTEP) +
                    " different " + kind + " functions.")},
          Route::ConsoleThenListing);
  }
  names[static_cast<std::size_t>(used - 1)] = name;
  return used;
}

// One table of the boundary echo: the elements with at least one face set.
void echoTable(const std::vector<std::string>& names, Mat2<int32_t> idx, int32_t nf,
               const std::string& BLANK10) {
  for (int32_t e = 1; e <= GLOBPAR.NSOLID; ++e) {
    bool any = false;
    for (int32_t i = 1; i <= nf; ++i) any = any || idx(i, e) != 0;
    if (!any) continue;
    std::string line = fmtI(e, 6);
    for (int32_t i = 1; i <= nf; ++i) {
      const int32_t k = idx(i, e);
      line += "  ";
      line += k == 0 ? fmtA(BLANK10, 10) : fmtA(names[static_cast<std::size_t>(k - 1)], 10);
    }
    listingLine(line);
  }
}

}  // namespace

// IFRONT and IFLUX are not cleared here: a NO leaves an entry as it was, so both must arrive
// zeroed for the echo to leave unexposed faces blank.
void readSolidFrontiers(std::vector<std::string>& FCTFRONT, Mat2<int32_t> IFRONT,
                        std::vector<std::string>& FCTFLUX, Mat2<int32_t> IFLUX,
                        const std::string& BLANK10, Mat2<const int32_t> NODSOLID,
                        Mat2<const double> COORD) {
  const GlobPar& G = GLOBPAR;
  RecordReader& r = UNITS.in(UNIT_DATA);
  const int32_t nf = G.NFACESOLID;

  const std::string opening = r.readWord("FRONTIER");
  if (!isKey(opening, "FRONTIER")) {
    fatal({" ERROR from subr. ELMSOLID.", "   " + q(opening) + " command encountered instead of " +
                                              q("FRONTIER") + " or " + q("NEW_MAT") + "."});
  }
  listingLine("");
  listingLine(" FRONTIERS FOR THE TEMPERATURE CALCULATION.");
  listingLine(nf == 4 ? " ELEM.  FRONTIER 1  FRONTIER 2  FRONTIER 3  FRONTIER 4"
                      : " ELEM.  FRONTIER 1  FRONTIER 2  FRONTIER 3  FRONTIER 4  FRONTIER 5  "
                        "FRONTIER 6");

  int32_t nfront = 0, nflux = 0;
  // F and FLUX alone change this word, so a run of GF records after one F is accepted, while a GF
  // after F then FLUX is refused.
  std::string latest = pad10("");  // latest F-or-FLUX word
  int32_t p = 0;                    // element of the previous boundary record (0: none)
  const std::string NO = pad10("NO");
  const std::string HASEMI = pad10("HASEMI");
  const std::string CFD = pad10("CFD");
  // The direction of a CFD face, as the flux computes it, must be a number.
  const bool faces = NODSOLID.data() && COORD.data() && G.NDIM == 2;
  const auto checkCfdFace = [&](const std::string& key, int32_t e, int32_t face) {
    if (!faces) return;
    const int nne = NNODSOLID(e, NODSOLID);
    // An element with fewer nodes than NFACESOLID has no edge behind its last face numbers.
    if (face > nne) return;
    double c = 0.0, s = 0.0;
    cfdEdgeFrame(face, nne, e, NODSOLID, COORD, c, s);
    if (std::isfinite(c) && std::isfinite(s)) return;
    // Face i runs from node i to the next one, and the last face closes on node 1: face 4 of a
    // four-node element joins nodes 4 and 1.
    const int a = NODSOLID(face, e), b = NODSOLID(face == nne ? 1 : face + 1, e);
    blockValueError(ROUTINE, key, "element " + std::to_string(e) + ", face " + std::to_string(face) + ", nodes",
                    std::to_string(a) + " and " + std::to_string(b),
                    "give the face no length or no direction: a face exposed to the flux CFD needs both.", r);
  };

  for (;;) {
    const std::string w = r.readWord("F, GF, FLUX, GFLUX or END_FRONT");
    if (isKey(w, "END_FRONT")) break;
    const bool isF = isKey(w, "F"), isGF = isKey(w, "GF");
    const bool isFlux = isKey(w, "FLUX"), isGFlux = isKey(w, "GFLUX");
    if (!(isF || isGF || isFlux || isGFlux)) {
      fatal({" ERROR from subr. ELMSOLID.",
             "   " + q("  " + w) + " command encountered instead of " + q("F") + ", " + q("GF") +
                 ", " + q("FLUX") + ", GFLUX" + DQ + " OR " + q("END_FRONT") + ".",
             "   TIP: maybe you have forgotten to transform a blank line into " + q("END_FRONT"),
             "        if your input file was created for an earlier version of TORVA."});
    }
    const bool gen = isGF || isGFlux;
    if (isGF && !isKey(latest, "F")) {
      fatal({" ERROR from subr. ELMSOLID.", "   The " + q("GF") +
                                                " command cannot be found after the " + q(latest) +
                                                " command."});
    }
    if (isGFlux && !isKey(latest, "FLUX")) {
      fatal({" ERROR from subr. ELMSOLID.", "   The " + q("GFLUX") +
                                                " command cannot be found after the " + q(latest) +
                                                " command."});
    }
    if (isF) latest = pad10("F");
    if (isFlux) latest = pad10("FLUX");
    const std::string key = std::string(isF ? "F" : isGF ? "GF" : isFlux ? "FLUX" : "GFLUX");

    r.backspace();
    // With four faces a GF record has 7 items: the keyword, the element number, names in items 2
    // to 5 and the increment in item 6.
    const auto it = r.readItems(2 + nf + (gen ? 1 : 0),
                                key + " n " + std::to_string(nf) + " names" + (gen ? " inc" : ""));
    const int32_t n = r.toInt(it[1], key + ": element number");
    std::vector<std::string> names;
    for (int32_t i = 1; i <= nf; ++i) names.push_back(pad10(it[static_cast<std::size_t>(1 + i)]));
    const int32_t inc = gen ? r.toInt(it[static_cast<std::size_t>(2 + nf)], key + ": increment") : 0;

    if (n > G.NSOLID) {
      fatal({freeLine("ERROR: NPL NUMBER .GT. Nsolid IN FRONTIER COMMAND.")},
            Route::ConsoleThenListing);
    }
    if (n < 1) blockRangeError(ROUTINE, key, "element #", n, 1, G.NSOLID, r);

    const bool temperature = isF || isGF;
    // From here both kinds share one path: the references select the name table, its fill count
    // and the index array together, and must stay matched.
    std::vector<std::string>& table = temperature ? FCTFRONT : FCTFLUX;
    int32_t& used = temperature ? nfront : nflux;
    Mat2<int32_t> idx = temperature ? IFRONT : IFLUX;

    // A generating record with increment 0 comes here as well and is treated as a plain one, using
    // the names it carries.
    if (inc == 0) {
      for (int32_t i = 1; i <= nf; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i - 1)];
        if (name == NO) continue;
        idx(i, n) = lookUpOrAdd(table, used, name, temperature ? "temperature" : "flux");
        if (!temperature && name == CFD) checkCfdFace(key, n, i);
      }
    } else {
      // The only previous element a generation can start from is that of an
      // earlier boundary record; GF after F (or GFLUX after FLUX) ensures one.
      const int32_t c = (n - p) / inc;
      for (int32_t j = 1; j <= c; ++j) {
        const long long e = static_cast<long long>(p) + static_cast<long long>(j) * inc;
        if (e < 1 || e > G.NSOLID)
          blockRangeError(ROUTINE, key, "generated element #", e, 1, G.NSOLID, r);
        const int32_t ee = static_cast<int32_t>(e);
        for (int32_t i = 1; i <= nf; ++i) {
          const std::string& name = names[static_cast<std::size_t>(i - 1)];
          if (name == NO) continue;
          // On a generating record the names act as a mask: NO skips the face, and any other word
          // copies the index held by element p, whatever that word is.
          idx(i, ee) = idx(i, p);
          // The index must be tested before it is used, since element p may have no function on
          // this face and 0 - 1 would fall outside the table.
          if (!temperature && idx(i, ee) > 0 && table[static_cast<std::size_t>(idx(i, ee) - 1)] == CFD)
            checkCfdFace(key, ee, i);
          // HASEMI on a GFLUX record carries over the temperature boundary of the face together
          // with its flux.
          if (isGFlux && name == HASEMI) IFRONT(i, ee) = IFRONT(i, p);
        }
      }
    }
    // All four kinds of record update this element, so a generation starts from the latest record.
    p = n;
  }

  echoTable(FCTFRONT, IFRONT, nf, BLANK10);
  echoTable(FCTFLUX, IFLUX, nf, BLANK10);
}

// Cavities are numbered by their order in the file, each with its own VOID and END_VOID. Rows 1
// and 2 of IVOIDFACE receive element and face; rows 3 and 4 keep the zeros set here.
void readSolidVoids(Mat3<int32_t> IVOIDFACE, Vec1<int32_t> NFACEVOID) {
  const GlobPar& G = GLOBPAR;
  RecordReader& r = UNITS.in(UNIT_DATA);
  for (int32_t v = 1; v <= G.NVOID; ++v)
    for (int32_t j = 1; j <= G.FRTIERVOID; ++j)
      for (int32_t k = 1; k <= 4; ++k) IVOIDFACE(k, j, v) = 0;

  for (int32_t v = 1; v <= G.NVOID; ++v) {
    listingLine("");
    listingLine(" THE VOID #" + fmtI(v, 2) + " IS ENCLOSED BY THE FOLLOWING ELEMENTS.");
    listingLine("  ELEMENT  FRONTIER");
    const std::string opening = r.readWord("VOID");
    if (!isKey(opening, "VOID")) {
      fatal({" ERROR from subr. ELMSOLID.",
             "   " + q(opening) + " command encountered instead of " + q("VOID")});
    }
    // Both restart for each cavity, so a GELEM cannot generate from an entry of the cavity before
    // it.
    int32_t count = 0, previous = 0;
    std::string w;
    for (;;) {
      w = r.readWord("ELEM, GELEM or END_VOID");
      const bool elem = isKey(w, "ELEM"), gelem = isKey(w, "GELEM");
      // The word that ends the list is kept in w and must then prove to be END_VOID.
      if (!elem && !gelem) break;
      const std::string key = elem ? "ELEM" : "GELEM";
      r.backspace();
      const auto it = r.readItems(elem ? 3 : 4, key + (elem ? " n f" : " n f inc"));
      const int32_t n = r.toInt(it[1], key + ": element number");
      const int32_t f = r.toInt(it[2], key + ": face number");
      // Sums in 64 bits: the numbers are data and are checked only per entry.
      long long inc = gelem ? r.toInt(it[3], key + ": increment") : 1;
      long long first = n;
      if (gelem && inc != 0) {
        if (previous < 1)
          blockValueError(ROUTINE, "GELEM", "element to generate from", "none",
                          "(no entry has been given before in this cavity).", r);
        // Element `previous` is already in the list, so the series begins one step after it.
        first = previous + inc;
      }
      // An ELEM, or a GELEM with increment 0, becomes a series of one: first = n and inc = 1 give
      // one entry. The value must also be non-zero for the division below.
      if (inc == 0) inc = 1;
      if (f < 1 || f > G.NFACESOLID)
        blockRangeError(ROUTINE, key, "face #", f, 1, G.NFACESOLID, r);
      // With previous = 4, n = 10 and inc = 2, first is 6 and (10 - 6 + 2) / 2 gives 3 entries: 6,
      // 8 and 10. A step leading away from n gives a count of 0 or less and adds nothing.
      const long long entries = (n - first + inc) / inc;
      for (long long j = 0; j < entries; ++j) {
        const long long e = first + j * inc;
        count += 1;
        // The limit is tested before the write, because FRTIERVOID is the room IVOIDFACE has per
        // cavity.
        if (count > G.FRTIERVOID) {
          fatal({" ERROR from subr. ELMSOLID.",
                 "   Attempt to define " + fmtI(count, 3) + " frontiers to a void.",
                 "   The max. # as defined in the .IN file is" + fmtI(G.FRTIERVOID, 3)});
        }
        if (e < 1 || e > G.NSOLID)
          blockRangeError(ROUTINE, key, "element #", e, 1, G.NSOLID, r);
        IVOIDFACE(1, count, v) = static_cast<int32_t>(e);
        IVOIDFACE(2, count, v) = f;
        listingLine(fmtI(e, 7) + fmtI(f, 7));
      }
      previous = n;
    }
    if (!isKey(w, "END_VOID")) {
      fatal({" ERROR from subr. ELMSOLID.",
             "   " + q(w) + " command encountered instead of " + q("ENDVOID")});
    }
    NFACEVOID(v) = count;
  }
}

void readSolidSymmetry(Mat2<int32_t> ISYMAXES, int32_t& NSYMAXES, Mat3<int32_t> ISYMVOID,
                       Vec1<int32_t> NSYMVOID, double& WIDTH) {
  GlobPar& G = GLOBPAR;
  RecordReader& r = UNITS.in(UNIT_DATA);
  // Results are reset ahead of the early return, so a section that opens with END_SYM still leaves
  // defined values: one for NSYMAXES, no axes in the cavities, no YSYM and zero width.
  for (int32_t v = 1; v <= G.NVOID; ++v) NSYMVOID(v) = 0;
  NSYMAXES = 1;
  G.YSYM = false;
  WIDTH = 0.0;
  int32_t count = 0;

  const std::string opening = r.readWord("SYMMETRY or END_SYM");
  if (isKey(opening, "END_SYM")) {
    listingLine("");
    listingLine(freeLine(" NO SYMMETRY IS INVOLVED"));
    return;
  }
  if (!isKey(opening, "SYMMETRY")) {
    fatal({" ERROR in subr. ELMSOLID.", "   " + q(opening) + " command encountered instead of " +
                                            q("SYMMETRY") + "or " + q("END_SYM") + "."});
  }
  for (;;) {
    const std::string w = r.readWord("REALSYM, YSYM, WIDTH, SYMVOID or END_SYM");
    if (isKey(w, "REALSYM")) {
      r.backspace();
      const auto it = r.readItems(3, "REALSYM a b");
      const int32_t a = r.toInt(it[1], "REALSYM: node number");
      const int32_t b = r.toInt(it[2], "REALSYM: node number");
      count += 1;
      NSYMAXES += 1;
      // NSYMAXES is one above the number of axes, so 7 still stands for six axes. `count` runs one
      // behind it and gives the column of ISYMAXES.
      if (NSYMAXES > 7) fatal({freeLine(" ERROR IN ELMSOLID. MORE THAN 6 SYM. AXES")});
      if (a < 1 || a > G.NNODE) blockRangeError(ROUTINE, "REALSYM", "node #", a, 1, G.NNODE, r);
      if (b < 1 || b > G.NNODE) blockRangeError(ROUTINE, "REALSYM", "node #", b, 1, G.NNODE, r);
      listingLine("");
      listingLine(" THERE IS AN AXIS OF SYMMETRY PASSING BY THE NODES" + fmtI(a, 4) + " AND " +
                  fmtI(b, 4) + ".");
      ISYMAXES(1, count) = a;
      ISYMAXES(2, count) = b;
    } else if (isKey(w, "YSYM")) {
      // YSYM sets a flag in the global record and does not add to NSYMAXES.
      G.YSYM = true;
    } else if (isKey(w, "WIDTH")) {
      r.backspace();
      const auto it = r.readItems(2, "WIDTH w");
      WIDTH = r.toReal(it[1], "WIDTH: width of the section");
    } else if (isKey(w, "SYMVOID")) {
      r.backspace();
      const auto it = r.readItems(4, "SYMVOID a b v");
      const int32_t a = r.toInt(it[1], "SYMVOID: node number");
      const int32_t b = r.toInt(it[2], "SYMVOID: node number");
      const int32_t v = r.toInt(it[3], "SYMVOID: cavity number");
      // The cavity number is tested first because it indexes NSYMVOID below. With no cavities in
      // the model, any SYMVOID is refused.
      if (v < 1 || v > G.NVOID) {
        fatal({"", " ERROR from subr. ELMSOLID.",
               "   In the command 'SYMVOID',   NOVOID is equal to " + fmtI(v, 5),
               "   whereas it should be > 0 and not bigger than " + fmtI(G.NVOID, 3) + "."});
      }
      if (a < 1 || a > G.NNODE) blockRangeError(ROUTINE, "SYMVOID", "node #", a, 1, G.NNODE, r);
      if (b < 1 || b > G.NNODE) blockRangeError(ROUTINE, "SYMVOID", "node #", b, 1, G.NNODE, r);
      // Axes are numbered separately within each cavity, up to the four columns ISYMVOID has for
      // it. Row 1 repeats that number, and rows 2 and 3 hold the two nodes.
      const int32_t k = NSYMVOID(v) + 1;
      if (k > 4)
        blockRangeError(ROUTINE, "SYMVOID", "symmetry axis # of the cavity", k, 1, 4, r);
      NSYMVOID(v) = k;
      ISYMVOID(1, k, v) = k;
      ISYMVOID(2, k, v) = a;
      ISYMVOID(3, k, v) = b;
    } else if (isKey(w, "END_SYM") || isKey(w, "ENDSYM")) {
      return;
    } else {
      fatal({" ERROR in subr. ELMSOLID.", " Unauthorized command between " + q("SYMMETRY") +
                                              " and " + q("END_SYM") + ". COMMAND: " + w},
            Route::ConsoleThenListing);
    }
  }
}

void writeSolidSectionHeader(Mat2<double> SECTBEAM, int32_t NSYMAXES) {
  // An open unit is not enough: unit 5 must be connected for output, or the head records would
  // have nowhere to go.
  if (!UNITS.isOpen(UNIT_TEMP_OUT) || UNITS.isInput(UNIT_TEMP_OUT)) {
    fatal({" ERROR from subr. ELMSOLID.",
           "   The temperature file of the section is not open on unit 5:",
           "   its head records cannot be written."});
  }
  auto& out = UNITS.out(UNIT_TEMP_OUT);
  // The fibre count depends on the symmetry axes as well as on NSOLID, so NSYMAXES must already be
  // final. Rows 5 and 6 of SECTBEAM go out ahead of rows 2 and 3.
  writeTemHeader(out, sectionFiberCount(GLOBPAR.NSOLID, NSYMAXES), SECTBEAM(5, 1),
                 SECTBEAM(6, 1), SECTBEAM(2, 1), SECTBEAM(3, 1));
  // Flushing passes the head records on at once, so they do not wait in the buffer while the run
  // continues.
  out.flush();
}

}  // namespace torva
