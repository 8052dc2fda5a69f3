#include "materials/concrete.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

// Single-precision constants of the laws, widened to double.
constexpr double f(float v) { return static_cast<double>(v); }

constexpr std::array<double, 13> T13 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// Compressive strength factors (EN 1992-1-2 Table 3.1 for the current
// standard; its prestandard; high-strength concrete class 3).
constexpr std::array<double, 13> SIL_EN = {1, 1, 0.95, 0.85, 0.75, 0.60, 0.45, 0.30, 0.15, 0.08, 0.04, 0.01, 0};
constexpr std::array<double, 13> CAL_EN = {1, 1, 0.97, 0.91, 0.85, 0.74, 0.60, 0.43, 0.27, 0.15, 0.06, 0.02, 0};
constexpr std::array<double, 13> SIL_ENV = {1, 0.95, 0.90, 0.85, 0.75, 0.60, 0.45, 0.30, 0.15, 0.08, 0.04, 0.01, 0};
constexpr std::array<double, 13> CAL_ENV = {1, 0.97, 0.94, 0.91, 0.85, 0.74, 0.60, 0.43, 0.27, 0.15, 0.06, 0.02, 0};
constexpr std::array<double, 13> HSC3 = {1, 0.75, 0.70, 0.65, 0.45, 0.30, 0.25, 0.20, 0.15, 0.08, 0.04, 0.01, 0};

// Strain at peak stress, per mille: current standard (to 600 °C, constant
// beyond), and the three columns of the prestandard (to 900 °C).
constexpr std::array<double, 7> T7 = {20, 100, 200, 300, 400, 500, 600};
constexpr std::array<double, 7> EC1_EN = {2.5, 4.0, 5.5, 7.0, 10, 15, 25};
constexpr std::array<double, 10> T10 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900};
constexpr std::array<double, 10> EC1_LOW = {2.5, 2.5, 3.0, 4.0, 4.5, 5.5, 6.5, 7.5, 8.5, 10.0};
constexpr std::array<double, 10> EC1_REC = {2.5, 3.5, 4.5, 6.0, 7.5, 9.5, 12.5, 14.0, 14.5, 15.0};
constexpr std::array<double, 10> EC1_HIGH = {2.5, 4.0, 5.5, 7.0, 10.0, 15.0, 25.0, 25.0, 25.0, 25.0};

// Residual thermal strain of a concrete cooled from TMAX, beyond 300 °C.
constexpr std::array<double, 5> T_RES = {300, 400, 600, 800, 900};
constexpr std::array<double, 5> RES = {-0.00058, -0.00029, 0.00171, 0.00329, 0.005};

constexpr double KFLOOR = 1e-4;  // compressive factors never go below it

// Linear in a table of increasing temperatures; the first segment extended
// below the table, constant above it.
template <std::size_t N>
double extended(const std::array<double, N>& t, const std::array<double, N>& k, double T) {
  if (T <= t[1]) return k[0] + (k[1] - k[0]) * (T - t[0]) / (t[1] - t[0]);
  for (std::size_t i = 2; i < N; ++i)
    if (T <= t[i]) return k[i - 1] + (k[i] - k[i - 1]) * (T - t[i - 1]) / (t[i] - t[i - 1]);
  return k[N - 1];
}

// Linear in a table, constant outside it.
template <std::size_t N>
double clamped(const std::array<double, N>& t, const std::array<double, N>& k, double T) {
  if (T <= t[0]) return k[0];
  return extended(t, k, T);
}

double compressive(const std::array<double, 13>& table, double T, double TMAX) {
  return coolingRule(std::max(extended(T13, table, TMAX), KFLOOR), T, TMAX);
}

// Residual strain after cooling from TMAX.
double residualStrain(double TMAX) {
  if (TMAX <= 300.0) return -0.00058 * (TMAX - 20.0) / 280.0;
  return clamped(T_RES, RES, TMAX);
}

