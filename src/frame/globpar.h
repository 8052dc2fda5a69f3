// The one record of global parameters of a run: model dimensions, analysis kind
// and options, tolerances, fixed bounds, the user thermal tables and the
// integration tables. Every routine reads its fields by name.
#pragma once

#include <array>
#include <cstdint>

namespace torva {

struct GlobPar {
  // ---- doubles -------------------------------------------------------------
  double PRECISION = 0.0;
  double PRECISION2 = 0.0;
  double PRECISION3 = 0.0;
  double TETA = 0.0;
  double DTMIN = 0.0;
  double PI = 0.0;
  // USERTAB(row 1..20, quantity 1..4, material 1..5), column-major, 1-based
  // through usertab().
  std::array<double, 20 * 4 * 5> USERTAB{};
  double& usertab(int row, int qty, int mat) {
    return USERTAB[(row - 1) + 20 * ((qty - 1) + 4 * (mat - 1))];
  }
  double usertab(int row, int qty, int mat) const {
    return USERTAB[(row - 1) + 20 * ((qty - 1) + 4 * (mat - 1))];
  }

  // ---- 32-bit integers -----------------------------------------------------
  int32_t LRVUSED = 0;
  int32_t NPROPMAT = 0;
  int32_t NREC1 = 0;
  int32_t NREC2 = 0;
  int32_t LWORKI = 0;
  int32_t NSTORE = 0;
  int32_t NIMP = 0;
  int32_t IDIMTIMESTEP = 0;
  int32_t NDIM = 0;
  int32_t NVOID = 0;
  int32_t FRTIERVOID = 0;
  int32_t NDOFMAX = 0;
  int32_t MAXDOFNODE = 0;
  int32_t NNODE = 0;
  int32_t NTRUSS = 0;
  int32_t NGEOTRUSS = 0;
  int32_t NBEAM = 0;
  int32_t NGEOBEAM = 0;
  int32_t NGEOSHELL = 0;
  int32_t NGAUSSBEAM = 0;
  int32_t NGTHICK = 0;
  int32_t NGAREA = 0;
  int32_t NGAUSSSOLID = 0;
  int32_t NFIBER = 0;
  int32_t NREBARMAX = 0;
  int32_t numbermaxofposition = 0;
  int32_t NROTBEAM = 0;
  int32_t NLOAD = 0;
  int32_t NHYDROST = 0;
  int32_t NDDLTOT = 0;
  int32_t NMAT = 0;
  int32_t NOBLIQUE = 0;
  int32_t MAXNODELEM = 0;
  int32_t NNODBEAM = 0;
  int32_t MAXNODSOLID = 0;
  int32_t NFACESOLID = 0;
  int32_t NKSECT = 0;
  int32_t NSTRBEAM = 0;
  int32_t NSOLID = 0;
  int32_t nnodepart = 0;
  int32_t NSHELL = 0;
  int32_t NFAMILY = 0;
  int32_t NNODESHELL = 0;
  int32_t NSOIL = 0;
  int32_t NTEMPUSERMAX = 0;

  // ---- flags ---------------------------------------------------------------
  bool YSYM = false;
  bool STATIC = false;
  bool TEMPERAT = false;
  bool TORSION = false;
  bool PRINTDEPL = false;
  bool PRINTTMPRT = false;
  bool PRINTFHE = false;
  bool PRINTREACT = false;
  bool PRINTMN = false;
  bool PRINTSHELL = false;
  bool EPSTH = false;
  bool COMEBACK = false;
  bool FIRSTPASS = false;
  bool MAKETEM = false;
  bool MAKETSH = false;
  bool RENUMGEO = false;
  bool MAKETEMHA = false;
  bool MAKETSHHA = false;
  bool MAKETEMCD = false;
  bool MAKETSHCD = false;
  bool RENUMPERM = false;
  bool READRENUM = false;
  bool STATICCOLD = false;
  bool PRNEIBEAM = false;
  bool PRNNXSHELL = false;
  bool PRNMXSHELL = false;
  bool PRNEASHELL = false;
  bool PRNEISHELL = false;
  bool PRNSTRAIN = false;
  bool DYNAMIC = false;
  bool PURE_NR = false;
  bool RESTARTT = false;
  bool PALPLANCHE = false;
  bool PARDISO = false;

