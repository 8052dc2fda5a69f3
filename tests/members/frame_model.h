// Data files of plane frames and trusses for the whole-run tests: a cold
// fibre section file and a structural data file written from a list of
// nodes, beams, bars, supports, loads and materials.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace torva::frametest {

inline std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

// A section of fibres (y, area, material of the section) at ambient
// temperature: reference line and YC_ZC at y = 0.
struct Fibre {
  double y, A;
  int mat = 1;
};

inline std::string coldSection(const std::vector<Fibre>& fibres) {
  std::string s = "NFIBERBEAM " + std::to_string(fibres.size()) + "\nFIBERS\nNODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n";
  for (const Fibre& f : fibres) s += num(f.y) + " 0.0 " + num(f.A) + " " + std::to_string(f.mat) + " 0.0\n";
  return s + "COLD\n";
}

// Rectangle b x h in n layers.
inline std::vector<Fibre> rectangle(double b, double h, int n) {
  std::vector<Fibre> f;
  for (int i = 0; i < n; ++i) f.push_back({-h / 2 + h * (i + 0.5) / n, b * h / n});
  return f;
}

// Symmetric I-section: flanges b x tf, web tw x hw (clear height), each in
// layers.
inline std::vector<Fibre> iSection(double b, double tf, double tw, double hw, int nf, int nw) {
  std::vector<Fibre> f;
  const double h = hw + 2 * tf;
  for (int i = 0; i < nf; ++i) {
    const double y = h / 2 - tf * (i + 0.5) / nf;
    f.push_back({y, b * tf / nf});
    f.push_back({-y, b * tf / nf});
  }
  for (int i = 0; i < nw; ++i) f.push_back({-hw / 2 + hw * (i + 0.5) / nw, tw * hw / nw});
  return f;
}

inline double secondMoment(const std::vector<Fibre>& f) {
  double I = 0;
  for (const Fibre& x : f) I += x.A * x.y * x.y;
  return I;
}
inline double area(const std::vector<Fibre>& f) {
  double A = 0;
  for (const Fibre& x : f) A += x.A;
  return A;
}

// A plane structural model. Nodes are numbered in the order they are added.
struct Model {
  std::string title = "Plane frame of the member tests";
  std::string method = "PURE_NR";
  std::string analysis = "STATIC";  // or STATICCOLD
  bool comeback = false;
  int ncores = 0;                   // NCORES line (and the sparse solver) when > 0
  double dtmin = 1e-3;              // with COMEBACK
  std::vector<std::array<double, 2>> xy;
  std::vector<int> ndof;
  struct Beam {
    int n1, n3, n2;  // ends and middle node
  };
  std::vector<Beam> beams;
  struct Bar {
    int n1, n2, group;
  };
  std::vector<Bar> bars;
  struct Group {
    double A;
    int mat;
  };
  std::vector<Group> groups;
  std::string section = "sect.tem";
  int ngauss = 2;
  int nfiber = 0;
  std::vector<std::string> fix;    // "BLOCK n F0 F0 NO" lines
  std::vector<std::string> loads;  // "NODELOAD ..." lines (one load function)
  std::string loadFunction = "F1PS";
  std::vector<std::string> materials;  // name line and parameter line pairs
  std::string steps = "1. 1.";         // TIME block lines
  double tend = 1.0;
  std::string print = "1. 1.";
  double precision = 1e-6;
  std::vector<std::string> output = {"PRINTDEPL", "PRINTREACT"};
  bool epsth = false;                   // thermal strains of the laws (EPSTH)

  int node(double x, double y, int nd) {
    xy.push_back({x, y});
    ndof.push_back(nd);
    return static_cast<int>(xy.size());
  }
  // A straight member from node a to node b cut into n beams; returns the
  // end nodes from a to b.
  std::vector<int> member(int a, int b, int n) {
    std::vector<int> ends = {a};
    const auto pa = xy[a - 1], pb = xy[b - 1];
    for (int i = 1; i <= n; ++i) {
      const double t0 = (i - 0.5) / n, t1 = double(i) / n;
      const int m = node(pa[0] + t0 * (pb[0] - pa[0]), pa[1] + t0 * (pb[1] - pa[1]), 1);
      const int e = i == n ? b : node(pa[0] + t1 * (pb[0] - pa[0]), pa[1] + t1 * (pb[1] - pa[1]), 3);
      beams.push_back({ends.back(), m, e});
      ends.push_back(e);
    }
    return ends;
  }

  std::string text() const {
    std::string s = title + "\n\n";
    s += "NNODE " + std::to_string(xy.size()) + "\nNDIM 2\nNDOFMAX 3\n";
    for (std::size_t i = 0; i < xy.size(); ++i)
      s += "FROM " + std::to_string(i + 1) + " TO " + std::to_string(i + 1) + " STEP 1 NDOF " +
           std::to_string(ndof[i]) + "\n";
    // NCORES takes the sparse solver; otherwise the skyline.
    s += ncores > 0 ? "END_NDOF\nNCORES " + std::to_string(ncores) + "\n" : "END_NDOF\nSOLVER CHOLESKY\n";
    s += analysis + " " + method + "\nNLOAD 1\nNO_OBLIQUE\n";
    s += comeback ? "COMEBACK " + num(dtmin) + "\n" : "NOCOMEBACK\n";
    s += "NORENUM\nNMAT " + std::to_string(materials.size() / 2) + "\nELEMENTS\n";
    if (!beams.empty())
      s += "BEAM " + std::to_string(beams.size()) + " 1\nNG " + std::to_string(ngauss) + "\nNFIBER " +
           std::to_string(nfiber) + "\n";
    if (!bars.empty())
      s += "TRUSS " + std::to_string(bars.size()) + " " + std::to_string(groups.size()) + "\n";
    s += "END_ELEM\nNODES\n";
    for (std::size_t i = 0; i < xy.size(); ++i)
      s += "NODE " + std::to_string(i + 1) + " " + num(xy[i][0]) + " " + num(xy[i][1]) + "\n";
    s += "FIXATIONS\n";
    for (const auto& f : fix) s += f + "\n";
    s += "END_FIX\n";
    if (!beams.empty()) {
      s += "NODOFBEAM\n" + section + "\nTRANSLATE 1 1\nEND_TRANS\n";
      for (std::size_t e = 0; e < beams.size(); ++e)
        s += "ELEM " + std::to_string(e + 1) + " " + std::to_string(beams[e].n1) + " " +
             std::to_string(beams[e].n3) + " " + std::to_string(beams[e].n2) + " 1\n";
    }
    if (!bars.empty()) {
      s += "NODOFTRUSS\n";
      for (const Group& g : groups) s += "'' " + num(g.A) + " 0. " + std::to_string(g.mat) + "\n";
      for (std::size_t e = 0; e < bars.size(); ++e)
        s += "ELEM " + std::to_string(e + 1) + " " + std::to_string(bars[e].n1) + " " +
             std::to_string(bars[e].n2) + " " + std::to_string(bars[e].group) + "\n";
    }
    s += "PRECISION " + num(precision) + "\nLOADS\nFUNCTION " + loadFunction + "\n";
    for (const auto& l : loads) s += l + "\n";
    s += "END_LOAD\nMATERIALS\n";
    for (const auto& m : materials) s += m + "\n";
    s += "TIME\n" + steps + "\nEND_TIME\nLARGEDISPL\n" + std::string(epsth ? "EPSTH" : "NOEPSTH") + "\nOUTPUT\nTIMEPRINT\n" + print + "\nEND_TIMEPR\n";
    for (const auto& o : output) s += o + "\n";
    return s;
  }
};

}  // namespace torva::frametest
