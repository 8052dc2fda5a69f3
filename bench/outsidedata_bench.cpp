// Benchmark of outside-data runs (not a test).
//
// 1. Whole runs of the IPE 300 section of examples/cfd_beam.IN, 30 minutes in
//    steps of 60 s: under ISO 834 (MAKE.TEM, the same faces as fire-curve
//    frontiers) and under the radiant intensities of examples/cfd.txt
//    (MAKE.TEMCD, two passes), and the ratio of one outside-data pass to the
//    fire-curve run.
// 2. The flux of the CFD faces at one attempt, in this process: the cost of
//    one face (64 interpolations on the sphere, each of which triangulates
//    the directions again), and of the whole section with every face computed
//    and with one computation per edge direction and visible range (what the
//    driver does); the two give the same bits.
//
//   outsidedata_bench [repeats]
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "childrun.h"
#include "thermal/edgeangles.h"
#include "thermal/fluxcfd.h"

namespace bench = torva::bench;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The wall clock of a run of the executable `torva` on NAME.IN; -1 when it
// failed.
double run(const std::string& torva, const std::string& name) {
  const auto r = bench::runProgram(torva, name);
  return r.status == 0 ? r.seconds : -1.0;
}

std::string readText(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// The section of the example: nodes, elements and CFD faces.
struct Section {
  std::vector<double> coord;   // (2, nodes)
  std::vector<int32_t> nod;    // (4, elements)
  std::vector<std::pair<int, int>> faces;  // (element, face) with the flux CFD
};

Section parse(const std::string& text) {
  Section s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string w;
    l >> w;
    if (w == "NODE") {
      int n;
      double x, y;
      l >> n >> x >> y;
      s.coord.resize(2 * static_cast<std::size_t>(n));
      s.coord[2 * static_cast<std::size_t>(n - 1)] = x;
      s.coord[2 * static_cast<std::size_t>(n - 1) + 1] = y;
    } else if (w == "ELEM") {
      int e, a, b, c, d;
      l >> e >> a >> b >> c >> d;
      s.nod.resize(4 * static_cast<std::size_t>(e));
      std::memcpy(&s.nod[4 * static_cast<std::size_t>(e - 1)], std::array<int32_t, 4>{a, b, c, d}.data(), 16);
    } else if (w == "FLUX") {
      int e;
      l >> e;
      for (int f = 1; f <= 4; ++f) {
        std::string name;
        l >> name;
        if (name == "CFD") s.faces.push_back({e, f});
      }
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  const int repeats = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 3;
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const std::string torva = (bin / "torva").string();
  const fs::path examples = bin.parent_path() / "examples";
  if (!fs::exists(torva) || !fs::exists(examples / "cfd_beam.IN")) {
    std::fprintf(stderr, "needs %s and %s\n", torva.c_str(), (examples / "cfd_beam.IN").c_str());
    return 1;
  }
  const std::string data = readText(examples / "cfd_beam.IN");

  // 1. Whole runs.
  const fs::path dir = fs::temp_directory_path() / ("torva_outsidedata_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* f : {"cfd_beam.IN", "cfd_girder.IN", "cfd.txt"}) fs::copy_file(examples / f, dir / f);
  fs::current_path(dir);
  std::string iso = data;
  replaceAll(iso, "MAKE.TEMCD\ncfd_girder.IN\nBEAM_TYPE 1\n", "MAKE.TEM\n");
  replaceAll(iso, "FLUX ", "F ");
  replaceAll(iso, " CFD", " FISO");
  std::ofstream("iso.IN") << iso;
  double tIso = 1e30, tCfd = 1e30;
  for (int r = 0; r < repeats; ++r) {
    tIso = std::min(tIso, run(torva, "iso"));
    tCfd = std::min(tCfd, run(torva, "cfd_beam"));
  }
  std::printf("IPE 300 section, 36 elements, 30 min in steps of 60 s (30 attempts per pass); best of %d\n", repeats);
  std::printf("  fire-curve run (ISO 834, MAKE.TEM)          %8.3f s\n", tIso);
  std::printf("  outside-data run (MAKE.TEMCD, 2 passes)     %8.3f s, %.3f s per pass\n", tCfd, tCfd / 2);
  std::printf("  one outside-data pass / the fire-curve run  %8.2f\n\n", tCfd / 2 / tIso);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);

  // 2. The fluxes of one attempt.
  const Section s = parse(data);
  const long ne = static_cast<long>(s.nod.size() / 4), nn = static_cast<long>(s.coord.size() / 2);
  std::vector<double> ang(8 * static_cast<std::size_t>(ne));
  const torva::Mat2<const int32_t> NOD(s.nod.data(), 4, ne);
  const torva::Mat2<const double> COORD(s.coord.data(), 2, nn);
  torva::EDGEANGLES(NOD, COORD, torva::Mat3<double>(ang.data(), 2, 4, ne));
  const torva::Mat3<const double> ANG(ang.data(), 2, 4, ne);
  // The directions of the example's cfd.txt, a field varying with them.
  const std::string cfd = readText(examples / "cfd.txt");
  std::vector<std::array<double, 3>> dirs;
  {
    std::istringstream in(cfd.substr(cfd.find("XYZ_DIRECT") + 11));
    std::string line;
    while (std::getline(in, line) && line != "TIME") {
      std::array<double, 3> d{};
      std::istringstream(line) >> d[0] >> d[1] >> d[2];
      dirs.push_back(d);
    }
  }
  std::vector<double> flat;
  for (const auto& d : dirs) flat.insert(flat.end(), d.begin(), d.end());
  const torva::DirectionCheck chk = torva::checkDirections(flat, static_cast<int>(dirs.size()));
  std::vector<double> lat, lon, I;
  for (int32_t k : chk.order) {
    const auto& d = dirs[static_cast<std::size_t>(k - 1)];
    double a, b;
    torva::directionAngles(d[0], d[1], d[2], a, b);
    lat.push_back(a);
    lon.push_back(b);
    I.push_back(2000.0 + 1500.0 * std::max(0.0, -d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])));
  }
  const torva::CfdDirections D{lat, lon, I};
  const double A[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::span<const double, 9> axes(A, 9);

  auto fluxes = [&](bool once) {
    std::vector<double> q;
    std::map<std::array<double, 4>, double> known;
    for (auto [e, f] : s.faces) {
      double c, sn;
      torva::cfdEdgeFrame(f, 4, e, NOD, COORD, c, sn);
      const std::array<double, 4> key{c, sn, ANG(1, f, e), ANG(2, f, e)};
      if (once) {
        const auto it = known.find(key);
        if (it != known.end()) {
          q.push_back(it->second);
          continue;
        }
      }
      q.push_back(torva::cfdEdgeFlux(c, sn, key[2], key[3], 8, axes, D));
      known[key] = q.back();
    }
    return std::make_pair(q, known.size());
  };
  auto t0 = Clock::now();
  std::pair<std::vector<double>, std::size_t> every;
  for (int r = 0; r < repeats; ++r) every = fluxes(false);
  const double tEvery = since(t0) / repeats;
  t0 = Clock::now();
  std::pair<std::vector<double>, std::size_t> once;
  for (int r = 0; r < repeats; ++r) once = fluxes(true);
  const double tOnce = since(t0) / repeats;
  const bool same = every.first.size() == once.first.size() &&
                    std::memcmp(every.first.data(), once.first.data(), every.first.size() * sizeof(double)) == 0;
  std::printf("Flux of the CFD faces at one attempt, %zu directions, 8 x 8 cells per face\n", dirs.size());
  std::printf("  %zu CFD faces, %zu distinct edge directions and visible ranges\n", s.faces.size(), once.second);
  std::printf("  one face                        %8.3f ms\n", 1000.0 * tEvery / static_cast<double>(s.faces.size()));
  std::printf("  every face computed             %8.3f ms per attempt\n", 1000.0 * tEvery);
  std::printf("  once per direction and range    %8.3f ms per attempt (%.2f x), same bits: %s\n", 1000.0 * tOnce,
              tEvery / tOnce, same ? "yes" : "NO");
  return same ? 0 : 1;
}
