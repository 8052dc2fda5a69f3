#include "members/fibercon.h"

namespace torva {

double FIBRESTRAIN(int NDIM, const GenStrains& s, const FibrePlace& f, double dy, double dz) {
  if (NDIM != 3) return s(1) + s(2) + s(4) - s(3) * f.y;
  const double r2 = f.y * f.y + f.z * f.z;
  const double x = s.XLOC;
  return s(1) + s(2) + s(4) + s(8) * r2 / 2.0 - s(7) * f.w -
         (s(5) - dz * s(7) + s(9) * x + s(10)) * f.y + (-dy * s(7) - s(6) + s(11) * x + s(12)) * f.z;
}

void ADDFIBRE(int NDIM, Mat2<double> KSECT, Mat2<double> FSECT, int IG, const FibrePlace& f,
              double A, double Et, double sigma) {
  const double ea = Et * A, sa = sigma * A;
  if (NDIM != 3) {
    KSECT(IG, 1) += ea;
    KSECT(IG, 2) += ea * f.y;
    KSECT(IG, 3) += ea * f.y * f.y;
    FSECT(IG, 1) += sa;
    FSECT(IG, 2) += sa * f.y;
    return;
  }
  // Shape vector (1, y', z', w, r2); the packing walks, for each function
  // after the first, its product with 1 and then with itself and the later
  // ones.
  const double r2 = f.y * f.y + f.z * f.z;
  const double v[5] = {1.0, f.y, f.z, f.w, r2};
  KSECT(IG, 1) += ea;
  int k = 2;
  for (int i = 1; i < 5; ++i) {
    KSECT(IG, k++) += ea * v[i];
    for (int j = i; j < 5; ++j) KSECT(IG, k++) += ea * v[i] * v[j];
  }
  for (int i = 0; i < 5; ++i) FSECT(IG, i + 1) += sa * v[i];
}

}  // namespace torva
