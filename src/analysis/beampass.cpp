#include "analysis/beampass.h"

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

// Space beam e: frame update from the increments of the iteration, the
// fibres of every longitudinal point through the laws, the local tangent and
// forces, turned to global axes.
void formBeam3D(const RunContext& c, int e, bool assemble, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const WorkVectors& W = c.W;
  const int NG = g.NGAUSSBEAM;
  const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  const Mat2<const int32_t> NODES(W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM);
  const Vec1<const double> depl(W.depl.data(), W.depl.size());
  const Vec1<const double> DDEPL(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size()));
  const int N1 = NODES(1, e), N2 = NODES(2, e), N3 = NODES(3, e);
  const int ity = W.TYPEBEAM(e);
  auto u = [&](int node, int dof) { return depl(NEQDOF(dof, node)); };

  std::span<double, 2> LEN(W.BEAMLEN.data() + 2L * (e - 1), 2);
  std::span<double, 9> AXES(W.AXESBEAM.data() + 9L * (e - 1), 9);
  std::span<double, 6> ROT(W.ROTBEAM.data() + 6L * (e - 1), 6);
  double DL = 0.0;
  std::array<double, 6> DROT{};
  if (!BEAMROT3D(AXES, LEN, DDEPL, NEQDOF, ROT, N1, N2, DL, DROT)) {
    // Treated as a failure of the step, like a law failure.
    s.log.listing(freeLine("The local axes of beam element #" + fmtI(e, 6) +
                           " cannot be updated: its chord has no length or turned by a right angle."));
    s.error = true;
    return;
  }

  BeamDeform bd;
  bd.L0 = LEN[0];
  bd.L = LEN[1];
  bd.u3 = u(N3, 1);
  for (int k = 0; k < 6; ++k) bd.th[static_cast<std::size_t>(k)] = ROT[static_cast<std::size_t>(k)];
  bd.w1 = u(N1, 7);
  bd.w2 = u(N2, 7);

  double ksect[3 * 15] = {};
  Mat2<double> KSECT(ksect, NG, 15);
  Mat2<double> FSECT(W.FSECT.data() + 5L * NG * (e - 1), NG, 5);
  for (int k = 1; k <= 5; ++k)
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
  const bool goOn = g.DYNAMIC && !g.COMEBACK;
  const int nfib = W.NFIBERBEAM(ity);
  LawLog& log = s.log;
  FibreAt at;
  at.IPT1 = c.P.OFF.beam1(e);
  at.ITYPE = ity;
  at.IEL = e;
  for (int ig = 1; ig <= NG; ++ig) {
    at.IG = ig;
    const GenStrains gs = BEAMSTRAINS(3, bd, ig);
    for (int f = 1; f <= nfib; ++f, ++at.IPT1) {
      at.IFIB = f;
      bool Lerror = false;
      FIBERCON(3, at, REC1D, gs, sec, KSECT, FSECT, Lerror, c.L.TNEW, log);
      if (log.stop || (Lerror && !goOn)) {
        s.error = Lerror;
        return;
      }
    }
    if (g.PRNEIBEAM) {
      // For the listing: EA, then the first and second moments of the
      // tangent stiffness about each local axis (y' terms, then z' terms).
      Mat3<double> EIB(const_cast<double*>(c.EIBEAM.data()), g.NBEAM, NG, 5);
      const int slot[5] = {1, 2, 3, 7, 8};
      for (int k = 1; k <= 5; ++k) EIB(e, ig, k) = KSECT(ig, slot[k - 1]);
    }
  }

  Beam3DState st;
  st.R = bd.L0 / 2.0;
  st.th = bd.th;
  st.w1 = bd.w1;
  st.w2 = bd.w2;
  st.GJ = sec.SECTBEAM(1, ity);
  st.dy = sec.SECTBEAM(2, ity) - sec.SECTBEAM(5, ity);
  st.dz = sec.SECTBEAM(3, ity) - sec.SECTBEAM(6, ity);
  double ke[15 * 15];
  Mat2<double> KEL(ke, 15, 15);
  std::array<double, 15> f{};
  BEAMMAT3D(KEL, f, Mat2<const double>(ksect, NG, 15), Mat2<const double>(FSECT.data(), NG, 5), st);
  const std::array<double, 15> fe = beamForces3D(f, std::span<const double, 9>(AXES.data(), 9));
  for (int k = 0; k < 15; ++k) s.FE[static_cast<std::size_t>(k)] = fe[static_cast<std::size_t>(k)];
  if (assemble) {
    Mat2<double> KE(s.KE.data(), 15, 15);
    for (int j = 1; j <= 15; ++j)
      for (int i = 1; i <= 15; ++i) KE(i, j) = KEL(i, j);
    ROTKBEAM(std::span<const double>(AXES.data(), 9), KE, 15);
  }
}

}  // namespace

