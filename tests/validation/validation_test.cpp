// The validation record: every data file of examples/validation/ is run with
// the program as a user would run it, its listing is read back, and the
// results are set against references worked out here from their sources
// (closed forms of heat conduction, series solutions, the fire standards'
// curves and tables, beam and truss theory, the steel tables of EN 1993-1-2,
// Saint-Venant torsion, the period of an oscillator, the heat-transfer
// examples of DIN EN 1991-1-2/NA Annex CC as secondary sources quote them);
// the mesh and time-step studies, which compare the program with its own
// finer runs, are set apart at the end. The tables are written as
// VALIDATION.md; the test fails when a comparison leaves its tolerance or when
// the VALIDATION.md of the source tree is not what the current build writes
// (scripts/validate.sh writes it anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../analysis/thermal_strip.h"
#include "../common/closed_forms.h"
#include "../common/scratch.h"
#include "../members/listing_parse.h"

namespace {

namespace fs = std::filesystem;
using namespace torva::closedform;
using torva::testing::listedTemperatures;

// One comparison: a quantity, its reference and the program's value.
struct Row {
  std::string quantity;
  double reference = 0.0;
  double torva = 0.0;
  double tolerance = 0.0;  // largest admitted |torva - reference|
  int decimals = 2;        // printed decimals of the values
  bool pass() const { return std::isfinite(torva) && std::fabs(torva - reference) <= tolerance; }
};

struct Case {
  Case(std::string t, std::string p, std::string f, std::string r)
      : title(std::move(t)), physics(std::move(p)), files(std::move(f)), reference(std::move(r)) {}
  std::string title;
  std::string physics;    // two lines at most
  std::string files;      // the data files, in examples/validation/
  std::string reference;  // what the reference is and where it comes from
  std::string unit = "°C";  // of every row; "" when the rows mix units (each names its own)
  std::vector<Row> rows;
  std::string extra;  // a further table (mesh study), already in Markdown
  std::string source;        // where the reference comes from, in a few words (the summary)
  bool convergence = false;  // compared with the program's own finer runs
  bool pass() const {
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.pass(); });
  }
};

struct Run {
  std::string listing, log;  // NAME.OUT and NAME.LOG; "" when the run did not end normally
};

// Runs examples/validation/NAME.IN in a scratch directory, with the side
// files it reads (section and group temperature files, functions of time)
// copied beside it, after the data files `before` that write its other side
// files (a torsion run's section file).
Run runWith(const std::string& name, const std::vector<std::string>& sideFiles = {},
            const std::vector<std::string>& before = {}) {
  torva::testkit::ScratchDir dir(name);
  const fs::path from = fs::path(TORVA_SOURCE_DIR) / "examples" / "validation";
  for (const auto& f : sideFiles) fs::copy_file(from / f, dir.file(f));
  for (const auto& b : before) {
    fs::copy_file(from / (b + ".IN"), dir.file(b + ".IN"));
    const auto r = torva::testkit::runTorva(dir, {b});
    EXPECT_EQ(r.status, 0) << b << ":\n" << r.console;
  }
  fs::copy_file(from / (name + ".IN"), dir.file(name + ".IN"));
  const auto r = torva::testkit::runTorva(dir, {name});
  EXPECT_EQ(r.status, 0) << name << ":\n" << r.console;
  if (r.status != 0) return {};
  return {r.listing, dir.read(name + ".LOG")};
}

// The listing of examples/validation/NAME.IN; "" when the run did not end
// normally.
std::string runCase(const std::string& name) { return runWith(name).listing; }

// Temperature of `node` printed at time t; NaN when the listing has none.
double listed(const std::string& out, double t, int node) {
  const auto T = listedTemperatures(out, t);
  const auto it = T.find(node);
  return it == T.end() ? std::nan("") : it->second;
}

// v with `decimals` decimals; a value that rounds to zero is written without
// its sign.
std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  std::string s = b;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string minutes(double t) { return fixed(t / 60.0, 0) + " min"; }

// The strips of the conduction cases: nodes 1..n+1 along x on y = 0.
double stripX(int i, int n, double L) { return L * i / n; }

Case caseSteadySlab() {
  Case c{"Steady conduction through a slab",
         "A slab 0.1 m thick, faces held at 1000 °C and 20 °C, reaches the straight-line steady profile.",
         "`slab_steady.IN` (10 elements, implicit steps of 10⁴ s to 2·10⁵ s)",
         "Fourier's law: T(x) = 1000 − 980·x/L."};
  const std::string out = runCase("slab_steady");
  for (int i = 0; i <= 10; i += 2) {
    const double x = stripX(i, 10, 0.1);
    c.rows.push_back({"x = " + fixed(x * 1000, 0) + " mm", 1000.0 - 980.0 * x / 0.1, listed(out, 2.0E5, i + 1), 0.051});
  }
  return c;
}

Case caseSteppedSlab() {
  Case c{"Slab with both faces stepped in temperature",
         "A slab 0.1 m thick at 20 °C has both faces raised to 100 °C at time 0 (diffusivity 10⁻⁵ m²/s).",
         "`slab_stepped.IN` (20 elements of 5 mm, θ = 0.5, steps of 0.5 s)",
         "Fourier series: T = Ts + (Ti − Ts)·Σ_odd n 4/(nπ)·sin(nπx/L)·exp(−n²π²at/L²) (Carslaw & Jaeger, §3.3)."};
  const std::string out = runCase("slab_stepped");
  for (double t : {50.0, 200.0})
    for (int i : {1, 4, 10}) {
      const double x = stripX(i, 20, 0.1);
      c.rows.push_back({"t = " + fixed(t, 0) + " s, x = " + fixed(x * 1000, 0) + " mm",
                        steppedSlab(x, t, 0.1, 1.0E-5, 20.0, 100.0), listed(out, t, i + 1), 0.5});
    }
  return c;
}

Case caseSemiInfiniteImposed() {
  Case c{"Semi-infinite body with an imposed surface temperature",
         "A deep body at 20 °C has its surface raised to 1000 °C at time 0 (diffusivity 10⁻⁵ m²/s).",
         "`semi_infinite_imposed.IN` (0.2 m in 40 elements of 5 mm, θ = 0.5, steps of 0.5 s)",
         "Error function: T = Ts + (Ti − Ts)·erf(x / 2√(at)) (Carslaw & Jaeger, §2.4)."};
  const std::string out = runCase("semi_infinite_imposed");
  for (double t : {100.0, 200.0})
    for (int i : {1, 2, 4, 8}) {
      const double x = stripX(i, 40, 0.2);
      c.rows.push_back({"t = " + fixed(t, 0) + " s, x = " + fixed(x * 1000, 0) + " mm",
                        semiInfiniteImposed(x, t, 1.0E-5, 20.0, 1000.0), listed(out, t, i + 1), 2.0});
    }
  return c;
}

Case caseSemiInfiniteConvective() {
  Case c{"Semi-infinite body heated by convection",
         "A deep body at 20 °C (λ = 1 W/mK, ρc = 10⁵ J/m³K) meets a gas at 1000 °C through h = 25 W/m²K, no radiation.",
         "`semi_infinite_convective.IN` (0.2 m in 40 elements of 5 mm, θ = 0.5, steps of 0.5 s)",
         "T = Ti + (Tg − Ti)·[erfc(u) − exp(hx/k + h²at/k²)·erfc(u + h√(at)/k)], u = x/2√(at) "
         "(Carslaw & Jaeger, §2.7)."};
  const std::string out = runCase("semi_infinite_convective");
  for (double t : {100.0, 200.0})
    for (int i : {0, 1, 2, 4}) {
      const double x = stripX(i, 40, 0.2);
      c.rows.push_back({"t = " + fixed(t, 0) + " s, x = " + fixed(x * 1000, 0) + " mm",
                        semiInfiniteConvective(x, t, 1.0E-5, 1.0, 25.0, 20.0, 1000.0), listed(out, t, i + 1), 2.0});
    }
  return c;
}

Case caseSteelPlate() {
  Case c{"Unprotected steel plate in the standard fire",
         "A carbon-steel plate 5 mm thick, heated on both faces by ISO 834 (section factor 400 m⁻¹, ε = 0.7, αc = 25 W/m²K).",
         "`steel_plate_iso.IN` (2 elements through the thickness, θ = 0.5, steps of 1 s)",
         "EN 1993-1-2 §4.2.5.1, incremental method with k_sh = 1 and steps of 0.05 s, specific heat of "
         "EN 1993-1-2 §3.4.1.2, ρ = 7850 kg/m³. The plate is thin, so its temperature is nearly uniform "
         "(the surface node is compared)."};
  const std::string out = runCase("steel_plate_iso");
  for (double t : {300.0, 600.0, 900.0, 1200.0, 1500.0, 1800.0})
    c.rows.push_back({"t = " + minutes(t), lumpedSteel(400.0, t), listed(out, t, 1), 2.0});
  return c;
}

Case caseFireCurves() {
  Case c{"Built-in fire curves",
         "The gas-temperature curves, imposed as node temperatures and printed every 5 minutes.",
         "`fire_curves.IN` (ISO 834 on node 1, hydrocarbon on node 5, ASTM E119 on node 3)",
         "EN 1991-1-2 eq. (3.4) ISO 834 and eq. (3.6) hydrocarbon curve (tolerance: the listing's 0.1 °C); "
         "ASTM E119 table of the standard in °F (1000 °F at 5 min, 1300 °F at 10 min, 1550 °F at 30 min, "
         "1700 °F at 1 h, 1850 °F at 2 h, 2000 °F at 4 h), converted to °C (tolerance 1 °C, the rounding of "
         "the converted table to whole degrees)."};
  const std::string out = runCase("fire_curves");
  for (double m : {5.0, 30.0, 60.0, 120.0, 240.0})
    c.rows.push_back({"ISO 834, " + fixed(m, 0) + " min", iso834(m * 60), listed(out, m * 60, 1), 0.06});
  for (double m : {5.0, 30.0, 60.0, 120.0})
    c.rows.push_back({"hydrocarbon, " + fixed(m, 0) + " min", hydrocarbon(m * 60), listed(out, m * 60, 5), 0.06});
  const std::vector<std::pair<double, double>> astm = {{5, 1000}, {10, 1300}, {30, 1550},
                                                       {60, 1700}, {120, 1850}, {240, 2000}};
  for (const auto& [m, F] : astm)
    c.rows.push_back({"ASTM E119, " + fixed(m, 0) + " min", (F - 32.0) * 5.0 / 9.0, listed(out, m * 60, 3), 1.0});
  return c;
}

