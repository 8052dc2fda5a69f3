/*
 * Reads the soil spring records and fills, per element, its node, its properties multiplied by the
 * area A, and its local axes. ELMSOIL takes the opening word, then loops over ELEM and GELEM
 * records until NSOIL definitions have been made, echoing each element as it is stored. The last
 * element number and node are carried from one record to the next, since GELEM continues from
 * them, so the order of the records matters. Nodes are checked before anything is stored for an
 * element, and errors stop the run.
 */
#include "reader/elmsoil.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/elmcheck.h"
#include "reader/physranges.h"

namespace torva {

namespace {

constexpr const char* ROUTINE = "ELMSOIL";

// The six values of a record: ep, ea, K, A, ui, Fi.
struct SoilValues {
  double ep, ea, K, A, ui, Fi;
};

void checkNode(const RecordReader& data, const char* key, const Vec1<int32_t>& NDDL, int e, int node) {
  const GlobPar& gp = GLOBPAR;
  // The range test comes first because NDDL is indexed by this node just below.
  if (node < 1 || node > gp.NNODE)
    blockRangeError(ROUTINE, key, "node of element " + std::to_string(e), node, 1, gp.NNODE, data);
  // The spring may point in any direction of the model, so its node needs a displacement per
  // dimension: in 3D a node with 2 degrees of freedom is refused.
  if (NDDL(node) < gp.NDIM)
    fatal({" ERROR from subr. ELMSOIL.",
           "   It is not allowed to attach a SOIL element to the node" + fmtI(node, 5),
           "   because this node has only" + fmtI(NDDL(node), 2) + " degree of freedom."});
}

void setProps(const Mat2<double>& PROPSOIL, int e, const SoilValues& v) {
  PROPSOIL(1, e) = v.ep * v.A;
  PROPSOIL(2, e) = v.ea * v.A;
  PROPSOIL(3, e) = v.K * v.A;
  // The division needs a nonzero K, which ELMSOIL checks before calling here. With ui = 0.01, Fi =
  // 5000 and K = 1000000 the stored displacement is 0.01 + 0.005 = 0.015.
  PROPSOIL(4, e) = v.ui + v.Fi / v.K;
  PROPSOIL(6, e) = v.A;
}

std::string echoLine(int e, int node, const std::vector<double>& dir, const SoilValues& v) {
  std::string l = fmtI(e, 6) + fmtI(node, 6);
  // One value means the 2D angle in degrees; three are the 3D direction components. The widths
  // follow the two headings printed by ELMSOIL.
  if (dir.size() == 1) l += fmtF(dir[0], 11, 2);
  else
    for (double c : dir) l += fmtF(c, 6, 2);
  l += fmtF(v.ep, 11, 0) + fmtF(v.ea, 11, 0) + fmtF(v.K, 11, 0) + fmtF(v.A, 10, 4) + fmtF(v.ui, 10, 5) +
       fmtF(v.Fi, 10, 0);
  return l;
}

}  // namespace

void ELMSOIL(const Vec1<int32_t>& NODSOIL, const Mat2<double>& PROPSOIL, const Mat3<double>& AXESSOIL,
             const Vec1<int32_t>& NDDL) {
  const GlobPar& gp = GLOBPAR;
  const int ndim = gp.NDIM;
  RecordReader& data = UNITS.in(UNIT_DATA);

  std::string word = data.readWord("NODOFSOIL");
  if (!isKey(word, "NODOFSOIL"))
    fatal({" ERROR from subr. ELMSOIL.",
           "   " + quoted(word) + " command encountered instead of " + quoted("NODOFSOIL") + "."});
  const std::string sq = SQUARED, cu = CUBED;
  listingLines({"", " SOIL TYPE ELEMENTS.", " -------------------"});
  if (ndim == 2)
    listingLines({"  ELEM  NODE  ANGLE from X    ep         ea         K        A         ui        Fi    ",
                  "                [degree]    [N/m" + sq + "]     [N/m" + sq + "]     [N/m" + cu + "]    [m" + sq +
                      "]       [m]      [N/m" + sq + "]"});
  else
    listingLines({"  ELEM  NODE   cosX  cosY  cosZ     ep         ea         K        A         ui        Fi    ",
                  "               [-]   [-]   [-]    [N/m" + sq + "]     [N/m" + sq + "]     [N/m" + cu + "]    [m" +
                      sq + "]       [m]      [N/m" + sq + "]"});

  const int ndir = ndim == 2 ? 1 : 3;
  int defs = 0, previous = 0, current = 0;
  // Elements some record has defined: a generation copies the axes of the
  // previous element, which must have them.
  DefinedElements defined(ROUTINE, "soil", gp.NSOIL);
  // With NSOIL = 0 the opening word and the headings are still handled, but no record is read.
  while (defs != gp.NSOIL) {
    word = data.readWord("ELEM or GELEM");
    const bool gen = isKey(word, "GELEM");
    if (!gen && !isKey(word, "ELEM"))
      fatal({" ERROR from subroutine ELMSOIL.",
             "   The commande " + quoted(word) + " has been found in the input file",
             "   whereas " + quoted("ELEM") + " or " + quoted("GELEM") + " were expected."});
    const char* key = gen ? "GELEM" : "ELEM";
    // The keyword was read only to choose the layout; going back lets readItems take the whole
    // record, with the keyword as item 0.
    data.backspace();
    // Counts the items after the keyword: number, node, direction, six values and, for GELEM, the
    // increment. That gives 9 or 10 in 2D and 11 or 12 in 3D.
    const int nvals = 2 + ndir + 6 + (gen ? 1 : 0);
    auto it = data.readItems(1 + nvals, ndim == 2 ? (gen ? "GELEM n node angle ep ea K A ui Fi inc"
                                                         : "ELEM n node angle ep ea K A ui Fi")
                                                  : (gen ? "GELEM n node cx cy cz ep ea K A ui Fi inc"
                                                         : "ELEM n node cx cy cz ep ea K A ui Fi"));
    const std::string what = std::string("the values of ") + key;
    const int n = data.toInt(it[1], what);
    const int recNode = data.toInt(it[2], what);
    std::vector<double> dir;
    for (int i = 0; i < ndir; ++i) dir.push_back(data.toReal(it[3 + i], what));
    SoilValues v{};
    // The order here must match the order of the values in the record, as the loop below fills
    // them by position.
    double* vals[6] = {&v.ep, &v.ea, &v.K, &v.A, &v.ui, &v.Fi};
    for (int i = 0; i < 6; ++i) *vals[i] = data.toReal(it[3 + ndir + i], what);
    const int inc = gen ? data.toInt(it[3 + ndir + 6], what) : 0;
    if (v.K == 0.0)
      blockValueError(ROUTINE, key, "stiffness K", "0", "is not allowed: ui + Fi / K has no value.", data);
    checkPhysical(ROUTINE, key, "soil element " + std::to_string(n), Quantity::SoilArea, v.A, data);
    // A GELEM record needs an element defined before it: its node, or its axes.
    if (gen && (inc == 0 ? current == 0 : (n > previous && previous < 1)))
      blockRangeError(ROUTINE, key, "element to generate from", previous, 1, 0, data);
    if (gen && inc != 0 && n > previous && !defined.isDefined(previous))
      blockValueError(ROUTINE, key, "element to generate from", std::to_string(previous),
                      "has not been defined yet.", data);

    if (inc == 0) {
      // A GELEM record with inc = 0 defines the single element n on the node used last, with its
      // own direction and values; the node typed in the record is ignored.
      const int node = gen ? current : recNode;
      if (n < 1 || n > gp.NSOIL) blockRangeError(ROUTINE, key, "element number", n, 1, gp.NSOIL, data);
      checkNode(data, key, NDDL, n, node);
      defined.define(n, key, data);
      NODSOIL(n) = node;
      setProps(PROPSOIL, n, v);
      // The echo shows the angle as typed in 2D, but the normalised vector in 3D: (0, 0, 2) is
      // listed as (0, 0, 1).
      std::vector<double> shown = dir;
      if (ndim == 2) {
        // Local axis 1 lies at the angle from X and axis 2 is a quarter turn further: 90 degrees
        // gives the rows (0, 1) and (-1, 0), up to rounding.
        const double a = dir[0] * gp.PI / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        AXESSOIL(1, 1, n) = c;
        AXESSOIL(1, 2, n) = s;
        AXESSOIL(2, 1, n) = -s;
        AXESSOIL(2, 2, n) = c;
      } else {
        const double norm = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        if (norm == 0.0)
          fatal({freeLine(" ERROR from subr. ELMSOIL"),
                 freeLine("  The norm of the vector defining the direction of a SOIL element is 0.00")});
        const double cx = dir[0] / norm, cy = dir[1] / norm, cz = dir[2] / norm;
        shown = {cx, cy, cz};
        const double tol = double(0.01f);
        double r2[3], r3[3];
        // Axis 2 is taken perpendicular to axis 1 in the X-Z plane, and axis 3 is axis 1 x axis 2.
        // Direction (0, 0, 1) gives (-1, 0, 0) and (0, -1, 0). A direction almost along Y would
        // make d vanish here, hence the tolerance.
        if (std::fabs(cx) > tol || std::fabs(cz) > tol) {
          const double d = std::sqrt(cx * cx + cz * cz);
          r2[0] = -cz / d; r2[1] = 0.0; r2[2] = cx / d;
          r3[0] = cy * (cx / d);
          r3[1] = cz * (-cz / d) - cx * (cx / d);
          r3[2] = -(cy * (-cz / d));
        } else {
          // Here cy is close to 1 or -1, so d is close to 1 and the divisions are well
          // conditioned. Axis 2 now lies in the X-Y plane: (0, 1, 0) gives (1, 0, 0) and then axis
          // 3 = (0, 0, -1).
          const double d = std::sqrt(cx * cx + cy * cy);
          r2[0] = cy / d; r2[1] = -cx / d; r2[2] = 0.0;
          r3[0] = -(cz * (-cx / d));
          r3[1] = cz * (cy / d);
          r3[2] = cx * (-cx / d) - cy * (cy / d);
        }
        const double r1[3] = {cx, cy, cz};
        for (int c = 1; c <= 3; ++c) {
          AXESSOIL(1, c, n) = r1[c - 1];
          AXESSOIL(2, c, n) = r2[c - 1];
          AXESSOIL(3, c, n) = r3[c - 1];
        }
      }
      defs += 1;
      listingLine(echoLine(n, node, shown, v));
      previous = n;
      current = node;
    } else {
      // The source of the axes stays fixed while elements p + 1 to n are made. After element 3 on
      // node 10, a GELEM with n = 6 and inc = 2 puts elements 4, 5 and 6 on nodes 12, 14 and 16.
      const int p = previous;
      for (int e = p + 1; e <= n; ++e) {
        current += inc;
        if (e > gp.NSOIL) blockRangeError(ROUTINE, key, "generated element number", e, 1, gp.NSOIL, data);
        checkNode(data, key, NDDL, e, current);
        defined.define(e, key, data);
        NODSOIL(e) = current;
        // Generated elements take the values of the GELEM record, not those of element p; nothing
        // is interpolated between the two.
        setProps(PROPSOIL, e, v);
        for (int r = 1; r <= ndim; ++r)
          for (int c = 1; c <= ndim; ++c) AXESSOIL(r, c, e) = AXESSOIL(r, c, p);
        defs += 1;
        listingLine(echoLine(e, current, dir, v));
      }
      // The current node already stands at the last one generated, so a following GELEM carries on
      // from there.
      previous = n;
    }
    // One GELEM can add several definitions and step over NSOIL, after which the loop's inequality
    // test would not stop it.
    if (defs > gp.NSOIL)
      blockValueError(ROUTINE, key, "number of soil elements defined", std::to_string(defs),
                      "exceeds NSOIL = " + std::to_string(gp.NSOIL) + ".", data);
  }
  defined.requireAll(defs);
}

}  // namespace torva
