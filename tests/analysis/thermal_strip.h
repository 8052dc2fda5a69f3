// Test helper: data files of thermal runs on a strip of quadrilaterals one
// element high along the first axis (heat flows along x only), the run of the
// program on them, and the temperatures read back from the listing.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "listing_capture.h"

namespace torva::testing {

inline int runTorva(const std::string& base) {
  const std::string cmd = std::string("\"") + TORVA_BINARY + "\" " + base + " > console.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Nodes: bottom row 1..n+1 at x_i = i L / n, y = 0; top row n+2..2n+2 at y = H.
// Elements run clockwise (bottom-left, top-left, top-right, bottom-right), so
// face 1 is the left edge, 2 the top, 3 the right edge, 4 the bottom.
struct Strip {
  int n = 10;
  double L = 0.1, H = 0.01;
  std::string leftFix, rightFix;    // function of the imposed temperature of the end nodes
  std::string leftFire, rightFire;  // gas-temperature function of the end faces
  std::string material = "INSULATION\n1.0 1000. 1000. 0. 25. 9. 0.0\n";
  double teta = 0.9, tinitial = 20.0;
  double dt = 1.0, tend = 10.0;
  double printStep = 10.0;
  bool cholesky = false;
  bool makeTem = false;
  bool makeTsh = false;
  double precision = 1.0E-4;

  int nnode() const { return 2 * (n + 1); }
  int bottom(int i) const { return i + 1; }     // node at x_i, y = 0
  int top(int i) const { return n + 2 + i; }    // node at x_i, y = H
  double x(int i) const { return L * i / n; }

  bool bricks = false;  // a bar of bricks one element square instead (3D)

  std::string text() const { return bricks ? bar() : strip(); }

  // 3D: nodes of the section x_i at (y, z) = (0, 0), (H, 0), (H, H), (0, H)
  // are 4i + 1 .. 4i + 4; brick e joins sections e - 1 and e.
  int corner(int i, int c) const { return 4 * i + c; }
  std::string bar() const {
    std::ostringstream s;
    s.precision(12);
    s << "Bar of " << n << " bricks.\n\n";
    s << "NNODE " << 4 * (n + 1) << "\nNDIM 3\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n";
    if (cholesky) s << "SOLVER CHOLESKY\n";
    s << "TEMPERAT\nTETA " << teta << "\nTINITIAL " << tinitial << "\nNORENUM\nNMAT 1\nELEMENTS\nSOLID " << n
      << "\nNG 2\nEND_ELEM\nNODES\n";
    const double yz[4][2] = {{0, 0}, {H, 0}, {H, H}, {0, H}};
    for (int i = 0; i <= n; ++i)
      for (int c = 1; c <= 4; ++c)
        s << "NODE " << corner(i, c) << " " << x(i) << " " << yz[c - 1][0] << " " << yz[c - 1][1] << "\n";
    s << "FIXATIONS\n";
    for (int c = 1; c <= 4; ++c) {
      if (!leftFix.empty()) s << "BLOCK " << corner(0, c) << " " << leftFix << "\n";
      if (!rightFix.empty()) s << "BLOCK " << corner(n, c) << " " << rightFix << "\n";
    }
    s << "END_FIX\nNODOFSOLID\n";
    // xi along y (corner 1 to 2), eta along z (corner 1 to 4), zeta along x
    // (section e - 1 to e): a right-handed natural frame.
    for (int e = 1; e <= n; ++e) {
      s << "ELEM " << e;
      for (int c = 1; c <= 4; ++c) s << " " << corner(e - 1, c);
      for (int c = 1; c <= 4; ++c) s << " " << corner(e, c);
      s << " 1 0.0\n";
    }
    s << "FRONTIER\nEND_FRONT\nEND_SYM\nPRECISION " << precision << "\nMATERIALS\n" << material;
    s << "TIME\n" << dt << " " << tend << "\nEND_TIME\nOUTPUT\nTIMEPRINT\n" << printStep << " " << tend
      << "\nEND_TIMEPR\n";
    return s.str();
  }

  std::string strip() const {
    std::ostringstream s;
    s.precision(12);
    s << "Strip of " << n << " quadrilaterals.\n\n";
    s << "NNODE " << nnode() << "\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n";
    if (cholesky) s << "SOLVER CHOLESKY\n";
    s << "TEMPERAT\nTETA " << teta << "\nTINITIAL " << tinitial << "\n";
    if (makeTem) s << "MAKE.TEM\n";
    if (makeTsh) s << "MAKE.TSH\n";
    s << "NORENUM\nNMAT 1\nELEMENTS\nSOLID " << n << "\nNG 2\nNVOID 0\nEND_ELEM\nNODES\n";
    for (int i = 0; i <= n; ++i) s << "NODE " << bottom(i) << " " << x(i) << " 0.0\n";
    for (int i = 0; i <= n; ++i) s << "NODE " << top(i) << " " << x(i) << " " << H << "\n";
    if (makeTem) s << "NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n";
    s << "FIXATIONS\n";
    if (!leftFix.empty()) s << "BLOCK " << bottom(0) << " " << leftFix << "\nBLOCK " << top(0) << " " << leftFix << "\n";
    if (!rightFix.empty())
      s << "BLOCK " << bottom(n) << " " << rightFix << "\nBLOCK " << top(n) << " " << rightFix << "\n";
    s << "END_FIX\nNODOFSOLID\n";
    for (int e = 1; e <= n; ++e)
      s << "ELEM " << e << " " << bottom(e - 1) << " " << top(e - 1) << " " << top(e) << " " << bottom(e)
        << " 1 0.0\n";
    s << "FRONTIER\n";
    if (!leftFire.empty()) s << "F 1 " << leftFire << " NO NO NO\n";
    if (!rightFire.empty()) s << "F " << n << " NO NO " << rightFire << " NO\n";
    s << "END_FRONT\nEND_SYM\nPRECISION " << precision << "\nMATERIALS\n" << material;
    s << "TIME\n" << dt << " " << tend << "\nEND_TIME\nOUTPUT\nTIMEPRINT\n" << printStep << " " << tend
      << "\nEND_TIMEPR\n";
    return s.str();
  }
};

// Node temperatures of the first listing block printed at time t (seconds);
// empty when there is none.
inline std::map<int, double> listedTemperatures(const std::string& out, double t) {
  char head[64];
  std::snprintf(head, sizeof head, " TIME=%12.4f SECONDS", t);
  std::map<int, double> temps;
  auto at = out.find(head);
  if (at == std::string::npos) return temps;
  at = out.find(" TOTAL TEMPERATURES.", at);
  if (at == std::string::npos) return temps;
  std::istringstream in(out.substr(at));
  std::string line;
  std::getline(in, line);  // title
  std::getline(in, line);  // rule
  std::getline(in, line);  // column heads
  while (std::getline(in, line) && !line.empty()) {
    // 5(I6, F7.1)
    for (std::size_t p = 0; p + 13 <= line.size(); p += 13) {
      temps[std::stoi(line.substr(p, 6))] = std::stod(line.substr(p + 6, 7));
    }
  }
  return temps;
}

}  // namespace torva::testing
