// Benchmark of the plane fibre-beam frames (not a test): multi-storey,
// multi-bay steel frames of growing size, each member cut into 4 beams of an
// I-section in 18 fibres with 2 longitudinal points (36 steel points per
// beam), under gravity loads on the girders and sway loads at the floors,
// one static step to 90 % of first yield. Every run is the program itself,
// run in this process on a data file written here, once per thread count
// (NCORES 1, 2, 4, 8, 16, with the sparse solver); the table gives, per
// iteration, the time of the element pass (beams formed in parallel, then
// assembled in order) and of the solution (factorisation, solution and
// eigenvalue estimate), and the speed-up of the element pass over 1 thread.
//
//   frame_bench [bays x storeys list]    e.g. frame_bench 2x2,5x5,10x10,20x20
#include <fcntl.h>
#include <sys/wait.h>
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

#include "analysis/structural.h"
#include "frame/io.h"
#include "frame/main2.h"

namespace {

struct Frame {
  int bays, storeys;
};

std::string section() {
  const double b = 0.15, tf = 0.0107, tw = 0.0071, hw = 0.2786, h = hw + 2 * tf;
  std::ostringstream s;
  s << "NFIBERBEAM 18\nFIBERS\nNODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n";
  for (int i = 0; i < 4; ++i) {
    const double y = h / 2 - tf * (i + 0.5) / 4;
    s << y << " 0.0 " << b * tf / 4 << " 1 0.0\n" << -y << " 0.0 " << b * tf / 4 << " 1 0.0\n";
  }
  for (int i = 0; i < 10; ++i) s << -hw / 2 + hw * (i + 0.5) / 10 << " 0.0 " << tw * hw / 10 << " 1 0.0\n";
  return s.str() + "COLD\n";
}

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

// Runs the program on NAME.IN in a child process (the program runs once per
// process: its work vectors start zero-filled), with the console silenced;
// the child hands back the clock of its structural iterations. False when
// the run did not end normally.
bool runOnce(const std::string& name, torva::StaticProfile& clock) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    int status = 0;
    std::string arg0 = "torva", arg1 = name;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    try {
      torva::MAIN2(2, argv);
    } catch (const torva::FatalError& e) {
      status = e.status;
    } catch (const torva::NormalEnd&) {
    }
    torva::UNITS.closeAll();
    const torva::StaticProfile c = torva::staticProfile();
    if (status == 0 && write(fd[1], &c, sizeof c) != static_cast<ssize_t>(sizeof c)) status = 1;
    _exit(status);
  }
  close(fd[1]);
  const bool got = read(fd[0], &clock, sizeof clock) == static_cast<ssize_t>(sizeof clock);
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("torva_frame_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  std::ofstream("bench.tem") << section();
  std::printf("Plane steel frames, STEELEC3, members in 4 beams of 18 fibres x 2 points, one static step\n");
  std::printf("frame    beams threads iters  pass[ms/it]  solution[ms/it]  pass speed-up  pass[us/it/beam]\n");
  for (const Frame& f : frames(argc > 1 ? argv[1] : nullptr)) {
    double pass1 = 0.0;
    for (int threads : {1, 2, 4, 8, 16}) {
      long nbeam = 0;
      std::ofstream("B.IN") << frame(f, threads, nbeam);
      torva::StaticProfile c;
      const bool ok = runOnce("B", c);
      const long it = c.passes, is = c.iterations;
      if (!ok || it == 0 || is == 0) {
        std::printf("%3dx%-3d %6ld %7d  run failed\n", f.bays, f.storeys, nbeam, threads);
        continue;
      }
      const double pass = c.pass / it, sol = (c.factor + c.solve + c.eigen) / is;
      if (threads == 1) pass1 = pass;
      std::printf("%3dx%-3d %6ld %7d %5ld %12.3f %16.3f %14.2f %17.2f\n", f.bays, f.storeys, nbeam, threads, it,
                  1e3 * pass, 1e3 * sol, pass1 / pass, 1e6 * pass / nbeam);
      std::fflush(stdout);
    }
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