// Quarter of a 0.3 m square concrete column, exposed faces x = 0.15 and
// y = 0.15: the centre is node 1, the points 25 and 50 mm deep on the axis of
// a face lie on y = 0.
int quarterNode(int N, double x) { return static_cast<int>(std::lround(x / (0.15 / N))) + 1; }

Case caseConvergenceStudy() {
  Case c{"Mesh and time-step convergence of a concrete section",
         "Quarter of a 0.3 m × 0.3 m siliceous concrete column (EN 1992-1-2 properties, 46 kg/m³ of water) "
         "under ISO 834 on its four faces.",
         "`concrete_quarter_6.IN`, `_12.IN`, `_24.IN`, `_48.IN` (6 to 48 elements per side, steps of 15 s); "
         "`concrete_quarter_12_dt60.IN`, `_dt30.IN` (12 per side, steps of 60 and 30 s)",
         "Self-convergence. Each halving of the element size shrinks the change by 2^p; the observed order "
         "p = log₂(|T_h − T_h/2| / |T_h/2 − T_h/4|) is reported (2 for these bilinear elements). The finest "
         "mesh is compared with its Richardson extrapolation T₄₈ + (T₄₈ − T₂₄)/(2^p − 1), p at least 1: its "
         "estimated discretisation error, within 1 °C. The step study compares steps of 15 s with 30 s on "
         "the 12×12 mesh, within 1 °C."};
  const int meshes[4] = {6, 12, 24, 48};
  std::string outs[4];
  for (int k = 0; k < 4; ++k) outs[k] = runCase("concrete_quarter_" + std::to_string(meshes[k]));
  const std::string dt60 = runCase("concrete_quarter_12_dt60"), dt30 = runCase("concrete_quarter_12_dt30");
  std::ostringstream t;
  t << "| point | time | 6×6 | 12×12 | 24×24 | 48×48 | order p (6-12-24) | p (12-24-48) | steps 60 s | 30 s | 15 s |\n"
       "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  auto order = [](double a, double b, double c) {
    const double d1 = std::fabs(a - b), d2 = std::fabs(b - c);
    return d1 > 0.0 && d2 > 0.0 ? std::log2(d1 / d2) : std::nan("");
  };
  auto orderText = [](double p) { return std::isfinite(p) ? fixed(p, 2) : std::string("–"); };
  const std::vector<std::pair<std::string, double>> points = {{"centre", 0.0}, {"50 mm deep", 0.10}, {"25 mm deep", 0.125}};
  for (const auto& [label, x] : points)
    for (double time : {1800.0, 3600.0, 5400.0, 7200.0}) {
      double T[4];
      for (int k = 0; k < 4; ++k) T[k] = listed(outs[k], time, quarterNode(meshes[k], x));
      const double p1 = order(T[0], T[1], T[2]), p2 = order(T[1], T[2], T[3]);
      const double pUsed = std::isfinite(p2) ? std::max(p2, 1.0) : 1.0;
      const double richardson = (T[3] - T[2]) / (std::pow(2.0, pUsed) - 1.0);
      const int n12 = quarterNode(12, x);
      const double s60 = listed(dt60, time, n12), s30 = listed(dt30, time, n12);
      t << "| " << label << " | " << minutes(time);
      for (double v : T) t << " | " << fixed(v, 1);
      t << " | " << orderText(p1) << " | " << orderText(p2) << " | " << fixed(s60, 1) << " | " << fixed(s30, 1)
        << " | " << fixed(T[1], 1) << " |\n";
      // Compared: the finest mesh against its Richardson extrapolation, and the
      // finest step against the one before.
      c.rows.push_back({label + ", " + minutes(time) + ", 48×48 against its extrapolation", T[3] + richardson, T[3], 1.0});
      c.rows.push_back({label + ", " + minutes(time) + ", steps of 15 s against 30 s", s30, T[1], 1.0});
    }
  c.extra = t.str();
  return c;
}

// ---- DIN EN 1991-1-2/NA, Annex CC: the heat-transfer examples of the German
// national annex, as far as secondary sources give them.

// The tolerance the secondary sources quote for the annex examples: 1 %
// relative and 5 K absolute, read as "within 5 K or within 1 %", the larger.
double annexTolerance(double ref) { return std::max(5.0, 0.01 * std::fabs(ref)); }

// Plane wall of thickness L, initially at Ti, one face cooled from time 0 by
// a gas at Tg through h, the other adiabatic; Biot number Bi = hL/k, Fourier
// number Fo = a t/L², x* the distance from the adiabatic face over L:
// (T - Tg)/(Ti - Tg) = Σ Cn exp(-ζn² Fo) cos(ζn x*), ζn tan ζn = Bi,
// Cn = 4 sin ζn / (2ζn + sin 2ζn) (Incropera & DeWitt, §5.5; Carslaw & Jaeger, §3.11).
double planeWallCooling(double xstar, double Fo, double Bi, double Ti, double Tg) {
  const double PI = std::acos(-1.0);
  double sum = 0.0;
  for (int n = 0; n < 200; ++n) {
    // The root of z tan z = Bi in (nπ, nπ + π/2), by bisection.
    double lo = n * PI, hi = n * PI + PI / 2;
    for (int it = 0; it < 200; ++it) {
      const double z = 0.5 * (lo + hi);
      (z * std::tan(z) > Bi ? hi : lo) = z;
    }
    const double z = 0.5 * (lo + hi);
    sum += 4.0 * std::sin(z) / (2.0 * z + std::sin(2.0 * z)) * std::exp(-z * z * Fo) * std::cos(z * xstar);
  }
  return Tg + (Ti - Tg) * sum;
}

Case caseAnnexCooling() {
  Case c{"DIN EN 1991-1-2/NA Annex CC, example 1: cooling of a block by convection",
         "A block 1 m thick at 1000 °C (λ = 1 W/mK, c = 1 J/kgK, ρ = 1000 kg/m³) is cooled on one face by a gas "
         "at 0 °C through h = 1 W/m²K, no radiation; the other faces are adiabatic. Point X lies on the adiabatic face.",
         "`annex_cc_cooling.IN` (50 elements of 20 mm, θ = 0.5, steps of 0.5 s to 120 s, then 5 s; both convection "
         "coefficients 1, so that the gas below 20 °C changes nothing)",
         "Annex CC example 1 (CC.4.1), Table CC.2: 999.3 °C at point X after 60 s, as quoted by a program vendor's "
         "published validation dossier (a secondary source; the annex itself was not at hand, and the rest of the "
         "table could not be retrieved). Independent solution: the series of the plane wall with Biot number "
         "hL/λ = 1 (eigenvalues of ζ·tan ζ = 1; Incropera & DeWitt §5.5, Carslaw & Jaeger §3.11) at point X and "
         "on the cooled face. Tolerance: the annex's, as the secondary sources quote it (1 % and 5 K), read as "
         "within 5 K or within 1 %, the larger."};
  const std::string out = runCase("annex_cc_cooling");
  const int X = 51, cooled = 1;
  c.rows.push_back({"point X, 60 s (Table CC.2)", 999.3, listed(out, 60.0, X), annexTolerance(999.3)});
  for (double t : {60.0, 120.0, 600.0, 1800.0, 7200.0})
    for (const auto& [label, node, xs] : {std::tuple{"point X", X, 0.0}, std::tuple{"cooled face", cooled, 1.0}}) {
      const double ref = planeWallCooling(xs, 1.0E-3 * t, 1.0, 1000.0, 0.0);
      c.rows.push_back({std::string(label) + ", " + fixed(t, 0) + " s (series)", ref, listed(out, t, node),
                        annexTolerance(ref)});
    }
  return c;
}

// The runs of example 3, each made once for the two cases that read them.
const std::string& annexSquare(const std::string& name) {
  static std::map<std::string, std::string> runs;
  const auto it = runs.find(name);
  if (it != runs.end()) return it->second;
  return runs[name] = runCase(name);
}

Case caseAnnexSquare() {
  Case c{"DIN EN 1991-1-2/NA Annex CC, example 3: steel-clad insulation square heated by fire gas",
         "A square of side 0.201 m at 0 °C: an insulating core (λ = 0.05 W/mK, ρ = 50 kg/m³, c = 1000 J/kgK) clad "
         "by a carbon-steel sheet 0.5 mm thick (EN 1993-1-2 properties), in a gas at 1000 °C (h = 10 W/m²K, ε = 0.8).",
         "`annex_cc_square_106.IN`, the converged solution of the convergence study V30: a quarter of the square, "
         "106 × 106 elements graded towards the sheet, θ = 0.5, steps of 1 s to 600 s, then 10 s. Reading of the "
         "geometry: the sheet lies inside the 0.201 m outline, on a core of 0.200 m.",
         "Annex CC example 3: 340.5, 717.1, 881.6, 950.6, 979.3, 991.7 °C at the centre after 30 to 180 min, the "
         "mean of several validated programs as a public example collection quotes the annex (a secondary source; "
         "the annex itself was not at hand). Independent solution: a finite-volume solution of the same reading "
         "(fine grid, implicit time integration), gathered with those values. Tolerance: the annex's, as quoted "
         "(1 % and 5 K), read as within 5 K or within 1 %, the larger. At 60 min the quoted mean lies 5.7 K below "
         "this reading's solution, which TORVA and the finite-volume solution share to 0.1 K: the deviation is "
         "the quoted mean's, within its 1 % but not within 5 K; the other reading (the sheet outside a 0.201 m "
         "core) lies 5.2 K below to 1.0 K above the quoted values, so the annex's geometry cannot be told from "
         "them."};
  const std::string& out = annexSquare("annex_cc_square_106");
  const double quoted[6] = {340.5, 717.1, 881.6, 950.6, 979.3, 991.7};
  const double fv[6] = {340.55, 722.80, 885.64, 952.85, 980.56, 991.98};
  for (int k = 0; k < 6; ++k) {
    const double t = 1800.0 * (k + 1);
    c.rows.push_back({"centre, " + minutes(t) + " (quoted)", quoted[k], listed(out, t, 1), annexTolerance(quoted[k])});
  }
  for (int k = 0; k < 6; ++k) {
    const double t = 1800.0 * (k + 1);
    c.rows.push_back({"centre, " + minutes(t) + " (finite volumes)", fv[k], listed(out, t, 1), annexTolerance(fv[k])});
  }
  return c;
}