// Thermal strain from its heating value at TMAX: at T < TMAX it falls towards
// the residual strain, which alone remains at 20 °C.
double cooledStrain(double heat, double T, double TMAX) {
  if (!(TMAX > T) || std::fabs(TMAX - 20.0) < GLOBPAR.PRECISION) return heat;
  const double r = residualStrain(TMAX);
  const double u = (T - 20.0) / (TMAX - 20.0);
  return (heat - r) * u * (f(0.4f) * u + f(0.6f)) + r;
}

// Lightweight concrete: strength factor at TMAX and heating thermal strain.
double lightweightFactor(double TMAX) {
  if (TMAX <= 300.0) return 1.0;
  if (TMAX <= 1100.0) return 1.0 - 0.0012 * (TMAX - 300.0);
  if (TMAX <= 1199.0) return 0.04 - 0.0004 * (TMAX - 1100.0);
  return 1e-4;
}

// Tensile factor of the concretes of solid points.
double tensile3D(double TMAX) {
  if (TMAX <= 100.0) return 1.0;
  if (TMAX <= 400.0) return 1.0 - 0.2 * (TMAX - 100.0) / 300.0;
  if (TMAX <= 600.0) return 0.8 - 0.5 * (TMAX - 400.0) / 200.0;
  if (TMAX <= 1200.0) return 0.3 - 0.3 * (TMAX - 600.0) / 600.0;
  return GLOBPAR.PRECISION2;
}

bool siliceous(Law law) {
  return law == Law::SILCONCEC2 || law == Law::SILCONC_EN || law == Law::SILCONC_PR ||
         law == Law::SILCON_ETC || law == Law::MYSILCON3D || law == Law::SILCONEC21 || law == Law::SILCO_COLD;
}

// The stress-stage single-precision constants.
const double TAU = 0.0001;                 // width of the transition zone about the plastic strain
const double EPS_CU1_COLD = f(0.0035f);    // cold ultimate strain up to C50
const double P0007 = f(0.0007f), P031 = f(0.31f);

// Compression envelope of the EC2 concretes at strain e (x = -e/ec1): the
// rising branch, then two parabolas from the peak down to zero at ecu1.
// `creep`: the rising branch of the transient-creep laws. Returns false
// beyond ecu1 (stress and tangent zero, final).
bool compressionEnvelope(double e, double fc, double ec1, double k, bool creep, double& Et, double& sig) {
  const double x = -e / ec1;
  if (x <= 1.0) {
    if (creep) {
      const double q = 1.0 + x * x;
      sig = -2.0 * fc * x / q;
      Et = 2.0 * fc * (1.0 - x * x) / (ec1 * q * q);
    } else {
      const double x3 = x * x * x;
      sig = -3.0 * fc * x / (2.0 + x3);
      Et = 6.0 * fc * (1.0 - x3) / (ec1 * (2.0 + x3) * (2.0 + x3));
    }
    return true;
  }
  const double y = e + ec1 + fc / k;
  const double m = k * y;
  if (y > 0.0) {
    sig = -fc / 2.0 - (1.0 - m / (2.0 * fc)) * m;
    Et = -k * (1.0 - m / fc);
  } else if (y > -fc / k) {
    sig = -fc / 2.0 - (1.0 + m / (2.0 * fc)) * m;
    Et = -k * (1.0 + m / fc);
  } else {
    sig = 0.0;
    Et = 0.0;
    return false;
  }
  return true;
}

// Tension envelope at strain d from the plastic strain: a parabola up to ft
// at 2 ft/E0, then two parabolas down to zero ft/k further (zero when ft is
// zero).
void tensionEnvelope(double d, double ft, double E0, double k, double& Et, double& sig) {
  if (!(ft > 0.0)) {
    sig = Et = 0.0;
    return;
  }
  if (d <= 2.0 * ft / E0) {
    const double u = E0 * d;
    sig = u * (1.0 - u / (4.0 * ft));
    Et = E0 * (1.0 - u / (2.0 * ft));
    return;
  }
  const double y = d - 2.0 * ft / E0 - ft / k;
  const double m = k * y;
  if (y <= 0.0) {
    sig = ft / 2.0 - (1.0 + m / (2.0 * ft)) * m;
    Et = -k * (1.0 + m / ft);
  } else if (y <= ft / k) {
    sig = ft / 2.0 + (m / (2.0 * ft) - 1.0) * m;
    Et = k * (m / ft - 1.0);
  } else {
    sig = Et = 0.0;
  }
}