  // ---- integration tables (filled by INITGAUSS) ----------------------------
  // One-based, first index fastest; every cell INITGAUSS does not write is 0.
  // NPTTRI(m): points of triangle rule m (1.0, 3.0, 4.0), set by DIMARRAY;
  // readers truncate it to an integer.
  std::array<double, 3> NPTTRI{};
  // XGAUSS(i, n), WGAUSS(i, n): abscissa and half weight of point i of the
  // n-point Gauss-Legendre rule on [-1, 1] (each rule's weights sum to 1).
  std::array<double, 10 * 10> XGAUSS{};
  std::array<double, 10 * 10> WGAUSS{};
  // DNBEAM(k, g), D2NBEAM(k, g): first and second xi-derivatives of beam
  // function k (axial end 1, Hermite H1, H2, axial end 2, H3, H4, middle
  // node) at longitudinal point g of the NGAUSSBEAM rule.
  std::array<double, 7 * 3> DNBEAM{};
  std::array<double, 7 * 3> D2NBEAM{};
  // SHAPE1D(a, i), DSHAPE1D(a, i): linear line function a at point i.
  std::array<double, 2 * 3> SHAPE1D{};
  std::array<double, 2 * 3> DSHAPE1D{};
  // SHAPEQUAD(a, i, j) and its xi, eta derivatives at point (i, j).
  std::array<double, 4 * 3 * 3> SHAPEQUAD{};
  std::array<double, 4 * 3 * 3> DSHQUADXI{};
  std::array<double, 4 * 3 * 3> DSHQUADETA{};
  // SHAPEHEXA(a, i, j, k) and its xi, eta, zeta derivatives.
  std::array<double, 8 * 3 * 3 * 3> SHAPEHEXA{};
  std::array<double, 8 * 3 * 3 * 3> DSHHEXAXI{};
  std::array<double, 8 * 3 * 3 * 3> DSHHEXAETA{};
  std::array<double, 8 * 3 * 3 * 3> DSHHEXAZETA{};
  // RTRI(p, m), STRI(p, m), WTRI(p, m): area coordinates and weight of point p
  // of triangle rule m (weights sum to 1/2, the reference triangle's area).
  std::array<double, 4 * 3> RTRI{};
  std::array<double, 4 * 3> STRI{};
  std::array<double, 4 * 3> WTRI{};
  // SHAPETRI(c, p, m) and its r, s derivatives: c = 1..3 linear functions,
  // 4..6 mid-side functions of sides 1-2, 2-3, 3-1.
  std::array<double, 6 * 4 * 3> SHAPETRI{};
  std::array<double, 6 * 4 * 3> DSHTRIR{};
  std::array<double, 6 * 4 * 3> DSHTRIS{};

