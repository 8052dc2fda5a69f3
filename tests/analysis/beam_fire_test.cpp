// Whole structural runs of members heated through their temperature files,
// against closed forms: the free elongation of a beam and of a bar by the
// carbon-steel thermal strain of EN 1993-1-2, the force of a restrained beam,
// the bowing of a beam under a gradient through its depth and the moment of
// the same beam held against rotation, a column held at both ends that does
// not move at all, and the runaway of a simply supported
// beam where the standard's yield-strength reduction factor meets its load
// ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "../members/frame_model.h"
#include "../members/listing_parse.h"

using namespace torva;
using namespace torva::frametest;

namespace {

// Thermal strain of carbon steel (EN 1993-1-2, 3.4.1.1).
double steelThermalStrain(double T) {
  if (T < 750.0) return 1.2e-5 * T + 0.4e-8 * T * T - 2.416e-4;
  if (T <= 860.0) return 1.1e-2;
  return 2e-5 * T - 6.2e-3;
}

// Effective yield-strength reduction factor ky,theta (EN 1993-1-2, Table 3.1).
double ky(double T) {
  const double t[] = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
  const double k[] = {1.0, 1.0, 1.0, 1.0, 1.0, 0.78, 0.47, 0.23, 0.11, 0.06, 0.04, 0.02, 0.0};
  for (int i = 1; i < 13; ++i)
    if (T <= t[i]) return k[i - 1] + (k[i] - k[i - 1]) * (T - t[i - 1]) / (t[i] - t[i - 1]);
  return 0.0;
}

// A beam section file as a thermal run writes it: head, fibre records, the
// origin word HOT, then one block per (time, temperatures of the fibres),
// the end record and the last block again.
std::string hotSection(const std::vector<Fibre>& fibres, const std::vector<std::pair<double, std::vector<double>>>& blocks) {
  std::string s = "  NFIBERBEAM" + fmtI(static_cast<long>(fibres.size()), 6) +
                  "\n      FIBERS\n  NODELINE  0.0000E+00  0.0000E+00\n     YC_ZC  0.0000E+00  0.0000E+00\n";
  for (const Fibre& f : fibres)
    s += fmtE(f.y, 14, 6) + fmtE(0.0, 14, 6) + fmtE(f.A, 14, 6) + fmtI(f.mat, 4) + fmtE(0.0, 14, 6) + "\n";
  s += "       HOT\n";
  auto block = [](double t, const std::vector<double>& T) {
    const long mm = static_cast<long>(t / 60.0), ss = static_cast<long>(t - 60.0 * mm);
    std::string b = "\n TIME=" + fmtF(t, 12, 4) + " SECONDS   OR " + fmtI(mm, 3) + " MIN." + fmtI(ss, 3) + " SEC.\n " +
                    std::string(43, '=') + "\n";
    for (std::size_t i = 0; i < T.size(); ++i) b += fmtI(static_cast<long>(i + 1), 5) + fmtF(T[i], 7, 1) + "\n";
    return b;
  };
  for (const auto& [t, T] : blocks) s += block(t, T);
  return s + " \n" + block(blocks.back().first, blocks.back().second);
}

std::vector<double> uniform(const std::vector<Fibre>& f, double T) { return std::vector<double>(f.size(), T); }

struct FireRun {
  testkit::ScratchDir dir;
  testkit::RunResult r;
  std::vector<Step> steps;
  FireRun(const Model& m, const std::string& section, const std::vector<std::pair<std::string, std::string>>& files,
          bool epsth, const std::string& groupFile = "") {
    dir.write("sect.tem", section);
    for (const auto& [name, text] : files) dir.write(name, text);
    std::string text = m.text();
    if (epsth) text.replace(text.find("\nNOEPSTH\n"), 9, "\nEPSTH\n");
    if (!groupFile.empty()) text.replace(text.find("\n'' "), 4, "\n" + groupFile + " ");
    dir.write("F.IN", text);
    r = testkit::runTorva(dir, {"F"});
    steps = readSteps(r.listing);
  }
};

// Temperatures by time: the fibre records (I5, F7.1) of the blocks of a
// beam temperature file (fibreHead empty), or the fibre lines of a listing
// (those starting with fibreHead, the value from column `at`), in order.
std::map<double, std::vector<double>> temperatureBlocks(const std::string& text, const std::string& fibreHead,
                                                        std::size_t at) {
  std::map<double, std::vector<double>> b;
  double t = -1;
  for (const std::string& l : testkit::splitLines(text)) {
    if (l.rfind(" TIME=", 0) == 0) t = std::strtod(l.substr(6, 12).c_str(), nullptr);
    else if (t < 0) continue;
    else if (fibreHead.empty() && l.size() == 12) b[t].push_back(std::strtod(l.c_str() + 5, nullptr));
    else if (!fibreHead.empty() && l.rfind(fibreHead, 0) == 0 && l.size() > at)
      b[t].push_back(std::strtod(l.c_str() + at, nullptr));
  }
  return b;
}

const char* STEEL = "2.1E11 0.3 355.E6 1200. 0.";
constexpr double E = 2.1e11;

}  // namespace