// EC2 concretes and the transient-creep laws: e the strain the envelope
// reads (the mechanical strain less the transient creep strain), ec1c the
// strain at peak of the compression envelope.
void ec2Stress(double e, double ec1c, bool creep, Vec1<double> r, double& Et, double& sig) {
  const double fc = r(1), ft = r(2), ec1 = r(3), ecu1 = r(4), E0 = r(5), emax = r(6), Eu = r(7), epl = r(16);
  if (Eu < -1.0) {  // crushed
    sig = Et = 0.0;
    return;
  }
  const double k = 2.0 * fc / (ecu1 - ec1);
  const double d = e - epl;
  const double tau = std::min(emax, TAU);
  if (d <= -tau) {
    double Ec, sc;
    if (!compressionEnvelope(e, fc, ec1c, k, creep, Ec, sc)) {
      sig = Et = 0.0;
      return;
    }
    if (E0 * d <= sc) {
      sig = sc;
      Et = Ec;
    } else {  // unloading from the plastic strain
      sig = E0 * d;
      Et = E0;
    }
    return;
  }
  if (d >= tau) {
    if (Eu == 0.0 || ft == 0.0) {
      sig = Et = 0.0;
      return;
    }
    tensionEnvelope(d, ft, E0, k, Et, sig);
    if (sig > Eu * d) {  // capped by the secant back to the plastic strain
      sig = Eu * d;
      Et = Eu;
    }
    return;
  }
  // Transition from unloading in compression to the tension secant, across
  // the plastic strain.
  const double w = (d + tau) / (2.0 * tau);
  const double x0 = -tau / ec1;
  const double A = Eu * tau * w;
  const double B = (1.0 - w) * 3.0 * fc * x0 / (x0 * x0 * x0 + 2.0);
  sig = w * A + (1.0 - w) * B;
  Et = (A - B) / tau;
  if (d >= 0.0) {
    // Never above the tension envelope (zero without tensile strength).
    double Tt, Ts;
    tensionEnvelope(d, ft, E0, k, Tt, Ts);
    if (Ts <= sig) {
      sig = Ts;
      Et = Tt;
    }
  }
}

// Cold concrete (EN 1992-1-1 3.1.5): no tension, the Sargin curve in
// compression, zero beyond the ultimate strain or once crushed.
void coldStress(double e, Vec1<double> r, double& Et, double& sig) {
  const double fcm = r(1), ec1 = r(3), Ecm = r(5), state = r(11), epl = r(16);
  const double d = e - epl;
  if (state < -1.0 || d > 0.0 || -e > coldUltimateStrain(fcm)) {
    sig = Et = 0.0;
    return;
  }
  const double eta = -e / ec1;
  const double k = 1.05 * Ecm * ec1 / fcm;
  const double D = 1.0 + (k - 2.0) * eta;
  const double sc = -fcm * (k * eta - eta * eta) / D;
  const double Ec = fcm * (k - 2.0 * eta - (k - 2.0) * eta * eta) / (ec1 * D * D);
  if (Ecm * d <= sc) {
    sig = sc;
    Et = Ec;
  } else {
    sig = Ecm * d;
    Et = Ecm;
  }
}

