// Test helper: a small model of layered shells driven through the element
// routine KSHELL as the structural pass drives it (first stage in the first
// pass, kept state between passes, strains measured from the last committed
// step), with a dense Newton solver of its own, so that element results can
// be checked to full precision against closed forms.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../materials/law_fixture.h"
#include "frame/globpar.h"
#include "materials/lawlog.h"
#include "materials/mater.h"
#include "shell/kshell.h"
#include "shell/shellstate.h"

namespace torva::shelltest {

struct Rebar {
  int mat;       // material number
  double a;      // section per unit width (m2/m)
  double z;      // level (m)
  double angle;  // degrees from local x
};

struct ShellModel {
  // Model.
  std::vector<std::array<double, 3>> X;   // nodes
  std::vector<std::array<int, 4>> els;    // corner nodes (1-based)
  double h = 0.1;
  int NGTHICK = 3;
  int layerMat = 1;
  std::vector<Rebar> rebars;
  torva::testing::Materials* mats = nullptr;
  double T = 20.0;                        // temperature of every point

  // State.
  std::vector<double> coord, geoshell, prop;
  std::vector<int32_t> nodshell, matshell, typeshell, neqdof;
  std::vector<double> depl, deplShell, rec1, rec2, resi;
  SHELLSTATE SH;
  std::vector<double> tloc0;              // the frames of the elements after their first stage
  int32_t NTRIANG = 0;
  bool LRESISHELL = false, resiPending = false;
  bool first = true;
  LawLog log;

  int nnode() const { return static_cast<int>(X.size()); }
  int nel() const { return static_cast<int>(els.size()); }
  int ndof() const { return 6 * nnode(); }
  long npt2() const { return 4L * NGTHICK * nel(); }
  long npt1() const { return 4L * static_cast<long>(rebars.size()) * nel(); }

  // Arrays of the model, the records at T (parameters set), state zero.
  void build() {
    initGlobPar();
    GLOBPAR.PRECISION = 1e-6;
    GLOBPAR.PRECISION2 = 1e-12;
    coord.clear();
    for (const auto& x : X) coord.insert(coord.end(), x.begin(), x.end());
    nodshell.clear();
    for (const auto& e : els) nodshell.insert(nodshell.end(), e.begin(), e.end());
    typeshell.assign(static_cast<std::size_t>(nel()), 1);
    const int nr = static_cast<int>(rebars.size());
    geoshell.assign(static_cast<std::size_t>(1 + 3 * std::max(nr, 1)), 0.0);
    matshell.assign(static_cast<std::size_t>(2 + std::max(nr, 1)), 0);
    geoshell[0] = h;
    matshell[0] = layerMat;
    matshell[1] = nr;
    for (int j = 1; j <= nr; ++j) {
      const Rebar& r = rebars[static_cast<std::size_t>(j - 1)];
      matshell[static_cast<std::size_t>(1 + j)] = r.mat;
      geoshell[static_cast<std::size_t>(3 * j - 2)] = r.a;
      geoshell[static_cast<std::size_t>(3 * j - 1)] = r.z;
      geoshell[static_cast<std::size_t>(3 * j)] = r.angle * std::acos(-1.0) / 180.0;
    }
    neqdof.resize(static_cast<std::size_t>(ndof()));
    for (int i = 0; i < ndof(); ++i) neqdof[static_cast<std::size_t>(i)] = i + 1;
    depl.assign(static_cast<std::size_t>(ndof()), 0.0);
    deplShell = depl;
    rec1.assign(static_cast<std::size_t>(17 * std::max(npt1(), 1L)), 0.0);
    rec2.assign(static_cast<std::size_t>(27 * npt2()), 0.0);
    resi.assign(static_cast<std::size_t>(9 * npt2()), 0.0);
    SH.allocate(nel());
    NTRIANG = 0;
    first = true;
    temperatures(T);
  }

  Mat2<double> R1() { return {rec1.data(), 17, std::max(npt1(), 1L)}; }
  Mat2<double> R2() { return {rec2.data(), 27, npt2()}; }

  // Every point at temperature t (highest so far kept), parameters set.
  void temperatures(double t) {
    T = t;
    const int nr = static_cast<int>(rebars.size());
    for (long p = 1; p <= npt2(); ++p) {
      R2()(7, p) = t;
      R2()(8, p) = std::max(R2()(8, p), t);
      MATER1(mats->table, layerMat, R2()(7, p), R2()(8, p), R1(), R2(), p, first, log);
    }
    for (int e = 1; e <= nel(); ++e)
      for (int j = 1; j <= nr; ++j)
        for (int a = 1; a <= 4; ++a) {
          const long p = 4L * nr * (e - 1) + 4L * (j - 1) + a;
          R1()(8, p) = t;
          R1()(9, p) = std::max(R1()(9, p), t);
          MATER1(mats->table, rebars[static_cast<std::size_t>(j - 1)].mat, R1()(8, p), R1()(9, p), R1(), R2(), p,
                 first, log);
        }
    first = false;
    EXPECT_FALSE(log.stop);
  }