// A free member heated uniformly lengthens by L0 eps_th for a beam; a bar,
// whose law takes the Green strain (L^2 - L0^2)/(2 L0^2), by
// L0 (sqrt(1 + 2 eps_th) - 1). Temperatures 300, 700 and 800 °C at 1, 2 and 3 s.
// The free beam is case V10 of the validation record, which runs it once;
// here the bar.
TEST(BeamFire, FreeMembersLengthenByTheThermalStrain) {
  const double L = 2.0, temps[] = {300.0, 700.0, 800.0};
  const auto sec = rectangle(0.1, 0.1, 4);
  for (bool beam : {false}) {
    SCOPED_TRACE(beam ? "beam" : "bar");
    Model m;
    m.nfiber = 4;
    // Steps of 0.05 s: the fibres leave each step with no stress and enter
    // the next with the thermal strain of its increment of temperature.
    m.steps = "0.05 3.";
    m.print = "1. 3.";
    m.materials = {"STEELEC3", STEEL};
    m.precision = 1e-8;
    int b = 0;
    std::vector<std::pair<std::string, std::string>> files;
    if (beam) {
      const int a = m.node(0, 0, 3);
      b = m.node(L, 0, 3);
      m.member(a, b, 4);
      m.fix = {"BLOCK " + std::to_string(a) + " F0 F0 NO", "BLOCK " + std::to_string(b) + " NO F0 NO"};
      m.loads = {"NODELOAD " + std::to_string(b) + " 0. 0. 0."};
    } else {
      const int a = m.node(0, 0, 2);
      b = m.node(L, 0, 2);
      const int spare = m.node(1, 1, 2);  // the model needs three nodes
      m.bars.push_back({a, b, 1});
      m.groups.push_back({0.01, 1});
      m.fix = {"BLOCK " + std::to_string(a) + " F0 F0", "BLOCK " + std::to_string(b) + " NO F0",
               "BLOCK " + std::to_string(spare) + " F0 F0"};
      m.loads = {"NODELOAD " + std::to_string(b) + " 0. 0. 0."};
      // The group names its file of (time, temperature) records.
      files = {{"bar.txt", "0. 20.\n1. 300.\n2. 700.\n3. 800.\n"}};
    }
    const std::string section = hotSection(sec, {{0.0, uniform(sec, 20)}, {1.0, uniform(sec, temps[0])},
                                                 {2.0, uniform(sec, temps[1])}, {3.0, uniform(sec, temps[2])}});
    FireRun run(m, section, files, true, beam ? "" : "bar.txt");
    ASSERT_EQ(run.r.status, 0) << run.r.console;
    ASSERT_GE(run.steps.size(), 3u) << run.r.console;  // printed at 1, 2 and 3 s
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(run.steps[i].time, i + 1.0);
      const double eth = steelThermalStrain(temps[i]);
      const double u = beam ? L * eth : L * (std::sqrt(1 + 2 * eth) - 1);
      // On its plateau (750 to 860 °C) the law keeps the strain of 750 °C,
      // 1.1008e-2, where the standard rounds it to 1.1e-2.
      EXPECT_NEAR(run.steps[i].disp.at(b)[0], u, 1e-3 * u) << temps[i];
    }
  }
}

