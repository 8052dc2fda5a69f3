// Test helper: data files of thermal runs on a square box section with a
// square cavity in the middle, meshed with n x n quadrilaterals of side h
// (cells c0 <= i, j < c1 left out), whole, cut along the vertical axis
// x = n h / 2 (the half model, its cavity seeing its mirror image) or along
// both axes (the quarter model), and the node numbers of grid points.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace torva::testing {

struct BoxSection {
  int n = 8, c0 = 2, c1 = 6;
  double h = 0.05;
  bool half = false;     // left half only, with a SYMVOID axis at x = n h / 2
  bool quarter = false;  // lower left quarter, SYMVOID axes x = y = n h / 2
  bool cavity = true;    // false: NVOID 0, the cavity walls adiabatic
  bool fireBottom = true;  // FISO on the bottom faces; false: outside adiabatic
  bool fireAround = false; // FISO on every outer face of the model
  std::string holdBottom;  // function of the temperature held on the bottom row
  std::string material = "SILCONCEC2\n46. 25. 4. 0.7\n";
  double dt = 60.0, tend = 3600.0, printStep = 3600.0;
  double teta = 0.9;
  // Cavity faces in the data file's order, as (element, face); filled by text().
  mutable std::vector<std::pair<int, int>> chain;

  int columns() const { return half || quarter ? n / 2 : n; }
  int rows() const { return quarter ? n / 2 : n; }
  bool inCavity(int i, int j) const { return c0 <= i && i < c1 && c0 <= j && j < c1; }
  // Node of grid point (i, j); grid points strictly inside the cavity have none.
  std::map<std::pair<int, int>, int> nodes() const {
    std::map<std::pair<int, int>, int> id;
    int k = 0;
    for (int j = 0; j <= rows(); ++j)
      for (int i = 0; i <= columns(); ++i)
        if (!(c0 < i && i < c1 && c0 < j && j < c1)) id[{i, j}] = ++k;
    return id;
  }

  std::string text() const {
    const auto id = nodes();
    auto node = [&](int i, int j) { return id.at({i, j}); };
    std::map<std::pair<int, int>, int> elem;
    std::ostringstream el, fr;
    int e = 0;
    for (int j = 0; j < rows(); ++j)
      for (int i = 0; i < columns(); ++i) {
        if (inCavity(i, j)) continue;
        elem[{i, j}] = ++e;
        // Clockwise: faces 1 left, 2 top, 3 right, 4 bottom.
        el << "ELEM " << e << ' ' << node(i, j) << ' ' << node(i, j + 1) << ' ' << node(i + 1, j + 1) << ' '
           << node(i + 1, j) << " 1 0.0\n";
        if (fireAround) {
          const bool f[4] = {i == 0, j == n - 1, i == n - 1, j == 0};
          if (f[0] || f[1] || f[2] || f[3]) {
            fr << "F " << e;
            for (bool b : f) fr << (b ? " FISO" : " NO");
            fr << '\n';
          }
        } else if (fireBottom && j == 0) {
          fr << "F " << e << " NO NO NO FISO\n";
        }
      }
    // The frontier, each face's first node (element order) the second node
    // of the next face: the floor from right to left, the left wall upwards,
    // the ceiling from left to right, the right wall downwards.
    chain.clear();
    const int right = half || quarter ? columns() : c1;
    const int top = quarter ? rows() : c1;
    for (int i = right - 1; i >= c0; --i) chain.push_back({elem.at({i, c0 - 1}), 2});
    for (int j = c0; j < top; ++j) chain.push_back({elem.at({c0 - 1, j}), 3});
    if (!quarter)
      for (int i = c0; i < right; ++i) chain.push_back({elem.at({i, c1}), 4});
    if (!half && !quarter)
      for (int j = c1 - 1; j >= c0; --j) chain.push_back({elem.at({c1, j}), 1});

    std::ostringstream s;
    s.precision(12);
    s << "Box section.\n\nNNODE " << id.size() << "\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\nTETA "
      << teta << "\nTINITIAL 20.0\nNORENUM\nNMAT 1\nELEMENTS\nSOLID " << e << "\nNG 2\nNVOID " << (cavity ? 1 : 0)
      << "\n";
    if (cavity) s << "FRTIERVOID " << chain.size() << "\n";
    s << "END_ELEM\nNODES\n";
    for (const auto& [ij, k] : id) s << "NODE " << k << ' ' << h * ij.first << ' ' << h * ij.second << '\n';
    s << "FIXATIONS\n";
    if (!holdBottom.empty())
      for (int i = 0; i <= columns(); ++i) s << "BLOCK " << node(i, 0) << ' ' << holdBottom << '\n';
    s << "END_FIX\nNODOFSOLID\n" << el.str() << "FRONTIER\n" << fr.str() << "END_FRONT\n";
    if (cavity) {
      s << "VOID\n";
      for (const auto& [el2, f] : chain) s << "ELEM " << el2 << ' ' << f << '\n';
      s << "END_VOID\n";
    }
    if (cavity && half)
      s << "SYMMETRY\nSYMVOID " << node(columns(), 0) << ' ' << node(columns(), n) << " 1\nEND_SYM\n";
    else if (cavity && quarter)
      s << "SYMMETRY\nSYMVOID " << node(columns(), 0) << ' ' << node(columns(), 1) << " 1\nSYMVOID "
        << node(0, rows()) << ' ' << node(1, rows()) << " 1\nEND_SYM\n";
    else
      s << "END_SYM\n";
    s << "PRECISION 1.E-3\nMATERIALS\n" << material << "TIME\n" << dt << ' ' << tend << "\nEND_TIME\nOUTPUT\nTIMEPRINT\n"
      << printStep << ' ' << tend << "\nEND_TIMEPR\n";
    return s.str();
  }
};

}  // namespace torva::testing
