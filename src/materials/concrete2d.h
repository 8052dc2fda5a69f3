// Plane-stress concrete of the shell layers (SILCONC2D, CALCONC2D): an
// elastic-plastic law with a von Mises surface in compression and a Rankine
// surface (largest principal stress) in tension, each with its own
// equivalent plastic strain and its own hardening-softening curve.
//
// Compression: the admissible von Mises stress rises from 0.305 fc at
// rkappac = 0 to fc at rkappac = eps_c1 / 3 (the plastic part of eps_c1 for
// the initial modulus 1.5 fc / eps_c1), then falls linearly to zero at
// eps_cu1, where the point is switched off for good at the commit.
// Tension: the admissible principal stress rises on a quarter ellipse from
// 0.014 ft to ft at kt1 = eps_c1 ft / fc - ft / E, then falls linearly to
// zero at kt2 = eps_cu1 ft / fc.
//
// The flow is associated. For given multipliers the returned stress has a
// closed form (SIGF2D); the multipliers come from a two-equation
// quasi-Newton solver (BROYDEN, residuals FIND_F), whose answer is checked
// against the flow rule and the surfaces; when it fails or is off, they are
// found again on the conditions written in principal stresses
// (materials/principalreturn.h). The law returns the consistent tangent,
// with the curvature of both surfaces.
//
// REC2D slots of a point: 1 E, 2 nu, 3 fc, 4 ft, 5 eps_c1, 6 eps_cu1 (at the
// current temperature); 9 = 1.0 once the point is switched off; 10 rkappat
// and 16 rkappac of the last converged state; 11 and 23 the same of the
// current iteration; 13-15 strain and 17-19 plastic strain of the last
// converged state; 20-22 strain and 24-26 stress of the current iteration;
// 12 and 27 the thermal strains of the last converged state and now.
//
// Every routine works on its arguments and locals only and writes its lines
// and stops into the caller's LawLog: calls for different points may run at
// the same time. Diagnostic traces are not written.
#pragma once

#include <array>
#include <span>

#include "frame/arrays.h"
#include "materials/lawlog.h"

namespace torva {

// The six values of the law at the current temperature.
struct Concrete2D {
  double epsc1 = 0.0;   // strain at the peak of the compressive curve
  double epscu1 = 0.0;  // ultimate compressive strain
  double fc = 0.0;      // compressive strength (positive)
  double ft = 0.0;      // tensile strength
  double E = 0.0;       // Young's modulus
  double nu = 0.0;      // Poisson's ratio
};
// The law values of a point record (slots 5, 6, 3, 4, 1, 2).
Concrete2D concrete2D(Vec1<const double> rec);

// Admissible compressive stress at the compression parameter K. A negative
// K writes its warning lines and sets flag (the value is that of K = 0).
double FHARDENING_CONCEC2_C(double K, double EPSC1, double EPSCU1, double FC, bool& flag, LawLog& log);
// Its slope (0 for a negative K).
double DFHARDENING_CONCEC2_C(double K, double EPSC1, double EPSCU1, double FC);
// Admissible tensile stress at the tension parameter K (0 when FT = 0). A
// negative K writes a warning (no flag); flag is set when the square-root
// guard of the elliptic branch fires.
double FHARDENING_CONCEC2_T(double K, double EPSC1, double EPSCU1, double FC, double FT, double E, bool& flag,
                            LawLog& log);
// Its slope.
double DFHARDENING_CONCEC2_T(double K, double EPSC1, double EPSCU1, double FC, double FT, double E, bool& flag,
                             LawLog& log);

// Rankine equivalent stress (largest principal stress) of S = (sx, sy,
// txy). N must be 3 (otherwise the message and the stop go to log).
double SIGMAEQRANKINE(std::span<const double, 3> S, int N, bool& flag, LawLog& log);
// von Mises equivalent stress of the compression surface: 0 when both
// normal stresses are tensile.
double sigmaeqVonMises_c(std::span<const double, 3> S, int N, bool& flag, LawLog& log);
// Gradients into G (left unchanged when the guard fires).
void DSIGMAEQRANKINE(std::span<const double, 3> S, std::span<double, 3> G, int N, bool& flag, LawLog& log);
void DSIGMAEQVONMISES(std::span<const double, 3> S, std::span<double, 3> G, int N, bool& flag, LawLog& log);

// Stress returned from the trial stress SIGE for the tension and
// compression multipliers DLT and DLC, with the converged parameters RKT0
// and RKC0. flag: a negative compression parameter, or a singular return
// matrix (SIGOUT not set then).
void SIGF2D(std::span<const double, 3> SIGE, double DLT, double DLC, std::span<double, 3> SIGOUT, double RKT0,
            double RKC0, const Concrete2D& c, int NTOT, bool& flag, LawLog& log);

// Residuals F = (Rankine stress - tension strength, von Mises stress -
// compression strength) of the stress returned for the multipliers (X1, X2).
void FIND_F(std::span<double, 2> F, std::span<const double, 3> SIGE, double RKAPPAT, double RKAPPAC, double X1,
            double X2, const Concrete2D& c, int NTOT, bool& flag, LawLog& log);

// Plastic multipliers X = (dlambdat, dlambdac) (the caller passes zeros) of
// the surfaces marked active by RKT and RKC (0.0 or 1.0), never negative.
// Lerror on a failure of the residuals, a singular initial Jacobian or 90
// iterations without convergence; both flags zero stops the run.
void BROYDEN(double RKT, double RKC, std::span<const double, 3> SIGE, const std::array<double, 9>& D, double RKAPPAT,
             double RKAPPAC, std::span<double, 2> X, const Concrete2D& c, int NTOT, bool& Lerror, LawLog& log);

// The law at one point: stress SIG and tangent DTAN (3 x 3 column-major)
// for the mechanical strain increment EPS since the last converged state;
// writes slots 11, 20-26. NTOT names the point in messages.
void VCONC2D(Vec1<double> rec, std::span<double, 9> DTAN, std::span<double, 3> SIG, std::span<const double, 3> EPS,
             int NTOT, bool& Lerror, LawLog& log);

// Commit of the converged state of a point (switched off for good once
// rkappac has reached eps_cu1).
void concrete2DCommit(Vec1<double> rec);

}  // namespace torva