Case caseAnnexSquareConvergence() {
  Case c{"Mesh and time-step convergence of Annex CC example 3",
         "The square of V29 on three meshes, each halving the elements of the one before, and on the middle mesh "
         "with the steps halved.",
         "`annex_cc_square_28.IN`, `_56.IN`, `_106.IN` (28, 56 and 106 elements per side of the quarter, graded "
         "from 0.5, 0.25 and 0.125 mm at the sheet, 2, 4 and 4 through it; steps of 1 s to 600 s, then 10 s); "
         "`annex_cc_square_56_dt.IN` (steps of 0.5 s, then 5 s)",
         "Self-convergence, refined until the centre moves by no more than the listing's last digit, 0.1 K: the "
         "finest mesh against the one before and the halved steps against the steps of the cases. "
         "The changes fall by about four with each halving of the elements (order 2); θ = 0.5 integrates in time "
         "to second order as well."};
  const std::string names[4] = {"annex_cc_square_28", "annex_cc_square_56", "annex_cc_square_106",
                                "annex_cc_square_56_dt"};
  const std::string* outs[4];
  for (int k = 0; k < 4; ++k) outs[k] = &annexSquare(names[k]);
  std::ostringstream t;
  t << "| time | 28×28 | 56×56 | 106×106 | 56×56, steps halved |\n|---|---:|---:|---:|---:|\n";
  for (int k = 1; k <= 6; ++k) {
    const double time = 1800.0 * k;
    double T[4];
    for (int m = 0; m < 4; ++m) T[m] = listed(*outs[m], time, 1);
    t << "| " << minutes(time);
    for (double v : T) t << " | " << fixed(v, 1);
    t << " |\n";
    // 0.1 K: one unit of the listing's last digit (and the round-off of the
    // difference of two printed values).
    const double digit = 0.1 * (1.0 + 1.0E-9);
    c.rows.push_back({"centre, " + minutes(time) + ", 106×106 against 56×56", T[1], T[2], digit, 1});
    c.rows.push_back({"centre, " + minutes(time) + ", steps halved", T[1], T[3], digit, 1});
  }
  c.extra = t.str();
  return c;
}

// ---- Structural cases: beams, trusses, steel at temperature, torsion and
// an oscillator. Lengths in m, forces in N in the data; the record shows mm,
// mrad, kN, kN·m and kN·m².

using torva::frametest::Step;

// The printed steps of a structural listing.
std::vector<Step> steps(const std::string& listing) { return torva::frametest::readSteps(listing); }

// Value `dof` (1-based) of `node` in the displacements (or reactions) of the
// step printed at time t; NaN when the listing has none.
double stepValue(const std::vector<Step>& st, double t, int node, int dof, bool reaction = false) {
  for (const Step& s : st) {
    if (std::fabs(s.time - t) > 1e-6 * std::max(1.0, std::fabs(t))) continue;
    const auto& m = reaction ? s.react : s.disp;
    const auto it = m.find(node);
    if (it == m.end() || static_cast<int>(it->second.size()) < dof) return std::nan("");
    return it->second[dof - 1];
  }
  return std::nan("");
}

// Axial forces of the truss elements printed last at time t, by element.
std::vector<double> trussForces(const std::string& listing, double t) {
  const auto L = torva::testkit::splitLines(listing);
  std::vector<double> N;
  bool atTime = false;
  for (std::size_t i = 0; i < L.size(); ++i) {
    if (L[i].rfind(" TIME=", 0) == 0) atTime = std::fabs(std::strtod(L[i].substr(6, 12).c_str(), nullptr) - t) < 1e-6;
    if (!atTime || L[i] != " INTERNAL SOLLICITATIONS IN THE TRUSS ELEMENTS.") continue;
    N.clear();
    for (std::size_t j = i + 4; j < L.size() && L[j].size() > 6; ++j) N.push_back(std::strtod(L[j].c_str() + 5, nullptr));
  }
  return N;
}

// The number printed after the last `key` of the listing (the data echo may
// hold the key too); NaN when it is absent.
double listedAfter(const std::string& listing, const std::string& key) {
  const auto p = listing.rfind(key);
  return p == std::string::npos ? std::nan("") : std::strtod(listing.c_str() + p + key.size(), nullptr);
}

// Time of the last converged step from the line of NAME.LOG (" TIME ; t ; LOAD ; ...").
double loggedTime(const std::string& log) { return listedAfter(log, "TIME ;"); }

// A tolerance of `rel` of the reference and `abs` (the listing's last digit).
double tol(double ref, double rel, double abs) { return rel * std::fabs(ref) + abs; }

constexpr double kE20 = 2.1E11;  // Young's modulus of every structural case, N/m2

// Second moment of area of the section of rect_100x200.tem: 0.1 m x 0.2 m in
// 20 fibre layers, I = sum of A y^2 = (b h^3 / 12) (1 - 1/20^2).
double layeredRectangleI() {
  double I = 0.0;
  for (int i = 0; i < 20; ++i) {
    const double y = -0.1 + 0.2 * (i + 0.5) / 20;
    I += 0.1 * 0.2 / 20 * y * y;
  }
  return I;
}

Case caseCantilever() {
  Case c{"Elastic cantilever under a tip load",
         "A cantilever of 10 m (10 fibre beams, rectangle 0.1 m × 0.2 m in 20 layers, E = 210 000 N/mm²) "
         "carries a load P = 4 kN at its free end; the deflection is a hundredth of the span.",
         "`beam_cantilever.IN` with `rect_100x200.tem`",
         "Bernoulli beam theory with I = Σ A·y² of the fibres (= bh³/12·(1 − 1/20²)): tip deflection "
         "PL³/3EI, deflection P·x²(3L − x)/6EI at x = 5 m, tip rotation PL²/2EI, root reactions P and PL. "
         "Tolerance 0.1 % and the listing's last digit (0.01 mm, 0.01 mrad); 0.2 % for the reactions, "
         "printed to four digits."};
  c.unit = "";
  const double L = 10.0, P = 4000.0, EI = kE20 * layeredRectangleI(), x = 5.0;
  const auto st = steps(runWith("beam_cantilever", {"rect_100x200.tem"}).listing);
  auto add = [&](std::string q, double ref, double v, double t) { c.rows.push_back({std::move(q), ref, v, t}); };
  double r = -P * L * L * L / (3 * EI) * 1e3;
  add("tip deflection (mm)", r, stepValue(st, 1.0, 21, 2) * 1e3, tol(r, 1e-3, 0.01));
  r = -P * x * x * (3 * L - x) / (6 * EI) * 1e3;
  add("deflection at 5 m (mm)", r, stepValue(st, 1.0, 11, 2) * 1e3, tol(r, 1e-3, 0.01));
  r = -P * L * L / (2 * EI) * 1e3;
  add("tip rotation (mrad)", r, stepValue(st, 1.0, 21, 3) * 1e3, tol(r, 1e-3, 0.01));
  add("root shear reaction (kN)", P / 1e3, stepValue(st, 1.0, 1, 2, true) / 1e3, tol(P / 1e3, 2e-3, 0.0));
  add("root moment reaction (kN·m)", P * L / 1e3, stepValue(st, 1.0, 1, 3, true) / 1e3, tol(P * L / 1e3, 2e-3, 0.0));
  return c;
}

Case caseSimplySupported() {
  Case c{"Simply supported beam under a uniform load",
         "A beam of 10 m on a pin and a roller (10 fibre beams, the section of the cantilever) carries "
         "w = 5 kN/m on its whole length.",
         "`beam_simply_supported.IN` with `rect_100x200.tem`",
         "Bernoulli beam theory: mid-span deflection 5wL⁴/384EI, deflection w·x(L³ − 2Lx² + x³)/24EI at "
         "x = 3 m, end rotations ∓wL³/24EI, reactions wL/2. Tolerance 0.1 % and the listing's last digit; "
         "0.2 % for the reactions."};
  c.unit = "";
  const double L = 10.0, w = 5000.0, EI = kE20 * layeredRectangleI(), x = 3.0;
  const auto st = steps(runWith("beam_simply_supported", {"rect_100x200.tem"}).listing);
  auto add = [&](std::string q, double ref, double v, double t) { c.rows.push_back({std::move(q), ref, v, t}); };
  double r = -5 * w * std::pow(L, 4) / (384 * EI) * 1e3;
  add("mid-span deflection (mm)", r, stepValue(st, 1.0, 11, 2) * 1e3, tol(r, 1e-3, 0.01));
  r = -w * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI) * 1e3;
  add("deflection at 3 m (mm)", r, stepValue(st, 1.0, 7, 2) * 1e3, tol(r, 1e-3, 0.01));
  r = -w * L * L * L / (24 * EI) * 1e3;
  add("rotation at the pin (mrad)", r, stepValue(st, 1.0, 1, 3) * 1e3, tol(r, 1e-3, 0.01));
  add("rotation at the roller (mrad)", -r, stepValue(st, 1.0, 21, 3) * 1e3, tol(r, 1e-3, 0.01));
  r = w * L / 2 / 1e3;
  add("reaction at the pin (kN)", r, stepValue(st, 1.0, 1, 2, true) / 1e3, tol(r, 2e-3, 0.0));
  add("reaction at the roller (kN)", r, stepValue(st, 1.0, 21, 2, true) / 1e3, tol(r, 2e-3, 0.0));
  return c;
}

