/*
 * Takes one shell element through one pass of the structural loop. KSHELL makes a fresh work
 * record, stress record and result record, passes them to KSHELLSTAGE and, if no stop or Lerror
 * comes back, forms KE and F and saves the pass into column IEL of SHELLSTATE. KSHELLSTAGE runs
 * firstStage while NTRIANG is 0, then loads the work record from that column and calls QSCRB. The
 * work record does not outlive the call, so what the next pass needs must travel through the state
 * column, with the same column heights and offsets in both directions.
 */
#include "shell/kshell.h"

#include <algorithm>

#include "frame/io.h"
#include "shell/fin62b.h"
#include "shell/qscra.h"
#include "shell/qscrb.h"
#include "shell/shellwork.h"

namespace torva {

namespace {

template <class T>
std::span<T> col(std::vector<T>& a, int per, long iel) {
  return SHELLSTATE::column(a, per, iel);
}

// The array size N sets the number of values copied, so the span, and with it the column height
// given to col, must be at least N.
template <std::size_t N>
void put(std::span<double> to, const std::array<double, N>& from) {
  std::copy(from.begin(), from.end(), to.begin());
}
template <std::size_t N>
void get(std::array<double, N>& to, std::span<const double> from) {
  std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(N), to.begin());
}

// The first stage of shell IEL and its state column as it stands before any
// stress pass.
bool firstStage(const KshellArgs& a, SHELLWORK& W, LawLog& log) {
  SHELLSTATE& S = *a.SH;
  const long e = a.IEL;
  const int type = a.TYPESHELL(e);
  const double h = a.GEOSHELL(type, 1);
  const int m = a.MATSHELL(type, 1);
  ShellFirstStage fs;
  // Runs ahead of every write to S, so a stop here leaves the state column as it was.
  QSCRA(W, a.COORD, a.NODSHELL, a.IEL, h, a.PROP, m, a.NGTHICK, fs, log);
  if (log.stop) return false;
  // EPS0X goes to places 0 to 3, EPS0Y to 4 to 7 and EPS0XY to 8 to 11; KSHELLSTAGE reads them
  // back by the same offsets.
  auto eps0 = col(S.SHEPS0, 12, e);
  std::copy(W.EPS0X.v.begin(), W.EPS0X.v.end(), eps0.begin());
  std::copy(W.EPS0Y.v.begin(), W.EPS0Y.v.end(), eps0.begin() + 4);
  std::copy(W.EPS0XY.v.begin(), W.EPS0XY.v.end(), eps0.begin() + 8);
  auto props = col(S.SHPROPS, 18, e);
  for (int k = 1; k <= 3; ++k) props[static_cast<std::size_t>(k - 1)] = a.PROP(k, m);
  // SHELLGEOM adds to the corner rotations it finds, so they have to start from zero here.
  std::fill_n(col(S.SHROTL, 12, e).begin(), 12, 0.0);
  std::fill_n(col(S.SHSTRN, 48, e).begin(), 48, 0.0);
  put(col(S.SHTLOC, 9, e), W.TLOC.v);
  for (auto* r : {&S.SHREC17, &S.SHREC18, &S.SHREC19, &S.SHSX, &S.SHSY, &S.SHSXY})
    std::fill_n(col(*r, 44, e).begin(), 44, 0.0);
  // Three blocks of 48 values, each holding 12 corner terms at 4 area points.
  auto bnl = col(S.SHBNL, 144, e);
  std::copy(W.BNLX.v.begin(), W.BNLX.v.end(), bnl.begin());
  std::copy(W.BNLY.v.begin(), W.BNLY.v.end(), bnl.begin() + 48);
  std::copy(W.BNLXY.v.begin(), W.BNLXY.v.end(), bnl.begin() + 96);
  put(col(S.SHXG, 12, e), W.XG.v);
  packShape(W.shape, col(S.SHSHAPE, NSHAPE, e));
  put(col(S.SHPH1, 44, e), fs.P1);
  put(col(S.SHPH2, 44, e), fs.P2);
  put(col(S.SHPH3, 44, e), fs.P3);
  put(col(S.SHPH4, 44, e), fs.P4);
  std::fill_n(col(S.SHRCNM, 24, e).begin(), 24, 0.0);
  const std::array<double, 7> sc7 = {0.0, 0.0, 0.0, 0.0, fs.K, fs.D, fs.HALF1MNU};
  put(col(S.SHSC7, 7, e), sc7);
  // Four area points for each thickness point: NGTHICK = 5 gives 20.
  S.SHNPT[static_cast<std::size_t>(e - 1)] = 4 * a.NGTHICK;
  S.SHFLAG[static_cast<std::size_t>(e - 1)] = 1;
  S.SHTHICK[static_cast<std::size_t>(e - 1)] = h;
  S.SHONE[static_cast<std::size_t>(e - 1)] = 1.0;
  // Eleven positions, then eleven weights. Entries beyond NGTHICK are zero, because QSCRA clears
  // both arrays before INTRAN fills them.
  auto zw = col(S.SHZW, 22, e);
  std::copy(fs.Z.begin(), fs.Z.end(), zw.begin());
  std::copy(fs.W.begin(), fs.W.end(), zw.begin() + 11);
  std::fill_n(col(S.SHLFLAGS, 30, e).begin(), 30, uint8_t{0});
  return true;
}

}  // namespace

