// Dynamic runs: the Newmark scheme (gamma = 0.8, beta = 0.45) with lumped
// masses and Rayleigh damping C = alphaR M + betaR K. The effective load of
// the step start, the inertia and damping forces of every iteration, the
// effective matrix factorised in place of the tangent, and the velocities and
// accelerations of an accepted step.
#pragma once

#include <vector>

#include "analysis/runstate.h"
#include "analysis/timeloop.h"

namespace torva {

// Rayleigh damping of a dynamic run. No input of the data file sets it (the
// header's DAMPING value is discarded): both coefficients are 0 for the whole
// run, and the scheme's own numerical damping is the only damping.
inline constexpr double DAMPMASS = 0.0;   // alphaR, of the masses
inline constexpr double DAMPSTIFF = 0.0;  // betaR, of the tangent stiffness

// The constants of a step of length D.
struct NewmarkConstants {
  double c0 = 0.0;  // 1/(beta D^2) + gamma alphaR/(beta D)
  double c1 = 0.0;  // 1/(beta D) + alphaR (gamma/beta - 1)
  double c2 = 0.0;  // 1/(2 beta) - 1 + alphaR D (gamma/(2 beta) - 1)
  double ck = 0.0;  // gamma betaR/(beta D)
};
NewmarkConstants newmarkConstants(double gamma, double beta, double alphaR, double betaR, double D);

// Work vectors of the products with the tangent (NDDLTOT each), sized once
// per run so that no iteration allocates.
struct DynamicWork {
  std::vector<double> w, z;
  void size(long nddltot) {
    w.assign(static_cast<std::size_t>(nddltot), 0.0);
    z.assign(static_cast<std::size_t>(nddltot), 0.0);
  }
};

// y(1..NEQ) := K x(1..NEQ) with the tangent VKG in the storage of the run.
void tangentProduct(RunContext& c, const double* x, double* y);

// Effective load of the step start PDYN(1..NEQ), from depl, VEL, ACC of the
// last accepted (or restored) step, the tangent in its current state and
// DELTAT of the attempt.
void formPDYN(RunContext& c, DynamicWork& dw);

// Inertia and damping forces of an iteration added to dfor, with depl the
// current iterate: PDYN - ck K u - c0 M u on the free equations.
void dynamicForces(RunContext& c, DynamicWork& dw);

// Effective matrix MEFF := (1 + ck) VKG + c0 M on the diagonal of the free
// equations, in the storage of VKG.
void formMEFF(RunContext& c);

// Accepted step: VEL and ACC of the free equations from the displacement
// over the step, then DEPL0 := depl. Imposed equations keep 0.
void updateVelAcc(RunContext& c);

}  // namespace torva
