// The section file of the steel I of the frame tests and benchmarks, in
// fibres, cold.
#pragma once

#include <sstream>
#include <string>

namespace torva::testkit {

// An I-section (depth 300 mm, flanges 150 x 10.7 mm, web 7.1 mm) in fibres:
// each flange in 4 (plane) or 6 (space) strips, the web in 10 or 8; the
// space section with the warping y z of a thin-walled I about its centre and
// GJ = G sum b t^3 / 3.
inline std::string iSectionFibres(bool space) {
  const double b = 0.15, tf = 0.0107, tw = 0.0071, hw = 0.2786, h = hw + 2 * tf;
  std::ostringstream s, w;
  s << "NFIBERBEAM " << (space ? 20 : 18) << "\nFIBERS\nNODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n";
  if (!space) {
    for (int i = 0; i < 4; ++i) {
      const double y = h / 2 - tf * (i + 0.5) / 4;
      s << y << " 0.0 " << b * tf / 4 << " 1 0.0\n" << -y << " 0.0 " << b * tf / 4 << " 1 0.0\n";
    }
    for (int i = 0; i < 10; ++i) s << -hw / 2 + hw * (i + 0.5) / 10 << " 0.0 " << tw * hw / 10 << " 1 0.0\n";
    return s.str() + "COLD\n";
  }
  for (int sign : {-1, 1})
    for (int i = 0; i < 6; ++i) {
      const double y = sign * (h - tf) / 2, z = -b / 2 + b * (i + 0.5) / 6;
      s << y << ' ' << z << ' ' << b * tf / 6 << " 1 0.0\n";
      w << y * z << "\n";
    }
  for (int i = 0; i < 8; ++i) {
    s << -hw / 2 + hw * (i + 0.5) / 8 << " 0.0 " << tw * hw / 8 << " 1 0.0\n";
    w << "0.0\n";
  }
  const double GJ = 8.1e10 * (2 * b * tf * tf * tf + hw * tw * tw * tw) / 3;
  return s.str() + "w\n" + w.str() + "Thin-walled value\nGJ= " + std::to_string(GJ) + "\nCOLD\n";
}

}  // namespace torva::testkit
