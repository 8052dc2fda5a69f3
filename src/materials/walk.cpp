#include "materials/walk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/team.h"
#include "materials/mater.h"
#include "materials/soilstep.h"

namespace torva {

PointModel pointModel(const WorkVectors& W, const std::vector<int32_t>& TYPESHELL,
                      const std::vector<int32_t>& MATSHELL) {
  const GlobPar& G = GLOBPAR;
  PointModel M;
  M.TYPEBEAM = W.TYPEBEAM;
  M.NFIBERBEAM = W.NFIBERBEAM;
  M.MATFIB = Mat2<const int32_t>(W.MATFIB.data(), G.NFIBER, G.NGEOBEAM);
  M.RESIFIB = Mat2<const double>(W.RESIFIB.data(), G.NFIBER, G.NGEOBEAM);
  M.TYPESHELL = Vec1<const int32_t>(TYPESHELL.data(), static_cast<long>(TYPESHELL.size()));
  M.MATSHELL = Mat2<const int32_t>(MATSHELL.data(), G.NGEOSHELL, G.NREBARMAX + 2);
  M.NODSOLID = Mat2<const int32_t>(W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID);
  M.MATSOLID = W.MATSOLID;
  M.TEMPNODE = Mat2<const double>(W.TEMPNODE.data(), W.TEMPNODE.size() > 0 ? G.NNODE : 0, 4);
  M.IGEOTRUSS = W.IGEOTRUSS;
  M.IMATTRUSS = W.IMATTRUSS;
  M.TEMPTRUSS = Mat2<const double>(W.TEMPTRUSS.data(), 4, G.NGEOTRUSS);
  M.PROPTRUSS = Mat2<const double>(W.PROPTRUSS.data(), 2, G.NGEOTRUSS);
  return M;
}

namespace {

// T and TMAX at the Gauss points of solid element e, in the point order of
// the solid element: the shape functions at the point applied to the current
// and highest node temperatures.
template <class Visit>
void solidPointTemperatures(const PointModel& M, long e, Visit&& visit) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  const int nne = NNODSOLID(e, M.NODSOLID);
  auto at = [&](const double* N, int n) {
    double t = 0.0, tmax = 0.0;
    for (int a = 1; a <= n; ++a) {
      const long node = M.NODSOLID(a, e);
      t += N[a - 1] * M.TEMPNODE(node, 3);
      tmax += N[a - 1] * M.TEMPNODE(node, 4);
    }
    visit(t, tmax);
  };
  double N[8] = {};
  if (nne == 3) {
    for (int p = 1; p <= static_cast<int>(solidPoints(3)); ++p) {
      for (int c = 1; c <= 3; ++c) N[c - 1] = g.shapetri(c, p, ng);
      at(N, 3);
    }
  } else if (nne == 4) {
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j) {
        for (int a = 1; a <= 4; ++a) N[a - 1] = g.shapequad(a, i, j);
        at(N, 4);
      }
  } else if (nne == 6) {
    const int npt = static_cast<int>(solidPoints(3));
    for (int p = 1; p <= npt; ++p)
      for (int k = 1; k <= ng; ++k) {
        for (int half = 0; half < 2; ++half)
          for (int c = 1; c <= 3; ++c) N[c - 1 + 3 * half] = g.shapetri(c, p, ng) * g.shape1d(half + 1, k);
        at(N, 6);
      }
  } else if (nne == 8) {
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j)
        for (int k = 1; k <= ng; ++k) {
          for (int a = 1; a <= 8; ++a) N[a - 1] = g.shapehexa(a, i, j, k);
          at(N, 8);
        }
  }
}

// Runs body(element, log) for elements 1..n on up to `threads` threads of the
// work team, then writes the logs in element order (the run ends at the
// first stop). A FatalError cannot leave a piece of the team: every
// element's stop is recorded in its log. A point costs about 0.02 us here
// (3280 beams of 36 points in 2.5 ms on one thread), and a thread of the
// team must be woken (10 to 20 us each on a virtual machine) and its work
// brought into its cache: one thread per 12 500 points (0.25 ms of work), up
// to `threads`; below that, this thread alone.
constexpr long THREAD_POINTS = 12500;

template <class Body>
void forEachElement(long n, long pointsPerElement, int threads, Body&& body) {
  if (n <= 0) return;
  std::vector<LawLog> logs(static_cast<std::size_t>(n));
  const int team = static_cast<int>(std::clamp(n * std::max(1L, pointsPerElement) / THREAD_POINTS, 1L,
                                                 static_cast<long>(std::max(1, threads))));
  // Eight pieces a thread, taken as the threads come free.
  const long chunk = (n + 8L * team - 1) / (8L * team);
  workTeam().run(team, static_cast<int>((n + chunk - 1) / chunk), [&](int piece) {
    const long last = std::min(n, (piece + 1) * chunk);
    for (long e = piece * chunk + 1; e <= last; ++e) body(e, logs[static_cast<std::size_t>(e - 1)]);
  });
  flushLawLogs(logs);
}

// Points of a beam (fibres at its longitudinal points) and of a shell (layer
// and bar points at its area points), at most.
long beamPoints(const GlobPar& G) { return static_cast<long>(G.NGAUSSBEAM) * G.NFIBER; }
long shellPoints(const GlobPar& G) { return static_cast<long>(G.NGAREA) * G.NGAREA * (G.NGTHICK + G.NREBARMAX); }

// The casting tolerance of the concretes cast during the analysis (s).
constexpr double CASTTOL = 0.0010000000474974513;

}  // namespace

