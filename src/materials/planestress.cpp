/*
 * Prepares plane-stress points for a temperature, computes their elastic or bilinear stress and
 * commits the converged state. planeStressParameters must run first, since the stress functions
 * take modulus and strength from the record. These start from the committed state in slots 13-19
 * and write their results from slot 20 up, so they can be repeated within a step without adding up
 * increments. planeStressCommit then moves the results down seven slots. Parameters and commit
 * also serve the von Mises laws computed by VONMIS2D, and two functions supply the steels of solid
 * points.
 */
#include "materials/planestress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "materials/concrete.h"
#include "materials/mater.h"
#include "materials/steel.h"

namespace torva {

namespace {

// The uniaxial grade whose rows a plane-stress stainless name takes.
Law uniaxialGrade(Law law) {
  // SS1_44042D shares the rows of SLS1_4401 rather than those of SLS1_4404; SS1_43012D takes the
  // default.
  switch (law) {
    case Law::SS1_44012D: case Law::SS1_44042D: return Law::SLS1_4401;
    case Law::SS1_45712D: return Law::SLS1_4571;
    case Law::SS1_40032D: return Law::SLS1_4003;
    case Law::SS1_44622D: return Law::SLS1_4462;
    default: return Law::SLS1_4301;
  }
}

// Tangent modulus factor at the proof strength at 1100 °C.
double kEct1100(Law law) {
  // This value ends the interpolation from 1000 °C and starts the fall to zero at 1200 °C, so the
  // two pieces meet.
  switch (law) {
    case Law::SS1_40032D: return 0.0165;
    case Law::SS1_44622D: return 0.0144;
    case Law::SS1_43012D: return 0.0124;
    default: return 0.02;
  }
}

bool isStainlessPlane(Law law) {
  switch (law) {
    case Law::SS1_43012D: case Law::SS1_44012D: case Law::SS1_44042D: case Law::SS1_45712D:
    case Law::SS1_40032D: case Law::SS1_44622D:
      return true;
    default:
      return false;
  }
}

// Plane-stress compliance C(E, nu) times the stress s.
std::array<double, 3> compliance(double E, double nu, double s1, double s2, double s3) {
  // The inverse of planeStressD for the same E and nu; E must not be zero. c33 is one over the
  // shear modulus, as the shear strain is the engineering one.
  const double c11 = 1.0 / E, c12 = -nu / E, c33 = 2.0 * (1.0 + nu) / E;
  return {c11 * s1 + c12 * s2, c12 * s1 + c11 * s2, c33 * s3};
}

// y = D x (3 x 3 column-major).
std::array<double, 3> mul(const std::array<double, 9>& D, double x1, double x2, double x3) {
  std::array<double, 3> y{};
  for (int i = 0; i < 3; ++i) y[i] = D[i] * x1 + D[i + 3] * x2 + D[i + 6] * x3;
  return y;
}

}  // namespace

std::array<double, 9> planeStressD(double E, double nu) {
  // The last diagonal term reduces to the shear modulus E / (2 (1 + nu)). For E = 200000 and nu =
  // 0.3, c is about 219780 and the shear term about 76923.
  const double c = E / (1.0 - nu * nu);
  return {c, nu * c, 0.0, nu * c, c, 0.0, 0.0, 0.0, (1.0 - nu) * E / (2.0 * (1.0 - nu * nu))};
}

StainlessFactors stainlessPlaneFactors(Law law, double T) {
  StainlessFactors k = stainlessFactors(uniaxialGrade(law), T);
  if (T > 1000.0) {
    // For SS1_40032D the factor is 0.0165 at 1100 °C and 0.0165 - 0.0165 * 0.5 = 0.00825 at 1150
    // °C.
    const double k1000 = stainlessFactors(uniaxialGrade(law), 1000.0).kEct;
    const double k1100 = kEct1100(law);
    k.kEct = T <= 1100.0 ? k1000 + (k1100 - k1000) * (T - 1000.0) / 100.0
                         : std::max(0.0, k1100 - k1100 * (T - 1100.0) / 100.0);
  }
  // A small positive floor instead of zero: the commit divides by the modulus. The ultimate strain
  // epsu is left as it is.
  if (T > 1199.5) k.kE = k.k02 = k.ku = k.kEct = 1e-4;
  return k;
}

double steel3DModulusFactor(Law law, double T) {
  if (T > 1199.5) return 1e-4;
  if (law == Law::STEELEC33D) return steelFactors(Law::STEELEC3, T).kE;
  if (T <= 100.0) return 1.0;
  if (T <= 500.0) return 1.0 - 0.001 * (T - 100.0);
  // The table takes over where the line above ends, at 0.6 for 500 °C. At 550 °C it gives 0.6 -
  // 0.29 * 50 / 100 = 0.455.
  static constexpr double TT[] = {500, 600, 700, 800, 900, 1000, 1100, 1200};
  static constexpr double KE[] = {0.6, 0.31, 0.13, 0.09, 0.07, 0.04, 0.02, 0.0};
  for (int i = 1; i < 8; ++i)
    if (T <= TT[i]) return KE[i - 1] + (KE[i] - KE[i - 1]) * (T - TT[i - 1]) / (TT[i] - TT[i - 1]);
  // Temperatures above 1199.5 °C have already returned, so only a T that is not a number gets this
  // far.
  return 0.0;
}

void steel3DParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D, long IPT) {
  Vec1<double> r = REC1D.col(IPT);
  r(1) = steel3DModulusFactor(M.law(IMAT), T) * M.PROP(1, IMAT);
  r(17) = EPSTHSTEEL(T, TMAX);
}

void planeStressParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC2D,
                           long IPT, LawLog& log) {
  const Law law = M.law(IMAT);
  Vec1<double> r = REC2D.col(IPT);
  auto P = [&](int k) { return M.PROP(k, IMAT); };
  switch (law) {
    case Law::ELPLANESTR: {
      r(1) = P(1);
      r(2) = P(2);
      r(27) = (T - 20.0) * P(3);
      // The converged elastic stress follows the modulus at the new
      // temperature.
      const auto s = mul(planeStressD(r(1), r(2)), r(13), r(14), r(15));
      // The stress is rebuilt from the committed strain in slots 13-15 and put in both places:
      // slots 17-19 are the base of the next increment, and slots 24-26 are what a commit would
      // copy.
      for (int i = 0; i < 3; ++i) r(17 + i) = r(24 + i) = s[i];
      return;
    }
    case Law::PLSTRVML: {
      const SteelFactors k = steelFactors(Law::STEELEC3, T);
      r(1) = k.kE * P(1);
      r(2) = P(2);
      r(3) = k.ky * P(3);
      r(4) = k.kE * P(4);
      r(27) = EPSTHSTEEL(T, TMAX);
      return;
    }
    case Law::STEELEC32D: {
      const SteelFactors k = steelFactors(Law::STEELEC3, T);
      const double fy20 = P(3);
      double fy = k.ky * fy20, fp = k.kp * fy20;
      // The loss works on the strengths already reduced for T, so it has to come between the
      // factors and the store into slots 3 and 4.
      steelStrengthLoss(Law::STEELEC3, fy20, P(4), P(5), T, TMAX, lossTemperatures(Law::STEELEC3), fy, fp);
      r(1) = k.kE * P(1);
      r(2) = P(2);
      r(3) = fy;
      r(4) = fp;
      r(27) = EPSTHSTEEL(T, TMAX);
      return;
    }
    case Law::CALCONC2D:
    case Law::SILCONC2D:
    case Law::VMRANK2D: {
      const double kfc = law == Law::CALCONC2D ? KFCCALENV(T, TMAX) : KFCSILENV(T, TMAX);
      r(2) = P(2);
      r(3) = kfc * P(3);
      r(4) = kfc * P(4);
      r(5) = EPSC1ENV(TMAX, P(5));
      // Slots 3 and 5 must be set before this line. The modulus is the initial slope of the
      // concrete curve: a strength of 30 with a peak strain of 0.0025 gives 18000.
      r(1) = 1.5 * r(3) / r(5);
      r(6) = EPSCU1(TMAX);
      r(27) = law == Law::CALCONC2D ? EPSTHCAL(T, TMAX) : EPSTHSIL(T, TMAX);
      return;
    }
    case Law::BLPLSTRVM:
    case Law::BLPLSTRDP:
      for (int k = 1; k <= 4; ++k) r(k) = P(k);
      if (law == Law::BLPLSTRVM) {
        r(27) = 0.0;
      } else {
        r(5) = P(5);
      }
      return;
    default:
      break;
  }
  if (!isStainlessPlane(law)) {
    log.fatal({" ERROR from subr. MATER1.", " \"" + M.name(IMAT) + "\" is an unknown material type."},
              Route::ConsoleThenListing);
    return;
  }
  const StainlessFactors k = stainlessPlaneFactors(law, T);
  const double E = P(1);
  double f02 = k.k02 * P(3);
  // Strength lost for good after a fire, complete once cooled to 20 °C.
  if (TMAX > T && TMAX > P(5)) {
    // The loss cannot exceed the strength at 20 °C and grows linearly during cooling. With P(3) =
    // 300, P(5) = 600, P(6) = 0.5 and TMAX = 800 it is 100 in full; at T = 410 the share is 390 /
    // 780, so 50 is taken off.
    const double loss = std::min(P(3), (TMAX - P(5)) * P(6));
    f02 -= loss * (TMAX - T) / (TMAX - 20.0);
  }
  // This order differs from the carbon steels: strength is in slot 2 and Poisson's ratio in slot
  // 6, and planeStressCommit relies on it.
  r(1) = k.kE * E;
  r(2) = f02;
  r(3) = k.ku * P(4);
  r(4) = k.kEct * E;
  r(5) = k.epsu;
  r(6) = P(2);
  r(27) = stainlessThermalStrain(T);
}

