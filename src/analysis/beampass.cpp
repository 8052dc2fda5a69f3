#include "analysis/beampass.h"

#include <algorithm>
#include <cmath>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "materials/lawlog.h"
#include "materials/records.h"
#include "frame/io.h"
#include "members/beam2d.h"
#include "members/beam3d.h"
#include "members/beamstrain.h"
#include "members/fibercon.h"

namespace torva {

namespace {

// What the frame update hands to the section integration and the element.
struct BeamState {
  BeamDeform bd;
  double* axes = nullptr;  // the element's slice of AXESBEAM (2 x 2 or 3 x 3)
};

// Plane beam e: the current chord (its guarded length) and the end
// rotations relative to it, from the increments of the iteration. False when
// the guard recorded the stop of the run.
bool planeChord(const RunContext& c, int e, BeamState& b, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const WorkVectors& W = c.W;
  const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  const Mat2<const int32_t> NODES(W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM);
  const Mat2<const double> COORD(c.R.COORD.data(), g.NDIM, g.NNODE);
  const Vec1<const double> depl(W.depl.data(), W.depl.size());
  const Vec1<const double> DDEPL(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size()));
  const int N1 = NODES(1, e), N2 = NODES(2, e), N3 = NODES(3, e);
  Mat2<double> BEAMLEN(W.BEAMLEN.data(), 2, g.NBEAM);
  auto u = [&](int node, int dof) { return depl(NEQDOF(dof, node)); };
  auto du = [&](int node, int dof) { return DDEPL(NEQDOF(dof, node)); };

  const double dx = COORD(1, N2) - COORD(1, N1) + u(N2, 1) - u(N1, 1);
  const double dy = COORD(2, N2) - COORD(2, N1) + u(N2, 2) - u(N1, 2);
  const double sq = dx * dx + dy * dy;
  std::vector<std::string> guard = checkSqrtLines(sq, "sum", "CALCUL");
  if (!guard.empty()) {
    s.log.fatal(std::move(guard));
    return false;
  }
  const double L = std::sqrt(sq);
  BEAMLEN(2, e) = L;
  b.axes = W.AXESBEAM.data() + 4L * (e - 1);
  std::span<double, 4> AXES(b.axes, 4);
  std::span<double, 2> ROT(W.ROTBEAM.data() + 2L * (e - 1), 2);
  BEAMCHORD2D(dx, dy, du(N2, 1) - du(N1, 1), du(N2, 2) - du(N1, 2), du(N1, 3), du(N2, 3), L, AXES, ROT);

  b.bd.L0 = BEAMLEN(1, e);
  b.bd.L = L;
  b.bd.u3 = u(N3, 1);
  b.bd.t1 = ROT[0];
  b.bd.t2 = ROT[1];
  return true;
}

// Space beam e: the co-rotational frame, chord length and end rotations
// updated from the increments of the iteration. False, with a line naming
// the beam, when the frame cannot be updated: a failure of the step, like a
// law failure.
bool spaceFrame(const RunContext& c, int e, BeamState& b, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const WorkVectors& W = c.W;
  const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  const Mat2<const int32_t> NODES(W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM);
  const Vec1<const double> depl(W.depl.data(), W.depl.size());
  const Vec1<const double> DDEPL(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size()));
  const int N1 = NODES(1, e), N2 = NODES(2, e), N3 = NODES(3, e);
  auto u = [&](int node, int dof) { return depl(NEQDOF(dof, node)); };

  std::span<double, 2> LEN(W.BEAMLEN.data() + 2L * (e - 1), 2);
  b.axes = W.AXESBEAM.data() + 9L * (e - 1);
  std::span<double, 9> AXES(b.axes, 9);
  std::span<double, 6> ROT(W.ROTBEAM.data() + 6L * (e - 1), 6);
  double DL = 0.0;
  std::array<double, 6> DROT{};
  if (!BEAMROT3D(AXES, LEN, DDEPL, NEQDOF, ROT, N1, N2, DL, DROT)) {
    s.log.listing(freeLine("The local axes of beam element #" + fmtI(e, 6) +
                           " cannot be updated: its chord has no length or turned by a right angle."));
    s.error = true;
    return false;
  }
  b.bd.L0 = LEN[0];
  b.bd.L = LEN[1];
  b.bd.u3 = u(N3, 1);
  for (int k = 0; k < 6; ++k) b.bd.th[static_cast<std::size_t>(k)] = ROT[static_cast<std::size_t>(k)];
  b.bd.w1 = u(N1, 7);
  b.bd.w2 = u(N2, 7);
  return true;
}