void MATERPTS(const PointModel& M, PointRecords& P) {
  const GlobPar& G = GLOBPAR;
  Mat2<double> R1 = P.rec1d(), R2 = P.rec2d();
  const MaterialTable& T = P.MAT;
  const PointOffsets& O = P.OFF;
  const bool first = P.LFIRSTPASS;

  forEachElement(G.NBEAM, beamPoints(G), P.NCORES, [&](long e, LawLog& log) {
    const int32_t t = M.TYPEBEAM(e);
    long ip = static_cast<long>(O.beam1(e));
    for (long g = 1; g <= G.NGAUSSBEAM; ++g)
      for (long j = 1; j <= M.NFIBERBEAM(t); ++j, ++ip) {
        MATER1(T, M.MATFIB(j, t), R1(8, ip), R1(9, ip), R1, R2, ip, first, log);
        if (log.stop) return;
      }
  });

  const long area = static_cast<long>(G.NGAREA) * G.NGAREA;
  forEachElement(G.NSHELL, shellPoints(G), P.NCORES, [&](long s, LawLog& log) {
    const int32_t g = M.TYPESHELL(s);
    long ip2 = static_cast<long>(O.shell2(s));
    for (long k = 1; k <= G.NGTHICK * area; ++k, ++ip2) {
      MATER1(T, M.MATSHELL(g, 1), R2(7, ip2), R2(8, ip2), R1, R2, ip2, first, log);
      if (log.stop) return;
    }
    long ip1 = static_cast<long>(O.shell1(s));
    for (long k = 1; k <= M.MATSHELL(g, 2); ++k)
      for (long a = 1; a <= area; ++a, ++ip1) {
        MATER1(T, M.MATSHELL(g, 2 + k), R1(8, ip1), R1(9, ip1), R1, R2, ip1, first, log);
        if (log.stop) return;
      }
  });

  forEachElement(G.NSOLID, 8, P.NCORES, [&](long e, LawLog& log) {
    long ip = static_cast<long>(O.solid1(e));
    const int32_t m = M.MATSOLID(e);
    solidPointTemperatures(M, e, [&](double t, double tmax) {
      if (log.stop) return;
      MATER1(T, m, t, tmax, R1, R2, ip++, first, log);
    });
  });

  forEachElement(G.NTRUSS, 1, P.NCORES, [&](long t, LawLog& log) {
    const long g = M.IGEOTRUSS(t);
    MATER1(T, M.IMATTRUSS(g), M.TEMPTRUSS(3, g), M.TEMPTRUSS(4, g), R1, R2, static_cast<long>(O.truss1(t)),
           first, log);
  });

  P.LFIRSTPASS = false;
}

void UPDATEMAT(const PointModel& M, PointRecords& P, double time, const SoilSprings& soil) {
  const GlobPar& G = GLOBPAR;
  Mat2<double> R1 = P.rec1d(), R2 = P.rec2d();
  const MaterialTable& T = P.MAT;
  const PointOffsets& O = P.OFF;

  forEachElement(G.NBEAM, beamPoints(G), P.NCORES, [&](long e, LawLog& log) {
    const int32_t t = M.TYPEBEAM(e);
    long ip = static_cast<long>(O.beam1(e));
    for (long g = 1; g <= G.NGAUSSBEAM; ++g)
      for (long j = 1; j <= M.NFIBERBEAM(t); ++j, ++ip) {
        const int32_t m = M.MATFIB(j, t);
        const Law law = T.law(m);
        if (law == Law::SILCONC_PR || law == Law::CALCONC_PR) {
          // A concrete cast during the analysis: nothing before its time of
          // casting, the strain at casting at that time, the law after it.
          const double tc = T.PROP(5, m);
          if (time < tc - CASTTOL) continue;
          if (std::fabs(time - tc) <= CASTTOL) {
            R1(10, ip) = R1(14, ip) - R1(17, ip);
            continue;
          }
          if (time > tc + CASTTOL) MATER3(T, m, R1, R2, ip, R1(10, ip), 1, log);
        } else {
          MATER3(T, m, R1, R2, ip, M.RESIFIB(j, t), 1, log);
        }
        if (log.stop) return;
      }
  });

  const long area = static_cast<long>(G.NGAREA) * G.NGAREA;
  forEachElement(G.NSHELL, shellPoints(G), P.NCORES, [&](long s, LawLog& log) {
    const int32_t g = M.TYPESHELL(s);
    long ip2 = static_cast<long>(O.shell2(s));
    for (long k = 1; k <= G.NGTHICK * area; ++k, ++ip2) {
      MATER3(T, M.MATSHELL(g, 1), R1, R2, ip2, 0.0, 2, log);
      if (log.stop) return;
    }
    long ip1 = static_cast<long>(O.shell1(s));
    for (long k = 1; k <= M.MATSHELL(g, 2); ++k)
      for (long a = 1; a <= area; ++a, ++ip1) {
        MATER3(T, M.MATSHELL(g, 2 + k), R1, R2, ip1, 0.0, 1, log);
        if (log.stop) return;
      }
  });

  // Solid points keep no committed state: a structural run with solid
  // elements stops at its first iteration.

  forEachElement(G.NTRUSS, 1, P.NCORES, [&](long t, LawLog& log) {
    const long g = M.IGEOTRUSS(t);
    MATER3(T, M.IMATTRUSS(g), R1, R2, static_cast<long>(O.truss1(t)), M.PROPTRUSS(2, g), 1, log);
  });

  UPDATESOIL(soil.NODSOIL, soil.PROPSOIL, soil.AXESSOIL, soil.depl, soil.NEQDOF);
}

}  // namespace torva