// A beam held at both ends and heated uniformly to 100 °C, where the steel
// is still linear with its 20 °C modulus: N = -E A eps_th.
TEST(BeamFire, RestrainedBeamCarriesEATimesTheThermalStrain) {
  const auto sec = rectangle(0.1, 0.1, 4);
  Model m;
  m.nfiber = 4;
  m.materials = {"STEELEC3", STEEL};
  m.precision = 1e-8;
  const int a = m.node(0, 0, 3), b = m.node(1.0, 0, 3);
  m.member(a, b, 2);
  m.fix = {"BLOCK " + std::to_string(a) + " F0 F0 F0", "BLOCK " + std::to_string(b) + " F0 F0 F0"};
  m.loads = {"NODELOAD " + std::to_string(a) + " 0. 0. 0."};
  FireRun run(m, hotSection(sec, {{0.0, uniform(sec, 20)}, {1.0, uniform(sec, 100)}}), {}, true);
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  const double N = E * area(sec) * steelThermalStrain(100.0);
  // The supports push the bar's ends inwards.
  EXPECT_NEAR(run.steps.back().react.at(a)[0], N, 1e-3 * N);
  EXPECT_NEAR(run.steps.back().react.at(b)[0], -N, 1e-3 * N);
}

// A column of 1 m pinned at both ends and held there axially, heated uniformly to
// 40, 70 and 100 °C: nothing moves, so every increment of every iteration is
// round-off, and so is the energy the increments add up to. Each step still
// converges and the column carries N = -E A eps_th in every beam, the ends
// pushed apart by as much (steel linear with its 20 °C modulus up to 100 °C).
// With step control, on the sparse solver: the same column on the skyline
// solver is case V27 of the validation record.
TEST(BeamFire, ColumnHeldAtBothEndsConvergesWithNoMotion) {
  const auto sec = rectangle(0.05, 0.05, 10);
  const double temps[] = {40.0, 70.0, 100.0};
  const std::string section = hotSection(sec, {{0.0, uniform(sec, 20)}, {1.0, uniform(sec, temps[0])},
                                               {2.0, uniform(sec, temps[1])}, {3.0, uniform(sec, temps[2])}});
  for (int ncores : {2}) {
    SCOPED_TRACE("sparse solver");
    Model m;
    m.nfiber = 10;
    m.ncores = ncores;
    m.comeback = true;
    m.dtmin = 1e-4;
    m.materials = {"STEELEC3", STEEL};
    m.precision = 1e-8;
    m.steps = "0.5 3.";
    m.tend = 3.0;
    m.print = "1. 3.";
    m.output = {"PRINTDEPL", "PRINTREACT", "PRINTMN"};
    // 1 m: the Euler load of the pinned column, pi^2 E I / L^2 = 1.08 MN, is
    // twice the force at 100 °C.
    const int a = m.node(0, 0, 3), b = m.node(0, 1.0, 3);
    m.member(a, b, 8);
    m.fix = {"BLOCK " + std::to_string(a) + " F0 F0 NO", "BLOCK " + std::to_string(b) + " F0 F0 NO"};
    m.loads = {"NODELOAD " + std::to_string(a) + " 0. 0. 0."};
    FireRun run(m, section, {}, true);
    ASSERT_EQ(run.r.status, 0) << run.r.console;
    EXPECT_EQ(run.r.console.find("NO CONVERGENCE"), std::string::npos);
    EXPECT_EQ(run.r.listing.find("NO CONVERGENCE"), std::string::npos);
    ASSERT_EQ(run.steps.size(), 3u) << run.r.console;  // printed at 1, 2 and 3 s
    for (int i = 0; i < 3; ++i) {
      const Step& st = run.steps[static_cast<std::size_t>(i)];
      SCOPED_TRACE(temps[i]);
      EXPECT_EQ(st.time, i + 1.0);
      const double N = E * area(sec) * steelThermalStrain(temps[i]);
      // Forces and reactions are listed with four digits (E11.4): half a unit
      // of the last one.
      const double tol = 0.5e-4 * std::pow(10.0, std::floor(std::log10(N)) + 1) * (1 + 1e-9);
      ASSERT_EQ(st.beamNMV.size(), 16u);  // 8 beams, 2 points
      for (const auto& nmv : st.beamNMV) {
        EXPECT_NEAR(nmv[0], -N, tol);
        EXPECT_LT(std::fabs(nmv[1]), 1e-6 * N);
      }
      EXPECT_NEAR(st.react.at(a)[1], N, tol);
      EXPECT_NEAR(st.react.at(b)[1], -N, tol);
      ASSERT_EQ(st.disp.size(), m.xy.size());
      for (const auto& [node, d] : st.disp)
        for (double v : d) EXPECT_EQ(std::fabs(v), 0.0) << "node " << node;
    }
  }
}