Case caseFreeElongation() {
  Case c{"Free thermal elongation of steel and concrete members",
         "Cantilevers of 4 m (4 fibre beams) of steel (STEELEC3) and of siliceous concrete (SILCONC_EN), "
         "heated uniformly by 1 °C per second from 20 °C (steel to 1020 °C, concrete to 520 °C) without "
         "load, lengthen by their thermal strains.",
         "`beam_free_elongation.IN`, `concrete_free_elongation.IN` with `square_20_to_1020.tem`",
         "ΔL = L·ε_th(θ) (α·ΔT·L for a constant α). Steel, EN 1993-1-2 §3.4.1.1: 1.2·10⁻⁵θ + 0.4·10⁻⁸θ² − "
         "2.416·10⁻⁴ below 750 °C, 1.1·10⁻² to 860 °C, 2·10⁻⁵θ − 6.2·10⁻³ above; TORVA keeps the plateau at "
         "the value of the first branch at 750 °C (1.10084·10⁻², continuous), 0.08 % above the standard's "
         "rounded 1.1·10⁻². Siliceous concrete, EN 1992-1-2 §3.3.1: −1.8·10⁻⁴ + 9·10⁻⁶θ + 2.3·10⁻¹¹θ³. "
         "Tolerance 0.1 % and half the listing's last digit (0.005 mm)."};
  c.unit = "mm";
  const double L = 4.0;
  const auto st = steps(runWith("beam_free_elongation", {"square_20_to_1020.tem"}).listing);
  for (double t : {200.0, 500.0, 700.0, 800.0, 1000.0}) {
    const double T = 20.0 + t, r = L * steelThermalStrain(T) * 1e3;
    c.rows.push_back({"steel at " + fixed(T, 0) + " °C (mm)", r, stepValue(st, t, 9, 1) * 1e3, tol(r, 1e-3, 0.005), 3});
  }
  const auto sc = steps(runWith("concrete_free_elongation", {"square_20_to_1020.tem"}).listing);
  for (double t : {100.0, 300.0, 500.0}) {
    const double T = 20.0 + t, r = L * siliceousConcreteThermalStrain(T) * 1e3;
    c.rows.push_back({"concrete at " + fixed(T, 0) + " °C (mm)", r, stepValue(sc, t, 9, 1) * 1e3, tol(r, 1e-3, 0.005), 3});
  }
  return c;
}

Case caseRestrainedBar() {
  Case c{"Restrained thermal force in a steel bar",
         "Two steel truss bars in line between fixed ends (STEELEC3, A = 10 cm²), heated from 20 °C to "
         "100 °C; the bars cannot lengthen.",
         "`truss_restrained.IN` with `bar_20_to_100.tem`",
         "N = −E·A·ε_th(θ) (E·A·α·ΔT for a constant α), ε_th of EN 1993-1-2 §3.4.1.1; up to 100 °C "
         "kE,θ = 1 and the stress stays below the proportional limit. Tolerance 0.2 % and 0.05 kN "
         "(forces printed to four digits)."};
  c.unit = "kN";
  const std::string out = runWith("truss_restrained", {"bar_20_to_100.tem"}).listing;
  const auto st = steps(out);
  for (double t : {25.0, 50.0, 75.0, 100.0}) {
    const double T = 20.0 + 0.8 * t, r = -kE20 * 1.0E-3 * steelThermalStrain(T) / 1e3;
    const auto N = trussForces(out, t);
    c.rows.push_back({"bar force at " + fixed(T, 0) + " °C (kN)", r, N.empty() ? std::nan("") : N[0] / 1e3, tol(r, 2e-3, 0.05)});
    c.rows.push_back({"end reaction at " + fixed(T, 0) + " °C (kN)", -r, stepValue(st, t, 1, 1, true) / 1e3,
                      tol(r, 2e-3, 0.05)});
  }
  return c;
}

Case caseThermalBowing() {
  Case c{"Thermal bowing of a steel cantilever",
         "A steel cantilever of 4 m whose section is two fibres 0.2 m apart: the lower one is heated from "
         "20 °C to 100 °C, the upper one stays at 20 °C; the free member bows without stress.",
         "`beam_thermal_bowing.IN` with `two_fibres_bowing.tem`",
         "Curvature κ = (ε_th(θ_low) − ε_th(20 °C))/h, α·ΔT/h for a constant α (ε_th of EN 1993-1-2 "
         "§3.4.1.1); tip rotation κL and deflection κL²/2. Tolerance 0.3 % and the listing's last digit: "
         "the second-order terms of the arc (θ²/12) and of the mean elongation (5·10⁻⁴) are left out."};
  c.unit = "";
  const double L = 4.0, h = 0.2;
  const auto st = steps(runWith("beam_thermal_bowing", {"two_fibres_bowing.tem"}).listing);
  for (double t : {25.0, 50.0, 75.0, 100.0}) {
    const double T = 20.0 + 0.8 * t, k = (steelThermalStrain(T) - steelThermalStrain(20.0)) / h;
    const std::string at = " at " + fixed(T, 0) + " °C";
    c.rows.push_back({"tip rotation" + at + " (mrad)", k * L * 1e3, stepValue(st, t, 9, 3) * 1e3, tol(k * L * 1e3, 3e-3, 0.01)});
    c.rows.push_back({"tip deflection" + at + " (mm)", k * L * L / 2 * 1e3, stepValue(st, t, 9, 2) * 1e3,
                      tol(k * L * L / 2 * 1e3, 3e-3, 0.01)});
  }
  return c;
}

Case caseWarrenTruss() {
  Case c{"Statically determinate truss",
         "A Warren truss of 12 m span and 4 m depth (7 elastic bars: chords 10 cm², diagonals 15 cm²), "
         "pinned and on a roller, carries P = 200 kN at the middle of its bottom chord.",
         "`truss_warren.IN`",
         "Hand solution: joint equilibrium gives the bottom chords 3P/8, the top chord −3P/4, the "
         "diagonals ∓5P/8; virtual work gives the displacements (δ = Σ N·n·L/EA with the forces n of a "
         "unit load). Tolerance 0.5 % (the bars' change of geometry under load, strains near 6·10⁻⁴; "
         "forces printed to four digits) and the listing's last digit."};
  c.unit = "";
  const double P = 2.0E5, E = kE20;
  struct Bar {
    int a, b;
    double f, A;  // force / P, area
  };
  const double xy[6][2] = {{0, 0}, {0, 0}, {6, 0}, {12, 0}, {3, 4}, {9, 4}};
  const Bar bars[7] = {{1, 2, 3.0 / 8, 1e-3},   {2, 3, 3.0 / 8, 1e-3}, {4, 5, -3.0 / 4, 1e-3}, {1, 4, -5.0 / 8, 1.5e-3},
                       {4, 2, 5.0 / 8, 1.5e-3}, {2, 5, 5.0 / 8, 1.5e-3}, {5, 3, -5.0 / 8, 1.5e-3}};
  const std::string out = runWith("truss_warren").listing;
  const auto st = steps(out);
  const auto N = trussForces(out, 1.0);
  double down2 = 0.0;  // unit load at node 2: n = f
  for (int i = 0; i < 7; ++i) {
    const Bar& b = bars[i];
    const double len = std::hypot(xy[b.b][0] - xy[b.a][0], xy[b.b][1] - xy[b.a][1]);
    down2 += b.f * P * b.f * len / (E * b.A);
    const double r = b.f * P / 1e3;
    c.rows.push_back({"force in bar " + std::to_string(b.a) + "-" + std::to_string(b.b) + " (kN)", r,
                      i < static_cast<int>(N.size()) ? N[i] / 1e3 : std::nan(""), tol(r, 5e-3, 0.0)});
  }
  // A unit horizontal pull at the roller stretches the two bottom chords alone.
  const double chord = 3.0 / 8 * P * 6.0 / (E * 1e-3);
  auto add = [&](std::string q, double ref, double v) { c.rows.push_back({std::move(q), ref, v, tol(ref, 5e-3, 0.01)}); };
  add("node 2, vertical displacement (mm)", -down2 * 1e3, stepValue(st, 1.0, 2, 2) * 1e3);
  add("node 2, horizontal displacement (mm)", chord * 1e3, stepValue(st, 1.0, 2, 1) * 1e3);
  add("node 3 (roller), horizontal displacement (mm)", 2 * chord * 1e3, stepValue(st, 1.0, 3, 1) * 1e3);
  c.rows.push_back({"reaction at the pin (kN)", P / 2e3, stepValue(st, 1.0, 1, 2, true) / 1e3, tol(P / 2e3, 2e-3, 0.0)});
  c.rows.push_back({"reaction at the roller (kN)", P / 2e3, stepValue(st, 1.0, 3, 2, true) / 1e3, tol(P / 2e3, 2e-3, 0.0)});
  return c;
}

Case caseSteelModulus() {
  Case c{"Elastic modulus of steel at elevated temperature",
         "Six steel bars of 20 m (STEELEC3, fy = 355 N/mm²) held at 100, 300, 500, 600, 700 and 800 °C, "
         "each pulled to 80 % of its proportional limit kp,θ·fy.",
         "`steel_modulus.IN` with `square_at_100.tem` … `square_at_800.tem`",
         "EN 1993-1-2 Table 3.1: below the proportional limit σ = kE,θ·E·ε. TORVA's factor is "
         "σ·L/(E·ΔL) from the printed elongation. Tolerance 0.3 % of kE,θ."};
  c.unit = "";
  const int temps[6] = {100, 300, 500, 600, 700, 800};
  std::vector<std::string> files;
  for (int T : temps) files.push_back("square_at_" + std::to_string(T) + ".tem");
  const auto st = steps(runWith("steel_modulus", files).listing);
  for (int i = 0; i < 6; ++i) {
    const double T = temps[i], kE = steelFactor(&SteelFactorRow::kE, T);
    const double sigma = 0.8 * steelFactor(&SteelFactorRow::kp, T) * 355.0E6;
    const double du = stepValue(st, 1.0, 3 * i + 3, 1);
    c.rows.push_back({"kE,θ at " + fixed(T, 0) + " °C", kE, sigma * 20.0 / (kE20 * du), 3e-3 * kE, 4});
  }
  return c;
}

