/*
 * Turns residual stresses into initial strains for beam fibres, truss groups and shell points.
 * Most of the work is the inversion of stainless stress-strain curves by Newton iteration, with
 * one curve for uniaxial stress and another for plane stress; other materials get their strain by
 * elastic division. RESISTRESS drives it all: it converts the beam and truss values in place, then
 * reads the shell stresses from an optional text file and converts them point by point. Stored
 * total and elastic strains have the sign opposite to the stress. A stress that its curve cannot
 * reach ends the run.
 */
#include "reader/resistress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "materials/alloys.h"
#include "materials/laws.h"
#include "materials/sscurve.h"

namespace torva {

namespace {

// The widened single-precision constants of the stainless curves.
constexpr double P002 = double(0.002f);   // 0.0020000000949949026
constexpr double P001 = double(0.001f);   // 0.0010000000474974513

// Newton turns allowed before a stress is taken as out of the curve's reach.
constexpr int NEWTON_CAP = 200;

// Multiplied by E, kEct gives the tangent modulus Ect of the curve; epsu is the strain at which
// its elliptic branch ends.
struct Grade {
  const char* name;
  double kEct, epsu;
};

// Uniaxial grades: kEct and epsu of the grade's own table at 20 °C, the
// values its material law starts from, so that the law gives the residual
// stress back.
const Grade* uniaxialGrade(const std::string& name, Grade& out) {
  const Law law = lawOfName(name);
  if (familyOf(law) != LawFamily::Stainless) return nullptr;
  const StainlessFactors k = stainlessFactors(law, 20.0);
  // The values go into the caller's object, so the returned pointer is valid as long as that
  // object. A null return sends the caller to the elastic branch.
  out = {"", k.kEct, k.epsu};
  return &out;
}

// Plane-stress grades.
const Grade PLANE[] = {
    {"SS1.43012D", double(0.11f), double(0.4f)},  {"SS1.44012D", double(0.05f), double(0.4f)},
    {"SS1.44042D", double(0.05f), double(0.4f)},  {"SS1.45712D", double(0.06f), double(0.4f)},
    {"SS1.40032D", double(0.055f), double(0.2f)}, {"SS1.44622D", double(0.1f), double(0.2f)},
};

template <std::size_t N>
const Grade* findGrade(const Grade (&table)[N], const std::string& name) {
  for (const Grade& g : table)
    if (isKey(name, g.name)) return &g;
  return nullptr;
}

// A real as a list-directed write gives it: 17 significant digits, fixed
// form between 0.1 and 1e17, exponent form with three exponent digits
// otherwise, in 25 columns after the separating blank.
std::string listReal(double v) {
  const double a = std::fabs(v);
  char buf[64];
  if (a == 0.0 || (a >= 0.1 && a < 1e17)) {
    // Digits before the point are taken off the 17 significant ones: 123.456 has 3, which leaves
    // 14 decimals.
    const int intDigits = a < 1.0 ? 0 : static_cast<int>(std::floor(std::log10(a))) + 1;
    const int dec = 17 - intDigits;
    std::snprintf(buf, sizeof buf, "%.*f", dec > 0 ? dec : 0, v);
    std::string s(buf);
    if (a < 1.0 && a != 0.0) {
      // 0.xxxx: the leading zero is no significant digit.
      std::snprintf(buf, sizeof buf, "%.17f", v);
      s = buf;
    }
    if (a == 0.0) s = "0.0000000000000000";
    // The number is right-aligned in 20 columns after one blank, and five blanks follow it in
    // place of an exponent, so both forms line up.
    std::string out(1 + (s.size() < 20 ? 20 - s.size() : 0), ' ');
    out += s;
    out += "     ";
    return out;
  }
  std::snprintf(buf, sizeof buf, "%.16E", v);
  std::string s(buf);
  const auto epos = s.find('E');
  // The C library writes at least two exponent digits; the exponent is rebuilt with at least
  // three, so E-05 becomes E-005.
  const int ex = std::atoi(s.c_str() + epos + 1);
  std::snprintf(buf, sizeof buf, "E%c%03d", ex < 0 ? '-' : '+', std::abs(ex));
  s = s.substr(0, epos) + buf;
  std::string out(1 + (s.size() < 25 ? 25 - s.size() : 0), ' ');
  out += s;
  return out;
}

[[noreturn]] void unreachable(const std::string& where, double stress, const std::string& mat) {
  std::string value = fmtE(stress, 12, 4);
  value.erase(0, value.find_first_not_of(' '));
  fatal({" ERROR from subr. DONNEE.",
         "   The residual stress of " + where + ", " + value + " N/m" + SQUARED + ",",
         "   cannot be reached by the stress-strain curve of the material " + fmtA(mat, 10) + "."});
}

[[noreturn]] void resiFileError(const RecordReader& f, const std::string& what) {
  fatal({" ERROR from subr. DONNEE.",
         "   In the file resi_str_shell.txt, record " + std::to_string(f.lastRecordNumber()) + ": \"" +
             f.lastRecord() + "\"",
         "   " + what});
}

}  // namespace

// Finds the total strain at which the curve gives the magnitude of sr; the caller puts the sign
// back. An early return of r without a result means the stress was not reached.
StainlessInversion stainlessStrain(double sr, double E, double fy, double fu, double kEct, double epsu) {
  StainlessInversion r;
  const double target = std::fabs(sr);
  if (target == 0.0) {
    r.reached = true;
    return r;
  }
  if (!(E > 0.0) || !(fy > 0.0)) return r;
  const double Ect = kEct * E;
  // Total strain at fy, elastic part plus 0.002: fy = 210e6 and E = 200e9 give 0.00105 + 0.002 =
  // 0.00305.
  const double epsc = fy / E + P002;
  const bool first = target <= fy;
  if (!first) {
    // The elliptic branch exists only between epsc and epsu, with a positive
    // half-axis.
    const double den = (epsu - epsc) * Ect - 2.0 * (fu - fy);
    if (!(epsu > epsc) || !(den > 0.0) || !(fu > fy)) return r;
  }
  double eps = target / E;
  for (int turn = 1; turn <= NEWTON_CAP; ++turn) {
    // A stress above fy is sought on the elliptic branch, so the strain is held at or above its
    // start. With E = 200e9 a target of 300e6 starts from 0.0015, which is raised to epsc.
    if (!first && eps < epsc) eps = epsc;
    // Written as a negation so that a NaN strain fails too; a strain past epsu is beyond the end
    // of the curve.
    if (!(eps <= epsu) || !std::isfinite(eps)) return r;
    double s = 0.0, slope = 0.0;
    SSCURVE(eps, E, Ect, fy, fu, epsc, epsu, slope, s);
    const double res = target - s;
    if (!(slope > 0.0) || !std::isfinite(res)) {
      // On the apex of the ellipse the curve stops rising: the stress is
      // reached only if it is there already.
      if (std::fabs(res) <= 1.0) {
        r = {eps, s, true};
      }
      return r;
    }
    // The correction is applied before the convergence test, so the strain returned includes the
    // last Newton step, while the stress is the one from before it. The tolerance is 1 in stress
    // units.
    eps += res / slope;
    if (std::fabs(res) <= 1.0) {
      r = {eps, s, std::isfinite(eps)};
      return r;
    }
  }
  return r;
}

// Gives the stress and its slope at the plastic strain ep, which must be positive because the
// first branch divides by its square root. The branch is chosen by the target seq and not by ep,
// so an iteration towards one target stays on one branch throughout.
void planeStressStainlessCurve(double ep, double seq, double E, double fy, double fu, double kEct,
                               double epsu, double& s, double& slope) {
  const double Ect = kEct * E;
  const double epsc = 0.002 + fy / E;
  const double q = epsu - epsc;
  const double e = (fu - fy) * (fu - fy) / (q * Ect - 2.0 * (fu - fy));
  const double c2 = q * (e / Ect + q);
  const double d2 = e * (q * Ect + e);
  const double r = c2 / d2;
  const double S = 1.0 / (E * E) + r;
  const double g = r * (e - fy);
  const double m = (e - fy) * (e - fy) * r;
  if (fy >= seq) {
    // Fitted initial branch, its coefficients from the slope of the
    // elliptic branch at the plastic strain 0.002.
    const double h = g + P002 / E - epsu / E;
    const double u = epsu - P002;
    // Slope of the elliptic branch at ep = 0.002, from the same formula as in the else branch,
    // with h in the place of v and u in the place of epsu - ep.
    const double B = ((2.0 * u * S + 2.0 * h / E) / (2.0 * std::sqrt(h * h - (u * u - c2 + m) * S)) - 1.0 / E) / S;
    const double w = 56.03620147705078 * fy - 0.11218500137329102 * B;
    const double x = -880.5120239257812 * fy + 2.7627899646759033 * B;
    const double z = P001 * fy;
    const double A = 63501.8984375 * fy - 127.13099670410156 * B;
    // At ep = 0.002 the terms in fy add up to fy (0.254 - 1.761 + 2.506 + 0.001) and those in B
    // cancel, while the slope there comes to B. The two branches therefore meet with the same
    // value and the same slope, and the coefficients must be changed together. At ep = 0 the
    // stress is z.
    s = (A * ep + x) * ep + w * std::sqrt(ep) + z;
    slope = 2.0 * A * ep + x + w / (2.0 * std::sqrt(ep));
  } else {
    // The total strain is ep + s / E. Put into the ellipse it gives the quadratic S s² + 2 v s +
    // (m - c2 + (epsu - ep)²) = 0, and s is its larger root. Past the reach of the ellipse the
    // root is NaN, which the caller tests for.
    const double v = ep / E + g - epsu / E;
    const double C = std::sqrt(v * v - (m - c2 + (epsu - ep) * (epsu - ep)) * S);
    s = (C - v) / S;
    slope = ((2.0 * S * (epsu - ep) + 2.0 * v / E) / (2.0 * C) - 1.0 / E) / S;
  }
}

// Reduces the three stresses to one equivalent stress and inverts the curve for it. The eps
// returned is the plastic strain alone, whereas stainlessStrain returns the total strain. A pure
// shear of 100 counts as 173.2.
StainlessInversion planeStressStainlessStrain(double sx, double sy, double txy, double E, double fy,
                                              double fu, double kEct, double epsu) {
  StainlessInversion r;
  const double seq = std::sqrt(sx * sx - sx * sy + sy * sy + 3.0 * txy * txy);
  const double z = P001 * fy;
  // The fitted branch starts at z for zero plastic strain, so a smaller stress is purely elastic
  // and has no root to look for.
  if (seq < z) {
    r = {0.0, seq, true};
    return r;
  }
  if (!(E > 0.0) || !(fy > 0.0)) return r;
  // The tolerance scales with fy: 210e6 gives about 0.21.
  const double t = fy * 9.999999717180685e-10;
  // On the fitted branch the start is a small positive strain, as the slope is infinite at 0; on
  // the elliptic branch it is the strain where the two branches meet.
  double ep = fy >= seq ? P001 * fy / E : P002;
  double s = 0.0;
  // The curve rises with the plastic strain; lo and hi bracket the root
  // (hi < 0: none above it found yet). Near 0 the fitted branch rises like
  // the square root of the strain, and a Newton step from above its root can
  // fall below 0, where the curve does not exist: such a step is replaced by
  // the middle of the bracket. Steps that stay in the bracket are Newton's.
  double lo = 0.0, hi = -1.0;
  for (int turn = 1; turn <= NEWTON_CAP; ++turn) {
    double slope = 0.0;
    planeStressStainlessCurve(ep, seq, E, fy, fu, kEct, epsu, s, slope);
    const double res = seq - s;
    if (!std::isfinite(res) || !std::isfinite(slope) || slope == 0.0) return r;
    double next = ep + res / slope;
    if (std::fabs(res) <= t) {
      if (!(next > 0.0)) return r;
      r = {next, s, true};
      return r;
    }
    if (res > 0.0) lo = std::max(lo, ep);
    else hi = hi < 0.0 ? ep : std::min(hi, ep);
    // Without an upper bound the stress is still below the target, so a step that fails to move
    // beyond lo means a falling curve, and the search ends as not reached.
    if (!(next > lo) || (hi >= 0.0 && !(next < hi))) {
      if (hi < 0.0) return r;
      next = 0.5 * (lo + hi);
    }
    ep = next;
  }
  return r;
}

// Call it once per run: RESIFIB and PROPTRUSS hold stresses on entry and strains on return, so a
// second call would convert strains as if they were stresses.
void RESISTRESS(const ResidualStressArrays& a, bool& LRESISHELL) {
  const GlobPar& G = GLOBPAR;
  // The range is checked before m indexes PROP, which counts from 1, and MATNAME, which counts
  // from 0.
  auto material = [&](long m, const std::string& where) {
    if (m < 1 || m > G.NMAT)
      fatal({" ERROR from subr. DONNEE.",
             "   The material number " + std::to_string(m) + " of " + where + " lies outside 1.." +
                 std::to_string(G.NMAT) + "."});
    return m;
  };

  // Beam fibres.
  for (long g = 1; g <= G.NGEOBEAM && G.NBEAM > 0; ++g) {
    for (long f = 1; f <= a.NFIBERBEAM(g); ++f) {
      const std::string where = "fibre " + std::to_string(f) + " of beam section type " + std::to_string(g);
      const long m = material(a.MATFIB(f, g), where);
      const double sr = a.RESIFIB(f, g);
      const double E = a.PROP(1, m);
      const std::string& name = a.MATNAME[m - 1];
      Grade own;
      if (const Grade* gr = uniaxialGrade(name, own)) {
        const auto inv = stainlessStrain(sr, E, a.PROP(3, m), a.PROP(4, m), gr->kEct, gr->epsu);
        if (!inv.reached) unreachable(where, sr, name);
        // A zero stress comes back before E has been tested, and the guard then keeps the division
        // by E from being done.
        const double plastic = inv.eps == 0.0 ? 0.0 : inv.eps - inv.sigma / E;
        // The total strain is stored against the sign of the stress and the plastic part with it,
        // so that their sum is minus the elastic strain. For sr = 100e6, E = 200e9 and a total
        // strain of 0.0008, RESIFIB gets -0.0008 and EPSRESFIB 0.0003, which sum to -0.0005.
        // Adding 0.0 turns a negative zero into a plain zero.
        if (sr < 0.0) {
          a.RESIFIB(f, g) = inv.eps;
          a.EPSRESFIB(f, g) = -plastic + 0.0;
        } else {
          a.RESIFIB(f, g) = -inv.eps + 0.0;
          a.EPSRESFIB(f, g) = plastic;
        }
      } else if (E != 0.0) {
        a.RESIFIB(f, g) = -sr / E + 0.0;
      }
    }
  }

  // Truss groups.
  for (long g = 1; g <= G.NGEOTRUSS && G.NTRUSS > 0; ++g) {
    const long m = material(a.IMATTRUSS(g), "truss group " + std::to_string(g));
    // Slot 2 goes in as a stress and comes out as minus the elastic strain.
    if (a.PROP(1, m) != 0.0) a.PROPTRUSS(2, g) = -a.PROPTRUSS(2, g) / a.PROP(1, m) + 0.0;
  }

  // Shell points: resi_str_shell.txt, when it exists.
  if (!UNITS.openInput(UNIT_RESI, besideData("resi_str_shell.txt"))) {
    LRESISHELL = false;
    return;
  }
  LRESISHELL = true;
  const long NPTS = long(G.NGTHICK) * G.NGAREA * G.NGAREA;
  const long NSHELL = G.NSHELL;
  std::vector<double> stress(static_cast<std::size_t>(3 * NPTS * NSHELL), 0.0);
  // One column of three stresses per point, element after element. With 20 points per shell, point
  // 2 of shell 3 is in column 42.
  Mat2<double> SIG(stress.data(), 3, NPTS * NSHELL);
  if (NSHELL != 0) {
    RecordReader& f = UNITS.in(UNIT_RESI);
    long counted = 0;
    long ne = 0;
    // Elements are counted, whether read by ELEM or copied by GELEM, and reading stops once NSHELL
    // have been counted.
    while (counted < NSHELL) {
      auto it = f.readItems(2, "ELEM or GELEM and a number (resi_str_shell.txt)");
      const std::string w = pad10(it[0]);
      if (isKey(w, "ELEM")) {
        ne = f.toInt(it[1], "shell element number");
        if (ne < 1 || ne > NSHELL)
          resiFileError(f, "The shell element " + std::to_string(ne) + " lies outside 1.." + std::to_string(NSHELL) + ".");
        ++counted;
        long pc = 0, last = 0;
        // An element ends after NPTS points, read or copied, so its records need no end word.
        while (pc < NPTS) {
          it = f.readItems(2, "a point record or Gpg (resi_str_shell.txt)");
          if (isKey(pad10(it[0]), "Gpg")) {
            f.backspace();
            it = f.readItems(3, "Gpg, the last point and the step");
            const long plast = f.toInt(it[1], "last point of Gpg");
            const long step = f.toInt(it[2], "step of Gpg");
            if (last == 0) resiFileError(f, "Gpg comes before any point of the element.");
            if (plast == last) continue;
            if (step <= 0 || plast < last || plast > NPTS || (plast - last) % step != 0)
              resiFileError(f, "Gpg from point " + std::to_string(last) + " does not reach point " +
                                   std::to_string(plast) + " by steps of " + std::to_string(step) +
                                   " within 1.." + std::to_string(NPTS) + ".");
            // Copies the last point read on to the following ones: after point 1, Gpg 7 2 fills 3,
            // 5 and 7. Unlike the GELEM branch, this leaves last where it was, so a second Gpg
            // starts from the same point.
            for (long p = last + step; p <= plast; p += step) {
              for (int i = 1; i <= 3; ++i) SIG(i, (ne - 1) * NPTS + p) = SIG(i, (ne - 1) * NPTS + last);
              ++pc;
            }
          } else {
            f.backspace();
            it = f.readItems(5, "a word, a point number and three stresses");
            const long p = f.toInt(it[1], "point number");
            if (p < 1 || p > NPTS)
              resiFileError(f, "The point " + std::to_string(p) + " lies outside 1.." + std::to_string(NPTS) + ".");
            for (int i = 1; i <= 3; ++i) SIG(i, (ne - 1) * NPTS + p) = f.toReal(it[1 + i], "residual stress");
            last = p;
            ++pc;
          }
        }
      } else if (isKey(w, "GELEM")) {
        f.backspace();
        it = f.readItems(3, "GELEM, the last element and the step");
        const long elast = f.toInt(it[1], "last element of GELEM");
        const long step = f.toInt(it[2], "step of GELEM");
        if (ne == 0) resiFileError(f, "GELEM comes before any ELEM record.");
        if (elast == ne) continue;
        if (step <= 0 || elast < ne || elast > NSHELL || (elast - ne) % step != 0)
          resiFileError(f, "GELEM from element " + std::to_string(ne) + " does not reach element " +
                               std::to_string(elast) + " by steps of " + std::to_string(step) +
                               " within 1.." + std::to_string(NSHELL) + ".");
        // Copies all points of element ne; after element 2, GELEM 8 3 fills elements 5 and 8.
        for (long e = ne + step; e <= elast; e += step) {
          for (long p = 1; p <= NPTS; ++p)
            for (int i = 1; i <= 3; ++i) SIG(i, (e - 1) * NPTS + p) = SIG(i, (ne - 1) * NPTS + p);
          ++counted;
        }
        // The next GELEM starts from here, and this element holds the same stresses as the one
        // copied.
        ne = elast;
      }
      // Any other record between element groups is passed over.
    }
  }
  UNITS.close(UNIT_RESI);

  // Initial strains of the shell points, with the material of each shell.
  for (long e = 1; e <= NSHELL; ++e) {
    const long type = a.TYPESHELL(e);
    const long m = material(a.MATSHELL(type, 1), "shell " + std::to_string(e));
    const double E = a.PROP(1, m), nu = a.PROP(2, m), fy = a.PROP(3, m), fu = a.PROP(4, m);
    const std::string& name = a.MATNAME[m - 1];
    const Grade* gr = findGrade(PLANE, name);
    for (long p = 1; p <= NPTS; ++p) {
      const long ip = (e - 1) * NPTS + p;
      const double sx = SIG(1, ip), sy = SIG(2, ip), txy = SIG(3, ip);
      const std::string where = "point " + std::to_string(p) + " of shell " + std::to_string(e);
      // With no stiffness a point can carry no stress: zero stresses are passed over and others
      // end the run.
      if (E == 0.0) {
        if (sx != 0.0 || sy != 0.0 || txy != 0.0) unreachable(where, std::sqrt(sx * sx - sx * sy + sy * sy + 3.0 * txy * txy), name);
        continue;
      }
      // Minus the plane-stress elastic strains. The third is the engineering shear strain, hence
      // the factor 2 (1 + nu).
      const double el[3] = {-(sx - nu * sy) / E, -(sy - nu * sx) / E, -2.0 * (1.0 + nu) * txy / E};
      if (gr) {
        const auto inv = planeStressStainlessStrain(sx, sy, txy, E, fy, fu, gr->kEct, gr->epsu);
        if (!inv.reached) unreachable(where, std::sqrt(sx * sx - sx * sy + sy * sy + 3.0 * txy * txy), name);
        const double den = inv.sigma / E + inv.eps;
        // Secant modulus, the equivalent stress over its total strain. For sigma = 200e6, E =
        // 200e9 and a plastic strain of 0.001, den is 0.002 and Esec 100e9, so the total strains
        // are twice the elastic ones. A point without stress has den = 0 and keeps E.
        const double Esec = den == 0.0 ? E : inv.sigma / den;
        const double tot[3] = {-(sx - nu * sy) / Esec, -(sy - nu * sx) / Esec, -2.0 * (1.0 + nu) * txy / Esec};
        for (int i = 0; i < 3; ++i) {
          // Rows 1 to 3 hold the total strains, 4 to 6 the elastic ones and 7 to 9 their
          // difference, the plastic part.
          a.RESISHELL(1 + i, ip) = tot[i] + 0.0;
          a.RESISHELL(4 + i, ip) = el[i] + 0.0;
          a.RESISHELL(7 + i, ip) = tot[i] - el[i] + 0.0;
        }
        // Works the stresses back from the total strains with the secant stiffness, so the listing
        // should show the stresses of the file again within rounding.
        const double k = Esec / (1.0 - nu * nu);
        listingLine(freeLine(" *************" + fmtI(ip, 12) + " *************"));
        listingLine(freeLine("  sigma residual =" + listReal(-(tot[0] + nu * tot[1]) * k) +
                             listReal(-(tot[1] + nu * tot[0]) * k) +
                             listReal(-tot[2] * Esec / (2.0 * (1.0 + nu)))));
      } else {
        // Other materials are taken as elastic: rows 4 to 6 get the strains, the plastic rows are
        // set to zero, and rows 1 to 3 are not written.
        for (int i = 0; i < 3; ++i) {
          a.RESISHELL(4 + i, ip) = el[i] + 0.0;
          a.RESISHELL(7 + i, ip) = 0.0;
        }
      }
    }
  }
}

}  // namespace torva
