// Data files of torsion runs for the tests: sections meshed as the cells of
// a grid of y and z lines that lie inside a shape (rectangles, I-sections and
// their quarters), and discs meshed in rings. Elements are numbered in the
// orientation the solid element accepts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace torva::torsiontest {

struct Mesh {
  std::vector<std::pair<double, double>> nodes;  // (y, z)
  std::vector<std::vector<int>> elements;        // 1-based node numbers
  std::vector<int> fixed;                        // nodes with the warping imposed
  std::vector<std::pair<int, int>> axes;         // REALSYM node pairs
  double yc = 0.0, zc = 0.0;
  double E = 2.6e11, nu = 0.3;                   // G = 1e11
  bool cholesky = false;
};

inline double shoelace(const Mesh& m, const std::vector<int>& e) {
  double a = 0.0;
  for (std::size_t k = 0; k < e.size(); ++k) {
    const auto& p = m.nodes[e[k] - 1];
    const auto& q = m.nodes[e[(k + 1) % e.size()] - 1];
    a += p.first * q.second - q.first * p.second;
  }
  return a / 2.0;  // positive anticlockwise in (y, z)
}

// The element with its nodes turned clockwise in (y, z).
inline void addElement(Mesh& m, std::vector<int> e) {
  if (shoelace(m, e) > 0.0) std::reverse(e.begin() + 1, e.end());
  m.elements.push_back(std::move(e));
}

// Cells of the grid ys x zs whose centre is inside; nodes where they meet.
inline Mesh gridMesh(const std::vector<double>& ys, const std::vector<double>& zs,
                     const std::function<bool(double, double)>& inside) {
  Mesh m;
  std::map<std::pair<int, int>, int> number;
  auto node = [&](int i, int j) {
    auto [it, added] = number.try_emplace({i, j}, static_cast<int>(m.nodes.size()) + 1);
    if (added) m.nodes.emplace_back(ys[i], zs[j]);
    return it->second;
  };
  for (std::size_t j = 0; j + 1 < zs.size(); ++j)
    for (std::size_t i = 0; i + 1 < ys.size(); ++i)
      if (inside((ys[i] + ys[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2))
        addElement(m, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  return m;
}

inline std::vector<double> lineSpace(double a, double b, int n) {
  std::vector<double> v;
  for (int k = 0; k <= n; ++k) v.push_back(a + (b - a) * k / n);
  return v;
}

// Grid lines a..b through the given breaks, each piece cut in n parts.
inline std::vector<double> lines(std::vector<double> breaks, int n) {
  std::vector<double> v;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    auto piece = lineSpace(breaks[k], breaks[k + 1], n);
    v.insert(v.end(), piece.begin() + (k == 0 ? 0 : 1), piece.end());
  }
  return v;
}

// Node nearest to (y, z).
inline int nodeAt(const Mesh& m, double y, double z) {
  int best = 1;
  double d = 1e300;
  for (std::size_t k = 0; k < m.nodes.size(); ++k) {
    const double dd = std::hypot(m.nodes[k].first - y, m.nodes[k].second - z);
    if (dd < d) d = dd, best = static_cast<int>(k) + 1;
  }
  return best;
}

// Disc of radius r: a centre node, triangles in the first ring, quadrilaterals
// outside, nr rings of ns sectors. The warping is fixed at the centre.
inline Mesh discMesh(double r, int nr, int ns) {
  Mesh m;
  m.nodes.emplace_back(0.0, 0.0);
  for (int i = 1; i <= nr; ++i)
    for (int s = 0; s < ns; ++s) {
      const double t = 2.0 * 3.14159265358979323846 * s / ns;
      m.nodes.emplace_back(r * i / nr * std::cos(t), r * i / nr * std::sin(t));
    }
  auto at = [&](int i, int s) { return 2 + (i - 1) * ns + (s % ns); };
  for (int s = 0; s < ns; ++s) addElement(m, {1, at(1, s), at(1, s + 1)});
  for (int i = 1; i < nr; ++i)
    for (int s = 0; s < ns; ++s) addElement(m, {at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1)});
  m.fixed = {1};
  return m;
}

inline std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

// The data file of the torsion run of the mesh.
inline std::string dataFile(const Mesh& m) {
  std::string s = "Torsion test section\n\nNNODE " + std::to_string(m.nodes.size()) +
                  "\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n";
  if (m.cholesky) s += "SOLVER CHOLESKY\n";
  s += "TORSION\nNORENUM\nNMAT 1\nELEMENTS\nSOLID " + std::to_string(m.elements.size()) +
       "\nNG 2\nNVOID 0\nEND_ELEM\nNODES\n";
  for (std::size_t k = 0; k < m.nodes.size(); ++k)
    s.append("NODE ").append(std::to_string(k + 1)).append(" ").append(num(m.nodes[k].first)).append(" ").append(num(m.nodes[k].second)).append("\n");
  s += "NODELINE 0.0 0.0\nYC_ZC " + num(m.yc) + " " + num(m.zc) + "\nFIXATIONS\n";
  for (int n : m.fixed) s.append("BLOCK ").append(std::to_string(n)).append(" F0\n");
  s += "END_FIX\nNODOFSOLID\n";
  for (std::size_t e = 0; e < m.elements.size(); ++e) {
    s.append("ELEM ").append(std::to_string(e + 1));
    for (int n : m.elements[e]) s.append(" ").append(std::to_string(n));
    if (m.elements[e].size() == 3) s += " 0";
    s += " 1 0.0\n";
  }
  if (!m.axes.empty()) {
    s += "SYMMETRY\n";
    for (auto [a, b] : m.axes) s.append("REALSYM ").append(std::to_string(a)).append(" ").append(std::to_string(b)).append("\n");
  }
  s += "END_SYM\nPRECISION 1.0E-3\nMATERIALS\nSTEELEC3\n " + num(m.E) + " " + num(m.nu) +
       "\nOUTPUT\nTIMEPRINT\n 1. 1.\nEND_TIMEPR\n";
  return s;
}

}  // namespace torva::torsiontest