Case caseSteelRunaway() {
  Case c{"Steel member heated under a constant load",
         "A steel bar (STEELEC3, fy = 355 N/mm²) pulled by a constant force of 90, 70, 50 or 20 % of fy·A "
         "is heated by 1 °C per second until it can no longer carry the force.",
         "`steel_runaway_90.IN`, `_70.IN`, `_50.IN`, `_20.IN` with `square_20_to_1020.tem` (time steps of "
         "10 s halved down to 0.01 s at failure)",
         "EN 1993-1-2 Table 3.1: the effective yield strength ky,θ·fy falls to the applied stress at the "
         "temperature where ky,θ equals the load ratio (linear between the tabulated values). TORVA's "
         "temperature is the one of the last converged step (NAME.LOG). Tolerance 1 °C."};
  for (int ratio : {90, 70, 50, 20}) {
    const Run run = runWith("steel_runaway_" + std::to_string(ratio), {"square_20_to_1020.tem"});
    c.rows.push_back({"load ratio " + fixed(ratio / 100.0, 2) + ", runaway temperature",
                      steelRunawayTemperature(ratio / 100.0), 20.0 + loggedTime(run.log), 1.0});
  }
  return c;
}

Case caseRectangleTorsion() {
  Case c{"Saint-Venant torsion of solid rectangles",
         "Torsion of a steel rectangle 0.2 m × 0.1 m on three meshes and of a square 0.1 m × 0.1 m "
         "(G = E/2(1 + ν), E = 210 000 N/mm², ν = 0.3).",
         "`torsion_rect_20x10.IN`, `_40x20.IN`, `_80x40.IN`, `torsion_square_40x40.IN`",
         "Series of the rectangle (Timoshenko & Goodier): J = (bt³/3)·(1 − (192/π⁵)(t/b)·Σ_odd n "
         "tanh(nπb/2t)/n⁵). The warping solution converges from above with the square of the element "
         "size; tolerance 0.5, 0.2 and 0.1 % on the three meshes, 0.2 % on the square."};
  c.unit = "kN·m²";
  const double G = kE20 / (2.0 * 1.3);
  const double Jr = G * rectangleTorsionConstant(0.2, 0.1) / 1e3, Js = G * rectangleTorsionConstant(0.1, 0.1) / 1e3;
  const std::pair<const char*, double> meshes[3] = {{"20x10", 5e-3}, {"40x20", 2e-3}, {"80x40", 1e-3}};
  double gj[3];
  for (int k = 0; k < 3; ++k) {
    gj[k] = listedAfter(runCase(std::string("torsion_rect_") + meshes[k].first), "GJ=") / 1e3;
    std::string m = meshes[k].first;
    m.replace(m.find('x'), 1, "×");
    c.rows.push_back({"GJ, rectangle 2:1, " + m + " elements (kN·m²)", Jr, gj[k], meshes[k].second * Jr});
  }
  c.rows.push_back({"GJ, square, 40×40 elements (kN·m²)", Js, listedAfter(runCase("torsion_square_40x40"), "GJ=") / 1e3,
                    2e-3 * Js});
  const double d1 = gj[0] - gj[1], d2 = gj[1] - gj[2];
  c.extra = "Observed order of convergence on the rectangle: p = log₂((GJ₂₀ − GJ₄₀)/(GJ₄₀ − GJ₈₀)) = " +
            (d1 > 0 && d2 > 0 ? fixed(std::log2(d1 / d2), 2) : std::string("–")) + " (2 expected).\n";
  return c;
}

Case caseISectionWarping() {
  Case c{"Warping torsion of an I-section and of a short member",
         "Torsion of a welded steel I-section (flanges 200 × 10 mm, web 6 mm, 300 mm between the flange "
         "mid-planes, 284 elements of at most 5 mm), then a cantilever of 0.6 m of it in space (8 beams, its "
         "warping restrained at the root) under a tip torque T = 10 kN·m, the warping carrying most of it.",
         "`isection_fine.IN` (writes the section file `isection_fine.T0R`), then `beam3d_warping.IN`",
         "Thin-walled theory of a doubly symmetric I-section (Vlasov): EIw = E·tf·b³·h²/24, "
         "GJ = G·(2b·tf³ + hw·tw³)/3 (hw = 290 mm clear), k = √(GJ/EIw); twist φ(x) = T/GJ·(x − (sinh kL − "
         "sinh k(L − x))/(k·cosh kL)), rate of twist at the tip T/GJ·(1 − 1/cosh kL), bimoment at the root "
         "T·tanh(kL)/k. Tolerance 1 %: the solid section also holds the warping through the plate "
         "thicknesses and the junctions of the plates, which the thin-walled values leave out (its GJ, "
         "0.7 % below, weighs little in a member this short)."};
  c.unit = "";
  const double E = kE20, G = E / 2.6, b = 0.2, tf = 0.01, tw = 0.006, h = 0.3, hw = h - tf;
  const double EIw = E * tf * b * b * b * h * h / 24.0, GJ = G * (2 * b * tf * tf * tf + hw * tw * tw * tw) / 3.0;
  const double k = std::sqrt(GJ / EIw), L = 0.6, T = 1.0E4;
  auto phi = [&](double x) { return T / GJ * (x - (std::sinh(k * L) - std::sinh(k * (L - x))) / (k * std::cosh(k * L))); };
  c.rows.push_back({"section: EIw (kN·m⁴)", EIw / 1e3, listedAfter(runCase("isection_fine"), "EIw =") / 1e3, 1e-2 * EIw / 1e3});
  const auto st = steps(runWith("beam3d_warping", {}, {"isection_fine"}).listing);
  auto add = [&](std::string q, double ref, double v) { c.rows.push_back({std::move(q), ref, v, tol(ref, 1e-2, 0.0)}); };
  add("member: twist at mid-length (mrad)", phi(L / 2) * 1e3, stepValue(st, 1.0, 9, 4) * 1e3);
  add("member: twist at the tip (mrad)", phi(L) * 1e3, stepValue(st, 1.0, 17, 4) * 1e3);
  add("member: rate of twist at the tip (warping unknown, mrad/m)", T / GJ * (1.0 - 1.0 / std::cosh(k * L)) * 1e3,
      stepValue(st, 1.0, 17, 7) * 1e3);
  add("member: root bimoment reaction (kN·m²)", -T * std::tanh(k * L) / k / 1e3, stepValue(st, 1.0, 1, 7, true) / 1e3);
  add("member: root torque reaction (kN·m)", -T / 1e3, stepValue(st, 1.0, 1, 4, true) / 1e3);
  return c;
}

Case caseMassSpring() {
  Case c{"Free vibration of a mass on a spring",
         "A mass of 10 t on a spring of 1 MN/m receives a constant force of 100 kN at time 0 (dynamic run, "
         "steps of 0.002 s for 2 s); it oscillates about the static displacement P/k = 0.1 m.",
         "`mass_spring_free.IN`",
         "Undamped oscillator: period 2π√(m/k) (from the upward crossings of P/k, linear between printed "
         "steps, mean over the run), first peak 2P/k at T/2. Tolerances: the period 0.1 %; the peak 1 %: "
         "the time scheme (Newmark, γ = 0.8, β = 0.45) damps the oscillation about P/k by about "
         "π(γ − ½)·ωΔt/2 ≈ 0.9 % per half period, 0.5 % of the peak; the time of the peak one printed step."};
  c.unit = "";
  const double m = 1.0E4, k = 1.0E6, P = 1.0E5, T = 2.0 * PI * std::sqrt(m / k);
  const auto st = steps(runCase("mass_spring_free"));
  std::vector<double> up;
  double prevT = 0.0, prevU = 0.0, peak = -1.0, peakT = std::nan("");
  for (const Step& s : st) {
    const auto it = s.disp.find(1);
    if (it == s.disp.end()) continue;
    const double u = it->second[0];
    if (prevU < P / k && u >= P / k) up.push_back(prevT + (s.time - prevT) * (P / k - prevU) / (u - prevU));
    if (s.time < T && u > peak) peak = u, peakT = s.time;
    prevT = s.time, prevU = u;
  }
  const double period = up.size() >= 2 ? (up.back() - up.front()) / (up.size() - 1) : std::nan("");
  c.rows.push_back({"period (s)", T, period, 1e-3 * T, 5});
  c.rows.push_back({"first peak displacement (mm)", 2 * P / k * 1e3, peak * 1e3, 1e-2 * 2 * P / k * 1e3});
  c.rows.push_back({"time of the first peak (s)", T / 2, peakT, 0.002, 4});
  return c;
}


Case caseSteelStressStrain() {
  Case c{"Stress-strain relation of carbon steel at elevated temperature",
         "Three steel bars (STEELEC3, fy = 355 N/mm²) held at 20, 500 and 700 °C are stretched at a uniform "
         "strain up to 18 %; the end reaction divided by the area is the stress.",
         "`steel_stress_strain.IN` with `square_at_20.tem`, `square_at_500.tem`, `square_at_700.tem` and the "
         "imposed elongation `STRETCH`",
         "EN 1993-1-2 Table 3.1 (Figure 3.1) with its reduction factors kp,θ, ky,θ, kE,θ: linear to fp,θ, the "
         "ellipse to fy,θ at 2 %, constant to 15 %, linear to zero at 20 %. Tolerance 0.2 % and 0.05 N/mm² "
         "(reactions printed to four digits). TORVA takes kp,θ = 0.999 up to 100 °C, where the table has 1 "
         "(the ellipse needs fp,θ below fy,θ): at 20 °C its stress between 0.17 % and 2 % lies up to 0.1 % "
         "below fy."};
  c.unit = "N/mm²";
  const auto st = steps(runWith("steel_stress_strain", {"square_at_20.tem", "square_at_500.tem", "square_at_700.tem",
                                                         "STRETCH"})
                            .listing);
  const int temps[3] = {20, 500, 700};
  for (int i = 0; i < 3; ++i)
    for (double pct : {0.05, 0.2, 0.5, 1.0, 2.0, 10.0, 17.0}) {
      const double ref = steelStress(pct / 100.0, temps[i], kE20, 355.0E6) / 1e6;
      c.rows.push_back({fixed(temps[i], 0) + " °C, strain " + fixed(pct, 2) + " %", ref,
                        stepValue(st, pct, 3 * i + 3, 1, true) / 0.04 / 1e6, tol(ref, 2e-3, 0.05)});
    }
  return c;
}

