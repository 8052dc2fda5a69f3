// Plane-stress concrete VMRANK2D of the shell layers: a Rankine surface
// (largest principal stress) whose strength softens with the tension
// variable kappa1, and a von Mises surface whose strength rises to fc and
// then softens with the compression variable kappa2. The law is
// incremental from the converged stress: a trial stress, then, outside a
// surface, the plastic multipliers of the active surfaces from a
// two-surface quasi-Newton solver (Broydn, returned stress RESVMRK in
// closed form), checked against the flow rule and the surfaces and found
// again on the principal-stress conditions when it fails or is off
// (materials/principalreturn.h); the multipliers are the increments of the
// two variables.
//
// REC2D slots of a point: 1 E, 2 nu, 3 fc, 4 ft, 5 eps_c1, 6 eps_cu (at
// the current temperature); 11 kappa2, 13-15 strain, 16 kappa1, 17-19
// stress of the last converged state; 10 kappa2, 20-22 strain, 23 kappa1,
// 24-26 stress of the current iteration; 12 and 27 the thermal strains of
// the last converged state and now (the shell subtracts their difference).
//
// Every routine works on its arguments and locals only and writes its lines
// and stops into the caller's LawLog. Diagnostic traces are not written.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/arrays.h"
#include "materials/lawlog.h"

namespace torva {

// Tension strength at kappa: N = 1 linear to zero at kappau, N = 2
// exponential of scale kappau; another N records its message and the stop.
double SIGMAEQ1(double kappa, double ft, int N, double kappau, LawLog& log);
// Compression strength at kappa: the rising branch of the concrete curve
// up to fc at eps_c1 / 3, then (N = 1) linear to zero at eps_cu.
double sigmaeq2(double kappa, double fc, int N, double epsc1, double epscu, LawLog& log);
// Their slopes (1.0 past the end of a linear branch).
double rh1(double kappa, double ft, int N, double kappau, LawLog& log);
double rh2(double kappa, double fc, int N, double epsc1, double epscu, LawLog& log);

// Yield functions (positive outside): largest principal stress - sigt, and
// von Mises stress - sigc. Lerror (and 0) when the square-root guard fires.
double FRANKINE(std::span<const double, 3> sig, double sigt, bool& Lerror, LawLog& log);
double fVonMises2(std::span<const double, 3> sig, double sigc, bool& Lerror, LawLog& log);
// Their gradients (the Rankine one with the radius sigt - mean, taken at
// the apex when that radius vanishes).
void DFRANKINE(std::span<const double, 3> sig, double sigt, std::span<double, 3> n);
void DFVONMISES2(std::span<const double, 3> sig, double sigc, std::span<double, 3> n);

// The law values and the converged variables of a point.
struct VMRankPoint {
  double E = 0.0, nu = 0.0, fc = 0.0, ft = 0.0, epsc1 = 0.0, epscu = 0.0;
  double kappa1 = 0.0, kappa2 = 0.0;  // converged variables
  int N1 = 1, N2 = 1;                 // softening laws
  double kappau = 0.0;                // tension softening constant
};
VMRankPoint vmRankPoint(Vec1<const double> rec);

// Stress returned from the trial stress sigtr for the multipliers x1, x2.
void RESVMRK(const VMRankPoint& p, std::span<const double, 3> sigtr, double x1, double x2,
             std::span<double, 3> sig, LawLog& log);

// Multipliers x of the surfaces flagged by c1, c2 (1.0 active), which the
// solver may switch once. Lerror on a singular initial Jacobian, a failed
// square-root guard or 60 iterations without convergence (each with its
// message); both flags zero stops the run.
void Broydn(double& c1, double& c2, const VMRankPoint& p, std::span<const double, 3> sigtr,
            const std::array<double, 9>& De, std::span<double, 2> x, bool& Lerror, LawLog& log);

// The law at one point: stress SIG, tangent DTAN (3 x 3 column-major) for
// the mechanical strain increment EPS; writes slots 10, 20-26. VMSTATUS is
// always 0.
void VMRANK(Vec1<double> rec, std::span<double, 9> DTAN, std::span<double, 3> SIG, std::span<const double, 3> EPS,
            int32_t& VMSTATUS, bool& Lerror, LawLog& log);

// Commit of the converged state: strain, kappa1 and stress of the
// iteration (slots 20-26 into 13-19), kappa2 (slot 10 into 11) and the
// thermal strain (slot 27 into 12).
void vmRankCommit(Vec1<double> rec);

}  // namespace torva
