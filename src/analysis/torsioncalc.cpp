/*
 * Finds the warping function of a meshed cross-section by treating it as a conduction problem with
 * the shear modulus as conductivity. Each element's KSOLID matrix goes through ASSEMBLE into VKG
 * and VKGI, while TORSLOAD builds the right-hand side dfor. The system is factorised and solved
 * into DDEPL, which is then listed and integrated by TORSELEM into GJ and EIw. The records on
 * UNIT_TEMP_OUT depend on the order of the steps: what KSOLID writes comes first, then the warping
 * block, then GJ.
 */
#include "analysis/torsioncalc.h"

#include <cmath>
#include <numeric>
#include <vector>

#include "analysis/elemloops.h"
#include "analysis/printtime.h"
#include "analysis/templist.h"
#include "frame/assemble.h"
#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/sparse_solver.h"
#include "members/torsion.h"
#include "frame/sectfile.h"
#include "thermal/ksolid.h"

namespace torva {

namespace {

// Common exit of the anchoring test, both factorisations, the sparse solve and the final check of
// the values, so no result is printed after any of them fails.
[[noreturn]] void warpingNotDetermined() {
  fatal({" ERROR from subr. TORSIONCALC.",
         "   The warping function is not determined: impose the warping (F0 in BLOCK) at one node at least."});
}

// Every free warping value must be tied, through the elements, to a node whose
// warping is imposed: otherwise the warping is defined only up to a constant
// on that part of the mesh and the matrix is singular, whatever the solver
// makes of it.
bool everyFreeNodeAnchored(Mat2<const int32_t> NODSOLID, Mat2<const int32_t> NEQDOF, int32_t NEQ) {
  const GlobPar& g = GLOBPAR;
  // Union-find over the nodes: two nodes have the same root when a chain of elements joins them.
  // The extra entry lets node numbers index the vector directly.
  std::vector<int> parent(static_cast<std::size_t>(g.NNODE) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  // Each step also shortens the path it follows: with 4 -> 3 -> 2 -> 1, find(4) links 4 to 2,
  // moves to 2 and ends at 1.
  auto find = [&](int n) {
    while (parent[n] != n) n = parent[n] = parent[parent[n]];
    return n;
  };
  // Joins the nodes of an element to its first one. Elements (1, 2, 3) and (3, 4, 5) share node 3,
  // so all five nodes end with root 1 and one imposed node among them is enough.
  for (int e = 1; e <= g.NSOLID; ++e) {
    const int nn = NNODSOLID(e, NODSOLID);
    for (int k = 2; k <= nn; ++k) parent[find(NODSOLID(k, e))] = find(NODSOLID(1, e));
  }
  // The mark is put on the root, so all the unions must be done before: a later one could give the
  // group another root without the mark. Equations above NEQ are the imposed ones.
  std::vector<char> anchored(parent.size(), 0);
  for (int n = 1; n <= g.NNODE; ++n)
    if (NEQDOF(1, n) > NEQ) anchored[find(n)] = 1;
  for (int n = 1; n <= g.NNODE; ++n) {
    const int32_t eq = NEQDOF(1, n);
    if (eq >= 1 && eq <= NEQ && !anchored[find(n)]) return false;
  }
  return true;
}

void record(const std::string& line) { UNITS.out(UNIT_TEMP_OUT) << line << '\n'; }

}  // namespace

void TORSIONCALC(RunContext& c) {
  GlobPar& g = GLOBPAR;
  WorkVectors& W = c.W;
  RunArrays& R = c.R;
  RunMatrices& S = c.S;
  const int32_t NEQ = R.NEQ;
  const int32_t NIMP = R.NIMP;

  const Mat2<const int32_t> NODSOLID(W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID);
  const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  const Mat2<const double> COORD(R.COORD.data(), g.NDIM, g.NNODE);
  const Vec1<const int32_t> NDDL(W.NDDL.data(), W.NDDL.size());
  Mat2<double> PROP(W.PROP.data(), 17, g.NMAT);
  Mat2<double> SECTBEAM(W.SECTBEAM.data(), 6, std::max<long>(1, W.SECTBEAM.size() / 6));
  Vec1<double> dfor(W.dfor.data(), W.dfor.size());
  Vec1<double> DDEPL(R.DDEPL.data(), static_cast<long>(R.DDEPL.size()));

  // 1.
  std::fill(S.VKG.begin(), S.VKG.end(), 0.0);
  // The pattern is set only if the block has none yet; the values are cleared on every call
  // because ASSEMBLE adds to them.
  if (!S.VKGI.hasPattern()) S.VKGI.setPattern(NIMP, NEQ, solidCouplingPositions(c));
  S.VKGI.clear();
  std::fill(dfor.data(), dfor.data() + dfor.size(), 0.0);
  // The same point goes to TORSLOAD and TORSELEM, so that the load and the integrals refer to one
  // origin.
  const double yc = SECTBEAM(2, 1), zc = SECTBEAM(3, 1);
  double GIp = 0.0;

  // 2. Assembly: the Laplace matrix of every element with G as conductivity
  // (the solid element writes the fibre records in this first pass) and its
  // right-hand side.
  const MatrixAddressing st = matrixAddressing(c);
  Vec1<double> VKG(S.VKG.data(), static_cast<long>(S.VKG.size()));
  CouplingBlock& VKGI = S.VKGI;
  const Mat2<const int32_t> IDOFACTF =
      idofactSlice(Mat3<const int32_t>(R.IDOFACT.data(), 8, 7, 5), FAMILY_SOLID);

  // G = E / (2 (1 + nu)): E = 210000 and nu = 0.3 give 80769.2.
  auto shearModulus = [&](int m) { return PROP(1, m) / (2.0 * (1.0 + PROP(2, m))); };

  // Room for four nodes. The view is remade as nn x nn for each element, so a triangle fills the
  // first 9 values, packed with a leading extent of 3.
  double ke[16];
  double ce = 0.0;
  KSolidArgs ka;
  ka.NODSOLID = NODSOLID;
  ka.AREAFIB = Mat2<double>(W.AREAFIB.data(), g.NSOLID, 1);
  ka.EPSRSOLID = Vec1<const double>(W.EPSRSOLID.data(), W.EPSRSOLID.size());
  ka.COORD = COORD;
  ka.ISYMAXES = Mat2<const int32_t>(W.ISYMAXES.data(), 2, 100);
  ka.CE = Mat2<double>(&ce, 1, 1);
  ka.TEMPNODE = Mat2<const double>(W.TEMPNODE.data(), g.NNODE, 4);
  ka.NEQDOF = NEQDOF;
  ka.NSYMAXES = R.NSYMAXES;
  ka.PROP = PROP;
  ka.WIDTH = 0.0;
  for (int e = 1; e <= g.NSOLID; ++e) {
    const int m = W.MATSOLID(e);
    const double G = shearModulus(m);
    const int nn = NNODSOLID(e, NODSOLID);
    ka.KE = Mat2<double>(ke, nn, nn);
    ka.NNE = nn;
    ka.IEL = e;
    ka.COND = G;
    ka.IMAT = m;
    ka.name = R.MATNAME[m - 1];
    ka.water = PROP(5, m);
    KSOLID(ka);

    ElementMatrix em;
    em.IEL = e;
    em.KE = Mat2<const double>(ke, nn, nn);
    em.NODES = NODSOLID;
    em.NNE = nn;
    em.IDOFACTF = IDOFACTF;
    ASSEMBLE(em, NDDL, NEQDOF, VKG, VKGI, st);
    TORSLOAD(NODSOLID, COORD, G, GIp, dfor, NEQDOF, e, nn, yc, zc);
  }

  // 3.
  g.FIRSTPASS = false;
  if (g.PRINTFHE)
    PRINTRESID(dfor, Mat2<int32_t>(W.NEQDOF.data(), g.NDOFMAX, g.NNODE),
               Vec1<int32_t>(W.NDDL.data(), W.NDDL.size()));

  // 4. Solution. The factorisation and the solver are checked: a singular
  // matrix would give a meaningless warping function and GJ.
  if (NEQ > 0) {
    // Tested before any factorisation, since rounding can leave a small non-zero pivot in a
    // singular matrix and let it pass as regular.
    if (!everyFreeNodeAnchored(NODSOLID, NEQDOF, NEQ)) warpingNotDetermined();
    if (g.PARDISO) {
      const SparseFactorResult f = S.solver->factorise(Vec1<const double>(VKG.data(), S.NSTORE));
      ++c.NTRIANG;
      // With positive shear moduli an anchored Laplace matrix is positive definite, so a negative
      // pivot is refused as well as a failed factorisation.
      if (!f.ok || f.negativePivots != 0) warpingNotDetermined();
      std::copy(dfor.data(), dfor.data() + NEQ, DDEPL.data());
      if (!S.solver->solve(Vec1<double>(DDEPL.data(), NEQ))) warpingNotDetermined();
    } else {
      SkylineMatrix K;
      K.VKG = VKG;
      K.MDIAG = st.MDIAG;
      K.MTOP = Vec1<const int32_t>(W.MTOP.data(), W.MTOP.size());
      K.NEQ = NEQ;
      double status = 1.0;
      TRCHOL(K, status, NEQDOF, NDDL);
      ++c.NTRIANG;
      // Only exactly 1.0 is a success. TRCHOL gives -1 for a small pivot and multiplies by -2 for
      // each negative one, so two negative pivots leave +4, which a test of the sign would accept.
      if (status != 1.0) warpingNotDetermined();
      BSCHOL(K, dfor, DDEPL);
    }
    // A NaN pivot passes TRCHOL's tests, as its comparisons with the precision and with zero are
    // both false; it shows up here.
    for (int32_t i = 1; i <= NEQ; ++i)
      if (!std::isfinite(DDEPL(i))) warpingNotDetermined();
  }

  // 5. Listing.
  listingLines({"", "", " CONVERGENCE HAS BEEN OBTAINED.", " ==============================",
                "    TIME =" + fmtF(1.0, 12, 5), ""});
  PRINTTEMP(Mat2<const double>(DDEPL.data(), DDEPL.size(), 1), NEQDOF, 1.0, NODSOLID, COORD,
            R.NSYMAXES);

  // 6. The warping block of the section file.
  PRINTTIME(0.0, UNIT_TEMP_OUT);
  record(torsionWarpingHeadRecord());

  // 7. Integration, element by element; every element's record is followed by
  // those of its mirror images, whose warping is that of the element with the
  // sign of the reflection.
  const int images = 1 << (R.NSYMAXES - 1);
  // Entry 1 is the meshed element, and each axis doubles the list with reversed signs. Two axes
  // (NSYMAXES = 3) give 4 images with signs +1, -1, -1, +1. NSYMAXES must be at least 1 for the
  // shift.
  std::vector<double> sign(static_cast<std::size_t>(images) + 1, 1.0);
  for (int k = 0; k <= R.NSYMAXES - 2; ++k)
    for (int j = 1; j <= (1 << k); ++j) sign[j + (1 << k)] = -sign[j];
  double GJ = 0.0, EIw = 0.0;
  for (int e = 1; e <= g.NSOLID; ++e) {
    const int m = W.MATSOLID(e);
    const int nn = NNODSOLID(e, NODSOLID);
    // A triangle leaves the fourth entries at zero. A node whose equation lies outside DDEPL
    // counts as zero warping.
    double y[4] = {}, z[4] = {}, w[4] = {};
    for (int k = 0; k < nn && k < 4; ++k) {
      const int node = NODSOLID(k + 1, e);
      y[k] = COORD(1, node);
      z[k] = COORD(2, node);
      const int32_t eq = NEQDOF(1, node);
      w[k] = eq >= 1 && eq <= DDEPL.size() ? DDEPL(eq) : 0.0;
    }
    const TorsionElement t = TORSELEM(y, z, w, nn, yc, zc, shearModulus(m), PROP(1, m));
    record(torsionElementRecord(t.wmean, t.dwdz, t.dwdy));
    for (int s = 2; s <= images; ++s) record(torsionMirrorRecord(sign[s] * t.wmean));
    GJ += t.GJe;
    EIw += t.EIwe;
  }

  // 8 - 11.
  listingLine(freeLine("G * Ip =" + fmt1PE(GIp, 15, 7)));
  // The sums cover the meshed part only, and each image adds the same amount. The scaling comes
  // before SECTBEAM and the records take GJ, so both hold the value of the whole section.
  GJ *= images;
  SECTBEAM(1, 1) = GJ;
  const std::vector<std::string> gj = {torsionVirtualWorkRecord(), torsionGJRecord(GJ), ""};
  for (const auto& l : gj) record(l);
  listingLines(gj);
  for (const auto& l : gj) consoleLine(l);
  EIw *= images;
  listingLines({" EIw = " + fmtE(EIw, 12, 5), ""});
  record(torsionOriginRecord());
  // The unit stays open after the run, so the buffered records are pushed out here.
  UNITS.out(UNIT_TEMP_OUT).flush();
}

}  // namespace torva