Case caseConcreteCompression() {
  Case c{"Siliceous concrete in compression at elevated temperature",
         "Three concrete bars (SILCONC_EN, fck = 30 N/mm²) held at 20, 300 and 500 °C are shortened at a "
         "uniform strain; the end reaction divided by the area is the stress.",
         "`concrete_compression.IN` with `square_at_20.tem`, `square_at_300.tem`, `square_at_500.tem` and the "
         "imposed shortening `SHORTEN`",
         "EN 1992-1-2 §3.2.2.1 and Table 3.1 (siliceous): σ = 3ε·fc,θ / (εc1,θ·(2 + (ε/εc1,θ)³)) up to the "
         "peak fc,θ at εc1,θ, compared at a quarter, a half, three quarters and the whole of εc1,θ (the "
         "standard leaves the falling branch to the program). Tolerance 0.3 % and 0.01 N/mm²."};
  c.unit = "N/mm²";
  const auto st = steps(runWith("concrete_compression", {"square_at_20.tem", "square_at_300.tem", "square_at_500.tem",
                                                          "SHORTEN"})
                            .listing);
  const int temps[3] = {20, 300, 500};
  for (int i = 0; i < 3; ++i) {
    const double e1 = siliceousConcreteFactor(temps[i], true);
    for (double f : {0.25, 0.5, 0.75, 1.0}) {
      const double eps = f * e1, ref = siliceousConcreteStress(eps, temps[i], 30.0E6) / 1e6;
      // Shortened by 0.1 % of the length per second.
      c.rows.push_back({fixed(temps[i], 0) + " °C, shortening " + fixed(eps * 1e3, 3) + " ‰", ref,
                        -stepValue(st, eps * 1000.0, 3 * i + 3, 1, true) / 0.04 / 1e6, tol(ref, 3e-3, 0.01)});
    }
  }
  return c;
}

Case caseSpaceCantilevers() {
  Case c{"Space beams: bending about both axes and uniform torsion",
         "Three cantilevers of 4 m in space (4 beams each, E = 210 000 N/mm², ν = 0.3), with the solid "
         "rectangle 0.2 m × 0.1 m of the torsion run as section (800 fibres, its warping and GJ), carry a "
         "tip load along each principal axis and a tip torque.",
         "`torsion_rect_40x20.IN` (run first: it writes the section file `torsion_rect_40x20.T0R`), then "
         "`beam3d_cantilevers.IN`",
         "Bernoulli beam theory with I = Σ A·y² of the fibres (bh³/12·(1 − 1/n²), n layers across h): tip "
         "deflections PL³/3EI and rotations PL²/2EI about each axis; twist TL/GJ with J the series value "
         "of the rectangle (Timoshenko & Goodier), G = E/2(1 + ν). Tolerance 0.2 % and the listing's last "
         "digit; 0.3 % for the twist, whose GJ comes from the section's own mesh (0.1 % stiffer)."};
  c.unit = "";
  const double L = 4.0, Py = 1.0E4, Pz = 2.5E3, T = 2.0E4, G = kE20 / 2.6;
  const double Iz = 0.1 * 0.2 * 0.2 * 0.2 / 12.0 * (1.0 - 1.0 / (40.0 * 40.0));  // across the 0.2 m side, 40 layers
  const double Iy = 0.2 * 0.1 * 0.1 * 0.1 / 12.0 * (1.0 - 1.0 / (20.0 * 20.0));  // across the 0.1 m side, 20 layers
  const auto st = steps(runWith("beam3d_cantilevers", {}, {"torsion_rect_40x20"}).listing);
  auto add = [&](std::string q, double ref, double v, double rel) { c.rows.push_back({std::move(q), ref, v, tol(ref, rel, 0.01)}); };
  // Tips: nodes 9, 19 and 29; translations 1-3, rotations 4-6.
  double r = Py * L * L * L / (3 * kE20 * Iz) * 1e3;
  add("load along Y: tip deflection (mm)", r, stepValue(st, 1.0, 9, 2) * 1e3, 2e-3);
  r = Py * L * L / (2 * kE20 * Iz) * 1e3;
  add("load along Y: tip rotation about Z (mrad)", r, stepValue(st, 1.0, 9, 6) * 1e3, 2e-3);
  r = Pz * L * L * L / (3 * kE20 * Iy) * 1e3;
  add("load along Z: tip deflection (mm)", r, stepValue(st, 1.0, 19, 3) * 1e3, 2e-3);
  r = -Pz * L * L / (2 * kE20 * Iy) * 1e3;
  add("load along Z: tip rotation about Y (mrad)", r, stepValue(st, 1.0, 19, 5) * 1e3, 2e-3);
  r = T * L / (G * rectangleTorsionConstant(0.2, 0.1)) * 1e3;
  add("torque: tip twist (mrad)", r, stepValue(st, 1.0, 29, 4) * 1e3, 3e-3);
  add("torque: rate of twist (warping unknown, mrad/m)", r / L, stepValue(st, 1.0, 29, 7) * 1e3, 3e-3);
  add("root moment reaction of the load along Y (kN·m)", -Py * L / 1e3, stepValue(st, 1.0, 1, 6, true) / 1e3, 2e-3);
  add("root torque reaction (kN·m)", -T / 1e3, stepValue(st, 1.0, 21, 4, true) / 1e3, 2e-3);
  return c;
}


Case caseFireChain() {
  Case c{"Fire chain: a steel tension member in the standard fire",
         "The steel plate of the lumped-capacity case (5 mm, ISO 834 on both faces, section factor 400 m⁻¹) "
         "is run thermally; its section file heats a bar of that plate pulled by 50 % of fy·A until it runs "
         "away.",
         "`plate_fire.IN` (thermal, writes `plate_fire.TEM` every 10 s), then `plate_fire_bar.IN` (steps of 5 s "
         "halved down to 0.01 s at failure)",
         "EN 1993-1-2: the member fails at the temperature where ky,θ = 0.5 (Table 3.1, 590.3 °C), reached at "
         "the time given by the incremental method of §4.2.5.1 (as in the lumped-capacity case). TORVA's time "
         "is the one of the last converged step (NAME.LOG). Tolerance 5 s, the 3 °C of the lumped-capacity "
         "case at the heating rate of 0.55 °C/s."};
  c.unit = "s";
  const Run run = runWith("plate_fire_bar", {}, {"plate_fire"});
  c.rows.push_back({"time of failure (s)", lumpedSteelTimeToReach(400.0, steelRunawayTemperature(0.5)),
                    loggedTime(run.log), 5.0});
  return c;
}

// The value after `key` (e.g. "Nx:") in the first record of the shell force
// block printed at time t; NaN when the listing has none.
double shellValueAt(const std::string& listing, double t, const std::string& block, const std::string& key) {
  const auto L = torva::testkit::splitLines(listing);
  bool atTime = false, inBlock = false;
  for (const auto& l : L) {
    if (l.rfind(" TIME=", 0) == 0) atTime = std::fabs(std::strtod(l.substr(6, 12).c_str(), nullptr) - t) < 1e-6;
    if (l.rfind(block, 0) == 0) inBlock = atTime;
    const auto p = l.find(key);
    if (inBlock && p != std::string::npos) return std::strtod(l.c_str() + p + key.size(), nullptr);
  }
  return std::nan("");
}

Case caseShellPlates() {
  Case c{"Layered shells: plate bending and heated plates",
         "A simply supported square plate under a uniform pressure; a plate held in its plane and heated "
         "uniformly; a free plate with a linear temperature gradient through its thickness (elastic "
         "ELPLANESTR layers, E = 210 000 N/mm², ν = 0.3).",
         "`plate_kirchhoff_4.IN`, `plate_kirchhoff_6.IN` with `slab_200.tsh`; `plate_restrained_heated.IN` with "
         "`slab_100_heated.tsh`; `plate_bowing.IN` with `slab_gradient.tsh`",
         "Kirchhoff plate theory: centre deflection of the plate 10 m × 10 m × 0.2 m under q = 40 kN/m² by "
         "Navier's series (Timoshenko & Woinowsky-Krieger; 0.00406·qa⁴/D, D = Eh³/12(1 − ν²)), tolerance 1 % "
         "on 4 × 4 and 0.5 % on 6 × 6 shells; restrained plate 0.1 m thick heated by ΔT: N = −E·h·α·ΔT/(1 − ν) "
         "both ways and no shear, tolerance 0.1 % and the listing's 0.01 kN/m; free plate 2 m thick, α = 10⁻⁴, "
         "ΔT = 100 °C through the thickness: a dish of curvature κ = α·ΔT/h, w = −κr²/2 from the held centre "
         "and slopes κ·x, tolerance 0.2 % and the listing's last digit."};
  c.unit = "";
  const double E = kE20, nu = 0.3;
  {
    const double h = 0.2, a = 10.0, q = 4.0E4, D = E * h * h * h / (12.0 * (1.0 - nu * nu));
    const double w = -navierPlateCentre(q, a, a, D) * 1e3;
    for (int n : {4, 6}) {
      const auto st = steps(runWith("plate_kirchhoff_" + std::to_string(n), {"slab_200.tsh"}).listing);
      const int centre = (n / 2) * (n + 1) + n / 2 + 1;
      c.rows.push_back({"simply supported plate, " + std::to_string(n) + "×" + std::to_string(n) +
                            " shells: centre deflection (mm)",
                        w, stepValue(st, 1.0, centre, 3) * 1e3, (n == 4 ? 1e-2 : 5e-3) * std::fabs(w)});
    }
  }
  {
    const std::string out = runWith("plate_restrained_heated", {"slab_100_heated.tsh"}).listing;
    const std::string block = " MEMBRANE FORCES";
    for (double t : {50.0, 100.0}) {
      const double dT = 10.0 * t / 100.0, N = -E * 0.1 * 1.2E-5 * dT / (1.0 - nu) / 1e3;
      const std::string at = "restrained plate, ΔT = " + fixed(dT, 0) + " °C: ";
      c.rows.push_back({at + "Nx (kN/m)", N, shellValueAt(out, t, block, "Nx:"), tol(N, 1e-3, 0.01)});
      c.rows.push_back({at + "Ny (kN/m)", N, shellValueAt(out, t, block, "Ny:"), tol(N, 1e-3, 0.01)});
      c.rows.push_back({at + "Nxy (kN/m)", 0.0, shellValueAt(out, t, block, "Nxy:"), 0.01});
    }
  }
  {
    const auto st = steps(runWith("plate_bowing", {"slab_gradient.tsh"}).listing);
    const double k = 1.0E-4 * 100.0 / 2.0;
    // Nodes row by row, 1 m apart, the held centre at (2, 2): node 25 is the
    // corner (4, 4), node 3 the middle of the edge y = 0.
    auto add = [&](std::string q, double ref, double v) { c.rows.push_back({std::move(q), ref, v, tol(ref, 2e-3, 0.01)}); };
    add("free plate: deflection of a corner (mm)", -k * 8.0 / 2.0 * 1e3, stepValue(st, 100.0, 25, 3) * 1e3);
    add("free plate: deflection of the middle of an edge (mm)", -k * 4.0 / 2.0 * 1e3, stepValue(st, 100.0, 3, 3) * 1e3);
    add("free plate: slope at a corner about x (mrad)", -k * 2.0 * 1e3, stepValue(st, 100.0, 25, 4) * 1e3);
    add("free plate: slope at a corner about y (mrad)", k * 2.0 * 1e3, stepValue(st, 100.0, 25, 5) * 1e3);
  }
  return c;
}