void KSHELLSTAGE(const KshellArgs& a, SHELLWORK& W, ShellStressIO& io, QscrbOut& out, LawLog& log) {
  out.Lerror = false;
  SHELLSTATE& S = *a.SH;
  const long e = a.IEL;
  const int type = a.TYPESHELL(e);
  // QSCRB reads this kind, so it must be set before the call. ITER = 0 with NTRIANG = 1 gives 1;
  // ITER = 3 gives 3, or 2 when openStep is set.
  W.ntot2 = shellPassKind(a.ITER, a.NTRIANG, a.openStep);
  if (a.NTRIANG == 0 && !firstStage(a, W, log)) return;

  // The element's kept state into the work record.
  const auto eps0 = SHELLSTATE::column(static_cast<const std::vector<double>&>(S.SHEPS0), 12, e);
  std::copy_n(eps0.begin(), 4, W.EPS0X.v.begin());
  std::copy_n(eps0.begin() + 4, 4, W.EPS0Y.v.begin());
  std::copy_n(eps0.begin() + 8, 4, W.EPS0XY.v.begin());
  get(W.ROTL.v, col(S.SHROTL, 12, e));
  get(W.XG.v, col(S.SHXG, 12, e));
  unpackShape(col(S.SHSHAPE, NSHAPE, e), W.shape);
  get(W.TLOC.v, col(S.SHTLOC, 9, e));
  get(W.rcnm.v, col(S.SHRCNM, 24, e));

  io.IEL = a.IEL;
  io.NGTHICK = a.NGTHICK;
  const auto zw = col(S.SHZW, 22, e);
  // These spans view the state vector itself, so SHZW must not be resized while io is in use.
  io.ZTHK = std::span<const double>(zw.data(), 11);
  io.WTHK = std::span<const double>(zw.data() + 11, 11);
  io.layerMat = a.MATSHELL(type, 1);
  io.nbar = a.MATSHELL(type, 2);
  io.MATSHELL = a.MATSHELL;
  io.GEOSHELL = a.GEOSHELL;
  io.type = type;
  io.MAT = a.MAT;
  io.REC1D = a.REC1D;
  io.REC2D = a.REC2D;
  io.IPT1 = a.IPT1;
  io.IPT2 = a.IPT2;
  io.RESISHELL = a.RESISHELL;
  io.LRESISHELL = a.LRESISHELL;
  io.resiPending = a.resiPending;
  io.EA = col(S.EA, 8, e);
  io.EI = col(S.EI, 8, e);
  io.PRNEASHELL = a.PRNEASHELL;
  io.PRNEISHELL = a.PRNEISHELL;
  get(io.STRN.v, col(S.SHSTRN, 48, e));

  // Total displacements of the corners and their change since the last pass.
  for (int n = 1; n <= 4; ++n) {
    const int node = a.NODSHELL(n, e);
    for (int d = 1; d <= 6; ++d) {
      // Row 6(n - 1) + d: corner 3 with d = 2 lands in row 14. Column 2 is the increment that
      // QSCRB gives to SHELLGEOM.
      const int32_t eq = a.NEQDOF(d, node);
      W.deptot(6 * (n - 1) + d, 1) = a.depl(eq);
      W.deptot(6 * (n - 1) + d, 2) = a.depl(eq) - a.DEPLSHELL(eq);
    }
  }

  QSCRB(W, out, log, &io);
}

