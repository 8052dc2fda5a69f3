/*
 * Turns the list of faces around each internal cavity of a 2D section into a radiation exchange
 * matrix, one cavity at a time. PROPVOID first checks how neighbouring faces join, then reverses
 * each face into a segment and collects its length and emissivity, then obtains the view factors,
 * divides each row by its sum and hands the result to cavityExchangeMatrix. The order matters:
 * length, emissivity and row sum are checked before the divisions that rely on them. Gaps in the
 * chain only give warnings, while the other failed checks end the run.
 */
#include "thermal/propvoid.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "frame/dense.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "frame/tools.h"
#include "thermal/cavity.h"

namespace torva {

namespace {

const char* const FROM = " ERROR from subr. PROPVOID.";

// Nodes p, q of face f of solid element e, in the element's order: (1, 2),
// (2, 3), (3, 4) or (3, 1) on a triangle, (4, 1). A face without two nodes
// (the fourth face of a triangle) ends the run with the node-count message.
void faceNodes(Mat2<const int32_t> NODSOLID, int e, int f, int& p, int& q) {
  const int nne = NNODSOLID(e, NODSOLID);
  int lp, lq;
  switch (f) {
    case 1: lp = 1; lq = 2; break;
    case 2: lp = 2; lq = 3; break;
    case 3: lp = 3; lq = nne == 4 ? 4 : 1; break;
    default: lp = 4; lq = 1; break;
  }
  // Any f outside 1 to 3 has been taken as face 4, so on a triangle lp = 4 exceeds nne = 3 and
  // stops here, before NODSOLID is read at a position the element does not have.
  if ((nne != 3 && nne != 4) || lp > nne) {
    fatal({FROM, "   The element has not a proper # of nodes."}, Route::ConsoleThenListing);
  }
  p = NODSOLID(lp, e);
  q = NODSOLID(lq, e);
}

}  // namespace

double cavityEmissivity(const std::string& name, double prop8) {
  static const char* const LISTED[] = {"CALCONCEC2", "SILCONCEC2", "STEELEC3",   "STEELEC3EP",
                                       "STEELEC3SH", "STEELEC3DC", "STEELEC2",   "STEELEC2EP"};
  // The names are padded to 10 characters because `name` arrives blank filled and is compared
  // whole. A slot of 0.56 gives about 0.7, and one of 0.9 is cut to 1. The divisor is the single
  // precision 0.8, slightly above 0.8, so it changes the last digits.
  for (const char* n : LISTED)
    if (pad10(n) == name) return std::min(1.0, prop8 / double(0.8f));
  // Other materials keep the slot's value as it is, without the limit of 1.
  return prop8;
}

void cavityExchangeMatrix(int N, const std::vector<double>& FHAT, const std::vector<double>& EPS,
                          const std::vector<double>& LEN, double* SLICE1, double* SLICE2, int LD,
                          Vec1<int32_t> IWORK) {
  const long ld = LD;
  // Both slices are stored column by column with stride LD, whereas FHAT is row by row with stride
  // N; mixing the two would transpose the factors.
  auto m1 = [&](int k, int l) -> double& { return SLICE1[(k - 1) + ld * (l - 1)]; };
  auto m2 = [&](int k, int l) -> double& { return SLICE2[(k - 1) + ld * (l - 1)]; };
  // Net radiation of a grey enclosure: sum_l M1(k, l) Q_l = sum_l M2(k, l) sigma T_l^4.
  for (int k = 1; k <= N; ++k)
    for (int l = 1; l <= N; ++l) {
      const double d = k == l ? 1.0 : 0.0;
      const double fh = FHAT[static_cast<std::size_t>(k - 1) * N + (l - 1)];
      // Two facing segments of length 1 and emissivity 0.5 that see only each other have Fhat =
      // (0, 1; 1, 0). This gives M1 = (2, -1; -1, 2) and M2 = (1, -1; -1, 1), hence M1^-1 M2 = (1,
      // -1; -1, 1) / 3. The emissivity and length must be non-zero, which the caller has checked.
      m1(k, l) = (d - (1.0 - EPS[l - 1]) * fh) / (EPS[l - 1] * LEN[l - 1]);
      // With rows of Fhat that sum to 1, each row of M2 sums to 0, so segments at one common
      // temperature exchange no heat.
      m2(k, l) = d - fh;
    }
  INVGAUSS(std::span<double>(SLICE1, ld * ld), N, LD, IWORK.span(), 0);
  // G = M1^-1 M2 column by column; column l of M2 is read only for column l.
  std::vector<double> t(N);
  for (int l = 1; l <= N; ++l) {
    for (int i = 1; i <= N; ++i) {
      // The whole column is gathered in t first, since every entry of the product needs all N old
      // entries of column l, and the product then takes that column's place in SLICE2.
      double s = 0.0;
      for (int m = 1; m <= N; ++m) s += m1(i, m) * m2(m, l);
      t[i - 1] = s;
    }
    AinB(t, std::span<double>(SLICE2, ld * ld), N, 1, LD, LD, 1, l);
  }
  SCALMAT(SIGMA_CAVITY, std::span<const double>(SLICE2, ld * ld), std::span<double>(SLICE2, ld * ld), LD, LD);
}

void PROPVOID(const std::vector<double>& COORDV, std::vector<double>& VOIDSEGV,
              Vec1<int32_t> IVOIDFACEV, Vec1<int32_t> NODSOLIDV, Vec1<double> PROPV,
              Vec1<int32_t> MATSOLID, std::vector<double>& VIEWFVOID, Vec1<int32_t> NFACEVOID,
              Vec1<int32_t> IWORK, Vec1<int32_t> NEQDOFV, Vec1<int32_t> ISYMVOIDV,
              Vec1<int32_t> NSYMVOID, const std::vector<std::string>& MATNAME, int threads) {
  const GlobPar& G = GLOBPAR;
  if (G.NDIM == 2 && G.NVOID > 0) {
    const int FR = G.FRTIERVOID;
    // Cavities may have fewer than FRTIERVOID faces; clearing the arrays leaves the unused entries
    // at 0.
    std::fill(VOIDSEGV.begin(), VOIDSEGV.end(), 0.0);
    std::fill(VIEWFVOID.begin(), VIEWFVOID.end(), 0.0);
    const Mat2<const double> COORD(COORDV.data(), 2, G.NNODE);
    const Mat2<const int32_t> NODSOLID(NODSOLIDV.data(), G.MAXNODSOLID, G.NSOLID);
    const Mat2<const int32_t> NEQDOF(NEQDOFV.data(), G.NDOFMAX, G.NNODE);
    const Mat2<const double> PROP(PROPV.data(), G.NPROPMAT, G.NMAT);
    const Mat3<int32_t> IVOIDFACE(IVOIDFACEV.data(), 4, FR, G.NVOID);
    const Mat3<const int32_t> ISYMVOID(ISYMVOIDV.data(), 3, 4, G.NVOID);
    Mat2<double> VOIDSEG(VOIDSEGV.data(), FR, G.NVOID);
    // Two nodes tied to one temperature are one node.
    auto same = [&](int n1, int n2) { return NEQDOF(1, n1) == NEQDOF(1, n2); };

    for (int iv = 1; iv <= G.NVOID; ++iv) {
      const int N = NFACEVOID(iv);
      listingLines({"", " - VOID #" + fmtI(iv, 2)});
      consoleLine("");
      consoleLine(" - VOID #" + fmtI(iv, 2));

      // The chain: the first node of each face, in its element's order, is
      // the second node of the next face.
      for (int j = 1; j <= N; ++j) {
        // The last face is paired with the first, so the closing joint is tested like the others.
        const int jn = j == N ? 1 : j + 1;
        int pj, qj, pn, qn;
        faceNodes(NODSOLID, IVOIDFACE(1, j, iv), IVOIDFACE(2, j, iv), pj, qj);
        faceNodes(NODSOLID, IVOIDFACE(1, jn, iv), IVOIDFACE(2, jn, iv), pn, qn);
        // Here the current face ends where the next one begins, so the list follows the elements'
        // own node order. The segments built below would then not join end to end.
        if (same(qj, pn)) {
          fatal({" ERROR from subroutine PROPVOID.", "   This void has a frontier described clockwise.",
                 "   Only Counter clockwise description is allowed."},
                Route::ConsoleThenListing);
        }
        // For faces with nodes (5, 4) and then (6, 5), pj = 5 equals qn = 5 and the joint is
        // accepted. Reversed, they become the segments 4 to 5 and 5 to 6.
        if (!same(qn, pj)) {
          const std::vector<std::string> w = {
              " WARNING from subr. PROPVOID.",
              " No corresponding node between 2 consecutive elements i n void" + fmtI(iv, 2),
              " Element 1, n11 =" + fmtI(pj, 4) + "  ,  n12 =" + fmtI(qj, 4),
              " Element 2, n21 =" + fmtI(pn, 4) + "  ,  n22 =" + fmtI(qn, 4),
              " n11 should be the same as n22.",
              ""};
          listingLines(w);
          for (const auto& l : w) consoleLine(l);
        }
      }

      // The segments, against the element's order, so that each faces the
      // cavity; half of each convective conductance per end node.
      std::vector<Segment> segs(N);
      std::vector<double> eps(N), len(N);
      int a1 = 0, bprev = 0;
      for (int j = 1; j <= N; ++j) {
        const int e = IVOIDFACE(1, j, iv), f = IVOIDFACE(2, j, iv);
        int p, q;
        faceNodes(NODSOLID, e, f, p, q);
        const int a = q, b = p;
        // Rows 3 and 4 keep the start and end node in the cavity's direction, the reverse of the
        // element's.
        IVOIDFACE(3, j, iv) = a;
        IVOIDFACE(4, j, iv) = b;
        segs[j - 1] = {COORD(1, a), COORD(2, a), COORD(1, b), COORD(2, b)};
        const double dx = COORD(1, b) - COORD(1, a), dy = COORD(2, b) - COORD(2, a);
        const double L = std::sqrt(dx * dx + dy * dy);
        const int m = MATSOLID(e);
        // A face 0.2 long with PROP(7, m) = 4 stores 0.2 * 4 / 2 = 0.4 for each of its two end
        // nodes.
        VOIDSEG(j, iv) = L * PROP(7, m) / 2.0;
        len[j - 1] = L;
        // A face of no length or a wall that does not radiate would divide
        // the exchange by zero.
        if (!(L > 0.0)) {
          fatal({FROM, "   In the void #" + fmtI(iv, 2) + ", the frontier #" + fmtI(j, 3) + " (element" +
                           fmtI(e, 5) + ", face" + fmtI(f, 2) + ") has a length of 0."});
        }
        eps[j - 1] = cavityEmissivity(MATNAME[m - 1], PROP(8, m));
        if (!(eps[j - 1] > 0.0)) {
          std::string name = MATNAME[m - 1];
          while (!name.empty() && name.back() == ' ') name.pop_back();
          fatal({FROM, "   The material" + fmtI(m, 3) + " (" + name + ") of the frontier #" +
                           fmtI(j, 3) + " (element" + fmtI(e, 5) + ", face" + fmtI(f, 2) + ") of the void #" +
                           fmtI(iv, 2),
                 "   has a relative emissivity of" + fmtF(eps[j - 1], 6, 3) +
                     "; the walls of a cavity must have an emissivity > 0."});
        }
        // a1 keeps the start of the first segment for the closure test at j = N, and bprev the end
        // of the segment just handled. Both tests compare through `same`, so distinct nodes
        // sharing an equation count as joined.
        if (j == 1) {
          a1 = a;
        } else if (!same(a, bprev)) {
          listingLines({" WARNING from subr. PROPVOID.", "   An elem. has no common node with the prev. elem.",
                        "   In the cavity" + fmtI(iv, 2) + ", this is the element :" + fmtI(j, 3),
                        "   In the structure, this is the element :" + fmtI(e, 4),
                        "   The first node of this element is nno1 =" + fmtI(a, 4),
                        "   The last node of preceeding element is" + fmtI(bprev, 4)});
        }
        if (j == N && !same(b, a1))
          listingLines({" WARNING from subr. PROPVOID.", "   The internal void # " + fmtI(iv, 2) + " is not closed."});
        bprev = b;
      }
      // A cavity without faces has nothing to exchange; its slices stay at 0.
      if (N == 0) continue;

      // View factors, rows in parallel; the images of a cavity modelled up
      // to its symmetry axes add to the segments they mirror.
      std::vector<Axis> axes;
      for (int s = 1; s <= NSYMVOID(iv); ++s) {
        const int n1 = ISYMVOID(2, s, iv), n2 = ISYMVOID(3, s, iv);
        axes.push_back({COORD(1, n1), COORD(2, n1), COORD(1, n2), COORD(2, n2)});
      }
      // The segments are moved into the cavity, so segs must not be read after this line.
      const Cavity cav(std::move(segs), std::move(axes));
      const CavityViewFactors vf = cavityViewFactors(cav, threads);
      // Rows before the failed one are still listed: with failRow = 3, the sums of rows 1 and 2
      // are written and the run ends at k = 3.
      const int lastGood = vf.failRow > 0 ? vf.failRow - 1 : N;
      for (int k = 1; k <= N; ++k) {
        if (k > lastGood) {
          if (vf.failKind == CavityViewFactors::Fail::Undecided) {
            fatal({"", "", " ERROR from subr. VIEWFACTOR", " No Fij has been calculated."});
          }
          bool flag = false;
          // The NaN is passed on purpose, to have CHECKSQRT write its own message for this
          // failure.
          CHECKSQRT(std::nan(""), "rlonga", "Calgaussp", flag);
          fatal({}, Route::ListingOnly);  // the message is CHECKSQRT's
        }
        listingLine(" On surface " + fmtI(k, 3) + ", Sum FiJ = " + fmtF(vf.S[k - 1], 6, 3));
        // The sum divides the row below, so a zero or a value that is not a number has to end the
        // run here.
        if (!(vf.S[k - 1] > 0.0)) {
          fatal({FROM,
                 "   In the void #" + fmtI(iv, 2) + ", the frontier #" + fmtI(k, 3) + " (element" +
                     fmtI(IVOIDFACE(1, k, iv), 5) + ", face" + fmtI(IVOIDFACE(2, k, iv), 2) + ")",
                 "   sees no other frontier of the void: the sum of its view factors is 0."});
        }
      }

      // Rows normalised to sum to 1, then the exchange matrix.
      std::vector<double> fhat(static_cast<std::size_t>(N) * N);
      // Direct and mirrored contributions are added, since a segment's image stands for the same
      // unknown as the segment itself.
      for (int k = 1; k <= N; ++k)
        for (int l = 1; l <= N; ++l)
          fhat[static_cast<std::size_t>(k - 1) * N + (l - 1)] = (vf.f(k, l) + vf.fimg(k, l)) / vf.S[k - 1];
      // piv is declared outside the branch because iw may point into it until the inversion is
      // done; it serves when IWORK is shorter than N.
      std::vector<int32_t> piv;
      Vec1<int32_t> iw = IWORK;
      if (iw.size() < N) {
        piv.assign(N, 0);
        iw = Vec1<int32_t>(piv.data(), N);
      }
      const long slice = long(FR) * FR;
      // Each cavity owns two consecutive slices of FR * FR values. With FR = 10, cavity 2 starts
      // at offset 200 and its exchange matrix at 300.
      double* s1 = VIEWFVOID.data() + slice * (2L * (iv - 1));
      cavityExchangeMatrix(N, fhat, eps, len, s1, s1 + slice, FR, iw);
    }
  }
  // This stands outside the 2D test, so the closing message appears for any model with cavities,
  // even when nothing was computed.
  if (G.NVOID > 0) {
    consoleLine("");
    consoleLine(" PROPVOID is finished");
  }
}

}  // namespace torva