  // Commit of every point at the end of a converged step.
  void commit() {
    const int nr = static_cast<int>(rebars.size());
    for (long p = 1; p <= npt2(); ++p) MATER3(mats->table, layerMat, R1(), R2(), p, 0.0, 2, log);
    for (int e = 1; e <= nel(); ++e)
      for (int j = 1; j <= nr; ++j)
        for (int a = 1; a <= 4; ++a)
          MATER3(mats->table, rebars[static_cast<std::size_t>(j - 1)].mat, R1(), R2(),
                 4L * nr * (e - 1) + 4L * (j - 1) + a, 0.0, 1, log);
    resiPending = false;
  }

  KshellArgs args(int e, int ITER) {
    KshellArgs a;
    a.IEL = e;
    a.NODSHELL = {nodshell.data(), 4, nel()};
    a.COORD = {coord.data(), 3, nnode()};
    a.depl = {depl.data(), ndof()};
    a.DEPLSHELL = {deplShell.data(), ndof()};
    a.NEQDOF = {neqdof.data(), 6, nnode()};
    a.GEOSHELL = {geoshell.data(), 1, static_cast<long>(geoshell.size())};
    a.MATSHELL = {matshell.data(), 1, static_cast<long>(matshell.size())};
    a.TYPESHELL = {typeshell.data(), nel()};
    a.PROP = mats->table.PROP;
    a.NGTHICK = NGTHICK;
    a.NTRIANG = NTRIANG;
    a.ITER = ITER;
    a.MAT = &mats->table;
    a.REC1D = R1();
    a.REC2D = R2();
    a.IPT1 = 4L * static_cast<long>(rebars.size()) * (e - 1);
    a.IPT2 = 4L * NGTHICK * (e - 1);
    a.RESISHELL = {resi.data(), 9, npt2()};
    a.LRESISHELL = LRESISHELL;
    a.resiPending = resiPending;
    a.PRNEASHELL = a.PRNEISHELL = true;
    a.SH = &SH;
    return a;
  }

  // One element alone: its matrix and forces F (-B'sigma); false on Lerror.
  bool element(int e, int ITER, std::array<double, 576>& KE, std::array<double, 24>& F) {
    bool Lerror = false;
    KSHELL(args(e, ITER), KE, F, Lerror, log);
    return !Lerror && !log.stop;
  }

  // One pass over the elements: K (ndof x ndof, by columns) and the internal
  // forces fint = sum B'sigma; then DEPLSHELL := depl. False on Lerror.
  bool pass(int ITER, std::vector<double>& K, std::vector<double>& fint) {
    const int n = ndof();
    K.assign(static_cast<std::size_t>(n) * n, 0.0);
    fint.assign(static_cast<std::size_t>(n), 0.0);
    for (int e = 1; e <= nel(); ++e) {
      std::array<double, 576> KE{};
      std::array<double, 24> F{};
      if (!element(e, ITER, KE, F)) return false;
      for (int i = 0; i < 24; ++i) {
        const int gi = 6 * (els[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(i / 6)] - 1) + i % 6;
        fint[static_cast<std::size_t>(gi)] -= F[static_cast<std::size_t>(i)];
        for (int j = 0; j < 24; ++j) {
          const int gj = 6 * (els[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(j / 6)] - 1) + j % 6;
          K[static_cast<std::size_t>(gi) + static_cast<std::size_t>(n) * gj] +=
              KE[static_cast<std::size_t>(i + 24 * j)];
        }
      }
    }
    deplShell = depl;
    if (NTRIANG == 0) tloc0 = SH.SHTLOC;
    return true;
  }

