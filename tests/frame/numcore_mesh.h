// Synthetic models for the tests of the numerical core: element tables,
// numberings with imposed and linked degrees of freedom, the table of active
// degrees of freedom, dense reference arithmetic and a 3D Laplace matrix in
// compressed rows.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/assemble.h"
#include "frame/skyline.h"
#include "frame/sparsepat.h"

namespace torva::testmesh {

// Active degrees of freedom of the element families, as the frame's table
// gives them (true = all bits one).
inline std::vector<int32_t> idofact(int ndim, bool isStatic) {
  std::vector<int32_t> t(8 * 7 * 5, 0);
  auto set = [&](int p, int d, int f) { t[(p - 1) + 8 * ((d - 1) + 7 * (f - 1))] = -1; };
  const int mb = ndim == 2 ? 3 : 7;
  for (int p = 1; p <= 2; ++p)
    for (int d = 1; d <= mb; ++d) set(p, d, 1);
  set(3, 1, 1);
  for (int p = 1; p <= 4; ++p)
    for (int d = 1; d <= 6; ++d) set(p, d, 2);
  for (int p = 1; p <= 8; ++p)
    for (int d = 1; d <= (isStatic ? ndim : 1); ++d) set(p, d, 3);
  for (int p = 1; p <= 2; ++p)
    for (int d = 1; d <= ndim; ++d) set(p, d, 4);
  for (int d = 1; d <= ndim; ++d) set(1, d, 5);
  return t;
}

// A model: nodes, numbering and the connectivity of every family.
struct Model {
  int ndim = 3, ndofmax = 7;
  std::vector<double> coord;   // (ndim, nnode)
  std::vector<int32_t> nddl;   // (nnode)
  std::vector<int32_t> neqdof; // (ndofmax, nnode)
  int32_t neq = 0, nimp = 0;
  std::vector<int32_t> truss, beam, shell, solid, soil;  // connectivities
  int nnodbeam = 4, maxnodsolid = 8;
  std::vector<int32_t> dof = idofact(3, true);
  std::vector<int32_t> mdiag, mtop;
  int32_t lsky = 0;

  long nnode() const { return static_cast<long>(nddl.size()); }
  int ntruss() const { return static_cast<int>(truss.size() / 2); }
  int nbeam() const { return static_cast<int>(beam.size() / nnodbeam); }
  int nshell() const { return static_cast<int>(shell.size() / 4); }
  int nsolid() const { return static_cast<int>(solid.size() / maxnodsolid); }
  int nsoil() const { return static_cast<int>(soil.size()); }

  // The global record as the header would set it for this model.
  void setGlobals(bool isStatic = true) const {
    GlobPar& g = GLOBPAR;
    g.NDIM = ndim;
    g.NDOFMAX = ndofmax;
    g.NNODE = static_cast<int32_t>(nnode());
    g.NDDLTOT = neq + nimp;
    g.NTRUSS = ntruss();
    g.NBEAM = nbeam();
    g.NNODBEAM = nnodbeam;
    g.NSHELL = nshell();
    g.NNODESHELL = 4;
    g.NSOLID = nsolid();
    g.MAXNODSOLID = maxnodsolid;
    g.NSOIL = nsoil();
    g.STATIC = isStatic;
  }
  ElementTables tables() const {
    ElementTables t;
    t.NODESOFTRUSS = {truss.data(), 2, ntruss()};
    t.NODESOFBEAM = {beam.data(), nnodbeam, nbeam()};
    t.NODSHELL = {shell.data(), 4, nshell()};
    t.NODSOLID = {solid.data(), maxnodsolid, nsolid()};
    t.NODSOIL = {soil.data(), 1, nsoil()};
    return t;
  }
  Mat2<int32_t> NEQDOF() { return {neqdof.data(), ndofmax, nnode()}; }
  Mat2<const int32_t> NEQDOF() const { return {neqdof.data(), ndofmax, nnode()}; }
  Vec1<const int32_t> NDDL() const { return {nddl.data(), nnode()}; }
  Mat3<const int32_t> IDOFACT() const { return {dof.data(), 8, 7, 5}; }
  Mat2<const double> COORD() const { return {coord.data(), ndim, nnode()}; }
  Numbering numbering() const {
    Numbering n;
    n.NEQDOF = NEQDOF();
    n.NDDL = NDDL();
    n.IDOFACT = IDOFACT();
    n.NEQ = neq;
    return n;
  }
  // Profile of the current numbering into mdiag/mtop/lsky.
  void skyline() {
    const long nd = std::max<long>(neq + nimp, 1);
    mdiag.assign(nd, 0);
    mtop.assign(nd + 1, 0);
    SKYLINE(tables(), numbering(), {mdiag.data(), nd}, {mtop.data(), nd + 1}, lsky);
  }
  Vec1<const int32_t> MDIAG() const { return {mdiag.data(), static_cast<long>(mdiag.size())}; }
  Vec1<const int32_t> MTOP() const { return {mtop.data(), static_cast<long>(mtop.size())}; }

