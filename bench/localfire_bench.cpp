// Benchmark of localised-fire runs (not a test): the cost of a pass against
// an ordinary thermal run of the same section. An N x N concrete section
// 0.3 m wide, heated on its four faces for 30 minutes in steps of 10 s, runs
//   - as an ordinary run under ISO 834 (MAKE.TEM), and
//   - under one localised fire (MAKE.TEMHA, faces FLUX HASEMI) for every
//     point of a row of M beams at the ceiling (2 M passes), for each M given.
// The marginal cost of a pass, (time(M) - time(1)) / (2 M - 2), is what one
// more exposed point costs once the run is set up; it is compared with the
// whole ordinary run, which reads the data file and sets up its matrices.
//
//   localfire_bench [N] [M list]      e.g. localfire_bench 10 1,8,32
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/threads.h"
#include "childrun.h"

namespace bench = torva::bench;

namespace {

constexpr double WIDTH = 0.3;
constexpr double TEND = 1800.0;
constexpr int STEPS = 180;

// The section: N x N quadrilaterals numbered clockwise, faces 1 left, 2 top,
// 3 right, 4 bottom, the outer ones under `name` as a frontier (F) or a flux
// (FLUX).
std::string section(int n, bool localFire) {
  const int m = n + 1;
  auto id = [&](int i, int j) { return 1 + i + m * j; };
  std::ostringstream s;
  s << "Benchmark section.\n\nNNODE " << m * m << "\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\n"
    << "TETA 0.9\nTINITIAL 20.0\n"
    << (localFire ? "MAKE.TEMHA\nS.IN\nBEAM_TYPE 1\n" : "MAKE.TEM\n")
    << "NORENUM\nNMAT 1\nELEMENTS\nSOLID " << n * n << "\nNG 2\nNVOID 0\nEND_ELEM\nNODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << "NODE " << id(i, j) << ' ' << WIDTH * i / n << ' ' << WIDTH * j / n << '\n';
  s << "NODELINE 0.15 0.15\nYC_ZC 0.15 0.15\nFIXATIONS\nEND_FIX\nNODOFSOLID\n";
  std::ostringstream front;
  const char* key = localFire ? "FLUX " : "F ";
  const char* name = localFire ? " HASEMI" : " FISO";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      ++e;
      s << "ELEM " << e << ' ' << id(i, j) << ' ' << id(i, j + 1) << ' ' << id(i + 1, j + 1) << ' ' << id(i + 1, j)
        << " 1 0.0\n";
      const bool f[4] = {i == 0, j == n - 1, i == n - 1, j == 0};
      if (f[0] || f[1] || f[2] || f[3]) {
        front << key << e;
        for (bool b : f) front << (b ? name : " NO");
        front << '\n';
      }
    }
  s << "FRONTIER\n" << front.str() << "END_FRONT\nEND_SYM\nPRECISION 1.E-3\nMATERIALS\nSILCONC_EN\n"
    << "2300. 46. 25. 4. 0.7 0.0\nTIME\n10. " << TEND << "\nEND_TIME\nOUTPUT\nTIMEPRINT\n600. " << TEND
    << "\nEND_TIMEPR\n";
  return s.str();
}

// M beams of 2 m in a row at the ceiling (y = 3), one fire under the middle.
std::string structure(int beams) {
  std::ostringstream s;
  s << "A row of beams.\n\nNNODE " << 2 * beams + 1 << "\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\n"
    << "STATIC PURE_NR\nNMAT 1\nELEMENTS\nBEAM " << beams << " 1\nNG 2\nNFIBER 100\nEND_ELEM\nNODES\n"
    << "NODE 1 0.0 3.0\nGNODE " << 2 * beams + 1 << ' ' << 2.0 * beams << " 3.0\nFIXATIONS\nEND_FIX\n"
    << "NODOFBEAM\nsection.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n";
  if (beams > 1) s << "REPEAT 1 2 0 " << beams - 1 << '\n';
  return s.str();
}

std::string fires(int beams) {
  std::ostringstream s;
  s << "NFIRE 1\nFIRE_POS " << beams << ".0 0.0 0.5\nHEIGHT 3.0\nDIAMETER\n0. 2.0\n3600. 2.0\nEND_DIAM\n"
    << "RHR\n0. 3.0E6\n3600. 3.0E6\nEND_RHR\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  // Idle threads sleep in the timed runs, as in the program itself.
  torva::restartWithSleepingThreads(argv);
  namespace fs = std::filesystem;
  const std::string torva = (fs::canonical("/proc/self/exe").parent_path() / "torva").string();
  if (!fs::exists(torva)) {
    std::fprintf(stderr, "%s not found: build the program first\n", torva.c_str());
    return 1;
  }
  const int n = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 10;
  std::vector<int> counts = bench::sizeList(argc > 2 ? argv[2] : "1,8,32");
  if (counts.empty() || counts.front() != 1) counts.insert(counts.begin(), 1);
  const fs::path dir = fs::temp_directory_path() / ("torva_localfire_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);

  std::printf("Localised-fire passes against an ordinary run: %d x %d concrete section, 4 faces heated,\n", n, n);
  std::printf("%g s in steps of 10 s (%d steps per pass), sparse solver\n", TEND, STEPS);
  std::printf("run                 passes  total[s]  s/pass  ms/step  peak[MB]\n");
  std::ofstream("O.IN") << section(n, false);
  const bench::ChildRun ordinary = bench::runProgram(torva, "O");
  std::printf("ordinary (ISO 834)       1 %9.3f %7.3f %8.3f %9.1f\n", ordinary.seconds, ordinary.seconds,
              1000.0 * ordinary.seconds / STEPS, ordinary.peakMB);
  std::ofstream("L.IN") << section(n, true);
  double first = 0.0;
  for (int beams : counts) {
    std::ofstream("S.IN") << structure(beams);
    std::ofstream("Hasemi.txt") << fires(beams);
    const bench::ChildRun t = bench::runProgram(torva, "L");
    const int passes = 2 * beams;
    if (t.status != 0) {
      std::printf("local fire, %3d beams run failed (status %d)\n", beams, t.status);
      continue;
    }
    if (beams == 1) first = t.seconds;
    std::printf("local fire, %3d beams %5d %9.3f %7.3f %8.3f %9.1f\n", beams, passes, t.seconds, t.seconds / passes,
                1000.0 * t.seconds / passes / STEPS, t.peakMB);
    if (beams > 1)
      std::printf("  one more pass: %.3f s = %.2f x the ordinary run\n", (t.seconds - first) / (passes - 2),
                  (t.seconds - first) / (passes - 2) / ordinary.seconds);
    std::fflush(stdout);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
