// The validation record: every data file of examples/validation/ is run with
// the program as a user would run it, its listing is read back, and the
// results are set against references worked out here from their sources
// (closed forms of heat conduction, series solutions, the fire standards'
// curves and tables, a mesh and time-step study). The tables are written as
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
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../analysis/thermal_strip.h"
#include "../common/closed_forms.h"
#include "../common/scratch.h"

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
  bool pass() const { return std::isfinite(torva) && std::fabs(torva - reference) <= tolerance; }
};

struct Case {
  Case(std::string t, std::string p, std::string f, std::string r)
      : title(std::move(t)), physics(std::move(p)), files(std::move(f)), reference(std::move(r)) {}
  std::string title;
  std::string physics;    // two lines at most
  std::string files;      // the data files, in examples/validation/
  std::string reference;  // what the reference is and where it comes from
  std::string unit = "°C";
  std::vector<Row> rows;
  std::string extra;  // a further table (mesh study), already in Markdown
  bool pass() const {
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.pass(); });
  }
};

// Runs examples/validation/NAME.IN in a scratch directory and returns its
// listing; a run that does not end normally gives "".
std::string runCase(const std::string& name) {
  torva::testkit::ScratchDir dir(name);
  const fs::path src = fs::path(TORVA_SOURCE_DIR) / "examples" / "validation" / (name + ".IN");
  fs::copy_file(src, dir.file(name + ".IN"));
  const auto r = torva::testkit::runTorva(dir, {name});
  EXPECT_EQ(r.status, 0) << name << ":\n" << r.console;
  return r.status == 0 ? r.listing : std::string();
}

// Temperature of `node` printed at time t; NaN when the listing has none.
double listed(const std::string& out, double t, int node) {
  const auto T = listedTemperatures(out, t);
  const auto it = T.find(node);
  return it == T.end() ? std::nan("") : it->second;
}

std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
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
    c.rows.push_back({"x = " + fixed(x * 1000, 0) + " mm", 1000.0 - 980.0 * x / 0.1, listed(out, 2.0E5, i + 1), 0.06});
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
    c.rows.push_back({"t = " + minutes(t), lumpedSteel(400.0, t), listed(out, t, 1), 3.0});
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

using Builder = std::function<Case()>;
[[maybe_unused]] const std::vector<Builder>& builders() {
  static const std::vector<Builder> b = {caseSteadySlab, caseSteppedSlab, caseSemiInfiniteImposed,
                                         caseSemiInfiniteConvective, caseSteelPlate, caseFireCurves,
                                         caseConvergenceStudy};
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
       "validation/NAME`). The references are worked out from their sources, independently of the program.\n"
       "The test suite runs the same cases and fails when a result leaves its tolerance or when this file\n"
       "is not what the current build writes. Do not edit it by hand.\n\n";
  s << "**Summary: " << cases.size() << " cases, " << comparisons << " comparisons; " << casesPassed << " of "
    << cases.size() << " cases and " << passed << " of " << comparisons << " comparisons within tolerance.**\n\n";
  s << "| # | case | comparisons | largest deviation | verdict |\n|---|---|---:|---:|---|\n";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    double worst = 0.0;
    for (const auto& r : cases[k].rows) worst = std::max(worst, std::fabs(r.torva - r.reference));
    s << "| V" << k + 1 << " | " << cases[k].title << " | " << cases[k].rows.size() << " | " << fixed(worst, 2)
      << " " << cases[k].unit << " | " << (cases[k].pass() ? "pass" : "FAIL") << " |\n";
  }
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    s << "\n## V" << k + 1 << ". " << c.title << "\n\n" << c.physics << "\n\n";
    s << "- Data: " << c.files << "\n- Reference: " << c.reference << "\n\n";
    if (!c.extra.empty()) s << c.extra << "\n";
    s << "| quantity | reference | TORVA | deviation | tolerance | |\n|---|---:|---:|---:|---:|---|\n";
    for (const auto& r : c.rows)
      s << "| " << r.quantity << " | " << fixed(r.reference, 2) << " | " << fixed(r.torva, 2) << " | "
        << fixed(r.torva - r.reference, 2) << " | ±" << fixed(r.tolerance, 2) << " | " << (r.pass() ? "pass" : "FAIL")
        << " |\n";
    s << "\nVerdict: **" << (c.pass() ? "pass" : "FAIL") << "**\n";
  }
  return s.str();
}

}  // namespace

// The sanitizer build checks memory, not numbers: the record is made by the
// optimised build only.
#ifndef TORVA_CHECK_BOUNDS
TEST(Validation, EveryCaseWithinItsToleranceAndTheRecordUpToDate) {
  std::vector<Case> cases;
  for (const auto& b : builders()) cases.push_back(b());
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