  // Active equations of element e of a family, in element order, with the
  // node each belongs to.
  std::vector<std::pair<int32_t, int32_t>> active(int family, int e) const {
    const std::vector<int32_t>* nodes = nullptr;
    int nne = 0;
    switch (family) {
      case 1: nodes = &beam; nne = nnodbeam; break;
      case 2: nodes = &shell; nne = 4; break;
      case 3: nodes = &solid; nne = maxnodsolid; break;
      case 4: nodes = &truss; nne = 2; break;
      default: nodes = &soil; nne = 1; break;
    }
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int p = 1; p <= nne; ++p) {
      const int32_t n = (*nodes)[(p - 1) + nne * (e - 1)];
      if (n == 0) continue;
      for (int d = 1; d <= nddl[n - 1]; ++d)
        if (dof[(p - 1) + 8 * ((d - 1) + 7 * (family - 1))] & 1)
          out.push_back({neqdof[(d - 1) + ndofmax * (n - 1)], n});
    }
    return out;
  }
};

// Numbers every degree of freedom of every node: the ones in `imposed`
// (node, dof) above NEQ, every other one free; `links` (node a, node b, dof)
// give b's degree of freedom a's equation. The free numbers are then shuffled
// with `seed` (0: kept in node order).
inline void number(Model& m, const std::vector<std::pair<int, int>>& imposed,
                   const std::vector<std::array<int, 3>>& links, unsigned seed) {
  const long nn = m.nnode();
  m.neqdof.assign(static_cast<std::size_t>(m.ndofmax) * nn, 0);
  auto at = [&](long n, int d) -> int32_t& { return m.neqdof[(d - 1) + m.ndofmax * (n - 1)]; };
  auto isImposed = [&](long n, int d) {
    return std::find(imposed.begin(), imposed.end(), std::pair<int, int>(int(n), d)) != imposed.end();
  };
  auto linkedTo = [&](long n, int d) -> long {
    for (const auto& l : links)
      if (l[1] == n && l[2] == d) return l[0];
    return 0;
  };
  int32_t free = 0;
  for (long n = 1; n <= nn; ++n)
    for (int d = 1; d <= m.nddl[n - 1]; ++d)
      if (!isImposed(n, d) && !linkedTo(n, d)) at(n, d) = ++free;
  m.neq = free;
  int32_t imp = free;
  for (long n = 1; n <= nn; ++n)
    for (int d = 1; d <= m.nddl[n - 1]; ++d)
      if (isImposed(n, d)) at(n, d) = ++imp;
  m.nimp = imp - free;
  for (const auto& l : links) at(l[1], l[2]) = at(l[0], l[2]);
  if (seed) {
    std::vector<int32_t> perm(free);
    for (int32_t i = 0; i < free; ++i) perm[i] = i + 1;
    std::mt19937 gen(seed);
    std::shuffle(perm.begin(), perm.end(), gen);
    for (auto& v : m.neqdof)
      if (v >= 1 && v <= free) v = perm[v - 1];
  }
}

// Random symmetric matrix of order n (column-major), diagonal made dominant
// when `dominant`.
inline std::vector<double> randomSymmetric(int n, std::mt19937& gen, bool dominant) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) a[i + n * j] = a[j + n * i] = u(gen);
  if (dominant)
    for (int i = 0; i < n; ++i) a[i + n * i] = std::fabs(a[i + n * i]) + n;
  return a;
}

// Eigenvalues of a dense symmetric matrix (cyclic Jacobi), ascending.
inline std::vector<double> eigenvalues(std::vector<double> a, int n) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < j; ++i) off += a[i + n * j] * a[i + n * j];
    if (off < 1e-30) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = a[p + n * q];
        if (std::fabs(apq) < 1e-300) continue;
        const double theta = (a[q + n * q] - a[p + n * p]) / (2.0 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[k + n * p], akq = a[k + n * q];
          a[k + n * p] = c * akp - s * akq;
          a[k + n * q] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[p + n * k], aqk = a[q + n * k];
          a[p + n * k] = c * apk - s * aqk;
          a[q + n * k] = s * apk + c * aqk;
        }
      }
  }
  std::vector<double> ev(n);
  for (int i = 0; i < n; ++i) ev[i] = a[i + n * i];
  std::sort(ev.begin(), ev.end());
  return ev;
}

