#include "thermal/voidflux.h"

#include <vector>

#include "frame/globpar.h"

namespace torva {

void VOIDFLUX(Vec1<const int32_t> NEQDOFV, Vec1<const int32_t> IVOIDFACEV, Vec1<const double> VOIDSEGV,
              Vec1<const int32_t> NFACEVOID, Vec1<const double> TEMPNODE, Vec1<double> dfor,
              Vec1<const double> VIEWFVOIDV, Vec1<const int32_t> NSYMVOID) {
  const GlobPar& G = GLOBPAR;
  if (G.NVOID <= 0 || G.NDIM != 2) return;
  const int FR = G.FRTIERVOID;
  const Mat2<const int32_t> NEQDOF(NEQDOFV.data(), G.NDOFMAX, G.NNODE);
  const Mat3<const int32_t> IVOIDFACE(IVOIDFACEV.data(), 4, FR, G.NVOID);
  const Mat2<const double> VOIDSEG(VOIDSEGV.data(), FR, G.NVOID);
  const Mat3<const double> VIEWF(VIEWFVOIDV.data(), FR, FR, 2L * G.NVOID);
  auto eq = [&](int node) { return NEQDOF(1, node); };
  auto T = [&](int node) { return TEMPNODE(eq(node)); };
  // 546.3 as the single-precision constant: the mean of two Celsius
  // temperatures plus 273.15 in kelvin.
  const double TWO_KELVIN = double(546.3f);

  for (int iv = 1; iv <= G.NVOID; ++iv) {
    const int N = NFACEVOID(iv);
    if (N < 1) continue;
    auto a = [&](int j) { return IVOIDFACE(3, j, iv); };
    auto b = [&](int j) { return IVOIDFACE(4, j, iv); };
    auto C = [&](int j) { return VOIDSEG(j, iv); };

    // Node entries of the convection: every node gets half the conductance
    // of each segment it bounds.
    struct Entry {
      int node;
      double c;
    };
    std::vector<Entry> entries;
    entries.reserve(2 * N);
    if (NSYMVOID(iv) == 0) {
      for (int j = 1; j <= N; ++j) entries.push_back({a(j), C(j == 1 ? N : j - 1) + C(j)});
    } else {
      // An open chain ending on the axes: the chain ends carry one half only.
      for (int j = 1; j <= N; ++j) {
        if (j > 1 && eq(a(j)) == eq(b(j - 1)))
          entries.push_back({a(j), C(j - 1) + C(j)});
        else
          entries.push_back({a(j), C(j)});
        if (j == N || eq(b(j)) != eq(a(j + 1))) entries.push_back({b(j), C(j)});
      }
    }
    double sc = 0.0, sct = 0.0;
    for (const Entry& e : entries) {
      sc += e.c;
      sct += e.c * T(e.node);
    }
    // Without any convection coefficient on the walls there is no
    // convection (every term is zero) and no air temperature to form.
    if (sc != 0.0) {
      const double tair = sct / sc;
      for (const Entry& e : entries) dfor(eq(e.node)) += e.c * (tair - T(e.node));
    }

    // Radiation: net heat leaving each segment, half from each end node.
    std::vector<double> t4(N);
    for (int m = 1; m <= N; ++m) {
      const double tm = (T(a(m)) + T(b(m)) + TWO_KELVIN) / 2.0;
      t4[m - 1] = tm * tm * tm * tm;
    }
    const long slice2 = 2L * (iv - 1) + 2;
    for (int j = 1; j <= N; ++j) {
      double q = 0.0;
      for (int m = 1; m <= N; ++m) q += VIEWF(j, m, slice2) * t4[m - 1];
      dfor(eq(a(j))) -= q / 2.0;
      dfor(eq(b(j))) -= q / 2.0;
    }
  }
}

}  // namespace torva