void formBeam(const RunContext& c, int e, bool assemble, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  if (g.NDIM == 3) {
    formBeam3D(c, e, assemble, s);
    return;
  }
  const WorkVectors& W = c.W;
  const int NG = g.NGAUSSBEAM;
  const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  const Mat2<const int32_t> NODES(W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM);
  const Mat2<const double> COORD(c.R.COORD.data(), g.NDIM, g.NNODE);
  const Vec1<const double> depl(W.depl.data(), W.depl.size());
  const Vec1<const double> DDEPL(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size()));
  const int N1 = NODES(1, e), N2 = NODES(2, e), N3 = NODES(3, e);
  const int ity = W.TYPEBEAM(e);
  Mat2<double> BEAMLEN(W.BEAMLEN.data(), 2, g.NBEAM);
  const double L0 = BEAMLEN(1, e);
  auto u = [&](int node, int dof) { return depl(NEQDOF(dof, node)); };
  auto du = [&](int node, int dof) { return DDEPL(NEQDOF(dof, node)); };

  // Current chord.
  const double dx = COORD(1, N2) - COORD(1, N1) + u(N2, 1) - u(N1, 1);
  const double dy = COORD(2, N2) - COORD(2, N1) + u(N2, 2) - u(N1, 2);
  const double sq = dx * dx + dy * dy;
  std::vector<std::string> guard = checkSqrtLines(sq, "sum", "CALCUL");
  if (!guard.empty()) {
    s.log.fatal(std::move(guard));
    return;
  }
  const double L = std::sqrt(sq);
  BEAMLEN(2, e) = L;
  std::span<double, 4> AXES(W.AXESBEAM.data() + 4L * (e - 1), 4);
  std::span<double, 2> ROT(W.ROTBEAM.data() + 2L * (e - 1), 2);
  BEAMCHORD2D(dx, dy, du(N2, 1) - du(N1, 1), du(N2, 2) - du(N1, 2), du(N1, 3), du(N2, 3), L, AXES, ROT);

  BeamDeform bd;
  bd.L0 = L0;
  bd.L = L;
  bd.u3 = u(N3, 1);
  bd.t1 = ROT[0];
  bd.t2 = ROT[1];

  // Section sums of this element: KSECT local, FSECT the element's slice.
  double ksect[3 * 3] = {};
  Mat2<double> KSECT(ksect, NG, 3);
  Mat2<double> FSECT(W.FSECT.data() + 2L * NG * (e - 1), NG, 2);
  for (int k = 1; k <= 2; ++k)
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
  const int nfib = W.NFIBERBEAM(ity);
  LawLog& log = s.log;
  FibreAt at;
  at.IPT1 = c.P.OFF.beam1(e);
  at.ITYPE = ity;
  at.IEL = e;
  for (int ig = 1; ig <= NG; ++ig) {
    at.IG = ig;
    const GenStrains gs = BEAMSTRAINS(2, bd, ig);
    for (int f = 1; f <= nfib; ++f, ++at.IPT1) {
      at.IFIB = f;
      bool Lerror = false;
      FIBERCON(2, at, REC1D, gs, sec, KSECT, FSECT, Lerror, c.L.TNEW, log);
      if (log.stop || (Lerror && !goOn)) {
        s.error = Lerror;
        return;
      }
    }
    if (g.PRNEIBEAM) {
      Mat3<double> EIB(const_cast<double*>(c.EIBEAM.data()), g.NBEAM, NG, 3);
      for (int k = 1; k <= 3; ++k) EIB(e, ig, k) = KSECT(ig, k);
    }
  }

  const Beam2DScalars sc = beam2DScalars(L0, bd.t1, bd.t2);
  const std::array<double, 7> f = beamForces2D(Mat2<const double>(FSECT.data(), NG, 2), sc, AXES);
  for (int k = 0; k < 7; ++k) s.FE[static_cast<std::size_t>(k)] = f[static_cast<std::size_t>(k)];
  if (assemble) {
    Mat2<double> KE(s.KE.data(), 7, 7);
    BEAMMAT2D(KE, Mat2<const double>(ksect, NG, 3), Mat2<const double>(FSECT.data(), NG, 2), sc);
    ROTKBEAM(AXES, KE, 7);
  }
}

}  // namespace torva
