/*
 * Carries a dynamic step through the Newmark scheme. formPDYN gathers the state at the step start
 * into PDYN, dynamicForces combines it with the current iterate in dfor, formMEFF builds the
 * matching matrix, and updateVelAcc turns the accepted displacement into new velocities and
 * accelerations. Their constants are recomputed from DELTAT at each call, so it must stay the same
 * from formPDYN to updateVelAcc.
 */
#include "analysis/dynamic.h"

#include <algorithm>

#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/skyline.h"

namespace torva {

// With gamma 0.8, beta 0.45, no damping and D = 0.1: c0 = 1 / 0.0045 = 222.2, c1 = 1 / 0.045 =
// 22.2, c2 = 1 / 0.9 - 1 = 0.111 and ck = 0. Both beta and D must be nonzero.
NewmarkConstants newmarkConstants(double gamma, double beta, double alphaR, double betaR, double D) {
  NewmarkConstants k;
  k.c0 = 1.0 / (beta * D * D) + gamma * alphaR / (beta * D);
  k.c1 = 1.0 / (beta * D) + alphaR * (gamma / beta - 1.0);
  k.c2 = 1.0 / (2.0 * beta) - 1.0 + alphaR * D * (gamma / (2.0 * beta) - 1.0);
  k.ck = gamma * betaR / (beta * D);
  return k;
}

namespace {

NewmarkConstants constantsOf(const RunContext& c) {
  return newmarkConstants(c.L.NEWMGAMMA, c.L.NEWMBETA, DAMPMASS, DAMPSTIFF, c.L.DELTAT);
}

// Position of the diagonal entry of equation i in the storage in use.
long diagonal(const RunContext& c, int32_t i) {
  if (GLOBPAR.PARDISO)
    return IADCSR(i, i, Vec1<const int32_t>(c.S.IA.data(), static_cast<long>(c.S.IA.size())),
                  Vec1<const int32_t>(c.S.JA.data(), static_cast<long>(c.S.JA.size())));
  return c.W.MDIAG(i);
}

}  // namespace

void tangentProduct(RunContext& c, const double* x, double* y) {
  const int32_t NEQ = c.R.NEQ;
  if (NEQ <= 0) return;
  if (GLOBPAR.PARDISO) {
    MULSYMCSR(Vec1<const double>(c.S.VKG.data(), static_cast<long>(c.S.VKG.size())), Vec1<const double>(x, NEQ),
              Vec1<double>(y, NEQ), NEQ, Vec1<const int32_t>(c.S.IA.data(), static_cast<long>(c.S.IA.size())),
              Vec1<const int32_t>(c.S.JA.data(), static_cast<long>(c.S.JA.size())));
    return;
  }
  SkylineMatrix K;
  K.VKG = Vec1<double>(c.S.VKG.data(), static_cast<long>(c.S.VKG.size()));
  K.MDIAG = Vec1<const int32_t>(c.W.MDIAG.data(), c.W.MDIAG.size());
  K.MTOP = Vec1<const int32_t>(c.W.MTOP.data(), c.W.MTOP.size());
  K.NEQ = NEQ;
  MULSKYL(K, Vec1<const double>(x, NEQ), Vec1<double>(y, NEQ));
}

void formPDYN(RunContext& c, DynamicWork& dw) {
  const int32_t NEQ = c.R.NEQ;
  const long n = GLOBPAR.NDDLTOT;
  const double g = c.L.NEWMGAMMA, b = c.L.NEWMBETA, D = c.L.DELTAT;
  const NewmarkConstants k = constantsOf(c);
  const double* u = c.W.depl.data();
  const double* v = c.R.VEL.data();
  const double* a = c.R.ACC.data();
  double* P = c.R.PDYN.data();
  // Stiffness-proportional damping of the step start: K w.
  for (long i = 0; i < n; ++i)
    dw.w[i] = DAMPSTIFF * (g / (b * D) * u[i] + (g / b - 1.0) * v[i] + D * (g / (2.0 * b) - 1.0) * a[i]);
  // The product overwrites P, so it has to precede the mass terms added below.
  tangentProduct(c, dw.w.data(), P);
  for (int32_t i = 0; i < NEQ; ++i) P[i] += c.R.VMASS[i] * (k.c0 * u[i] + k.c1 * v[i] + k.c2 * a[i]);
}

void dynamicForces(RunContext& c, DynamicWork& dw) {
  const int32_t NEQ = c.R.NEQ;
  const NewmarkConstants k = constantsOf(c);
  const double* u = c.W.depl.data();
  double* z = dw.z.data();
  tangentProduct(c, u, z);
  double* dfor = c.W.dfor.data();
  // Without damping, PDYN - c0 M u is minus the mass times the acceleration updateVelAcc would
  // give for this iterate.
  for (int32_t i = 0; i < NEQ; ++i) dfor[i] += c.R.PDYN[i] - k.ck * z[i] - k.c0 * c.R.VMASS[i] * u[i];
}

void formMEFF(RunContext& c) {
  const NewmarkConstants k = constantsOf(c);
  const long n = c.S.NSTORE;
  const double* K = c.S.VKG.data();
  double* M = c.S.MEFF.data();
  // VKG itself is left unchanged, since dynamicForces multiplies by the plain tangent.
  for (long p = 0; p < n; ++p) M[p] = (1.0 + k.ck) * K[p];
  // The position from diagonal() is 1-based in both storages, hence the - 1.
  for (int32_t i = 1; i <= c.R.NEQ; ++i) M[diagonal(c, i) - 1] += k.c0 * c.R.VMASS[i - 1];
}

void updateVelAcc(RunContext& c) {
  const double g = c.L.NEWMGAMMA, b = c.L.NEWMBETA, D = c.L.DELTAT;
  const double* u = c.W.depl.data();
  double* u0 = c.R.DEPL0.data();
  double* v = c.R.VEL.data();
  double* a = c.R.ACC.data();
  for (int32_t i = 0; i < c.R.NEQ; ++i) {
    // The old values are held in locals because v[i] is overwritten before the acceleration needs
    // it.
    const double d = u[i] - u0[i], vi = v[i], ai = a[i];
    v[i] = g * d / (b * D) - (g / b - 1.0) * vi + (1.0 - g / (2.0 * b)) * D * ai;
    a[i] = d / (b * D * D) - vi / (b * D) + (1.0 - 1.0 / (2.0 * b)) * ai;
  }
  // Comes last because the loop needs the old DEPL0; it spans all NDDLTOT equations, so imposed
  // displacements carry over too.
  std::copy(u, u + GLOBPAR.NDDLTOT, u0);
}

}  // namespace torva