// Points ahead whose records are fetched while a fibre is formed.
constexpr long RECORDS_AHEAD = 4;

// Asks for the three cache lines a record of REC1D (17 doubles) may span.
inline void prefetchRecord(Mat2<double> REC1D, long p) {
  const char* q = reinterpret_cast<const char*>(&REC1D(1, p));
  __builtin_prefetch(q);
  __builtin_prefetch(q + 64);
  __builtin_prefetch(q + 128);
}

// The fibres of every longitudinal point of beam e through their laws, into
// the element's KSECT and FSECT (cleared first), and the section stiffness of
// the listing when it is asked for. False when the element stops here: a law
// failure (except in a dynamic run without step control, which goes on past
// it) or a stop recorded in the element's log.
bool integrateSection(const RunContext& c, int e, int NDIM, const BeamDeform& bd, Mat2<double> KSECT,
                      Mat2<double> FSECT, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const WorkVectors& W = c.W;
  const int NG = g.NGAUSSBEAM;
  for (int k = 1; k <= FSECT.n2; ++k)
    for (int ig = 1; ig <= NG; ++ig) FSECT(ig, k) = 0.0;

  FibreSection sec;
  sec.YZFIB = Mat3<const double>(W.YZFIB.data(), 2, g.NFIBER, g.NGEOBEAM);
  sec.AREAFIB = Mat2<const double>(W.AREAFIB.data(), g.NFIBER, g.NGEOBEAM);
  sec.MATFIB = Mat2<const int32_t>(W.MATFIB.data(), g.NFIBER, g.NGEOBEAM);
  sec.RESIFIB = Mat2<const double>(W.RESIFIB.data(), g.NFIBER, g.NGEOBEAM);
  sec.WFIB = Mat3<const double>(W.WFIB.data(), 3, g.NFIBER, g.NGEOBEAM);
  sec.SECTBEAM = Mat2<const double>(W.SECTBEAM.data(), 6, g.NGEOBEAM);
  sec.MAT = &c.P.MAT;
  Mat2<double> REC1D(c.P.REC1D.data(), 17, static_cast<long>(c.P.NPT1));
  const bool goOn = g.DYNAMIC && !g.COMEBACK;  // a dynamic run without step control
  const int ity = W.TYPEBEAM(e);
  const int nfib = W.NFIBERBEAM(ity);
  // For the listing: EA, ES, EI in the plane; in space EA, then the first and
  // second moments of the tangent stiffness about each local axis (y' terms,
  // then z' terms).
  const int nEI = NDIM == 3 ? 5 : 3;
  constexpr int slot3D[5] = {1, 2, 3, 7, 8};
  LawLog& log = s.log;
  FibreAt at;
  at.IPT1 = c.P.OFF.beam1(e);
  at.ITYPE = ity;
  at.IEL = e;
  // The records of the element's points lie one after the other; each fibre
  // asks for the record a few points ahead, so that it is on its way from
  // memory, or from the cache of the thread that formed the element last,
  // while the law of this point runs.
  const long lastPoint = c.P.OFF.beam1(e + 1) - 1;
  for (long p = at.IPT1; p < at.IPT1 + RECORDS_AHEAD && p <= lastPoint; ++p) prefetchRecord(REC1D, p);
  for (int ig = 1; ig <= NG; ++ig) {
    at.IG = ig;
    const GenStrains gs = BEAMSTRAINS(NDIM, bd, ig);
    for (int f = 1; f <= nfib; ++f, ++at.IPT1) {
      at.IFIB = f;
      if (at.IPT1 + RECORDS_AHEAD <= lastPoint) prefetchRecord(REC1D, at.IPT1 + RECORDS_AHEAD);
      bool Lerror = false;
      FIBERCON(NDIM, at, REC1D, gs, sec, KSECT, FSECT, Lerror, c.L.TNEW, log);
      if (log.stop || (Lerror && !goOn)) {
        s.error = Lerror;
        return false;
      }
    }
    if (g.PRNEIBEAM) {
      Mat3<double> EIB(const_cast<double*>(c.EIBEAM.data()), g.NBEAM, NG, nEI);
      for (int k = 1; k <= nEI; ++k) EIB(e, ig, k) = KSECT(ig, NDIM == 3 ? slot3D[k - 1] : k);
    }
  }
  return true;
}

}  // namespace