  // One-based accessors, as the formulas read.
  static constexpr int ix2(int i, int j, int n1) { return (i - 1) + n1 * (j - 1); }
  static constexpr int ix3(int i, int j, int k, int n1, int n2) {
    return (i - 1) + n1 * ((j - 1) + n2 * (k - 1));
  }
  static constexpr int ix4(int a, int i, int j, int k) { return (a - 1) + 8 * ((i - 1) + 3 * ((j - 1) + 3 * (k - 1))); }
  double& xgauss(int i, int n) { return XGAUSS[ix2(i, n, 10)]; }
  double& wgauss(int i, int n) { return WGAUSS[ix2(i, n, 10)]; }
  double xgauss(int i, int n) const { return XGAUSS[ix2(i, n, 10)]; }
  double wgauss(int i, int n) const { return WGAUSS[ix2(i, n, 10)]; }
  double& dnbeam(int k, int g) { return DNBEAM[ix2(k, g, 7)]; }
  double& d2nbeam(int k, int g) { return D2NBEAM[ix2(k, g, 7)]; }
  double dnbeam(int k, int g) const { return DNBEAM[ix2(k, g, 7)]; }
  double d2nbeam(int k, int g) const { return D2NBEAM[ix2(k, g, 7)]; }
  double& shape1d(int a, int i) { return SHAPE1D[ix2(a, i, 2)]; }
  double& dshape1d(int a, int i) { return DSHAPE1D[ix2(a, i, 2)]; }
  double shape1d(int a, int i) const { return SHAPE1D[ix2(a, i, 2)]; }
  double dshape1d(int a, int i) const { return DSHAPE1D[ix2(a, i, 2)]; }
  double& shapequad(int a, int i, int j) { return SHAPEQUAD[ix3(a, i, j, 4, 3)]; }
  double& dshquadxi(int a, int i, int j) { return DSHQUADXI[ix3(a, i, j, 4, 3)]; }
  double& dshquadeta(int a, int i, int j) { return DSHQUADETA[ix3(a, i, j, 4, 3)]; }
  double shapequad(int a, int i, int j) const { return SHAPEQUAD[ix3(a, i, j, 4, 3)]; }
  double dshquadxi(int a, int i, int j) const { return DSHQUADXI[ix3(a, i, j, 4, 3)]; }
  double dshquadeta(int a, int i, int j) const { return DSHQUADETA[ix3(a, i, j, 4, 3)]; }
  double& shapehexa(int a, int i, int j, int k) { return SHAPEHEXA[ix4(a, i, j, k)]; }
  double& dshhexaxi(int a, int i, int j, int k) { return DSHHEXAXI[ix4(a, i, j, k)]; }
  double& dshhexaeta(int a, int i, int j, int k) { return DSHHEXAETA[ix4(a, i, j, k)]; }
  double& dshhexazeta(int a, int i, int j, int k) { return DSHHEXAZETA[ix4(a, i, j, k)]; }
  double shapehexa(int a, int i, int j, int k) const { return SHAPEHEXA[ix4(a, i, j, k)]; }
  double dshhexaxi(int a, int i, int j, int k) const { return DSHHEXAXI[ix4(a, i, j, k)]; }
  double dshhexaeta(int a, int i, int j, int k) const { return DSHHEXAETA[ix4(a, i, j, k)]; }
  double dshhexazeta(int a, int i, int j, int k) const { return DSHHEXAZETA[ix4(a, i, j, k)]; }
  double& rtri(int p, int m) { return RTRI[ix2(p, m, 4)]; }
  double& stri(int p, int m) { return STRI[ix2(p, m, 4)]; }
  double& wtri(int p, int m) { return WTRI[ix2(p, m, 4)]; }
  double rtri(int p, int m) const { return RTRI[ix2(p, m, 4)]; }
  double stri(int p, int m) const { return STRI[ix2(p, m, 4)]; }
  double wtri(int p, int m) const { return WTRI[ix2(p, m, 4)]; }
  double& shapetri(int c, int p, int m) { return SHAPETRI[ix3(c, p, m, 6, 4)]; }
  double& dshtrir(int c, int p, int m) { return DSHTRIR[ix3(c, p, m, 6, 4)]; }
  double& dshtris(int c, int p, int m) { return DSHTRIS[ix3(c, p, m, 6, 4)]; }
  double shapetri(int c, int p, int m) const { return SHAPETRI[ix3(c, p, m, 6, 4)]; }
  double dshtrir(int c, int p, int m) const { return DSHTRIR[ix3(c, p, m, 6, 4)]; }
  double dshtris(int c, int p, int m) const { return DSHTRIS[ix3(c, p, m, 6, 4)]; }
  int npttri(int m) const { return static_cast<int>(NPTTRI[m - 1]); }
};

// The run's record. Only serial code writes it.
extern GlobPar GLOBPAR;

// Resets the record to its program-start state (every field zero), then sets
// the fixed values MAIN2 sets before anything else. Tests call it to start
// from a clean run.
void initGlobPar();

}  // namespace torva
