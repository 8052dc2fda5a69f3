/*
 * Turns the truss block of the data file into group properties and element geometry. ELMTRUSS
 * takes the NODOFTRUSS keyword, then one record for each of the NGEOTRUSS groups, then element
 * records until NTRUSS elements are counted. Typed and generated elements alike pass through
 * finishElement, which checks the nodes, derives length and direction and writes the echo row.
 * COORD must be filled beforehand, as must NDDL when it is supplied. The number of the last
 * element record is carried from one record to the next, because GELEM generates from that
 * element.
 */
#include "reader/elmtruss.h"

#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/elmcheck.h"
#include "reader/physranges.h"
#include "frame/sectfile.h"

namespace torva {

namespace {

constexpr const char* ROUTINE = "ELMTRUSS";

// Nodes in range, degrees of freedom, length and direction, the row.
void finishElement(const RecordReader& data, const char* key, const TrussBlockArrays& a, int e) {
  const GlobPar& gp = GLOBPAR;
  const int ndim = gp.NDIM;
  for (int p = 1; p <= 2; ++p) {
    const int node = a.NODESOFTRUSS(p, e);
    if (node < 1 || node > gp.NNODE)
      blockRangeError(ROUTINE, key, "node of element " + std::to_string(e), node, 1, gp.NNODE, data);
    // NDDL may be left out, in which case this test is skipped. The range test comes first because
    // node is used as an index here.
    if (a.NDDL.data() && a.NDDL(node) < ndim) blockDofError(ROUTINE, key, e, node, a.NDDL(node), ndim, data);
  }
  const int n1 = a.NODESOFTRUSS(1, e), n2 = a.NODESOFTRUSS(2, e);
  const int32_t nodes[2] = {n1, n2};
  checkDistinctNodes(ROUTINE, key, e, nodes, data);
  double d[3] = {0.0, 0.0, 0.0};
  double sum = 0.0;
  for (int i = 1; i <= ndim; ++i) {
    d[i - 1] = a.COORD(i, n2) - a.COORD(i, n1);
    sum += d[i - 1] * d[i - 1];
  }
  const double L = std::sqrt(sum);
  // Two different nodes can still share one place. Writing the test as a negation also refuses a
  // NaN length, and it protects the division below.
  if (!(L > 0.0))
    blockValueError(ROUTINE, key, "element", std::to_string(e), "has its two nodes at the same place (length 0).",
                    data);
  a.TRUSSLEN(1, e) = L;
  // The unit vector points from node 1 to node 2: differences of 3 and 4 give L = 5 and the
  // direction 0.6, 0.8.
  for (int i = 1; i <= ndim; ++i) a.DIRTRUSS(i, e) = d[i - 1] / L;
  listingLine(fmtI(e, 7) + fmtI(n1, 7) + fmtI(n2, 8) + blanks(4) + fmtF(L, 9, 4) + blanks(3) +
              fmtI(a.IGEOTRUSS(e), 7));
}

}  // namespace

void ELMTRUSS(int32_t& NSECTFILE, const TrussBlockArrays& a, const std::string& BLANK10) {
  const GlobPar& gp = GLOBPAR;
  if (gp.NTRUSS == 0) return;
  RecordReader& data = UNITS.in(UNIT_DATA);

  std::string word = data.readWord("NODOFTRUSS");
  if (!isKey(word, "NODOFTRUSS"))
    fatal({freeLine(" ERROR FROM elemtruss. COMMAND :" + word + " ENCOUNTERED INSTEAD OF " + quoted("NODOFTRUSS"))});
  listingLines({"", " TRUSS ELEMENTS.", " ---------------",
                "   GROUP       FILENAME              CROSS SECTION   RESIDUAL STRESS  MAT."});

  for (int g = 1; g <= gp.NGEOTRUSS; ++g) {
    // The unit is drawn before the name is known, so a group without a file still uses up its
    // number and the later groups keep their place.
    const int unit = nextSectFileUnit(NSECTFILE);
    auto it = data.readItems(4, "the file name, area, residual stress and material of a truss group");
    const std::string name = it[0].substr(0, 20);
    const double area = data.toReal(it[1], "the area of a truss group");
    const double resi = data.toReal(it[2], "the residual stress of a truss group");
    const int mat = data.toInt(it[3], "the material of a truss group");
    a.PROPTRUSS(1, g) = area;
    a.PROPTRUSS(2, g) = resi;
    a.IMATTRUSS(g) = mat;
    listingLine(fmtI(g, 6) + blanks(9) + fmtA(name, 20) + blanks(4) + fmtG(area, 10, 3) + blanks(6) +
                fmtG(resi, 10, 3) + blanks(6) + fmtI(mat, 2));
    // The test follows the echo, so the listing already shows the row of a refused area.
    checkPhysical(ROUTINE, "NODOFTRUSS", "truss group " + std::to_string(g), Quantity::TrussArea, area, data);
    // The name is compared with the word of blanks after blank filling: a
    // name of blanks only, however long, names no file.
    const bool blankName = pad10(name) == BLANK10 && name.find_first_not_of(' ', 10) == std::string::npos;
    if (!blankName) {
      if (!UNITS.openInput(unit, besideData(name))) fatal({freeLine("ERROR IN THE OPENING OF THE FILE " + fmtA(name, 20))});
    } else {
      a.TIMTRUSS(1, g) = -1.0;
    }
    if (mat < 1)
      fatal({" ERROR from subr. ELMTRUSS.", "   A truss material # is equal to ," + fmtI(mat, 5),
             "   It should be positive."});
    if (mat > gp.NMAT) fatal({freeLine("ERROR: IMATTRUSS .GT. NMAT.")});
  }

  listingLines({"", "   ELEM.  NODE 1  NODE 2    LENGTH  SECTION TYPE."});
  int count = 0, last = 0;
  DefinedElements defined(ROUTINE, "truss", gp.NTRUSS);
  // No end word closes the block: reading stops as soon as the count reaches NTRUSS, and the
  // record after the last element is left for the next reader.
  while (count != gp.NTRUSS) {
    word = data.readWord("ELEM or GELEM");
    const bool gen = isKey(word, "GELEM");
    if (!gen && !isKey(word, "ELEM"))
      fatal({" ERROR from subr. ELMTRUSS.", "  " + quoted(word) + " command encoutered instead of " + quoted("ELEM") +
                                                " or " + quoted("GELEM") + "."});
    const char* key = gen ? "GELEM" : "ELEM";
    // The keyword decides how many items to expect, so the record is read again from its start and
    // the element number is item 1, after the keyword.
    data.backspace();
    auto it = data.readItems(gen ? 6 : 5, gen ? "GELEM j N1 N2 group inc" : "ELEM j N1 N2 group");
    const int j = data.toInt(it[1], std::string("the values of ") + key);
    const int n1 = data.toInt(it[2], std::string("the values of ") + key);
    const int n2 = data.toInt(it[3], std::string("the values of ") + key);
    const int group = data.toInt(it[4], std::string("the values of ") + key);
    const int inc = gen ? data.toInt(it[5], "the values of GELEM") : 0;
    if (j < 1) fatal({freeLine("ERROR: TRUSS NUMBER .LE. 0.")});
    if (j > gp.NTRUSS) fatal({freeLine("ERROR: TRUSS NUMBER .GT. NTRUSS.")});
    if (n1 < 1 || n2 < 1) fatal({freeLine("ERROR: NODESOFTRUSS .LE. 0.")});
    if (n1 > gp.NNODE || n2 > gp.NNODE) fatal({freeLine("ERROR: NODESOFTRUSS .GT. NNODE.")});
    if (group < 1)
      fatal({" ERROR from subr. ELMTRUSS.", "   A truss section # is equal to ," + fmtI(group, 5),
             "   It should be positive."});
    if (group > gp.NGEOTRUSS) fatal({freeLine("ERROR: IGEOTRUSS .GT. NGEOTRUSS.")});
    // A GELEM with increment 0 is handled like an ELEM. With any other increment, the nodes and
    // group typed on the record are range-checked above but not stored; the new rows derive from
    // element `last`.
    if (inc == 0) {
      defined.define(j, key, data);
      a.NODESOFTRUSS(1, j) = n1;
      a.NODESOFTRUSS(2, j) = n2;
      a.IGEOTRUSS(j) = group;
      finishElement(data, key, a, j);
      count += 1;
    } else {
      // `last` is 0 until a first record has been handled. When j is not above `last` the loop
      // below does not run, so no starting element is needed.
      if (j > last && last < 1) blockRangeError(ROUTINE, key, "element to generate from", last, 1, 0, data);
      if (j > last && !defined.isDefined(last))
        blockValueError(ROUTINE, key, "element to generate from", std::to_string(last), "has not been defined yet.",
                        data);
      // With last = 3 on nodes 5 and 6, j = 6 and inc = 2, elements 4, 5 and 6 get nodes 7-8, 9-10
      // and 11-12. These computed nodes meet their first range check in finishElement.
      for (int s = 1; s <= j - last; ++s) {
        const int e = last + s;
        defined.define(e, key, data);
        a.NODESOFTRUSS(1, e) = a.NODESOFTRUSS(1, last) + s * inc;
        a.NODESOFTRUSS(2, e) = a.NODESOFTRUSS(2, last) + s * inc;
        a.IGEOTRUSS(e) = a.IGEOTRUSS(last);
        finishElement(data, key, a, e);
        count += 1;
      }
    }
    last = j;
    // One GELEM can add several elements, and the loop tests for equality, so a count that jumped
    // past NTRUSS would otherwise keep it reading.
    if (count > gp.NTRUSS)
      blockValueError(ROUTINE, key, "number of truss elements defined", std::to_string(count),
                      "exceeds NTRUSS = " + std::to_string(gp.NTRUSS) + ".", data);
  }
  defined.requireAll(count);
}

}  // namespace torva