// Parabolic concrete at 20 °C: brittle in tension, parabola to the peak,
// plateau to the ultimate strain, elastic unloading from the plastic strain.
void parabolicStress(double e, Vec1<double> r, double& Et, double& sig) {
  const double E = r(1), fc = r(3), ft = r(4), e1 = r(5), eult = r(6), epl = r(16);
  const double se = (e - epl) * E;
  if (se > ft) {  // cracked
    sig = Et = 0.0;
    return;
  }
  if (se > 0.0) {
    sig = se;
    Et = E;
    return;
  }
  const double x = -e / e1;
  double sc, Ec;
  if (x < 1.0) {
    sc = -fc * x * (2.0 - x);
    Ec = 2.0 * fc * (1.0 - x) / e1;
  } else {
    sc = x >= eult / e1 ? 0.0 : -fc;
    Ec = 0.0;
  }
  if (se < sc) {
    sig = sc;
    Et = Ec;
  } else {
    sig = se;
    Et = E;
  }
}

// Commit of the EC2 concretes at the envelope's strain e.
void ec2Commit(double e, Vec1<double> r) {
  const double sig = r(15);
  if (r(7) < -1.0) return;  // crushed for good
  if (e > r(6)) {
    r(6) = e;
    // Secant back to the plastic strain: the unloading modulus in tension.
    if (e - r(16) > 0.0) r(7) = sig / (e - r(16));
  }
  if (sig < 0.0) {
    const double tau = std::min(r(6), TAU);
    if (sig / r(5) < -tau) r(16) = e - sig / r(5);
    return;
  }
  if (sig > 0.0) return;
  if (r(13) != 0.0) return;
  // Zero stress with zero tangent: crushed beyond the ultimate strain, or
  // cracked (no tension until the strain comes back).
  r(7) = e <= r(16) ? -2.0 : 0.0;
}

}  // namespace

double coolingRule(double k, double T, double TMAX) {
  if (!(TMAX > T) || std::fabs(TMAX - 20.0) < GLOBPAR.PRECISION) return k;
  const double c = TMAX >= 300.0 ? f(0.9f) : 1.0 - f(0.1f) * (TMAX - 20.0) / 280.0;
  return (k - c * k) * (T - 20.0) / (TMAX - 20.0) + c * k;
}

double KFCSILEN(double T, double TMAX) { return compressive(SIL_EN, T, TMAX); }
double KFCCALEN(double T, double TMAX) { return compressive(CAL_EN, T, TMAX); }
double KFCSILENV(double T, double TMAX) { return compressive(SIL_ENV, T, TMAX); }
double KFCCALENV(double T, double TMAX) { return compressive(CAL_ENV, T, TMAX); }
double KFCHSC3(double T, double TMAX) { return compressive(HSC3, T, TMAX); }

double KCTEN(double T, double TMAX) {
  const double k = TMAX <= 100.0 ? 1.0 : TMAX <= 600.0 ? 1.0 - (TMAX - 100.0) / 500.0 : 0.0;
  return coolingRule(k, T, TMAX);
}

double EPSC1EN(double TMAX) { return 0.001 * clamped(T7, EC1_EN, TMAX); }

double EPSC1ENV(double TMAX, double choice) {
  const auto& col = choice < 0.0 ? EC1_LOW : choice > 0.0 ? EC1_HIGH : EC1_REC;
  return 0.001 * clamped(T10, col, TMAX);
}

double EPSCU1(double TMAX) {
  if (TMAX <= 100.0) return 0.02 + f(0.0025f) * (TMAX - 20.0) / 80.0;
  return 0.0225 + 2.5e-5 * (TMAX - 100.0);
}

double EPSTHSIL(double T, double TMAX) {
  if (!GLOBPAR.EPSTH) return 0.0;
  const double heat = TMAX <= 700.0 ? -1.80184e-4 + (9e-6 * TMAX + 2.3e-11 * TMAX * TMAX * TMAX) : 0.014;
  return cooledStrain(heat, T, TMAX);
}

double EPSTHCAL(double T, double TMAX) {
  if (!GLOBPAR.EPSTH) return 0.0;
  const double heat = TMAX <= 805.0 ? -1.20112e-4 + (6e-6 * TMAX + 1.4e-11 * TMAX * TMAX * TMAX) : 0.012;
  return cooledStrain(heat, T, TMAX);
}