Case caseEulerColumns() {
  Case c{"Elastic buckling of straight columns, under load and heated",
         "Straight columns of 8 beams (square 0.05 m in 10 layers): two elastic columns of 5 m (E = 200 000 "
         "N/mm²), one pinned at both ends, one fixed at its base and free at its top, under an axial load "
         "growing by 1 kN per second; a steel column of 3 m (STEELEC3) pinned at both ends, its top sliding "
         "against an elastic bar as stiff as the column, heated by 1 °C per second. Each run stops when the "
         "stiffness matrix loses its positive definiteness.",
         "`euler_pinned.IN`, `euler_cantilever.IN` with `square_50_10.tem` (steps of 0.002 s near the end, "
         "halved down to 10⁻⁵ s); `thermal_buckling.IN` with `square_50_heated.tem`",
         "Euler: P_cr = π²EI/L² (pinned) and π²EI/4L² (cantilever), I = Σ A·y² of the fibres, tolerance 0.5 %. "
         "The heated column carries half of E·A·ε_th (the bar and the column share the elongation equally) "
         "and buckles when ε_th(θ) = 2π²I/(A·L²), ε_th of EN 1993-1-2 §3.4.1.1, whatever E; tolerance 0.5 °C "
         "(1 % of the critical force). TORVA's value is the load or temperature of the last converged step "
         "(NAME.LOG)."};
  c.unit = "";
  const double I = 0.05 * std::pow(0.05, 3) / 12.0 * (1.0 - 1.0 / 100.0), A = 0.05 * 0.05;
  const double EI = 2.0E11 * I, L = 5.0;
  const double Pe = PI * PI * EI / (L * L) / 1e3;
  c.rows.push_back({"pinned at both ends (kN)", Pe,
                    std::fabs(listedAfter(runWith("euler_pinned", {"square_50_10.tem"}).log, "LOAD ;")) / 1e3, 5e-3 * Pe, 3});
  c.rows.push_back({"fixed base, free top (kN)", Pe / 4,
                    std::fabs(listedAfter(runWith("euler_cantilever", {"square_50_10.tem"}).log, "LOAD ;")) / 1e3,
                    5e-3 * Pe / 4, 3});
  // The temperature at which the thermal strain of EN 1993-1-2 reaches 2 pi^2 I / (A Lh^2), by bisection.
  const double Lh = 3.0, eps = 2.0 * PI * PI * I / (A * Lh * Lh);
  double lo = 20.0, hi = 700.0;
  for (int k = 0; k < 60; ++k) (steelThermalStrain(0.5 * (lo + hi)) < eps ? lo : hi) = 0.5 * (lo + hi);
  c.rows.push_back({"heated and restrained: buckling temperature (°C)", 0.5 * (lo + hi),
                    20.0 + loggedTime(runWith("thermal_buckling", {"square_50_heated.tem"}).log), 0.5});
  return c;
}

Case caseRestrainedColumn() {
  Case c{"Steel column held at both ends and heated",
         "A straight steel column of 1 m in 8 beams (STEELEC3, square 0.05 m in 10 layers), pinned at both "
         "ends and held there along its axis, heated uniformly by 1 °C per second; nothing moves.",
         "`column_restrained.IN` with `square_50_heated.tem` (steps of 10 s, step control on)",
         "N = −E·A·ε_th(θ) in every beam and at both ends, no displacement, ε_th of EN 1993-1-2 §3.4.1.1; up "
         "to 100 °C kE,θ = 1 and the stress stays below the proportional limit (the Euler load, 1.07 MN, is "
         "twice the force at 100 °C). TORVA's force is the one of the 16 beam points farthest from the "
         "reference. Tolerance 0.05 kN, half a unit of the fourth digit to which forces are printed; the "
         "displacements are printed as zero."};
  c.unit = "";
  const auto st = steps(runWith("column_restrained", {"square_50_heated.tem"}).listing);
  const double A = 0.05 * 0.05;
  for (double t : {20.0, 40.0, 60.0, 80.0}) {
    const double T = 20.0 + t, r = -kE20 * A * steelThermalStrain(T) / 1e3;
    const std::string at = " at " + fixed(T, 0) + " °C";
    double N = std::nan(""), u = std::nan("");
    for (const Step& s : st) {
      if (std::fabs(s.time - t) > 1e-6 || s.beamNMV.size() != 16) continue;
      N = r;
      for (const auto& nmv : s.beamNMV)
        if (!(std::fabs(nmv[0] / 1e3 - r) <= std::fabs(N - r))) N = nmv[0] / 1e3;
      u = 0.0;
      for (const auto& [node, d] : s.disp)
        for (double v : d) u = std::max(u, std::fabs(v) * 1e3);
      break;
    }
    c.rows.push_back({"axial force" + at + " (kN)", r, N, 0.05});
    c.rows.push_back({"reaction at the foot" + at + " (kN)", -r, stepValue(st, t, 1, 2, true) / 1e3, 0.05});
    c.rows.push_back({"reaction at the top" + at + " (kN)", r, stepValue(st, t, 17, 2, true) / 1e3, 0.05});
    c.rows.push_back({"largest displacement" + at + " (mm)", 0.0, u, 0.0});
  }
  return c;
}

Case casePlasticMoments() {
  Case c{"Moment-curvature of a rectangle and an I-section up to the plastic moment",
         "Two cantilevers of 1 m of elastic-perfectly plastic steel (BILIN, fy = 355 N/mm²), a rectangle "
         "0.1 m × 0.2 m in 20 layers and a welded I-section (flanges 200 × 10 mm in 2 layers, web 300 × 6 mm "
         "in 10 layers), are bent by a tip rotation: a uniform curvature κ = θ/L.",
         "`plastic_moment.IN` with `rect_100x200.tem`, `isection_plates.tem` and the imposed rotation `BEND`",
         "Moment of the layered section with elastic-perfectly plastic fibres: M = Σ A·|y|·min(E·κ·|y|, fy), "
         "E·I·κ while elastic, tending to the plastic moment fy·Wpl (Wpl = bh²/4 for the rectangle, "
         "b·tf·(hw + tf) + tw·hw²/4 for the I-section). Tolerance 0.2 % (reactions printed to four digits)."};
  c.unit = "kN·m";
  const auto st = steps(runWith("plastic_moment", {"rect_100x200.tem", "isection_plates.tem", "BEND"}).listing);
  struct Layer {
    double y, A;
  };
  std::vector<Layer> rect, isec;
  for (int i = 0; i < 20; ++i) rect.push_back({-0.1 + 0.2 * (i + 0.5) / 20, 0.1 * 0.2 / 20});
  for (int i = 0; i < 2; ++i) {
    const double y = 0.16 - 0.01 * (i + 0.5) / 2;
    isec.push_back({y, 0.2 * 0.01 / 2});
    isec.push_back({-y, 0.2 * 0.01 / 2});
  }
  for (int i = 0; i < 10; ++i) isec.push_back({-0.15 + 0.3 * (i + 0.5) / 10, 0.006 * 0.3 / 10});
  auto moment = [](const std::vector<Layer>& s, double k) {
    double M = 0.0;
    for (const Layer& l : s) M += l.A * std::fabs(l.y) * std::min(kE20 * k * std::fabs(l.y), 355.0E6);
    return M;
  };
  const std::pair<const char*, const std::vector<Layer>*> secs[2] = {{"rectangle", &rect}, {"I-section", &isec}};
  for (int k = 0; k < 2; ++k) {
    const double Mp = moment(*secs[k].second, 1e9) / 1e3;
    for (double kappa : {0.005, 0.02, 0.05, 0.1}) {
      const double ref = moment(*secs[k].second, kappa) / 1e3;
      // Tips: nodes 9 and 18; the curvature grows by 0.01 /m per second.
      c.rows.push_back({std::string(secs[k].first) + ", κ = " + fixed(kappa, 3) + " /m (" + fixed(100.0 * ref / Mp, 1) +
                            " % of Mp = " + fixed(Mp, 1) + " kN·m)",
                        ref, stepValue(st, kappa * 100.0, 9 * k + 9, 3, true) / 1e3, tol(ref, 2e-3, 0.0)});
    }
  }
  return c;
}

Case caseBeamVibration() {
  Case c{"Free vibration of a simply supported beam",
         "A steel beam of 10 m (10 beams, the rectangle of the cantilever, 157 kg/m) on a pin and a roller receives a "
         "uniform load of 1 kN/m at time 0 (dynamic run, steps of 0.002 s for 2 s); its middle oscillates "
         "about the static deflection, in its first mode.",
         "`beam_vibration.IN` with `rect_100x200.tem`",
         "Bernoulli beam: first period T₁ = (2L²/π)·√(m/EI) (from the downward crossings of the static "
         "deflection 5wL⁴/384EI at mid-span, linear between printed steps, mean over the run), first peak "
         "twice the static deflection. Tolerances: the period 0.3 % (lumped masses of 10 beams); the peak "
         "2 %, since the time scheme damps the oscillation by about π(γ − ½)·ωΔt/2 ≈ 2.8 % per half period "
         "(1.4 % of the peak)."};
  c.unit = "";
  const double L = 10.0, EI = kE20 * layeredRectangleI(), m = 157.0, w = 1000.0;
  const double T1 = 2.0 * L * L / PI * std::sqrt(m / EI), u0 = -5.0 * w * std::pow(L, 4) / (384.0 * EI);
  const auto st = steps(runWith("beam_vibration", {"rect_100x200.tem"}).listing);
  std::vector<double> down;
  double prevT = 0.0, prevU = 0.0, peak = 0.0;
  for (const Step& s : st) {
    const auto it = s.disp.find(11);
    if (it == s.disp.end() || it->second.size() < 2) continue;
    const double u = it->second[1];
    if (prevU > u0 && u <= u0) down.push_back(prevT + (s.time - prevT) * (u0 - prevU) / (u - prevU));
    if (s.time < T1) peak = std::min(peak, u);
    prevT = s.time, prevU = u;
  }
  const double period = down.size() >= 2 ? (down.back() - down.front()) / (down.size() - 1) : std::nan("");
  c.rows.push_back({"first period (s)", T1, period, 3e-3 * T1, 5});
  c.rows.push_back({"first peak deflection at mid-span (mm)", 2 * u0 * 1e3, peak * 1e3, 2e-2 * std::fabs(2 * u0 * 1e3)});
  return c;
}