void formBeam(const RunContext& c, int e, bool assemble, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const int NDIM = g.NDIM == 3 ? 3 : 2;
  const int NG = g.NGAUSSBEAM;
  BeamState b;
  if (!(NDIM == 3 ? spaceFrame(c, e, b, s) : planeChord(c, e, b, s))) return;

  // Section sums of this element, summed on the stack: the fibres add to
  // them one by one, and the element's slice of FSECT, whose cache lines
  // neighbouring elements formed on other threads share, is written once.
  const int nk = nksect(NDIM), ns = nstrbeam(NDIM);
  double ksect[3 * 15] = {};
  double fsect[3 * 5] = {};
  Mat2<double> KSECT(ksect, NG, nk);
  Mat2<double> FSECT(fsect, NG, ns);
  const bool formed = integrateSection(c, e, NDIM, b.bd, KSECT, FSECT, s);
  std::copy(fsect, fsect + static_cast<long>(ns) * NG, c.W.FSECT.data() + static_cast<long>(ns) * NG * (e - 1));
  if (!formed) return;
  const Mat2<const double> KS(ksect, NG, nk), FS(fsect, NG, ns);

  if (NDIM == 2) {
    std::span<double, 4> AXES(b.axes, 4);
    const Beam2DScalars sc = beam2DScalars(b.bd.L0, b.bd.t1, b.bd.t2);
    const std::array<double, 7> f = beamForces2D(FS, sc, AXES);
    for (int k = 0; k < 7; ++k) s.FE[static_cast<std::size_t>(k)] = f[static_cast<std::size_t>(k)];
    if (assemble) {
      Mat2<double> KE(s.KE.data(), 7, 7);
      BEAMMAT2D(KE, KS, FS, sc);
      ROTKBEAM(AXES, KE, 7);
    }
    return;
  }

  // Space beam: the local tangent and forces (with uniform torsion GJ and the
  // offset of the torsion centre from the node line), turned to global axes.
  const Mat2<const double> SECTBEAM(c.W.SECTBEAM.data(), 6, g.NGEOBEAM);
  const int ity = c.W.TYPEBEAM(e);
  Beam3DState st;
  st.R = b.bd.L0 / 2.0;
  st.th = b.bd.th;
  st.w1 = b.bd.w1;
  st.w2 = b.bd.w2;
  st.GJ = SECTBEAM(1, ity);
  st.dy = SECTBEAM(2, ity) - SECTBEAM(5, ity);
  st.dz = SECTBEAM(3, ity) - SECTBEAM(6, ity);
  double ke[15 * 15];
  Mat2<double> KEL(ke, 15, 15);
  std::array<double, 15> f{};
  BEAMMAT3D(KEL, f, KS, FS, st);
  const std::array<double, 15> fe = beamForces3D(f, std::span<const double, 9>(b.axes, 9));
  for (int k = 0; k < 15; ++k) s.FE[static_cast<std::size_t>(k)] = fe[static_cast<std::size_t>(k)];
  if (assemble) {
    Mat2<double> KE(s.KE.data(), 15, 15);
    for (int j = 1; j <= 15; ++j)
      for (int i = 1; i <= 15; ++i) KE(i, j) = KEL(i, j);
    ROTKBEAM(std::span<const double>(b.axes, 9), KE, 15);
  }
}

}  // namespace torva