void KSHELL(const KshellArgs& a, std::span<double, 576> KE, std::span<double, 24> F, bool& Lerror, LawLog& log) {
  Lerror = false;
  SHELLSTATE& S = *a.SH;
  const long e = a.IEL;
  SHELLWORK W;
  ShellStressIO io;
  QscrbOut out;
  KSHELLSTAGE(a, W, io, out, log);
  // Both early returns come before KE, F and the save, so the column keeps what it held when
  // KSHELLSTAGE ended.
  if (log.stop) return;
  if (out.Lerror) {
    const std::string line = freeLine("Lerror is returned by QSCRB to KSHELL");
    log.listing(line);
    log.console(line);
    Lerror = true;
    return;
  }

  // The node-pair blocks spread into the element matrix, the lower triangle
  // a copy of the upper one.
  for (int ia = 1; ia <= 4; ++ia)
    for (int ib = ia; ib <= 4; ++ib) {
      // Blocks and KE both run by columns. With ia = 1, ib = 2, r = 1, c = 1 the target is 24 * 6
      // = 144, which is row 1, column 7.
      const int q = PAIRIDX(ia, ib);
      for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 6; ++r)
          KE[static_cast<std::size_t>((6 * (ia - 1) + r - 1) + 24 * (6 * (ib - 1) + c - 1))] =
              out.KBLOCKS[static_cast<std::size_t>(36 * (q - 1) + (r - 1) + 6 * (c - 1))];
    }
  // Needs all blocks in place. It also overwrites the lower half of the diagonal blocks, which
  // makes KE exactly symmetric.
  for (int j = 0; j < 24; ++j)
    for (int i = j + 1; i < 24; ++i)
      KE[static_cast<std::size_t>(i + 24 * j)] = KE[static_cast<std::size_t>(j + 24 * i)];
  std::copy(out.F.begin(), out.F.end(), F.begin());

  // The state of the pass kept for the next one.
  put(col(S.SHROTL, 12, e), W.ROTL.v);
  put(col(S.SHSTRN, 48, e), io.STRN.v);
  put(col(S.SHRCNM, 24, e), W.rcnm.v);
  // TLOC, XG and ROTL belong to the same configuration and must be saved together; an old frame
  // with new corners would count the last rotation a second time.
  put(col(S.SHTLOC, 9, e), W.TLOC.v);
  put(col(S.SHXG, 12, e), W.XG.v);
  auto sx = col(S.SHSX, 44, e), sy = col(S.SHSY, 44, e), sxy = col(S.SHSXY, 44, e);
  for (int t = 1; t <= a.NGTHICK; ++t)
    for (int p = 1; p <= 4; ++p) {
      // Zero-based place of area point p at thickness point t: t = 3, p = 2 gives 9. Places from 4
      // NGTHICK on are not touched.
      const auto k = static_cast<std::size_t>(4 * (t - 1) + p - 1);
      sx[k] = io.SX(t, p);
      sy[k] = io.SY(t, p);
      sxy[k] = io.SXY(t, p);
    }
}

}  // namespace torva
