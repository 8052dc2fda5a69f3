// Benchmark of the plane fibre-beam frames (not a test): multi-storey,
// multi-bay steel frames of growing size, each member cut into 4 beams of an
// I-section in 18 fibres with 2 longitudinal points (36 steel points per
// beam), under gravity loads on the girders and sway loads at the floors,
// one static step to 90 % of first yield. Every run is the program itself,
// run in this process on a data file written here, once per thread count
// (NCORES 1, 2, 4, 8, 16, with the sparse solver, in turn), three rounds;
// the table gives the medians: per iteration, the time of the element pass
// (beams formed in parallel, then assembled in order) and of the solution
// (factorisation, solution and eigenvalue estimate), the speed-up of the
// element pass and of pass plus solution (the time the pass ran beside the
// eigenvalue estimate counted once) over the first thread count beside
// the speed-up the machine gives pure arithmetic on as many threads at that
// moment, the whole run's wall and CPU time and its speed-up, the peak
// resident memory, and whether the listing is the same bytes as on the
// first thread count.
//
// Then space frames of growing size (bays along x and y, storeys), every
// member in 4 space beams of an I-section in 20 fibres with warping, under
// gravity loads on the girders and sway loads along x and y at the floors,
// one static step, timed the same way (the space beams carry the frame
// update and the 15 x 15 element matrix with its geometric terms).
//
//   frame_bench [plane list [space list [threads [repeats]]]]
//     e.g. frame_bench 2x2,5x5,10x10,20x20 2x2x2,4x4x4,6x6x6 1,16 3
#include <unistd.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/common/i_section.h"
#include "frame/threads.h"
#include "analysis/structural.h"
#include "childrun.h"
#include "machine.h"