// A gradient of 400 °C/m through the depth of a 0.2 m rectangle (20 to
// 100 °C, where the steel keeps its 20 °C modulus and stays linear). The
// part of the thermal strain odd in y is alpha(60 °C) g y, with alpha =
// d eps_th/dT: a free beam takes the curvature kappa = alpha g, a simply
// supported one deflects kappa L^2/8 at mid-span, and one held against
// rotation at both ends carries M = E I kappa.
TEST(BeamFire, ThermalBowingAndItsRestrainedMoment) {
  const double L = 4.0, g = 400.0, alpha = 1.2e-5 + 0.8e-8 * 60.0, kappa = alpha * g;
  const auto sec = rectangle(0.1, 0.2, 20);
  std::vector<double> T;
  for (const Fibre& f : sec) T.push_back(60.0 + g * f.y);
  const std::string section = hotSection(sec, {{0.0, uniform(sec, 20)}, {1.0, T}});
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "ends held against rotation" : "simply supported");
    Model m;
    m.nfiber = 20;
    m.materials = {"STEELEC3", STEEL};
    m.precision = 1e-10;
    const int a = m.node(0, 0, 3), b = m.node(L, 0, 3);
    const auto ends = m.member(a, b, 8);
    const std::string rot = fixed ? " F0" : " NO";
    m.fix = {"BLOCK " + std::to_string(a) + " F0 F0" + rot, "BLOCK " + std::to_string(b) + " NO F0" + rot};
    m.loads = {"NODELOAD " + std::to_string(a) + " 0. 0. 0."};
    FireRun run(m, section, {}, true);
    ASSERT_EQ(run.r.status, 0) << run.r.console;
    const Step& s = run.steps.back();
    if (!fixed) {
      EXPECT_NEAR(std::fabs(s.disp.at(ends[4])[1]), kappa * L * L / 8, 2e-3 * kappa * L * L / 8);
    } else {
      const double M = E * secondMoment(sec) * kappa;
      EXPECT_NEAR(std::fabs(s.react.at(a)[2]), M, 2e-3 * M);
      EXPECT_NEAR(s.react.at(a)[2], -s.react.at(b)[2], 1e-3 * M);
      EXPECT_LT(std::fabs(s.disp.at(ends[4])[1]), 1e-6);
    }
  }
}

