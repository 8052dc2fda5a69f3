/*
 * Reads the beam block in two stages: first the section types, each with its own material
 * translation and section file, then the element lines until NBEAM elements stand in the arrays.
 * The order matters, because finishing an element looks up the origin recorded for its section
 * type. Given and generated elements alike go through finishElement, which checks numbers, degrees
 * of freedom and distinct nodes before the geometry is computed. A DefinedElements object tracks
 * the numbers taken, so that copies come from defined elements and no number is used twice.
 */
#include "reader/elmbeam.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/beamgeom.h"
#include "reader/elmcheck.h"
#include "reader/physranges.h"
#include "frame/sectfile.h"

namespace torva {

namespace {

constexpr const char* ROUTINE = "ELMBEAM";

[[noreturn]] void commandError(const std::string& word, const char* expected) {
  fatal({" ERROR from subr. ELMBEAM.",
         "   " + quoted(pad10(word)) + " command encountered instead of " + quoted(expected) + "."});
}

// Degrees of freedom the node at each position of a beam must carry: the two
// ends all those of a beam node, the middle node its longitudinal one, the
// orientation node none.
int dofNeeded(int position, int ndim) {
  // Positions are those of NODESOFBEAM, not of the data line: 1 and 2 are the ends and 3 is the
  // middle node, although the line gives the middle node second. An end node needs 3 degrees of
  // freedom in a plane model and 7 otherwise.
  if (position <= 2) return ndim == 2 ? 3 : 7;
  if (position == 3) return 1;
  return 0;
}

// One section type: header, fibres, torsion block and origin word of its file.
void readSectionType(int k, int32_t& NSECTFILE, const BeamBlockArrays& a, std::vector<int32_t>& table,
                     std::vector<std::array<double, 3>>& sums) {
  RecordReader& data = UNITS.in(UNIT_DATA);
  const GlobPar& gp = GLOBPAR;
  const int NMAT = gp.NMAT;

  listingLines({"", "", "", "   GROUP OF GEOM. PROP.      FILENAME", "   ====================      ========"});
  // The unit number is taken before the origin is known, and a COLD type uses one up as well. With
  // NSECTFILE at 2 on entry this type gets number 3 and unit 18, so units follow the order of the
  // types whatever their origin words turn out to be.
  const int unit = nextSectFileUnit(NSECTFILE);

  // Characters of the name past the thirtieth are dropped before the file is opened.
  const std::string name = data.readItems(1, "the name of a beam section file")[0].substr(0, 30);
  listingLine(fmtI(k, 8) + blanks(19) + fmtA(name, 30));

  // Translation of the file's local material numbers into this data file's.
  int c = 0;
  std::string word = data.readWord("TRANSLATE or END_TRANS");
  while (isKey(word, "TRANSLATE")) {
    // readWord has consumed the record just to see its keyword. Stepping back lets readItems take
    // the same record again with its values; the other keyword records with values are read the
    // same way.
    data.backspace();
    auto it = data.readItems(3, "TRANSLATE local global");
    const int l = data.toInt(it[1], "the local material number of TRANSLATE");
    const int g = data.toInt(it[2], "the global material number of TRANSLATE");
    c += 1;
    // Local numbers must run 1, 2, 3 without a gap: after TRANSLATE 1, a line for local 3 meets c
    // = 2 and is refused. c is then both the count of lines and the highest valid local number,
    // which the fibre check relies on.
    if (l != c)
      fatal({" ERROR from subr. ELEMBEAM.", "   The local material numbers to be translated",
             "   have to be given in ascending order."});
    if (g > NMAT)
      fatal({" ERROR from subr. ELEMBEAM.", "   The global material number is      =" + fmtI(g, 3),
             "   It should not be greater than NMAT =" + fmtI(NMAT, 3)});
    if (g < 1) blockRangeError(ROUTINE, "TRANSLATE", "global material number", g, 1, NMAT, data);
    // table has NMAT + 1 entries with index 0 unused, so c has to be held to NMAT before the
    // store. Several local materials may share one global number, but a type can't translate more
    // than NMAT of them.
    if (c > NMAT) blockRangeError(ROUTINE, "TRANSLATE", "local material number", l, 1, NMAT, data);
    // Entries left by an earlier section type are not cleared. They stay out of reach, because a
    // fibre may use local numbers only up to this type's c.
    table[c] = g;
    word = data.readWord("TRANSLATE or END_TRANS");
  }
  if (!isKey(word, "END_TRANS"))
    fatal({" ERROR from subr. ELMBEAM.", "   " + quoted(word) + " command encountered instead of " +
                                             quoted("TRANSLATE") + " or" + quoted("END_TRANS") + "."});

  if (!UNITS.openInput(unit, besideData(name)))
    fatal({" ERROR from subr. ELMBEAM.", "   Impossible to open the file" + quoted(fmtA(name, 30)) + "."});
  RecordReader& f = UNITS.in(unit);

  // Record 1: NFIBERBEAM n.
  word = f.readWord("NFIBERBEAM and the number of fibres");
  if (!isKey(word, KEY_NFIBERBEAM)) fatal({freeLine("ERROR: NO 'NFIBERBEAM' COMMAND ENCOUNTERED.")});
  f.backspace();
  const int n = f.toInt(f.readItems(2, "NFIBERBEAM and the number of fibres")[1], "the number of fibres");
  // NFIBER is the extent of the fibre arrays, so a larger n would index past them. n = 0 is
  // accepted: the fibre loops do nothing and the sums stay zero.
  if (n > gp.NFIBER)
    fatal({" ERROR from subr. ELMBEAM.",
           "   In the file " + quoted(fmtA(name, 30)) + ", NFIBERBEAM is found equal to " + fmtI(n, 4),
           "   whereas in the .IN file, NFIBER is equal to " + fmtI(gp.NFIBER, 4),
           "   Change NFIBER in the .IN file.", ""});
  if (n < 0) blockRangeError(ROUTINE, "NFIBERBEAM", "number of fibres", n, 0, gp.NFIBER, f);
  a.NFIBERBEAM(k) = n;
  listingLines({"", "  THIS BEAM SECTION TYPE IS DISCRETIZED BY" + fmtI(n, 6) + " FIBERS", ""});

  // Record 2: FIBERS.
  word = f.readWord("FIBERS");
  if (!isKey(word, KEY_FIBERS)) fatal({freeLine("ERROR: NO '    FIBERS' COMMAND ENCOUNTERED.")});

  // Record 3: NODELINE Yo Zo.
  word = f.readWord("NODELINE Yo Zo");
  if (!isKey(word, KEY_NODELINE)) commandError(word, "NODELINE");
  f.backspace();
  auto it = f.readItems(3, "NODELINE Yo Zo");
  const double Yo = f.toReal(it[1], "Yo of NODELINE");
  const double Zo = f.toReal(it[2], "Zo of NODELINE");
  // Yo and Zo have to be known before the fibres are read, as Iy and Iz are accumulated about this
  // point while the records go by.
  a.SECTBEAM(5, k) = Yo;
  a.SECTBEAM(6, k) = Zo;
  listingLines({"", " LOCAL COORDINATES OF THE NODE LINE:", "   Yo = " + fmtF(Yo, 11, 5),
                "   Zo = " + fmtF(Zo, 11, 5)});

  // Record 4: YC_ZC Yc Zc.
  word = f.readWord("YC_ZC Yc Zc");
  if (!isKey(word, KEY_YC_ZC)) commandError(word, "YC_ZC");
  f.backspace();
  it = f.readItems(3, "YC_ZC Yc Zc");
  const double Yc = f.toReal(it[1], "Yc of YC_ZC");
  const double Zc = f.toReal(it[2], "Zc of YC_ZC");
  a.SECTBEAM(2, k) = Yc;
  a.SECTBEAM(3, k) = Zc;
  listingLines({"", " LOCAL COORDINATES OF THE TORSION CENTER:", "   Yc = " + fmtF(Yc, 11, 3),
                "   Zc = " + fmtF(Zc, 11, 3)});

  // Fibre records.
  for (auto& s : sums) s = {0.0, 0.0, 0.0};
  double Iy = 0.0, Iz = 0.0;
  for (int i = 1; i <= n; ++i) {
    const std::string what = "fibre record " + std::to_string(i) + ": y, z, area, material, residual stress";
    auto fr = f.tryReadItems(5);
    // A missing record, or one that does not start with a number, means the fibres ended early.
    // With n = 4 and the origin word on the fourth record, the message reports i - 1 = 3 fibres.
    if (!fr || !parseReal((*fr)[0]))
      fatal({" ERROR from subr. ELMBEAM.",
             "   The file " + name + " holds " + std::to_string(i - 1) + " fibre records",
             "   whereas its header declares NFIBERBEAM =" + fmtI(n, 6) + "."});
    const double y = f.toReal((*fr)[0], what);
    const double z = f.toReal((*fr)[1], what);
    const double A = f.toReal((*fr)[2], what);
    const int m = f.toInt((*fr)[3], what);
    const double r = f.toReal((*fr)[4], what);
    checkPhysical(ROUTINE, "fibre", "fibre " + std::to_string(i) + " of beam section type " + std::to_string(k),
                  Quantity::FibreArea, A, f);
    a.YZFIB(1, i, k) = y;
    a.YZFIB(2, i, k) = z;
    a.AREAFIB(i, k) = A;
    a.RESIFIB(i, k) = r;
    // m must lie in 1..c before it indexes table. The upper bound has a message of its own that
    // states how many TRANSLATE lines were given.
    if (m > c)
      fatal({" ERROR from subr. ELMBEAM.", "   The fiber #" + fmtI(i, 5) + " is found in the .TEM file",
             "   with the the local material #" + fmtI(m, 3),
             "   whereas the TRANSLATE command has been given for only" + fmtI(c, 3) + " materials."});
    if (m < 1) blockRangeError(ROUTINE, "fibre", "local material number", m, 1, c, f);
    const int g = table[m];
    // From here on the fibre carries the global number; the local one is not kept.
    a.MATFIB(i, k) = g;
    sums[g][0] += A;
    sums[g][1] += A * y;
    sums[g][2] += A * z;
    // Second moments about the node line, not about the centroid, and without each fibre's own
    // inertia. Two fibres of area 0.01 at y = 0.1 and y = 0.3 with Yo = 0 give 0.0001 + 0.0009 =
    // 0.001. Iy and Iz go to the listing and are not stored.
    Iy += A * (y - Yo) * (y - Yo);
    Iz += A * (z - Zo) * (z - Zo);
  }

  double total = 0.0;
  for (int g = 1; g <= NMAT; ++g) {
    const double A = sums[g][0];
    total += A;
    // A material absent from the section has zero area; the test avoids a division by zero and
    // prints 0 as its average. Two fibres of area 0.01 at y = 0.1 and 0.3 give 0.004 / 0.02 = 0.2.
    const double ay = A != 0.0 ? sums[g][1] / A : 0.0;
    const double az = A != 0.0 ? sums[g][2] / A : 0.0;
    listingLines({"  Material :" + fmtI(g, 3), "    Cross section :" + fmtF(A, 12, 6),
                  "    Average y     :" + blanks(3) + fmtF(ay, 9, 6),
                  "    Average z     :" + blanks(3) + fmtF(az, 9, 6)});
  }
  listingLines({"", "  CROSS-SECTION OF THIS SECTION TYPE : " + fmtF(total, 14, 6),
                std::string("  Iy [ SUM(Ai (yi-yo)") + SQUARED + ") ]            : " + fmtF(Iy, 14, 8),
                std::string("  Iz [ SUM(Ai (zi-zo)") + SQUARED + ") ]            : " + fmtF(Iz, 14, 8)});

  // Torsion block, then the origin word.
  word = f.readWord("w (torsion block) or the origin word");
  {
    // A fibre record where the word should be: the file holds more fibres
    // than its header declares.
    const auto items = splitItems(f.lastRecord());
    // Two leading numbers among at least five items mark a fibre record, while a keyword fails the
    // first parse. Without this test a surplus fibre would be reported as a missing torsion block
    // or an unknown origin word.
    if (items.size() >= 5 && parseReal(items[0]) && parseReal(items[1]))
      fatal({" ERROR from subr. ELMBEAM.",
             "   The file " + name + " holds more fibre records than its header declares",
             "   (NFIBERBEAM =" + fmtI(n, 6) + "): record " + std::to_string(f.lastRecordNumber()) +
                 " is a fibre record."});
  }
  // The file of a torsion run holds the heading of its time-0 block (the
  // TIME= record and its rule) between the fibres and the torsion block: it
  // is passed over, so that such a file serves as the section file as it is.
  if (isKey(word, KEY_TIME)) {
    // readWord has taken the TIME= record itself; this call drops the rule under it, so that the
    // next word is the one wanted.
    if (!f.readRecord()) f.inputError("the rule of the time heading");
    word = f.readWord("w (torsion block) or the origin word");
  }
  if (isKey(word, KEY_WARPING)) {
    // One record per fibre, in the order of the fibre records above. Nothing ties a value to its
    // fibre but this order, so value i is stored for fibre i.
    for (int i = 1; i <= n; ++i) {
      auto wr = f.readItems(1, "the warping value of fibre " + std::to_string(i));
      const double w = f.toReal(wr[0], "the warping value of fibre " + std::to_string(i));
      a.WFIB(1, i, k) = w;
    }
    // One record stands between the last warping value and GJ=. It is passed over without a look
    // at its content, but it has to be there.
    if (!f.readRecord()) f.inputError("the record after the warping values");
    word = f.readWord("GJ= and the torsional stiffness");
    if (!isKey(word, KEY_GJ))
      fatal({" ERROR from subr. ELMBEAM.",
             "   " + quoted(word) + "command encountered instead of " + quoted("GJ=") + "."});
    f.backspace();
    const double GJ = f.toReal(f.readItems(2, "GJ= and the torsional stiffness")[1], "GJ");
    // GJ is stored in plane models too, though listed only when NDIM is 3.
    a.SECTBEAM(1, k) = GJ;
    if (gp.NDIM == 3) listingLines({"", "  STIFNESS IN ROTATION :" + fmtE(GJ, 12, 5)});
    word = f.readWord("the origin word");
  } else if (gp.NDIM == 3) {
    fatal({"", " ERROR from subr. ELMBEAM.",
           "   The information concerning the torsional stiffness of the section",
           "     is not present in the file: " + fmtA(name, 30)});
  }

  // The table is printed here and not while the fibres are read, because the warping column is
  // filled only by the torsion block.
  listingLines({"", "  FIBER   Y COORD.    Z COORD.     SECTION      WARPING   MAT. RESIDUAL STRESSES"});
  for (int i = 1; i <= n; ++i) {
    listingLine(fmtI(i, 6) + "  " + fmtF(a.YZFIB(1, i, k), 10, 4) + "  " + fmtF(a.YZFIB(2, i, k), 10, 4) +
                "  " + fmtF(a.AREAFIB(i, k), 12, 6) + "  " + fmtE(a.WFIB(1, i, k), 10, 3) + "  " +
                fmtI(a.MATFIB(i, k), 3) + "  " + fmtE(a.RESIFIB(i, k), 12, 4));
  }

  // Origin word: where the temperatures of the section come from.
  a.IELEMFILEBM(k) = 0;
  // HOT has no branch of its own: it passes the last test, which leaves the unit open and
  // IELEMFILEBM at 0. The other origins need nothing more from this unit, so it is closed.
  if (isKey(word, ORIGIN_COLD) || isKey(word, ORIGIN_COLD_LOWER)) {
    UNITS.close(unit);
    unitClosedLine(unit);
    a.TIMBEAM(1, k) = -1.0;
  } else if (isKey(word, ORIGIN_HASEMI) || isKey(word, ORIGIN_CFD)) {
    // finishElement looks for this -1 to demand nameable per-point files, which works because the
    // section types are all read before the first element line.
    a.IELEMFILEBM(k) = -1;
    UNITS.close(unit);
    unitClosedLine(unit);
  } else if (!isKey(word, ORIGIN_HOT)) {
    fatal({" ERROR from subr. ELMBEAM.", "   " + quoted(word) + " commande encountered instead of " + quoted("HOT") +
                                             ", " + quoted("HASEMI") + " or " + quoted("COLD") + "."});
  }
}

// Checks of the numbers written on one ELEM or GELEM line, each failure ending
// the run with its own message.
void checkElementLine(int j, int type, const int nodes[4], int nn) {
  // These tests see the numbers as written, before anything is stored under them. nodes[3] is 0 in
  // a plane model and is looked at only when nn is 4.
  const GlobPar& gp = GLOBPAR;
  if (j < 1) fatal({freeLine("ERROR: BEAM NUMBER .LE. 0.")});
  if (type < 1)
    fatal({" ERROR from subr. ELMBEAM.", "   The element" + fmtI(j, 5) + " has the section type #" + fmtI(type, 3),
           "   This should be a positive number."});
  if (type > gp.NGEOBEAM)
    fatal({" ERROR from subr. ELMBEAM.", "   The element" + fmtI(j, 5) + " has the section type #" + fmtI(type, 3),
           "    whereas only" + fmtI(gp.NGEOBEAM, 5) + " section types have been declared."});
  if (j > gp.NBEAM) fatal({freeLine("ERROR: BEAM NUMBER .GT. NBEAM.")});
  for (int p = 0; p < 3; ++p)
    if (nodes[p] < 1) fatal({freeLine("ERROR: NODESOFBEAM .LE. 0.")});
  for (int p = 0; p < 3; ++p)
    if (nodes[p] > gp.NNODE) fatal({freeLine("ERROR: NODESOFBEAM .GT. NNODE.")});
  if (nn == 4) {
    if (nodes[3] < 1) fatal({freeLine("ERROR: NODESOFBEAM .LE. 0.")});
    if (nodes[3] > gp.NNODE) fatal({freeLine("ERROR: NODESOFBEAM .GT. NNODE.")});
  }
}

// Element e as it stands in NODESOFBEAM and TYPEBEAM (given or generated):
// checks that it can be used (numbers in range, degrees of freedom of its
// nodes, a nameable per-point file, a length and an orientation), then has its
// geometry computed and its row printed.
void finishElement(const RecordReader& data, const char* key, const BeamBlockArrays& a, int e) {
  // Numbers are read back from the arrays and tested again, because an increment can carry a copy
  // out of range: a source node 98 with an increment of 5 gives 103, past an NNODE of 100.
  const GlobPar& gp = GLOBPAR;
  const int nn = gp.NDIM == 3 ? 4 : 3;
  const int type = a.TYPEBEAM(e);
  // type indexes IELEMFILEBM further down, so its range is settled first. REPEAT can push it out
  // of range through incT.
  if (type < 1 || type > gp.NGEOBEAM)
    blockRangeError(ROUTINE, key, "section type of element " + std::to_string(e), type, 1, gp.NGEOBEAM, data);
  for (int p = 1; p <= nn; ++p) {
    const int node = a.NODESOFBEAM(p, e);
    if (node < 1 || node > gp.NNODE)
      blockRangeError(ROUTINE, key, "node of element " + std::to_string(e), node, 1, gp.NNODE, data);
    const int need = dofNeeded(p, gp.NDIM);
    // The range test above has to precede this read of NDDL(node). When the NDDL view has no data,
    // the degree-of-freedom test is left out.
    if (a.NDDL.data() && a.NDDL(node) < need) blockDofError(ROUTINE, key, e, node, a.NDDL(node), need, data);
  }
  int32_t nodes[4] = {0, 0, 0, 0};
  // checkDistinctNodes takes contiguous storage counted from 0, hence the copy. In a plane model
  // the span ends after three entries and the fourth stays out of the comparison.
  for (int p = 1; p <= nn; ++p) nodes[p - 1] = a.NODESOFBEAM(p, e);
  checkDistinctNodes(ROUTINE, key, e, std::span<const int32_t>(nodes, static_cast<std::size_t>(nn)), data);
  // A section heated by a local fire reads its temperatures from one file per
  // element and longitudinal point, which must be nameable.
  if (a.IELEMFILEBM(type) == -1)
    checkedPerPointFileName(PointFamily::Beam, e, gp.NGAUSSBEAM,
                            std::string("the ") + key + " line, record " +
                                std::to_string(data.lastRecordNumber()) + " of " + data.name());
  // Distinct node numbers can still have equal coordinates, so a zero length has to be caught here
  // as well. BEAMGEOM receives the length and axes arrays of the element and reports by status;
  // the two failure cases do not return.
  switch (BEAMGEOM(a.NODESOFBEAM, a.BEAMLEN, a.AXESBEAM, a.COORD, a.TYPEBEAM, e, gp.NDIM, gp.NNODE)) {
    case BeamGeomStatus::Ok: break;
    case BeamGeomStatus::ZeroLength:
      blockValueError(ROUTINE, key, "element", std::to_string(e),
                      "has its two end nodes at the same place (length 0).", data);
    case BeamGeomStatus::OrientationOnAxis:
      blockValueError(ROUTINE, key, "element", std::to_string(e),
                      "has its orientation node on the line of its end nodes.", data);
  }
}

}  // namespace

void ELMBEAM(int32_t& NSECTFILE, const BeamBlockArrays& a) {
  const GlobPar& gp = GLOBPAR;
  // Without beams nothing is read, not even the NODOFBEAM record, so the next reader starts at the
  // record where this one would have.
  if (gp.NBEAM == 0) return;
  RecordReader& data = UNITS.in(UNIT_DATA);
  const int ndim = gp.NDIM;
  const int nn = ndim == 3 ? 4 : 3;

  std::string word = data.readWord("NODOFBEAM");
  if (!isKey(word, "NODOFBEAM")) commandError(word, "NODOFBEAM");
  // The section files' times and the warping values of the fibres are kept in
  // static and dynamic runs only.
  if (!gp.STATIC && !gp.DYNAMIC)
    blockValueError(ROUTINE, "NODOFBEAM", "number of beam elements", std::to_string(gp.NBEAM),
                    "is not allowed: only STATIC and DYNAMIC runs hold beam elements.", data);
  listingLines({"", " BEAM ELEMENTS.", " --------------"});

  {
    // Both tables are indexed by material number from 1, hence the extra entry, and are reused
    // from one section type to the next. The enclosing block releases them before the element
    // lines.
    std::vector<int32_t> table(static_cast<std::size_t>(gp.NMAT) + 1, 0);
    std::vector<std::array<double, 3>> sums(static_cast<std::size_t>(gp.NMAT) + 1);
    for (int k = 1; k <= gp.NGEOBEAM; ++k) readSectionType(k, NSECTFILE, a, table, sums);
  }

  listingLines({"", " BEAM ELEMENTS.", " --------------",
                ndim == 3 ? "   ELEM.  NODE 1  NODE 3  NODE 2  NODE 4  TYPE    LENGTH"
                          : "   ELEM.  NODE 1  NODE 3  NODE 2  TYPE    LENGTH"});

  // count is how many elements are defined, last the number on the latest ELEM or GELEM line. They
  // differ when numbers do not ascend from 1: after a first line ELEM 5, count is 1 and last is 5.
  // GELEM works from last, REPEAT from count.
  int count = 0, last = 0;
  DefinedElements defined(ROUTINE, "beam", gp.NBEAM);
  // A generation copies an element that some record has defined.
  auto checkSource = [&](const char* key, const char* what, int src) {
    // isDefined answers false for a number outside the block, so src needs no range test before
    // it.
    if (!defined.isDefined(src))
      blockValueError(ROUTINE, key, what, std::to_string(src), "has not been defined yet.", data);
  };
  // No record marks the end of the block: reading stops once count reaches NBEAM, and what follows
  // is left for the next reader.
  while (count != gp.NBEAM) {
    word = data.readWord("ELEM, GELEM or REPEAT");
    if (isKey(word, "ELEM") || isKey(word, "GELEM")) {
      const bool gen = isKey(word, "GELEM");
      const char* key = gen ? "GELEM" : "ELEM";
      data.backspace();
      // Values after the keyword are j, the nn nodes, the type and, for GELEM, the increment. That
      // makes 6 or 7 with NDIM = 3 and 5 or 6 in a plane model, which is why type and inc are
      // found relative to nn.
      const int nvals = 1 + nn + 1 + (gen ? 1 : 0);
      auto it = data.readItems(1 + nvals, gen ? "GELEM j N1 N3 N2 [N4] type inc" : "ELEM j N1 N3 N2 [N4] type");
      std::vector<int> v;
      for (int i = 1; i <= nvals; ++i) v.push_back(data.toInt(it[i], std::string("the values of ") + key));
      const int j = v[0];
      int nodes[4] = {v[1], v[2], v[3], nn == 4 ? v[4] : 0};  // N1, N3, N2, N4 as written
      const int type = v[1 + nn];
      const int inc = gen ? v[2 + nn] : 0;
      checkElementLine(j, type, nodes, nn);
      if (!gen) {
        defined.define(j, key, data);
        a.NODESOFBEAM(1, j) = nodes[0];
        // The line gives N1, N3, N2 but the array holds N1, N2, N3, so nodes written 10 11 12 are
        // stored as 10, 12, 11. This puts the ends at positions 1 and 2, where dofNeeded expects
        // them.
        a.NODESOFBEAM(2, j) = nodes[2];
        a.NODESOFBEAM(3, j) = nodes[1];
        if (nn == 4) a.NODESOFBEAM(4, j) = nodes[3];
        a.TYPEBEAM(j) = type;
        finishElement(data, key, a, j);
        count += 1;
      } else {
        // With last still 0 there is nothing to copy. The empty range 1..0 tells the helper that
        // no element can be referred to.
        if (j > last && last < 1) blockRangeError(ROUTINE, key, "element to generate from", last, 1, 0, data);
        if (j > last) checkSource(key, "element to generate from", last);
        for (int s = 1; s <= j - last; ++s) {
          const int e = last + s;
          defined.define(e, key, data);
          // Each copy steps from element last by s times inc. If element 3 holds 5, 7, 6 and inc
          // is 2, GELEM 6 makes element 4 with 7, 9, 8, element 5 with 9, 11, 10 and element 6
          // with 11, 13, 12.
          for (int p = 1; p <= 3; ++p) a.NODESOFBEAM(p, e) = a.NODESOFBEAM(p, last) + s * inc;
          // The orientation node is not stepped: the generated row shares that of its source.
          if (nn == 4) a.NODESOFBEAM(4, e) = a.NODESOFBEAM(4, last);
          // The section type comes from the GELEM line, so a generated row may have another type
          // than its source.
          a.TYPEBEAM(e) = type;
          finishElement(data, key, a, e);
          count += 1;
        }
      }
      last = j;
    } else if (isKey(word, "REPEAT")) {
      data.backspace();
      const int nvals = ndim == 3 ? 5 : 4;
      auto it = data.readItems(1 + nvals, ndim == 3 ? "REPEAT nb incN inc4 incT nrep" : "REPEAT nb incN incT nrep");
      std::vector<int> v;
      for (int i = 1; i <= nvals; ++i) v.push_back(data.toInt(it[i], "the values of REPEAT"));
      const int nb = v[0], incN = v[1];
      const int inc4 = ndim == 3 ? v[2] : 0;
      // incT and nrep are the last two values in both forms, at indices 3 and 4 with NDIM = 3 and
      // at 2 and 3 in a plane model, where inc4 is absent.
      const int incT = v[nvals - 2], nrep = v[nvals - 1];
      for (int r = 1; r <= nrep; ++r) {
        for (int s = 1; s <= nb; ++s) {
          // Numbering goes on from count, and the source lies nb elements back. With 2 elements
          // defined, nb = 2 and nrep = 2 make 3 from 1, 4 from 2, 5 from 3 and 6 from 4. Element 5
          // copies a copy, so its nodes are those of 1 plus 2 * incN, with inc4 and incT adding up
          // likewise.
          const int e = count + 1;
          const int f = e - nb;
          if (e > gp.NBEAM) blockRangeError(ROUTINE, "REPEAT", "generated element number", e, 1, gp.NBEAM, data);
          // A block longer than what is defined reaches below element 1: count = 1 with nb = 3
          // gives e = 2 and f = -1, which must not index the arrays.
          if (f < 1) blockRangeError(ROUTINE, "REPEAT", "element repeated", f, 1, count, data);
          checkSource("REPEAT", "element repeated", f);
          defined.define(e, "REPEAT", data);
          for (int p = 1; p <= 3; ++p) a.NODESOFBEAM(p, e) = a.NODESOFBEAM(p, f) + incN;
          if (nn == 4) a.NODESOFBEAM(4, e) = a.NODESOFBEAM(4, f) + inc4;
          a.TYPEBEAM(e) = a.TYPEBEAM(f) + incT;
          finishElement(data, "REPEAT", a, e);
          count = e;
        }
      }
    } else {
      fatal({" ERROR from subroutine ELMBEAM.",
             "   The commande " + quoted(word) + " has been found in the input file",
             "   whereas " + quoted("ELEM") + ", " + quoted("GELEM") + " or " + quoted("REPEAT") + " were expected."});
    }
    if (count > gp.NBEAM)
      blockValueError(ROUTINE, pad10(word), "number of beam elements defined", std::to_string(count),
                      "exceeds NBEAM = " + std::to_string(gp.NBEAM) + ".", data);
  }
  // Checks that each number from 1 to NBEAM is marked, which a count alone does not show.
  defined.requireAll(count);
}

}  // namespace torva