namespace {

struct Frame {
  int bays, storeys;
};

// Data file of the frame: columns 3.5 m, bays 6 m, every member in 4 beams.
std::string frame(const Frame& f, int threads, long& nbeam) {
  std::vector<std::pair<double, double>> xy;
  std::vector<int> ndof;
  auto node = [&](double x, double y, int nd) {
    xy.push_back({x, y});
    ndof.push_back(nd);
    return static_cast<int>(xy.size());
  };
  std::vector<std::array<int, 3>> beams;
  auto member = [&](int a, int b) {
    int prev = a;
    for (int i = 1; i <= 4; ++i) {
      const double t0 = (i - 0.5) / 4, t1 = i / 4.0;
      const auto pa = xy[a - 1], pb = xy[b - 1];
      const int m = node(pa.first + t0 * (pb.first - pa.first), pa.second + t0 * (pb.second - pa.second), 1);
      const int e = i == 4 ? b : node(pa.first + t1 * (pb.first - pa.first), pa.second + t1 * (pb.second - pa.second), 3);
      beams.push_back({prev, m, e});
      prev = e;
    }
  };
  std::vector<std::vector<int>> joint(f.storeys + 1, std::vector<int>(f.bays + 1));
  for (int j = 0; j <= f.storeys; ++j)
    for (int i = 0; i <= f.bays; ++i) joint[j][i] = node(6.0 * i, 3.5 * j, 3);
  std::ostringstream loads;
  for (int j = 1; j <= f.storeys; ++j) {
    for (int i = 0; i <= f.bays; ++i) member(joint[j - 1][i], joint[j][i]);
    for (int i = 0; i < f.bays; ++i) {
      const std::size_t first = beams.size();
      member(joint[j][i], joint[j][i + 1]);
      for (std::size_t k = first; k + 1 < beams.size(); ++k) loads << "NODELOAD " << beams[k][2] << " 0. -2.0E4 0.\n";
    }
    loads << "NODELOAD " << joint[j][0] << " 5.0E3 0. 0.\n";
  }
  nbeam = static_cast<long>(beams.size());
  std::ostringstream s;
  s << "Benchmark frame " << f.bays << " x " << f.storeys << "\n\nNNODE " << xy.size() << "\nNDIM 2\nNDOFMAX 3\n";
  for (std::size_t i = 0; i < xy.size(); ++i) s << "FROM " << i + 1 << " TO " << i + 1 << " STEP 1 NDOF " << ndof[i] << "\n";
  s << "END_NDOF\nNCORES " << threads << "\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 1\n"
    << "ELEMENTS\nBEAM " << beams.size() << " 1\nNG 2\nNFIBER 18\nEND_ELEM\nNODES\n";
  for (std::size_t i = 0; i < xy.size(); ++i) s << "NODE " << i + 1 << ' ' << xy[i].first << ' ' << xy[i].second << "\n";
  s << "FIXATIONS\n";
  for (int i = 0; i <= f.bays; ++i) s << "BLOCK " << joint[0][i] << " F0 F0 F0\n";
  s << "END_FIX\nNODOFBEAM\nbench.tem\nTRANSLATE 1 1\nEND_TRANS\n";
  for (std::size_t e = 0; e < beams.size(); ++e)
    s << "ELEM " << e + 1 << ' ' << beams[e][0] << ' ' << beams[e][1] << ' ' << beams[e][2] << " 1\n";
  s << "PRECISION 1.0E-8\nLOADS\nFUNCTION F1PS\n" << loads.str() << "END_LOAD\nMATERIALS\nSTEELEC3\n 2.1E11 0.3 355.E6 1200. 0.\n"
    << "TIME\n 1. 1.\nEND_TIME\nLARGEDISPL\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 1. 1.\nEND_TIMEPR\n";
  return s.str();
}

std::vector<int> gThreads{1, 2, 4, 8, 16};  // thread counts of the runs
int gRepeats = 3;                           // runs of each case and count

// Runs the frame that `data(threads, nbeam)` writes, as NAME.IN, `gRepeats`
// times per thread count, the counts taken in turn within each round (the
// load of the shared machine then falls on all of them alike), and prints a
// row for each count, headed by `label`, of medians: per iteration the
// element pass and the solution, their speed-ups over the first count beside
// the machine's (probed just before each run), the whole run's wall and CPU
// time, its peak memory, and whether the listing is the same bytes as on the
// first count.
template <class Data>
void timeThreads(const char* label, const std::string& name, Data data) {
  struct Row {
    std::vector<double> pass, sol, both, wall, cpu, peak, machine;
    long it = 0;
    bool ok = true, same = true;
  };
  std::vector<Row> rows(gThreads.size());
  long nbeam = 0;
  std::string first;
  for (int r = 0; r < gRepeats; ++r)
    for (std::size_t k = 0; k < gThreads.size(); ++k) {
      Row& row = rows[k];
      if (!row.ok) continue;
      std::ofstream(name + ".IN") << data(gThreads[k], nbeam);
      row.machine.push_back(torva::bench::machineSpeedup(gThreads[k]));
      const auto run = torva::bench::runMain2(name, torva::staticProfile);
      const torva::StaticProfile& c = run.clock;
      row.ok = run.got && run.status == 0 && c.passes > 0 && c.iterations > 0;
      if (!row.ok) continue;
      row.it = c.passes;
      row.pass.push_back(c.pass / c.passes);
      row.sol.push_back((c.factor + c.solve + c.eigen) / c.iterations);
      // An iteration's pass and solution, less the time the pass ran beside
      // the eigenvalue estimate.
      row.both.push_back(c.pass / c.passes + (c.factor + c.solve + c.eigen - c.overlap) / c.iterations);
      // TORVA_BENCH_PARTS: where the run's time went.
      if (std::getenv("TORVA_BENCH_PARTS"))
        std::fprintf(stderr,
                     "  %d threads: factor %.3f solve %.3f eigen %.3f beside %.3f ms per iteration; outside "
                     "the iterations %.3f s\n",
                     gThreads[k], 1e3 * c.factor / c.iterations, 1e3 * c.solve / c.iterations,
                     1e3 * c.eigen / c.iterations, 1e3 * c.overlap / c.iterations,
                     run.seconds - (c.pass + c.factor + c.solve + c.eigen + c.load - c.overlap));
      row.wall.push_back(run.seconds);
      row.cpu.push_back(run.cpu);
      row.peak.push_back(run.peakMB);
      const std::string listing = torva::bench::listingBody(name + ".OUT");
      if (first.empty()) first = listing;
      row.same = row.same && listing == first;
    }
  double pass1 = 0.0, both1 = 0.0, wall1 = 0.0;
  for (std::size_t k = 0; k < gThreads.size(); ++k) {
    const Row& row = rows[k];
    const int threads = gThreads[k];
    if (!row.ok) {
      std::printf("%s %6ld %3d  run failed\n", label, nbeam, threads);
      continue;
    }
    using torva::bench::median;
    const double p = median(row.pass), q = median(row.sol), b = median(row.both), w = median(row.wall);
    if (k == 0) {
      pass1 = p;
      both1 = b;
      wall1 = w;
    }
    std::printf("%s %6ld %3d %4ld | %8.3f %9.3f %7.2f | %6.2f %6.2f %8.2f | %7.3f %7.3f %6.2f %7.1f %5.1f %4s\n", label,
                nbeam, threads, row.it, 1e3 * p, 1e3 * q, 1e6 * p / nbeam, pass1 / p, both1 / b,
                median(row.machine), w, median(row.cpu), wall1 / w, median(row.peak), torva::bench::loadAverage(),
                row.same ? "yes" : "NO");
  }
  std::fflush(stdout);
}

std::vector<Frame> frames(const char* arg) {
  std::vector<Frame> v;
  std::stringstream s(arg ? arg : "2x2,5x5,10x10,20x20");
  for (std::string item; std::getline(s, item, ',');) {
    Frame f{};
    if (std::sscanf(item.c_str(), "%dx%d", &f.bays, &f.storeys) == 2 && f.bays > 0 && f.storeys > 0) v.push_back(f);
  }
  return v;
}

struct Frame3D {
  int bx, by, storeys;
};

// Data file of the space frame: columns 3.5 m, bays 6 m both ways, every
// member in 4 beams; columns take their local y towards -x, girders towards
// +z.
std::string frame3D(const Frame3D& f, int threads, long& nbeam) {
  std::vector<std::array<double, 3>> xyz;
  std::vector<int> ndof;
  auto node = [&](double x, double y, double z, int nd) {
    xyz.push_back({x, y, z});
    ndof.push_back(nd);
    return static_cast<int>(xyz.size());
  };
  const int towardsX = node(-1000.0, 0.5, 0.5, 0), upwards = node(0.5, 0.5, 1000.0, 0);
  std::vector<std::array<int, 4>> beams;
  auto member = [&](int a, int b, int o) {
    int prev = a;
    for (int i = 1; i <= 4; ++i) {
      const double t0 = (i - 0.5) / 4, t1 = i / 4.0;
      const auto pa = xyz[static_cast<std::size_t>(a - 1)], pb = xyz[static_cast<std::size_t>(b - 1)];
      auto at = [&](double t, int k) { return pa[static_cast<std::size_t>(k)] + t * (pb[static_cast<std::size_t>(k)] - pa[static_cast<std::size_t>(k)]); };
      const int m = node(at(t0, 0), at(t0, 1), at(t0, 2), 1);
      const int e = i == 4 ? b : node(at(t1, 0), at(t1, 1), at(t1, 2), 7);
      beams.push_back({prev, m, e, o});
      prev = e;
    }
  };
  auto joint = [&](int i, int j, int k) { return 3 + k * (f.bx + 1) * (f.by + 1) + j * (f.bx + 1) + i; };
  for (int k = 0; k <= f.storeys; ++k)
    for (int j = 0; j <= f.by; ++j)
      for (int i = 0; i <= f.bx; ++i) node(6.0 * i, 6.0 * j, 3.5 * k, 7);
  std::ostringstream loads;
  for (int k = 1; k <= f.storeys; ++k) {
    for (int j = 0; j <= f.by; ++j)
      for (int i = 0; i <= f.bx; ++i) member(joint(i, j, k - 1), joint(i, j, k), towardsX);
    for (int j = 0; j <= f.by; ++j)
      for (int i = 0; i <= f.bx; ++i)
        for (int d = 0; d < 2; ++d) {
          if ((d == 0 && i == f.bx) || (d == 1 && j == f.by)) continue;
          const std::size_t first = beams.size();
          member(joint(i, j, k), d == 0 ? joint(i + 1, j, k) : joint(i, j + 1, k), upwards);
          for (std::size_t q = first; q + 1 < beams.size(); ++q)
            loads << "NODELOAD " << beams[q][2] << " 0. 0. -1.0E4 0. 0. 0. 0.\n";
        }
    loads << "NODELOAD " << joint(0, 0, k) << " 5.0E3 5.0E3 0. 0. 0. 0. 0.\n";
  }
  nbeam = static_cast<long>(beams.size());
  std::ostringstream s;
  s << "Benchmark space frame " << f.bx << " x " << f.by << " x " << f.storeys << "\n\nNNODE " << xyz.size()
    << "\nNDIM 3\nNDOFMAX 7\n";
  for (std::size_t i = 0; i < xyz.size(); ++i) s << "FROM " << i + 1 << " TO " << i + 1 << " STEP 1 NDOF " << ndof[i] << "\n";
  s << "END_NDOF\nNCORES " << threads << "\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 1\n"
    << "ELEMENTS\nBEAM " << beams.size() << " 1\nNG 2\nNFIBER 20\nEND_ELEM\nNODES\n";
  for (std::size_t i = 0; i < xyz.size(); ++i)
    s << "NODE " << i + 1 << ' ' << xyz[i][0] << ' ' << xyz[i][1] << ' ' << xyz[i][2] << "\n";
  s << "FIXATIONS\n";
  for (int j = 0; j <= f.by; ++j)
    for (int i = 0; i <= f.bx; ++i) s << "BLOCK " << joint(i, j, 0) << " F0 F0 F0 F0 F0 F0 F0\n";
  s << "END_FIX\nNODOFBEAM\nbench3d.tem\nTRANSLATE 1 1\nEND_TRANS\n";
  for (std::size_t e = 0; e < beams.size(); ++e)
    s << "ELEM " << e + 1 << ' ' << beams[e][0] << ' ' << beams[e][1] << ' ' << beams[e][2] << ' ' << beams[e][3] << " 1\n";
  s << "PRECISION 1.0E-8\nLOADS\nFUNCTION F1PS\n" << loads.str() << "END_LOAD\nMATERIALS\nSTEELEC3\n 2.1E11 0.3 355.E6 1200. 0.\n"
    << "TIME\n 1. 1.\nEND_TIME\nLARGEDISPL\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 1. 1.\nEND_TIMEPR\n";
  return s.str();
}

std::vector<Frame3D> frames3D(const char* arg) {
  std::vector<Frame3D> v;
  std::stringstream s(arg ? arg : "2x2x2,4x4x4,6x6x6");
  for (std::string item; std::getline(s, item, ',');) {
    Frame3D f{};
    if (std::sscanf(item.c_str(), "%dx%dx%d", &f.bx, &f.by, &f.storeys) == 3 && f.bx > 0 && f.by > 0 && f.storeys > 0)
      v.push_back(f);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("torva_frame_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  if (argc > 3) gThreads = torva::bench::sizeList(argv[3]);
  if (argc > 4 && std::atoi(argv[4]) > 0) gRepeats = std::atoi(argv[4]);
  const char* head =
      "beams thr iter | pass[ms] solve[ms] us/beam | pass x both x machine x | wall[s]  cpu[s] wall x peak[MB]  load same\n";
  std::printf("Medians of %d runs; load average at the start %.1f on %ld cores\n", gRepeats,
              torva::bench::loadAverage(), sysconf(_SC_NPROCESSORS_ONLN));
  std::ofstream("bench.tem") << torva::testkit::iSectionFibres(false);
  std::printf("Plane steel frames, STEELEC3, members in 4 beams of 18 fibres x 2 points, one static step\n");
  std::printf("frame    %s", head);
  for (const Frame& f : frames(argc > 1 ? argv[1] : nullptr)) {
    char label[32];
    std::snprintf(label, sizeof label, "%3dx%-3d", f.bays, f.storeys);
    timeThreads(label, "B", [&](int threads, long& nbeam) { return frame(f, threads, nbeam); });
  }

  std::ofstream("bench3d.tem") << torva::testkit::iSectionFibres(true);
  std::printf("\nSpace steel frames, STEELEC3, members in 4 beams of 20 fibres x 2 points with warping, one static step\n");
  std::printf("frame      %s", head);
  for (const Frame3D& f : frames3D(argc > 2 ? argv[2] : nullptr)) {
    char label[32];
    std::snprintf(label, sizeof label, "%2dx%dx%-2d", f.bx, f.by, f.storeys);
    timeThreads(label, "S", [&](int threads, long& nbeam) { return frame3D(f, threads, nbeam); });
  }
  fs::current_path(fs::temp_directory_path());
  // TORVA_BENCH_KEEP keeps the data files of the last runs, to profile them.
  if (std::getenv("TORVA_BENCH_KEEP"))
    std::printf("data files kept in %s\n", dir.c_str());
  else
    fs::remove_all(dir);
  return 0;
}