// A simply supported I-section beam of 4 m under a load equivalent to a
// uniform one at half its plastic moment, heated uniformly at 1 °C/s from
// 20 °C (steps of 5 s to 540 s, then of 1 s; a failed step halved down to
// 1e-3 s): it runs away where ky,theta = 0.5, at 590.3 °C by the standard's
// table.
TEST(BeamFire, RunawayWhereTheYieldStrengthFactorMeetsTheLoadRatio) {
  const double fy = 355e6, L = 4.0, ratio = 0.5;
  const double b = 0.15, tf = 0.0107, tw = 0.0071, hw = 0.2786;
  const auto sec = iSection(b, tf, tw, hw, 4, 20);
  const double Mp = fy * (b * tf * (hw + tf) + tw * hw * hw / 4);
  const int n = 8;
  const double q = 8 * ratio * Mp / (L * L), P = q * L / n;  // nodal loads: q L^2/8 at mid-span
  Model m;
  m.nfiber = static_cast<int>(sec.size());
  m.comeback = true;
  m.dtmin = 1e-3;
  m.materials = {"STEELEC3", "2.1E11 0.3 355.E6 1200. 0."};
  m.steps = "5. 540.\n1. 780.";
  m.tend = 780.0;
  m.print = "1. 780.";
  m.precision = 1e-6;
  const int a = m.node(0, 0, 3), bnode = m.node(L, 0, 3);
  const auto ends = m.member(a, bnode, n);
  m.fix = {"BLOCK " + std::to_string(a) + " F0 F0 NO", "BLOCK " + std::to_string(bnode) + " NO F0 NO"};
  for (int i = 1; i < n; ++i) m.loads.push_back("NODELOAD " + std::to_string(ends[i]) + " 0. " + num(-P) + " 0.");
  m.loadFunction = "F1";
  FireRun run(m, hotSection(sec, {{0.0, uniform(sec, 20)}, {780.0, uniform(sec, 800)}}), {}, false);
  ASSERT_EQ(run.r.status, 0) << run.r.console;
  // The last converged step: past the runaway the shortening of the deflected
  // span lowers the moment and the beam hangs on a little longer.
  std::istringstream log(run.dir.read("F.LOG"));
  std::string word, semi;
  double time = 0;
  ASSERT_TRUE(log >> word >> semi >> time) << run.dir.read("F.LOG");
  EXPECT_GT(20.0 + time, 590.0);
  EXPECT_LT(20.0 + time, 605.0);
  // The runaway: the mid-span deflection crosses L/20, interpolated between
  // the steps printed every second, and its rate there is many times the
  // rate 20 °C before.
  const double Texpected = 500.0 + (0.78 - ratio) / (0.78 - 0.47) * 100.0;
  ASSERT_NEAR(ky(Texpected), ratio, 1e-12);
  std::vector<std::pair<double, double>> w;  // time, deflection
  for (const Step& st : run.steps)
    if (st.disp.count(ends[n / 2])) w.emplace_back(st.time, -st.disp.at(ends[n / 2])[1]);
  double Tcross = 0, rate = 0;
  for (std::size_t i = 1; i < w.size() && Tcross == 0; ++i)
    if (w[i].second >= L / 20 && w[i - 1].second < L / 20) {
      Tcross = 20.0 + w[i - 1].first +
               (L / 20 - w[i - 1].second) / (w[i].second - w[i - 1].second) * (w[i].first - w[i - 1].first);
      rate = (w[i].second - w[i - 1].second) / (w[i].first - w[i - 1].first);
    }
  double rateBefore = 0;
  for (std::size_t i = 1; i < w.size(); ++i)
    if (std::fabs(w[i].first + 20.0 - (Texpected - 20.0)) < 0.5)
      rateBefore = (w[i].second - w[i - 1].second) / (w[i].first - w[i - 1].first);
  EXPECT_NEAR(Tcross, Texpected, 3.0);
  ASSERT_GT(rateBefore, 0.0);
  EXPECT_GT(rate, 5 * rateBefore);
}