double SIGMAEQVONMISES(std::span<const double> SIG, int n, bool& Lerror, LawLog& log) {
  Lerror = false;
  if (n != 3) {
    log.listingThenConsole({" ERROR in function SIGMAEQVONMISES.", "   This function is not defined for n.ne.3"});
    log.fatal({});
    return 0.0;
  }
  const double sx = SIG[0], sy = SIG[1], t = SIG[2];
  const double rad = sx * sx - sx * sy + sy * sy + 3.0 * t * t;
  // Written as a negation so that a radicand that is not a number fails too. This path sets only
  // Lerror and records no stop, unlike a wrong n.
  if (!(rad >= 0.0)) {
    Lerror = true;
    return 0.0;
  }
  return std::sqrt(rad);
}

double SIGMAEQDRUCKERPRAGER(std::span<const double> SIG, double k, int n, LawLog& log) {
  if (n != 3) {
    log.listingThenConsole(
        {" ERROR in function SIGMAEQDRUCKERPRAGER.", "   This function is not defined for n.ne.3"});
    log.fatal({});
    return 0.0;
  }
  const double sx = SIG[0], sy = SIG[1], t = SIG[2];
  // The same radicand as the von Mises stress, written the same way, so
  // that k = 0 gives the von Mises stress to the bit.
  const double J = sx * sx - sx * sy + sy * sy + 3.0 * t * t;
  auto msg = checkSqrtLines(J, "rloc", "sigmaeqDruckerPrager");
  if (!msg.empty()) {
    log.listingThenConsole(msg);
    log.fatal({});
    return 0.0;
  }
  const double s3 = std::sqrt(3.0);
  // The divisor makes uniaxial tension return its own value, while compression counts for less:
  // with k = 0.1, a stress of 100 gives 100 and -100 gives about 70.5.
  return (std::sqrt(J) + s3 * k * (sx + sy)) / (1.0 + s3 * k);
}

void ELPLANESTR(Vec1<double> r, std::span<double, 3> SIG, std::span<double, 9> DTAN,
                std::span<const double, 3> EPS) {
  const auto D = planeStressD(r(1), r(2));
  for (int i = 0; i < 3; ++i) r(20 + i) = EPS[i] + r(13 + i);
  std::copy(D.begin(), D.end(), DTAN.begin());
  const auto ds = mul(D, EPS[0], EPS[1], EPS[2]);
  for (int i = 0; i < 3; ++i) {
    SIG[i] = r(17 + i) + ds[i];
    r(24 + i) = SIG[i];
  }
}

