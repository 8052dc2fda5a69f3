#include "materials/steel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "materials/mater.h"

namespace torva {

namespace {

// The tables hold single-precision values; they are widened to double.
constexpr double f(float v) { return static_cast<double>(v); }

constexpr double EPSY = 0.02;                       // end of the elliptic branch
constexpr double EPST = f(0.15f);                   // start of the descending branch
constexpr double EPSU = f(0.2f);                    // end of the descending branch

// Linear interpolation in a table of increasing temperatures; constant
// outside it.
template <std::size_t N>
double lin(const std::array<double, N>& t, const std::array<double, N>& k, double T) {
  if (T <= t[0]) return k[0];
  for (std::size_t i = 1; i < N; ++i)
    if (T <= t[i]) return k[i - 1] + (k[i] - k[i - 1]) * (T - t[i - 1]) / (t[i] - t[i - 1]);
  return k[N - 1];
}

constexpr std::array<double, 13> T13 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// Hot-rolled steel (EN 1993-1-2 Table 3.1).
constexpr std::array<double, 13> A_KE = {1, 1, f(0.9f), f(0.8f), f(0.7f), f(0.6f), f(0.31f), f(0.13f),
                                         f(0.09f), f(0.0675f), f(0.045f), f(0.0225f), 0};
constexpr std::array<double, 13> A_KY = {1, 1, 1, 1, 1, f(0.78f), f(0.47f), f(0.23f),
                                         f(0.11f), f(0.06f), f(0.04f), f(0.02f), 0};
constexpr std::array<double, 13> A_KP = {f(0.999f), f(0.999f), f(0.807f), f(0.613f), f(0.42f), f(0.36f), f(0.18f),
                                         f(0.075f), f(0.05f), f(0.0375f), f(0.025f), f(0.0125f), 0};
// Yield strength of STEELEC3DC, below the hot-rolled one from 100 °C on.
constexpr std::array<double, 13> B_KY = {1, 1, f(0.922f), f(0.845f), f(0.77f), f(0.615f), f(0.354f),
                                         f(0.167f), f(0.087f), f(0.051f), f(0.034f), f(0.017f), 0};
// Cold-worked reinforcing steel (EN 1992-1-2 Table 3.2a, class N), with floors
// at 1200 and 1500 °C.
constexpr std::array<double, 14> T14 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1500};
constexpr std::array<double, 14> C_KE = {1, 1, f(0.87f), f(0.72f), f(0.56f), f(0.40f), f(0.24f),
                                         f(0.08f), f(0.06f), f(0.05f), f(0.03f), f(0.02f), f(1e-5f), f(1e-5f)};
constexpr std::array<double, 14> C_KY = {1, 1, 1, 1, f(0.94f), f(0.67f), f(0.40f),
                                         f(0.12f), f(0.11f), f(0.08f), f(0.05f), f(0.03f), f(1e-5f), f(1e-5f)};
constexpr std::array<double, 14> C_KP = {f(0.999f), f(0.96f), f(0.92f), f(0.81f), f(0.63f), f(0.44f), f(0.26f),
                                         f(0.08f), f(0.06f), f(0.05f), f(0.03f), f(0.02f), f(5e-6f), f(5e-6f)};
// Prestressing steel (cold-drawn wires and strands, the earlier draft of the
// concrete fire standard's table where the two differ).
constexpr std::array<double, 11> T11 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
constexpr std::array<double, 11> D_KE = {1, f(0.98f), f(0.95f), f(0.88f), f(0.81f), f(0.54f),
                                         f(0.41f), f(0.10f), f(0.07f), f(0.03f), 0};
constexpr std::array<double, 11> D_KY = {1, f(0.99f), f(0.87f), f(0.72f), f(0.46f), f(0.22f),
                                         f(0.10f), f(0.08f), f(0.05f), f(0.03f), 0};

// Proportional limit of the hot-rolled table: 0.999 up to 100.5 °C, then the
// line from 1.0 at 100 °C to 0.807 at 200 °C.
double kpA(double T) {
  if (T <= 100.5) return f(0.999f);
  if (T <= 200.0) return 1.0 - f(0.00193f) * (T - 100.0);
  return lin(T13, A_KP, T);
}

SteelFactors tableA(double T) {
  if (T > 1199.5) return {f(1e-4f), f(1e-4f), f(5e-5f)};
  return {lin(T13, A_KE, T), lin(T13, A_KY, T), kpA(T)};
}

SteelFactors tableB(double T) {
  SteelFactors k = tableA(T);
  k.ky = T > 1199.5 ? f(1e-4f) : lin(T13, B_KY, T);
  return k;
}

SteelFactors tableC(double T) { return {lin(T14, C_KE, T), lin(T14, C_KY, T), lin(T14, C_KP, T)}; }

SteelFactors tableD(double T) {
  // At 1000 °C the table reaches zero; the floors hold from there on, so
  // that the modulus is never zero.
  if (T >= 1000.0) return {f(1e-5f), f(1e-5f), f(5e-6f)};
  double kp;
  if (T <= 20.0) kp = f(0.99f);
  else if (T <= 400.0) kp = lin(std::array<double, 5>{20, 100, 200, 300, 400},
                                std::array<double, 5>{f(0.99f), f(0.68f), f(0.51f), f(0.32f), f(0.13f)}, T);
  else if (T <= 500.0) kp = f(0.13f) - f(0.0004f) * (T - 400.0);
  else if (T <= 600.0) kp = f(0.07f) - f(0.0002f) * (T - 500.0);
  else kp = lin(std::array<double, 5>{600, 700, 800, 900, 1000},
                std::array<double, 5>{f(0.05f), f(0.03f), f(0.02f), f(0.01f), 0}, T);
  return {lin(T11, D_KE, T), lin(T11, D_KY, T), kp};
}

SteelFactors tableE(double TMAX) {
  if (TMAX <= 500.0) return tableA(TMAX);
  if (TMAX <= 600.0) {
    const double d = TMAX - 500.0;
    return {f(0.6f) - f(0.005999f) * d, f(0.78f) - f(0.007799f) * d, f(0.36f) - f(0.0035999f) * d};
  }
  return {f(1e-4f), f(1e-4f), f(1e-5f)};
}

bool noDescent(Law law) { return law == Law::STEELEC3EP || law == Law::STEELEC2EP; }

}  // namespace