struct Assembled {
  std::vector<double> dense;  // (NDDLTOT x NDDLTOT), full sums of every KE
  std::vector<double> vkg;
  CouplingBlock vkgi;         // imposed rows against free columns, the pairs the elements reach
  CouplingBlock whole;        // the same with every pair stored: the whole NIMP x NEQ block
  std::vector<int32_t> ia, ja;
  int32_t nnz = 0;
};

// Assembles random element matrices of every element into the chosen storage
// and into a dense reference.
inline Assembled assembleAll(Model& m, bool sparse, unsigned seed, bool dominant = false) {
  Assembled a;
  const int32_t nt = m.neq + m.nimp;
  a.dense.assign(static_cast<std::size_t>(nt) * nt, 0.0);
  m.skyline();
  GLOBPAR.PARDISO = sparse;
  if (sparse) {
    SPARSEPAT(m.tables(), m.numbering(), a.ia, a.ja, a.nnz);
    a.vkg.assign(a.nnz, 0.0);
  } else {
    a.vkg.assign(m.lsky, 0.0);
  }
  MatrixAddressing st;
  st.MDIAG = m.MDIAG();
  st.IA = {a.ia.data(), static_cast<long>(a.ia.size())};
  st.JA = {a.ja.data(), static_cast<long>(a.ja.size())};
  st.NEQ = m.neq;
  std::mt19937 gen(seed);
  const ElementTables t = m.tables();
  const struct { int family; Mat2<const int32_t> nodes; int count; } fams[] = {
      {1, t.NODESOFBEAM, m.nbeam()}, {2, t.NODSHELL, m.nshell()}, {3, t.NODSOLID, m.nsolid()},
      {4, t.NODESOFTRUSS, m.ntruss()}, {5, t.NODSOIL, m.nsoil()}};
  // The coupling block holds the imposed and free pairs of every element.
  std::vector<long> pairs;
  for (const auto& f : fams)
    for (int e = 1; e <= f.count; ++e)
      for (const auto& r : m.active(f.family, e))
        for (const auto& c : m.active(f.family, e))
          if (r.first > m.neq && c.first <= m.neq) pairs.push_back((r.first - m.neq - 1) + long(m.nimp) * (c.first - 1));
  a.vkgi.setPattern(m.nimp, m.neq, pairs);
  std::vector<long> every(static_cast<std::size_t>(m.nimp) * m.neq);
  for (std::size_t p = 0; p < every.size(); ++p) every[p] = static_cast<long>(p);
  a.whole.setPattern(m.nimp, m.neq, every);
  for (const auto& f : fams)
    for (int e = 1; e <= f.count; ++e) {
      const auto act = m.active(f.family, e);
      const int n = static_cast<int>(act.size());
      const auto ke = randomSymmetric(n, gen, dominant);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
          a.dense[(act[r].first - 1) + nt * (act[c].first - 1)] += ke[r + n * c];
      // Only the upper triangle may be read: element routines fill that half.
      std::vector<double> upper = ke;
      for (int c = 0; c < n; ++c)
        for (int r = c + 1; r < n; ++r) upper[r + n * c] = std::nan("");
      ElementMatrix em;
      em.IEL = e;
      em.KE = {upper.data(), n, n};
      em.NODES = f.nodes;
      em.NNE = static_cast<int>(f.nodes.n1);
      em.IDOFACTF = idofactSlice(m.IDOFACT(), f.family);
      ASSEMBLE(em, m.NDDL(), m.NEQDOF(), {a.vkg.data(), static_cast<long>(a.vkg.size())}, a.vkgi, st);
      std::vector<double> scratch(a.vkg.size());
      ASSEMBLE(em, m.NDDL(), m.NEQDOF(), {scratch.data(), static_cast<long>(scratch.size())}, a.whole, st);
    }
  return a;
}

// The 7-point Laplace matrix of an n x n x n grid, upper triangle by rows.
inline void laplace3d(int n, std::vector<int32_t>& ia, std::vector<int32_t>& ja, std::vector<double>& a) {
  auto id = [&](int i, int j, int k) { return (k * n + j) * n + i + 1; };
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        ia.push_back(static_cast<int32_t>(ja.size()) + 1);
        ja.push_back(id(i, j, k));
        a.push_back(6.0);
        if (i + 1 < n) ja.push_back(id(i + 1, j, k)), a.push_back(-1.0);
        if (j + 1 < n) ja.push_back(id(i, j + 1, k)), a.push_back(-1.0);
        if (k + 1 < n) ja.push_back(id(i, j, k + 1)), a.push_back(-1.0);
      }
  ia.push_back(static_cast<int32_t>(ja.size()) + 1);
}

}  // namespace torva::testmesh