double coldUltimateStrain(double FCM) {
  // 3.5 per mille up to C50 (fcm = 58 N/mm²), where the expression of the
  // stronger classes takes over.
  const double fcm = FCM / 1e6;
  if (fcm <= 58.0) return EPS_CU1_COLD;
  const double q = (98.0 - fcm) / 100.0;
  return (2.8 + 27.0 * q * q * q * q) * 0.001;
}

void concreteParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
                        long IPT, bool LFIRSTPASS, LawLog& log) {
  const Law law = M.law(IMAT);
  Vec1<double> r = REC1D.col(IPT);
  const double fc = M.PROP(3, IMAT), ft = M.PROP(4, IMAT);
  const bool sil = siliceous(law);
  auto thermal = [&] { return sil ? EPSTHSIL(T, TMAX) : EPSTHCAL(T, TMAX); };

  switch (law) {
    case Law::PARABCONC:
      if (T > 20.0) {
        log.fatal({" ERROR IN MATER1. THE MATERIAL \" PARABCONC\" CANNOTBE USED AT ELEVATED TEMPERATURE."});
        return;
      }
      if (LFIRSTPASS)
        for (int k = 1; k <= 6; ++k) r(k) = M.PROP(k, IMAT);
      return;

    case Law::SILCONEC21: {
      if (TMAX > 100.0) {
        log.fatal({" ERROR from subr. MATER1.", "   Tmax =" + fmtF(TMAX, 6, 1) + " > 100" + DEGREE + "C .",
                   "   This is not allowed for " + fmtA(M.name(IMAT), 10)});
        return;
      }
      const double E = M.PROP(1, IMAT), nu = M.PROP(2, IMAT);
      if (LFIRSTPASS) r(7) = E;
      r(1) = fc;
      r(2) = ft;
      r(3) = 0.002 * (nu + 1.0);
      r(4) = 0.0035 * (nu + 1.0);
      r(5) = E;
      if (GLOBPAR.EPSTH) r(17) = 1e-5 * (T - 20.0);
      return;
    }

    case Law::CALCONCEC2:
    case Law::SILCONCEC2: {
      const double k = sil ? KFCSILENV(T, TMAX) : KFCCALENV(T, TMAX);
      r(1) = fc * k;
      r(2) = ft * k;
      r(3) = EPSC1ENV(TMAX, M.PROP(5, IMAT));
      r(4) = EPSCU1(TMAX);
      r(5) = 1.5 * r(1) / r(3);
      if (LFIRSTPASS) r(7) = r(5);
      r(17) = thermal();
      return;
    }

    case Law::CALCONC_EN:
    case Law::CALCONC_PR:
    case Law::SILCONC_EN:
    case Law::SILCONC_PR:
      r(1) = fc * (sil ? KFCSILEN(T, TMAX) : KFCCALEN(T, TMAX));
      r(2) = ft == 0.0 ? 0.0 : ft * KCTEN(T, TMAX);
      r(3) = EPSC1EN(TMAX);
      r(4) = EPSCU1(TMAX);
      r(5) = 1.5 * r(1) / r(3);
      if (LFIRSTPASS) r(7) = r(5);
      r(17) = thermal();
      return;

    case Law::LWCONCEC2: {
      const double k = coolingRule(lightweightFactor(TMAX), T, TMAX);
      r(1) = fc * k;
      r(2) = ft * k;
      r(3) = EPSC1ENV(TMAX, 0.0);
      r(4) = EPSCU1(TMAX);
      r(5) = 1.5 * r(1) / r(3);
      if (LFIRSTPASS) r(7) = 2.0 * fc / 0.0025;
      if (GLOBPAR.EPSTH) r(17) = cooledStrain(8e-6 * (TMAX - 20.0), T, TMAX);
      return;
    }

    case Law::MYSILCON3D:
    case Law::MYCALCON3D:
      r(1) = fc * (sil ? KFCSILENV(T, TMAX) : KFCCALENV(T, TMAX));
      r(2) = ft * coolingRule(tensile3D(TMAX), T, TMAX);
      r(5) = 1.5 * r(1) / EPSC1ENV(TMAX, 0.0);
      if (LFIRSTPASS) r(7) = 2.0 * fc / 0.0025;
      r(17) = thermal();
      return;

    case Law::SILCO_COLD:
    case Law::CALCO_COLD:
      // Temperature plays no part. The state of the point (crushed below
      // -1) is kept in slot 11: slot 9 holds the highest temperature, which
      // the temperature readers rewrite at every step attempt.
      r(1) = fc;
      r(2) = ft;
      r(3) = std::min(P0007 * std::pow(fc / 1e6, P031), 0.0028);
      r(5) = M.PROP(1, IMAT);
      if (LFIRSTPASS) r(11) = r(5);
      return;

    case Law::SILCON_ETC:
    case Law::CALCON_ETC: {
      const double k = sil ? KFCSILEN(T, TMAX) : KFCCALEN(T, TMAX);
      r(1) = fc * k;
      r(2) = ft == 0.0 ? 0.0 : ft * KCTEN(T, TMAX);
      r(4) = EPSCU1(TMAX);
      const double emax = EPSC1ENV(TMAX, 1.0), emin = EPSC1ENV(TMAX, -1.0);
      r(3) = emax;
      const double emean = (emax + 2.0 * emin) / 3.0;
      r(12) = emean;
      // Transient creep grows with the creep coefficient while the point
      // heats in compression before its peak, in proportion to the stress of
      // the converged state; none in cooling.
      const double phi = 2.0 * (emax - emin) / (3.0 * k);
      const double phiOld = r(10);
      r(10) = phi;
      if (T >= TMAX - 0.001 && r(15) < 0.0 && -(r(14) - r(17) - r(11)) <= emean)
        r(11) = std::min(r(11), r(11) + (phi - phiOld) * r(15) / fc);
      r(5) = 2.0 * r(1) / emean;
      r(17) = thermal();
      if (LFIRSTPASS) r(7) = r(5);
      return;
    }

    default:
      return;
  }
}