// The fire chain of the examples: the thermal run of the IPE 300 plates
// writes steel_ipe.TEM; the simply supported beam of beam_fire.IN names it.
// At the times of the file's blocks the fibre temperatures the beam run
// lists are the block's values.
TEST(BeamFire, ExampleChainFromTheThermalRunToTheBeam) {
  testkit::ScratchDir dir;
  dir.copyExample("steel_ipe.IN");
  dir.copyExample("beam_fire.IN");
  ASSERT_EQ(testkit::runTorva(dir, {"steel_ipe"}).status, 0);
  const testkit::RunResult r = testkit::runTorva(dir, {"beam_fire"});
  ASSERT_EQ(r.status, 0) << r.console;
  const auto tem = temperatureBlocks(dir.read("steel_ipe.TEM"), "", 0);
  const auto out = temperatureBlocks(r.listing, "  FIBER ", 27);
  int compared = 0;
  for (double t : {300.0, 600.0, 900.0}) {
    ASSERT_TRUE(tem.count(t) && out.count(t)) << t;
    ASSERT_EQ(tem.at(t).size(), 36u);
    // The listing of a printed step holds the fibres once per block.
    ASSERT_GE(out.at(t).size(), 36u);
    for (int i = 0; i < 36; ++i, ++compared) EXPECT_EQ(out.at(t)[i], tem.at(t)[i]) << t << " fibre " << i + 1;
  }
  EXPECT_EQ(compared, 108);
  // The beam fails between the block at 900 s and the next.
  std::istringstream log(dir.read("beam_fire.LOG"));
  std::string word, semi;
  double time = 0;
  ASSERT_TRUE(log >> word >> semi >> time);
  EXPECT_GT(time, 900.0);
  EXPECT_LT(time, 1200.0);
}

// Localised fires: the thermal run of localfire_beam.IN writes one file per
// member and longitudinal point of the portal frame; frame_localfire.IN names
// the first, of origin HASEMI, so every beam point reads its own file. At
// 600 s, a block time, each point lists its file's block.
TEST(BeamFire, ExampleFrameUnderLocalisedFiresReadsOneFilePerPoint) {
  testkit::ScratchDir dir;
  for (const char* f : {"localfire_beam.IN", "frame_cold.IN", "Hasemi.txt", "frame_localfire.IN"}) dir.copyExample(f);
  ASSERT_EQ(testkit::runTorva(dir, {"localfire_beam"}).status, 0);
  const testkit::RunResult r = testkit::runTorva(dir, {"frame_localfire"});
  ASSERT_EQ(r.status, 0) << r.console;
  // The listing's block of each point at 600 s: " BEAM:   e     NGS: g" then 36 fibre lines.
  const std::vector<std::string> L = testkit::splitLines(r.listing);
  std::size_t at600 = 0;
  for (std::size_t i = 0; i < L.size() && !at600; ++i)
    if (L[i].rfind(" TIME=    600.0000", 0) == 0) at600 = i;
  ASSERT_GT(at600, 0u);
  int compared = 0;
  for (int e = 1; e <= 4; ++e)
    for (int g = 1; g <= 2; ++g) {
      const std::string name = "b000" + std::to_string(e) + "_" + std::to_string(g) + ".tem";
      const auto file = temperatureBlocks(dir.read(name), "", 0);
      ASSERT_TRUE(file.count(600.0)) << name;
      const std::string head = " BEAM:" + fmtI(e, 4) + "     NGS:" + fmtI(g, 2);
      std::size_t i = at600;
      while (i < L.size() && L[i] != head) ++i;
      ASSERT_LT(i + 36, L.size()) << head;
      for (int f = 0; f < 36; ++f, ++compared)
        EXPECT_EQ(std::strtod(L[i + 1 + f].c_str() + 27, nullptr), file.at(600.0)[static_cast<std::size_t>(f)])
            << name << " fibre " << f + 1;
    }
  EXPECT_EQ(compared, 288);
}