using Builder = std::function<Case()>;
// Every case with the source of its reference, in a few words, and whether
// it compares the program with its own finer runs.
struct Entry {
  Builder build;
  const char* source;
  bool convergence = false;
};
[[maybe_unused]] const std::vector<Entry>& builders() {
  static const std::vector<Entry> b = {
      {caseSteadySlab, "closed form: Fourier's law"},
      {caseSteppedSlab, "closed form: Fourier series (Carslaw & Jaeger)"},
      {caseSemiInfiniteImposed, "closed form: error function (Carslaw & Jaeger)"},
      {caseSemiInfiniteConvective, "closed form: Carslaw & Jaeger §2.7"},
      {caseSteelPlate, "standard: EN 1993-1-2 §4.2.5.1, incremental method"},
      {caseFireCurves, "standard: EN 1991-1-2 (3.4), (3.6); table of ASTM E119"},
      {caseConvergenceStudy, "the program's own finer meshes and steps", true},
      {caseCantilever, "closed form: Bernoulli beam theory"},
      {caseSimplySupported, "closed form: Bernoulli beam theory"},
      {caseFreeElongation, "standard: thermal strains of EN 1993-1-2 §3.4.1.1 and EN 1992-1-2 §3.3.1"},
      {caseRestrainedBar, "closed form: N = −E·A·ε_th, ε_th of EN 1993-1-2 §3.4.1.1"},
      {caseThermalBowing, "closed form: κ = Δε_th/h, ε_th of EN 1993-1-2 §3.4.1.1"},
      {caseWarrenTruss, "hand solution: joint equilibrium and virtual work"},
      {caseSteelModulus, "table: EN 1993-1-2 Table 3.1"},
      {caseSteelRunaway, "table: EN 1993-1-2 Table 3.1"},
      {caseFireChain, "standard: EN 1993-1-2 Table 3.1 and §4.2.5.1"},
      {caseEulerColumns, "closed form: Euler buckling, ε_th of EN 1993-1-2"},
      {casePlasticMoments, "closed form: layered elastic-plastic section, plastic moment"},
      {caseSteelStressStrain, "table: EN 1993-1-2 Table 3.1 and Figure 3.1"},
      {caseConcreteCompression, "standard: EN 1992-1-2 §3.2.2.1 and Table 3.1"},
      {caseRectangleTorsion, "series: Saint-Venant torsion of the rectangle (Timoshenko & Goodier)"},
      {caseISectionWarping, "closed form: thin-walled warping torsion (Vlasov)"},
      {caseSpaceCantilevers, "closed form: Bernoulli beam theory; torsion series (Timoshenko & Goodier)"},
      {caseShellPlates, "series: Kirchhoff plates (Navier); closed forms of heated plates"},
      {caseMassSpring, "closed form: undamped oscillator"},
      {caseBeamVibration, "closed form: vibration of a Bernoulli beam"},
      {caseRestrainedColumn, "closed form: N = −E·A·ε_th, ε_th of EN 1993-1-2 §3.4.1.1"},
      {caseAnnexCooling, "standard (secondary source): DIN EN 1991-1-2/NA Annex CC; closed form: plane-wall series"},
      {caseAnnexSquare, "standard (secondary source): DIN EN 1991-1-2/NA Annex CC; an independent finite-volume solution"},
      {caseAnnexSquareConvergence, "the program's own finer meshes and steps", true},
  };
  return b;
}

std::string record(const std::vector<Case>& cases) {
  int comparisons = 0, passed = 0, casesPassed = 0;
  for (const auto& c : cases) {
    comparisons += static_cast<int>(c.rows.size());
    for (const auto& r : c.rows) passed += r.pass() ? 1 : 0;
    casesPassed += c.pass() ? 1 : 0;
  }
  std::ostringstream s;
  s << "# TORVA validation record\n\n"
       "Written by `scripts/validate.sh` from runs of the current build: every data file below lies in\n"
       "`examples/validation/` and runs unchanged with the README's command (`bash scripts/run-example.sh\n"
       "validation/NAME`). Except in the convergence studies, set apart at the end, the references are\n"
       "worked out from their sources, independently of the program; the summary names the source of each.\n"
       "The convergence studies compare the program with its own finer runs: they show that the meshes and\n"
       "steps of the cases are fine enough, not that the program is right.\n"
       "The test suite runs the same cases and fails when a result leaves its tolerance or when this file\n"
       "is not what the current build writes. Do not edit it by hand.\n\n";
  s << "**Summary: " << cases.size() << " cases, " << comparisons << " comparisons; " << casesPassed << " of "
    << cases.size() << " cases and " << passed << " of " << comparisons << " comparisons within tolerance.**\n\n";
  s << "| # | case | reference from | comparisons | largest deviation | largest share of its tolerance | verdict |\n"
       "|---|---|---|---:|---:|---:|---|\n";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    double worst = 0.0, share = 0.0;
    for (const auto& r : cases[k].rows) {
      worst = std::max(worst, std::fabs(r.torva - r.reference));
      // A row held to exactly its reference (tolerance 0) that meets it
      // uses none of its tolerance.
      const double dev = std::fabs(r.torva - r.reference);
      share = std::max(share, r.tolerance > 0.0 ? dev / r.tolerance : (dev == 0.0 ? 0.0 : HUGE_VAL));
    }
    // Rows of mixed units have no common largest deviation: each row names its own.
    const std::string largest = cases[k].unit.empty() ? std::string("–") : fixed(worst, 2) + " " + cases[k].unit;
    const std::string source = cases[k].convergence ? cases[k].source + " (convergence study)" : cases[k].source;
    s << "| V" << k + 1 << " | " << cases[k].title << " | " << (source.empty() ? "–" : source) << " | "
      << cases[k].rows.size() << " | " << largest << " | "
      << (std::isfinite(share) ? fixed(100.0 * share, 0) + " %" : std::string("–")) << " | "
      << (cases[k].pass() ? "pass" : "FAIL") << " |\n";
  }
  auto write = [&](std::size_t k) {
    const Case& c = cases[k];
    s << "\n## V" << k + 1 << ". " << c.title << "\n\n" << c.physics << "\n\n";
    s << "- Data: " << c.files << "\n- Reference: " << c.reference << "\n\n";
    if (!c.extra.empty()) s << c.extra << "\n";
    s << "| quantity | reference | TORVA | deviation | tolerance | |\n|---|---:|---:|---:|---:|---|\n";
    for (const auto& r : c.rows)
      s << "| " << r.quantity << " | " << fixed(r.reference, r.decimals) << " | " << fixed(r.torva, r.decimals)
        << " | " << fixed(r.torva - r.reference, r.decimals) << " | ±" << fixed(r.tolerance, r.decimals) << " | "
        << (r.pass() ? "pass" : "FAIL") << " |\n";
    s << "\nVerdict: **" << (c.pass() ? "pass" : "FAIL") << "**\n";
  };
  for (std::size_t k = 0; k < cases.size(); ++k)
    if (!cases[k].convergence) write(k);
  bool heading = false;
  for (std::size_t k = 0; k < cases.size(); ++k)
    if (cases[k].convergence) {
      if (!heading)
        s << "\n# Convergence studies\n\nThese cases compare the program with its own runs on finer meshes and "
             "shorter steps. They are\nsound convergence studies, but their references are not independent of the "
             "program.\n";
      heading = true;
      write(k);
    }
  return s.str();
}

}  // namespace

// The sanitizer build checks memory, not numbers: the record is made by the
// optimised build only.
#ifndef TORVA_CHECK_BOUNDS
TEST(Validation, EveryCaseWithinItsToleranceAndTheRecordUpToDate) {
  std::vector<Case> cases;
  for (const auto& b : builders()) {
    cases.push_back(b.build());
    cases.back().source = b.source;
    cases.back().convergence = b.convergence;
  }
  for (const auto& c : cases)
    for (const auto& r : c.rows)
      EXPECT_TRUE(r.pass()) << c.title << ": " << r.quantity << " reference " << r.reference << ", TORVA " << r.torva
                            << ", tolerance " << r.tolerance;
  const std::string text = record(cases);
  const fs::path file = fs::path(TORVA_SOURCE_DIR) / "VALIDATION.md";
  if (std::getenv("TORVA_WRITE_VALIDATION")) {
    torva::testkit::writeFile(file, text);
  } else {
    EXPECT_EQ(torva::testkit::readFile(file), text)
        << "VALIDATION.md is not what this build writes: run scripts/validate.sh and commit the result.";
  }
}
#endif

// A reference moved out of its tolerance is reported as a failure, in the
// case's verdict and in the record's summary.
TEST(Validation, AReferenceOutsideItsToleranceFails) {
  Case c{"probe", "", "", ""};
  c.rows.push_back({"a", 100.0, 100.04, 0.06});
  EXPECT_TRUE(c.pass());
  c.rows.push_back({"b", 100.0, 110.0, 2.0});
  EXPECT_FALSE(c.pass());
  Row nan{"c", 1.0, std::nan(""), 1.0};
  EXPECT_FALSE(nan.pass());
  const std::string text = record({c});
  EXPECT_NE(text.find("0 of 1 cases and 1 of 2 comparisons within tolerance"), std::string::npos) << text;
  EXPECT_NE(text.find("| b | 100.00 | 110.00 | 10.00 | ±2.00 | FAIL |"), std::string::npos) << text;
}