LossTemperatures lossTemperatures(Law law) {
  switch (law) {
    case Law::STEELEC3DC: return {100.5, 100.5};
    case Law::STEELEC2: case Law::STEELEC2EN: case Law::STEELEC2EP: return {300.0, 20.0};
    case Law::PSTEELA16: return {20.0, 20.0};
    case Law::STEEL_WPB: return {0.0, 0.0};
    default: return {400.0, 100.5};
  }
}

void steelStrengthLoss(Law law, double fy20, double Trev, double rate, double T, double TMAX, LossTemperatures lt,
                       double& fy, double& fp) {
  if (!(TMAX > T && TMAX > Trev)) return;
  const double loss = std::min(fy20, (TMAX - Trev) * rate);
  fy -= T <= lt.Ty ? loss : loss * (TMAX - T) / (TMAX - lt.Ty);
  fp -= T <= lt.Tp ? loss : loss * (TMAX - T) / (TMAX - lt.Tp);
  const SteelFactors fl = steelFloors(law);
  fy = std::max(fy, fl.ky * fy20);
  fp = std::min(std::max(fp, fl.kp * fy20), 0.999 * fy);
}

namespace {

// The user table's column `col` (3 ky, 4 kp): the temperature of its first
// row whose value is at most 1.0; when no row qualifies, the message and the
// temperature of row 1.
double userLossTemperature(const MaterialTable& M, int col, LawLog& log) {
  for (long i = 1; i <= M.NTUSER; ++i)
    if (M.USERSTEEL(i, col) <= 1.0) return M.USERSTEEL(i, 1);
  log.listingThenConsole({"", " ERROR from subroutine MATER1.",
                          std::string("   The ") + (col == 3 ? "3rd" : "4th") +
                              " column in the file \"user_steel.txt\".",
                          "   has all values greater or equal to 1."});
  return M.NTUSER >= 1 ? M.USERSTEEL(1, 1) : 0.0;
}

// Linear interpolation in column `col` of the user table at T; a temperature
// outside the table records the interpolation's stop.
bool userColumn(const MaterialTable& M, int col, double T, double& value, LawLog& log) {
  const long n1 = M.USERSTEEL.n1;
  std::span<const double> temps(&M.USERSTEEL(1, 1), static_cast<std::size_t>(n1));
  std::span<const double> vals(&M.USERSTEEL(1, col), static_cast<std::size_t>(n1));
  std::vector<std::string> failure;
  if (linInterpolate(T, value, temps, vals, M.NTUSER, failure)) return true;
  for (const auto& l : failure) log.listing(l);
  log.fatal(failure, Route::ConsoleOnly);
  return false;
}

}  // namespace