void concreteStress(Law law, double EPS, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA) {
  const Vec1<double> r = REC1D.col(IPT);
  switch (familyOf(law)) {
    case LawFamily::EC2Concrete:
      ec2Stress(EPS, r(3), false, r, ET, SIGMA);
      return;
    case LawFamily::CreepConcrete:
      ec2Stress(EPS - r(11), r(12), true, r, ET, SIGMA);
      return;
    case LawFamily::ColdConcrete:
      coldStress(EPS, r, ET, SIGMA);
      return;
    case LawFamily::ParabolicConcrete:
      parabolicStress(EPS, r, ET, SIGMA);
      return;
    default:
      ET = SIGMA = 0.0;
  }
}

void concreteCommit(Law law, double EPS, Mat2<double> REC1D, long IPT) {
  Vec1<double> r = REC1D.col(IPT);
  const double sig = r(15);
  switch (familyOf(law)) {
    case LawFamily::EC2Concrete:
      ec2Commit(EPS, r);
      return;
    case LawFamily::CreepConcrete:
      ec2Commit(EPS - r(11), r);
      return;
    case LawFamily::ColdConcrete:
      if (r(11) < -1.0) return;  // crushed for good
      if (sig < 0.0) {
        r(16) = EPS - sig / r(5);
      } else if (r(12) == 0.0) {
        if (EPS <= r(16)) {
          r(16) = 0.0;
          r(11) = -2.0;
        } else {
          r(11) = 0.0;
        }
      }
      return;
    case LawFamily::ParabolicConcrete:
      // Tensile strength lost for good once the point cracked.
      if (std::fabs(sig) < GLOBPAR.PRECISION && EPS > r(16) + GLOBPAR.PRECISION2)
        r(4) = 0.0;
      else
        r(16) = EPS - sig / r(1);
      return;
    default:
      return;
  }
}

}  // namespace torva
