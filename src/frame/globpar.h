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
  std::array<double, 3> NPTTRI{};
  // XGAUSS(i, n), WGAUSS(i, n): abscissa and weight i of the n-point rule.
  // The frame that builds the Gauss tables sizes and documents the rest.
  std::array<double, 10 * 10> XGAUSS{};
  std::array<double, 10 * 10> WGAUSS{};
  double& xgauss(int i, int n) { return XGAUSS[(i - 1) + 10 * (n - 1)]; }
  double& wgauss(int i, int n) { return WGAUSS[(i - 1) + 10 * (n - 1)]; }
  double xgauss(int i, int n) const { return XGAUSS[(i - 1) + 10 * (n - 1)]; }
  double wgauss(int i, int n) const { return WGAUSS[(i - 1) + 10 * (n - 1)]; }

  // Solid shape tables at the integration points of NGAUSSSOLID (i, j, k
  // index the line rule per direction; p the point of triangle rule m).
  std::array<double, 2 * 3> SHAPE1D{};            // (a, i)
  std::array<double, 2 * 3> DSHAPE1D{};           // (a, i)
  std::array<double, 4 * 3 * 3> SHAPEQUAD{};      // (a, i, j)
  std::array<double, 4 * 3 * 3> DSHQUADXI{};      // (a, i, j)
  std::array<double, 4 * 3 * 3> DSHQUADETA{};     // (a, i, j)
  std::array<double, 8 * 3 * 3 * 3> SHAPEHEXA{};  // (a, i, j, k)
  std::array<double, 8 * 3 * 3 * 3> DSHHEXAXI{};
  std::array<double, 8 * 3 * 3 * 3> DSHHEXAETA{};
  std::array<double, 8 * 3 * 3 * 3> DSHHEXAZETA{};
  std::array<double, 4 * 3> RTRI{};               // (p, m)
  std::array<double, 4 * 3> STRI{};               // (p, m)
  std::array<double, 4 * 3> WTRI{};               // (p, m)
  std::array<double, 6 * 4 * 3> SHAPETRI{};       // (c, p, m)
  std::array<double, 6 * 4 * 3> DSHTRIR{};        // (c, p, m)
  std::array<double, 6 * 4 * 3> DSHTRIS{};        // (c, p, m)
  static constexpr int ix2(int a, int i, int na) { return (a - 1) + na * (i - 1); }
  static constexpr int ix3(int a, int i, int j, int na) { return (a - 1) + na * ((i - 1) + 3 * (j - 1)); }
  static constexpr int ix4(int a, int i, int j, int k) { return (a - 1) + 8 * ((i - 1) + 3 * ((j - 1) + 3 * (k - 1))); }
  static constexpr int ixt(int c, int p, int m) { return (c - 1) + 6 * ((p - 1) + 4 * (m - 1)); }
  double& shape1d(int a, int i) { return SHAPE1D[ix2(a, i, 2)]; }
  double shape1d(int a, int i) const { return SHAPE1D[ix2(a, i, 2)]; }
  double& dshape1d(int a, int i) { return DSHAPE1D[ix2(a, i, 2)]; }
  double dshape1d(int a, int i) const { return DSHAPE1D[ix2(a, i, 2)]; }
  double& shapequad(int a, int i, int j) { return SHAPEQUAD[ix3(a, i, j, 4)]; }
  double shapequad(int a, int i, int j) const { return SHAPEQUAD[ix3(a, i, j, 4)]; }
  double& dshquadxi(int a, int i, int j) { return DSHQUADXI[ix3(a, i, j, 4)]; }
  double dshquadxi(int a, int i, int j) const { return DSHQUADXI[ix3(a, i, j, 4)]; }
  double& dshquadeta(int a, int i, int j) { return DSHQUADETA[ix3(a, i, j, 4)]; }
  double dshquadeta(int a, int i, int j) const { return DSHQUADETA[ix3(a, i, j, 4)]; }
  double& shapehexa(int a, int i, int j, int k) { return SHAPEHEXA[ix4(a, i, j, k)]; }
  double shapehexa(int a, int i, int j, int k) const { return SHAPEHEXA[ix4(a, i, j, k)]; }
  double& dshhexaxi(int a, int i, int j, int k) { return DSHHEXAXI[ix4(a, i, j, k)]; }
  double dshhexaxi(int a, int i, int j, int k) const { return DSHHEXAXI[ix4(a, i, j, k)]; }
  double& dshhexaeta(int a, int i, int j, int k) { return DSHHEXAETA[ix4(a, i, j, k)]; }
  double dshhexaeta(int a, int i, int j, int k) const { return DSHHEXAETA[ix4(a, i, j, k)]; }
  double& dshhexazeta(int a, int i, int j, int k) { return DSHHEXAZETA[ix4(a, i, j, k)]; }
  double dshhexazeta(int a, int i, int j, int k) const { return DSHHEXAZETA[ix4(a, i, j, k)]; }
  double& rtri(int p, int m) { return RTRI[ix2(p, m, 4)]; }
  double rtri(int p, int m) const { return RTRI[ix2(p, m, 4)]; }
  double& stri(int p, int m) { return STRI[ix2(p, m, 4)]; }
  double stri(int p, int m) const { return STRI[ix2(p, m, 4)]; }
  double& wtri(int p, int m) { return WTRI[ix2(p, m, 4)]; }
  double wtri(int p, int m) const { return WTRI[ix2(p, m, 4)]; }
  double& shapetri(int c, int p, int m) { return SHAPETRI[ixt(c, p, m)]; }
  double shapetri(int c, int p, int m) const { return SHAPETRI[ixt(c, p, m)]; }
  double& dshtrir(int c, int p, int m) { return DSHTRIR[ixt(c, p, m)]; }
  double dshtrir(int c, int p, int m) const { return DSHTRIR[ixt(c, p, m)]; }
  double& dshtris(int c, int p, int m) { return DSHTRIS[ixt(c, p, m)]; }
  double dshtris(int c, int p, int m) const { return DSHTRIS[ixt(c, p, m)]; }
};

// The run's record. Only serial code writes it.
extern GlobPar GLOBPAR;

// Resets the record to its program-start state (every field zero), then sets
// the fixed values MAIN2 sets before anything else. Tests call it to start
// from a clean run.
void initGlobPar();

}  // namespace torva