SteelFactors steelFactors(Law law, double T) {
  switch (law) {
    case Law::STEELEC3DC: return tableB(T);
    case Law::STEELEC2: case Law::STEELEC2EN: case Law::STEELEC2EP: return tableC(T);
    case Law::PSTEELA16: return tableD(T);
    case Law::STEEL_WPB: return tableE(T);
    default: return tableA(T);
  }
}

SteelFactors steelFloors(Law law) {
  switch (law) {
    case Law::STEELEC2: case Law::STEELEC2EN: case Law::STEELEC2EP: case Law::PSTEELA16:
      return {f(1e-5f), f(1e-5f), f(5e-6f)};
    case Law::STEEL_WPB: return {f(1e-4f), f(1e-4f), f(1e-5f)};
    default: return {f(1e-4f), f(1e-4f), f(5e-5f)};
  }
}

double EPSTHSTEEL(double T, double TMAX) {
  if (!GLOBPAR.EPSTH) return 0.0;
  auto p = [](double x) { return -2.416e-4 + 1.2e-5 * x + 4e-9 * x * x; };
  if (T < f(635.42f)) return p(T);
  if (T > 860.0) return 2e-5 * T - f(0.0062f);
  return std::max(f(0.009f), p(T - std::min(110.0, std::max(0.0, TMAX - 750.0))));
}

void carbonSteelParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
                           long IPT, bool LFIRSTPASS, LawLog& log) {
  const Law law = M.law(IMAT);
  const double E20 = M.PROP(1, IMAT), fy20 = M.PROP(3, IMAT);
  Vec1<double> r = REC1D.col(IPT);

  // Factors at T (STEEL_WPB at its highest temperature).
  SteelFactors k = steelFactors(law, law == Law::STEEL_WPB ? TMAX : T);
  bool ownKy = false, ownKp = false;
  if (law == Law::USER_STEEL) {
    double v = 0.0;
    if (M.USERSTEEL(1, 2) >= 0.0) {
      if (!userColumn(M, 2, T, v, log)) return;
      k.kE = v;
    }
    if (M.USERSTEEL(1, 3) >= 0.0) {
      if (!userColumn(M, 3, T, v, log)) return;
      k.ky = v;
      ownKy = true;
    }
    if (M.USERSTEEL(1, 4) >= 0.0) {
      if (!userColumn(M, 4, T, v, log)) return;
      k.kp = v;
      ownKp = true;
    }
  }

  r(1) = k.kE * E20;
  r(2) = k.ky * fy20;
  r(3) = k.kp * fy20;
  if (law == Law::STEELEC3SH) {
    const double fac = T <= 300.0 ? 1.25 : T <= 400.0 ? 1.25 - 0.25 * (T - 300.0) / 100.0 : 1.0;
    r(8) = fac * r(2);
  }
  r(4) = r(5) = r(6) = 0.0;

  // The first calculation of a sheet-pile run stays elastic.
  if (LFIRSTPASS && GLOBPAR.PALPLANCHE) {
    r(2) *= 1000.0;
    r(3) *= 1000.0;
  }

  // Strength lost for good after a fire: complete once the point has cooled
  // to Ty (Tp), none at TMAX. The yield strength keeps at least the table's
  // floor and the proportional limit stays between its floor and just below
  // the yield strength, so that the elliptic branch exists.
  const double Trev = M.PROP(4, IMAT), rate = M.PROP(5, IMAT);
  if (TMAX > T && TMAX > Trev) {
    LossTemperatures lt = lossTemperatures(law);
    if (ownKy) lt.Ty = userLossTemperature(M, 3, log);
    if (ownKp) lt.Tp = userLossTemperature(M, 4, log);
    steelStrengthLoss(law, fy20, Trev, rate, T, TMAX, lt, r(2), r(3));
  }

  // Reload-strain limit: where reloading from the committed plastic strain
  // meets the envelope again.
  if (!(std::fabs(r(7)) > 199.0)) {
    const double E = r(1), fy = r(2), fp = r(3), e = r(16);
    const double et = noDescent(law) ? 100.0 : EPST;
    const double eu = noDescent(law) ? 101.0 : EPSU;
    if (std::fabs(e) < 1e-8) {
      r(7) = 0.0;
    } else {
      const double s = e < 0.0 ? -1.0 : 1.0;
      const double x = e + s * fy / E;
      if (std::fabs(x) <= 0.02) {
        // The reloading line cuts the ellipse between fp and fy.
        const double eyp = 0.02 - fp / E;
        const double c = (fy - fp) * (fy - fp) / (E * eyp - 2.0 * (fy - fp));
        const double b2 = c * (E * eyp + c);
        const double a2 = eyp * (eyp + c / E);
        r(4) = a2;
        r(5) = b2;
        r(6) = c;
        const double m = c - fp - s * e * E;
        const double kk = b2 / a2;
        const double A = E * E + kk;
        const double B = 2.0 * (E * m - 0.02 * kk);
        const double C = m * m - b2 + 0.0004 * kk;
        const double D = B * B - 4.0 * A * C;
        const auto msg = checkSqrtLines(D, "determ", "MATER1");
        if (!msg.empty()) {
          log.listingThenConsole(msg);
          log.fatal({});
          return;
        }
        r(7) = s * (std::sqrt(D) - B) / (2.0 * A);
      } else if (std::fabs(x) <= et) {
        r(7) = x;  // on the plateau
      } else if (std::fabs(e) <= eu) {
        r(7) = (e * E + s * fy * (et / (eu - et) + 1.0)) / (E + fy / (eu - et));  // descending branch
      }
    }
  }

  // Thermal strain.
  if (GLOBPAR.EPSTH) {
    if (law == Law::PSTEELA16) {
      r(17) = -2.016e-4 + 1e-5 * T + 4e-9 * T * T;
    } else if (law == Law::USER_STEEL && M.USERSTEEL(1, 5) >= 0.0) {
      double v = 0.0;
      if (!userColumn(M, 5, T, v, log)) return;
      r(17) = v;
    } else {
      r(17) = EPSTHSTEEL(T, TMAX);
    }
  }
}

namespace {

// The lines of a point whose ellipse has no real root here, and of a point
// on the descending branch, formed apart from the law's arithmetic, which
// runs for every fibre of every pass.
[[gnu::noinline, gnu::cold]] void ellipseFailure(double R, double E, double FP, double FY, LawLog& log) {
  log.listingThenConsole(checkSqrtLines(R, "rloc_racine", "ELLIPS"));
  log.listing(freeLine("Eo =" + fmt1PE(E, 24, 15)));
  log.listing(freeLine("fp =" + fmt1PE(FP, 24, 15)));
  log.listing(freeLine("fy =" + fmt1PE(FY, 24, 15)));
  log.fatal({});
}

[[gnu::noinline, gnu::cold]] void descendingLines(double ET, double EPS, double SIGMA, LawLog& log) {
  log.listing("");
  log.listing(" Steel in descending branch. Et = " + fmtG(ET, 10, 3) + "  EPSmec = " + fmtF(EPS, 10, 6) +
              "  SIGMA = " + fmtG(std::fabs(SIGMA), 10, 3));
}

}  // namespace