void bilinearPlaneStress(bool dp, Vec1<double> r, std::span<double, 3> SIG, std::span<double, 9> DTAN,
                         std::span<double, 3> EPS, bool& Lerror, LawLog& log) {
  Lerror = false;
  const double E = r(1), nu = r(2), fy = r(3), Et = r(4);
  // Plastic modulus from the total tangent, by 1/Et = 1/E + 1/H; Et must differ from E. E = 200000
  // and Et = 2000 give about 2020.
  const double H = E * Et / (E - Et);
  const double kappa = r(16);
  const double alpha = dp ? r(5) : 0.0;
  // Equivalent stress; false when the law must return at once.
  auto q = [&](std::span<const double> s, double& out) {
    if (dp) {
      out = SIGMAEQDRUCKERPRAGER(s, alpha, 3, log);
      return !log.stop;
    }
    out = SIGMAEQVONMISES(s, 3, Lerror, log);
    return !Lerror && !log.stop;
  };
  const std::array<double, 3> s0 = {r(17), r(18), r(19)};
  double q0 = 0.0, q1 = 0.0;
  if (!q(s0, q0)) return;
  const double f0 = q0 - H * kappa - fy;
  const auto D = planeStressD(E, nu);
  // The elastic matrix is stored first and stays the tangent unless the plastic branch below
  // replaces it.
  std::copy(D.begin(), D.end(), DTAN.begin());
  const auto dse = mul(D, EPS[0], EPS[1], EPS[2]);
  for (int i = 0; i < 3; ++i) SIG[i] = s0[i] + dse[i];
  if (!q(std::span<const double>(SIG.data(), 3), q1)) return;
  const double f1 = q1 - H * kappa - fy;
  double kappaNew = kappa;
  if (!(f1 < 0.0)) {
    // Part of the step is elastic: the stress reaches the surface at r.
    const double ratio = f0 < -GLOBPAR.PRECISION ? -f0 / (f1 - f0) : 0.0;
    // With f0 = -50 and f1 = 100 the ratio is 50 / 150, so a third of the step is elastic and EPS
    // keeps two thirds. A point already on the surface has ratio 0 and the whole step is plastic.
    std::array<double, 3> sy{};
    for (int i = 0; i < 3; ++i) {
      sy[i] = s0[i] + ratio * dse[i];
      EPS[i] *= 1.0 - ratio;
    }
    double qy = 0.0;
    if (!q(sy, qy)) return;
    // Derivatives of the von Mises stress at the contact point; a4 is the through-thickness part,
    // equal to -(a1 + a2), so the plastic flow keeps its volume.
    const double a1 = (sy[0] - sy[1] / 2.0) / qy, a2 = (sy[1] - sy[0] / 2.0) / qy, a3 = 3.0 * sy[2] / qy;
    const double a4 = -(sy[0] + sy[1]) / (2.0 * qy);
    const auto Da = mul(D, a1, a2, a3);  // D symmetric: also (a' D)'
    const double h = a1 * Da[0] + a2 * Da[1] + a3 * Da[2];
    const double dlambda = (Da[0] * EPS[0] + Da[1] * EPS[1] + Da[2] * EPS[2]) / (h + H);
    if (dlambda != 0.0) {
      std::array<double, 9> Dep{};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) Dep[i + 3 * j] = D[i + 3 * j] - Da[i] * Da[j] / (h + H);
      const auto dsp = mul(Dep, EPS[0], EPS[1], EPS[2]);
      for (int i = 0; i < 3; ++i) SIG[i] = sy[i] + dsp[i];
      // Equivalent plastic strain sqrt(2/3 ep:ep) of the increment dlambda a:
      // a3 is the rate of the engineering shear strain, twice the tensor
      // component, so it counts half in ep:ep (on the von Mises surface the
      // root is 1 and kappa grows by dlambda, the hardening of the tangent).
      kappaNew =
          kappa + dlambda * std::sqrt((2.0 / 3.0) * (a1 * a1 + a2 * a2 + a4 * a4) + a3 * a3 / 3.0);
      // Drift back to the surface along the gradient.
      double qs = 0.0;
      if (!q(std::span<const double>(SIG.data(), 3), qs)) return;
      // A single first-order correction with the gradient of the contact point: moving the stress
      // by -c a lowers the equivalent stress by about c times a squared.
      const double c = (qs - fy - H * kappaNew) / (a1 * a1 + a2 * a2 + a3 * a3);
      SIG[0] -= c * a1;
      SIG[1] -= c * a2;
      SIG[2] -= c * a3;
      std::copy(Dep.begin(), Dep.end(), DTAN.begin());
      // The value is not used; the call checks that the corrected stress can still be evaluated,
      // and a failure returns before slots 23-26 are written.
      if (!q(std::span<const double>(SIG.data(), 3), qs)) return;
    }
  }
  r(23) = kappaNew;
  for (int i = 0; i < 3; ++i) r(24 + i) = SIG[i];
}

bool planeStressCommit(Law law, Vec1<double> r) {
  switch (law) {
    case Law::ELPLANESTR:
      r(12) = r(27);
      // Strain 20-22 goes to 13-15, the hardening variable 23 to 16 and the stress 24-26 to 17-19.
      for (int k = 13; k <= 19; ++k) r(k) = r(k + 7);
      return true;
    case Law::BLPLSTRVM:
    case Law::BLPLSTRDP:
      for (int k = 13; k <= 19; ++k) r(k) = r(k + 7);
      return true;
    case Law::PLSTRVML:
    case Law::STEELEC32D:
    case Law::SS1_43012D: case Law::SS1_44012D: case Law::SS1_44042D: case Law::SS1_45712D:
    case Law::SS1_40032D: case Law::SS1_44622D: {
      r(12) = r(27);
      for (int k = 13; k <= 16; ++k) r(k) = r(k + 7);
      const double nu = isStainlessPlane(law) ? r(6) : r(2);
      const auto c = compliance(r(1), nu, r(24), r(25), r(26));
      // These laws keep the plastic strain instead of the stress, so the commit needs the modulus
      // that was used for the stress. With E = 200000, a strain of 0.003 and a stress of 200 along
      // x alone, 0.002 is kept for x.
      for (int i = 0; i < 3; ++i) r(9 + i) = r(20 + i) - c[i];
      r(17) = r(18) = r(19) = 0.0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace torva