  // A step to the loads fext (ndof) with the degrees of freedom `fixed`
  // (0-based global numbers) at the values `imposed`: the pass that opens
  // it, then Newton iterations until the increment is below tol. Returns the
  // number of iterations, -1 without convergence or on Lerror.
  int step(const std::vector<double>& fext, const std::vector<int>& fixed, const std::vector<double>& imposed,
           double tol = 1e-10, int maxit = 30) {
    std::vector<double> K, f;
    if (!pass(0, K, f)) return -1;
    const int n = ndof();
    std::vector<char> isFixed(static_cast<std::size_t>(n), 0);
    for (int d : fixed) isFixed[static_cast<std::size_t>(d)] = 1;
    std::vector<int> freeDofs;
    for (int i = 0; i < n; ++i)
      if (!isFixed[static_cast<std::size_t>(i)]) freeDofs.push_back(i);
    for (int it = 1; it <= maxit; ++it) {
      ++NTRIANG;
      std::vector<double> du(static_cast<std::size_t>(n), 0.0);
      if (it == 1)
        for (std::size_t k = 0; k < fixed.size(); ++k)
          du[static_cast<std::size_t>(fixed[k])] = imposed[k] - depl[static_cast<std::size_t>(fixed[k])];
      const int m = static_cast<int>(freeDofs.size());
      std::vector<double> A(static_cast<std::size_t>(m) * m), r(static_cast<std::size_t>(m));
      for (int a = 0; a < m; ++a) {
        const int i = freeDofs[static_cast<std::size_t>(a)];
        double s = fext[static_cast<std::size_t>(i)] - f[static_cast<std::size_t>(i)];
        for (int d : fixed) s -= K[static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * d] * du[static_cast<std::size_t>(d)];
        r[static_cast<std::size_t>(a)] = s;
        for (int b = 0; b < m; ++b)
          A[static_cast<std::size_t>(a) + static_cast<std::size_t>(m) * b] =
              K[static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * freeDofs[static_cast<std::size_t>(b)]];
      }
      solveDense(A, r, m);
      double big = 0.0, size = 0.0;
      for (int a = 0; a < m; ++a) du[static_cast<std::size_t>(freeDofs[static_cast<std::size_t>(a)])] = r[static_cast<std::size_t>(a)];
      for (int i = 0; i < n; ++i) {
        depl[static_cast<std::size_t>(i)] += du[static_cast<std::size_t>(i)];
        big = std::max(big, std::fabs(du[static_cast<std::size_t>(i)]));
        size = std::max(size, std::fabs(depl[static_cast<std::size_t>(i)]));
      }
      if (!pass(it, K, f)) return -1;
      if (it > 1 && big <= tol * std::max(size, 1e-300)) {
        commit();
        return it;
      }
    }
    return -1;
  }

  // Gaussian elimination with partial pivoting, b := A^-1 b.
  static void solveDense(std::vector<double> A, std::vector<double>& b, int m) {
    for (int k = 0; k < m; ++k) {
      int p = k;
      for (int i = k + 1; i < m; ++i)
        if (std::fabs(A[static_cast<std::size_t>(i + m * k)]) > std::fabs(A[static_cast<std::size_t>(p + m * k)])) p = i;
      if (p != k) {
        for (int j = 0; j < m; ++j) std::swap(A[static_cast<std::size_t>(k + m * j)], A[static_cast<std::size_t>(p + m * j)]);
        std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(p)]);
      }
      const double piv = A[static_cast<std::size_t>(k + m * k)];
      for (int i = k + 1; i < m; ++i) {
        const double f = A[static_cast<std::size_t>(i + m * k)] / piv;
        if (f == 0.0) continue;
        for (int j = k; j < m; ++j) A[static_cast<std::size_t>(i + m * j)] -= f * A[static_cast<std::size_t>(k + m * j)];
        b[static_cast<std::size_t>(i)] -= f * b[static_cast<std::size_t>(k)];
      }
    }
    for (int k = m - 1; k >= 0; --k) {
      double s = b[static_cast<std::size_t>(k)];
      for (int j = k + 1; j < m; ++j) s -= A[static_cast<std::size_t>(k + m * j)] * b[static_cast<std::size_t>(j)];
      b[static_cast<std::size_t>(k)] = s / A[static_cast<std::size_t>(k + m * k)];
    }
  }

  // Stress of layer point (thickness t, area a) of element e, and the
  // resultants (6) of area point a of element e.
  double stress(int e, int t, int a, int c) { return R2()(23 + c, 4L * NGTHICK * (e - 1) + 4L * (t - 1) + a); }
  double rcnm(int e, int i, int a) { return SH.SHRCNM[static_cast<std::size_t>(24 * (e - 1) + (i - 1) + 6 * (a - 1))]; }
  double strn(int e, int a, int i) { return SH.SHSTRN[static_cast<std::size_t>(48 * (e - 1) + (a - 1) + 4 * (i - 1))]; }
};

// A rectangular grid nx x ny of a x b in the plane z = 0, nodes row by row
// (x fastest), elements counter-clockwise.
inline void grid(ShellModel& m, int nx, int ny, double a, double b) {
  m.X.clear();
  m.els.clear();
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) m.X.push_back({a * i / nx, b * j / ny, 0.0});
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n1 = j * (nx + 1) + i + 1;
      m.els.push_back({n1, n1 + 1, n1 + nx + 2, n1 + nx + 1});
    }
}

}  // namespace torva::shelltest