void ELLIPS(double EPS, double E, double FP, double FY, double FU, double EPSP, double EPSY, double EPST_,
            double EPSU_, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA, bool& LWHERE, LawLog& log) {
  const double x = std::fabs(EPS);
  const double sg = EPS < 0.0 ? -1.0 : 1.0;
  if (x <= EPSP) {
    ET = E;
    SIGMA = E * EPS;
  } else if (x <= EPSY) {
    Vec1<double> r = REC1D.col(IPT);
    if (r(4) == 0.0) {
      const double c = (FY - FP) * (FY - FP) / (E * (EPSY - EPSP) - 2.0 * (FY - FP));
      r(6) = c;
      r(4) = (EPSY - EPSP) * (EPSY - EPSP + c / E);
      r(5) = c * (E * (EPSY - EPSP) + c);
    }
    const double a2 = r(4), b2 = r(5), c = r(6);
    const double R = (a2 - (EPSY - x) * (EPSY - x)) * b2 / a2;
    if (R < 0.0 || std::isnan(R)) {
      ellipseFailure(R, E, FP, FY, log);
      ET = SIGMA = 0.0;
      return;
    }
    const double sr = std::sqrt(R);
    SIGMA = sg * (FP - c + sr);
    ET = (EPSY - x) * b2 / (a2 * sr);
  } else if (x <= EPST_) {
    if (FU == 0.0) {
      ET = 0.0;
      SIGMA = sg * FY;
    } else if (x <= 0.04) {
      ET = (FU - FY) / (0.04 - EPSY);
      SIGMA = sg * (FY + (x - EPSY) * ET);
    } else {
      ET = 0.0;
      SIGMA = sg * FU;
    }
  } else if (x <= EPSU_) {
    const double g = FU != 0.0 ? FU : FY;
    ET = -g / (EPSU_ - EPST_);
    SIGMA = sg * g * (1.0 - (x - EPST_) / (EPSU_ - EPST_));
    descendingLines(ET, EPS, SIGMA, log);
    LWHERE = true;
  } else {
    ET = 0.0;
    SIGMA = 0.0;
  }
}

void carbonSteelStress(Law law, double EPS, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA,
                       bool& LWHERE, LawLog& log) {
  const Vec1<double> r = REC1D.col(IPT);
  const double E = r(1), fy = r(2), fp = r(3), rl = r(7), epl = r(16);
  const double fu = law == Law::STEELEC3SH ? r(8) : 0.0;
  const bool flat = law == Law::STEELEC3EP || law == Law::STEELEC2EP || law == Law::STEEL_WPB;
  const double et = flat ? 100.0 : EPST, eu = flat ? 101.0 : EPSU;
  const double ep = fp / E;
  const double s = rl < 0.0 ? -1.0 : 1.0;
  auto F = [&](double x, double& Et, double& sig) {
    ELLIPS(x, E, fp, fy, fu, ep, EPSY, et, eu, REC1D, IPT, Et, sig, LWHERE, log);
  };
  if (std::fabs(rl) >= et) {
    // The point has been on the descending branch: the envelope, or elastic
    // from the plastic strain, whichever is lower.
    double Et, sc;
    F(EPS, Et, sc);
    const double se = (EPS - epl) * E;
    if (s * sc <= s * se) {
      ET = Et;
      SIGMA = sc;
    } else {
      const double sr = (rl - epl) * E;
      if (-s * sr <= s * se) {
        ET = E;
        SIGMA = se;
      } else {
        ET = 0.0;
        SIGMA = -sr;
      }
    }
  } else if (std::fabs(rl) < std::fabs(EPS)) {
    F(EPS, ET, SIGMA);  // beyond every strain reached
  } else {
    const double b = std::fabs(rl) - 2.0 * ep;
    if (s * EPS <= b || std::fabs(rl) <= s * EPS) {
      // Reversed beyond twice the proportional strain: the envelope scaled by
      // two from the reversal point.
      const double er = s * b;
      const double x = (EPS - er) / 2.0 - s * ep;
      double sc;
      F(x, ET, sc);
      SIGMA = 2.0 * (s * fp + sc) + (er - epl) * E;
    } else {
      ET = E;
      SIGMA = (EPS - epl) * E;
    }
  }
}

}  // namespace torva
