// The solid elements of a thermal run are formed on NCORES threads and taken
// in element order: a run gives the same listing and the same temperature
// file, byte for byte, on 1 and on 16 threads, and its warnings and its first
// faulty element come out in element order.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

namespace tk = torva::testkit;

namespace {

// N x N quadrilaterals over a 0.3 m square, fire on the four faces; the
// elements listed in `reversed` have their nodes in the opposite order.
std::string section(int n, double tinitial, const std::string& header, const std::string& material, double tend,
                    const std::vector<int>& reversed = {}) {
  const int m = n + 1;
  auto id = [&](int i, int j) { return 1 + i + m * j; };
  std::ostringstream s;
  s << "Section.\n\nNNODE " << m * m << "\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\n" 
    << "TEMPERAT\nTETA 0.9\nTINITIAL " << tinitial << '\n' << header << "NORENUM\nNMAT 1\nELEMENTS\nSOLID " << n * n << "\nNG 2\nNVOID 0\nEND_ELEM\nNODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << "NODE " << id(i, j) << ' ' << 0.3 * i / n << ' ' << 0.3 * j / n << '\n';
  if (header.find("MAKE.TEM") != std::string::npos) s << "NODELINE 0.15 0.15\nYC_ZC 0.15 0.15\n";
  s << "FIXATIONS\nEND_FIX\nNODOFSOLID\n";
  std::ostringstream front;
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      ++e;
      bool rev = false;
      for (int r : reversed) rev = rev || r == e;
      if (rev)
        s << "ELEM " << e << ' ' << id(i, j) << ' ' << id(i + 1, j) << ' ' << id(i + 1, j + 1) << ' ' << id(i, j + 1);
      else
        s << "ELEM " << e << ' ' << id(i, j) << ' ' << id(i, j + 1) << ' ' << id(i + 1, j + 1) << ' ' << id(i + 1, j);
      s << " 1 0.0\n";
      const bool f[4] = {i == 0, j == n - 1, i == n - 1, j == 0};
      if (f[0] || f[1] || f[2] || f[3]) {
        front << "F " << e;
        for (bool b : f) front << (b ? " FISO" : " NO");
        front << '\n';
      }
    }
  s << "FRONTIER\n" << front.str() << "END_FRONT\nSYMMETRY\nEND_SYM\nPRECISION 1.E-3\nMATERIALS\n" << material
    << "TIME\n10. " << tend << "\nEND_TIME\nOUTPUT\nTIMEPRINT\n" << tend / 2 << ' ' << tend << "\nEND_TIMEPR\n";
  return s.str();
}

// The listing without the clock of the run and without the echo of the
// header line that names the thread count.
std::string withoutClock(const std::string& listing) {
  std::string out;
  for (const auto& l : tk::splitLines(listing))
    if (l.find(" OF THIS RUN :") == std::string::npos && l.find("DURATION OF THE CALCULATION") == std::string::npos &&
        l.find("NCORES") == std::string::npos && l.find("CORE(S) OF THE COMPUTER") == std::string::npos)
      out += l + '\n';
  return out;
}

struct Outcome {
  int status = -1;
  std::string listing, console, tem;
};

// Runs `data` (a header line "NCORES n" put in front of TEMPERAT) as D.IN.
Outcome runWith(int threads, std::string data) {
  tk::ScratchDir dir;
  data.insert(data.find("TEMPERAT\n"), "NCORES " + std::to_string(threads) + "\n");
  dir.write("D.IN", data);
  const tk::RunResult r = tk::runTorva(dir, {"D"}, "", tk::StdErr::Apart);
  return {r.status, withoutClock(r.listing), r.console, dir.read("D.TEM")};
}

}  // namespace

// Whole runs, 1 against 16 threads: a 2D section that makes a beam-section
// file (its first pass writes the fibres in element order), a 3D block of
// 4096 bricks, a 2D section with one face at imposed temperatures, and a steel section of 81 elements started below 0 °C, whose every
// integration point writes the steel functions' warnings at every pass.
TEST(ThermalThreads, SameListingAndTemperatureFileForOneAndSixteenThreads) {
  struct Case {
    const char* what;
    std::string data;
    const char* mustHold;  // a line the listing must hold
  };
  std::string block = tk::readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "concrete_block3d.IN");
  // The nodes of the lower face held at the fire's temperature: the elements
  // along it are coupled to imposed temperatures.
  std::string held = section(20, 20.0, "", "SILCONC_EN\n2300. 46. 25. 4. 0.7 0.0\n", 120.0);
  std::string blocks = "FIXATIONS\n";
  for (int node = 1; node <= 21; ++node) blocks += "BLOCK " + std::to_string(node) + " FISO\n";
  held.replace(held.find("FIXATIONS\n"), 10, blocks);
  const Case cases[] = {
      {"2D section, MAKE.TEM", section(20, 20.0, "MAKE.TEM\n", "SILCONC_EN\n2300. 46. 25. 4. 0.7 0.0\n", 120.0),
       "    TIME =   120.00000"},
      {"3D block of bricks", block, "    TIME =  1800.00000"},
      {"2D section with imposed temperatures", held, "    TIME =   120.00000"},
      {"steel section below 0 degrees", section(9, -10.0, "", "STEELEC3\n25. 9. 0.5\n", 20.0),
       " WARNING from FUNCTION RLAMBDA_STEELEC3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome one = runWith(1, c.data), many = runWith(16, c.data);
    ASSERT_EQ(one.status, 0) << one.console;
    ASSERT_EQ(many.status, 0) << many.console;
    EXPECT_NE(one.listing.find(c.mustHold), std::string::npos);
    EXPECT_TRUE(one.listing == many.listing) << "listings differ";
    EXPECT_TRUE(one.tem == many.tem) << "temperature files differ";
    EXPECT_EQ(one.console, many.console);
  }
}

// Three elements of a 12 x 12 section have their nodes in the wrong order: on
// 16 threads as on 1 the run stops at the first of them in element order,
// with the same listing and console.
TEST(ThermalThreads, FirstFaultyElementInElementOrderStopsTheRun) {
  const std::string data =
      section(12, 20.0, "", "SILCONC_EN\n2300. 46. 25. 4. 0.7 0.0\n", 20.0, {140, 77, 23 + 12 * 5});
  const Outcome one = runWith(1, data), many = runWith(16, data);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(many.status, 1);
  EXPECT_NE(one.listing.find(" < 0 in element   77"), std::string::npos) << one.listing.substr(one.listing.size() - 400);
  EXPECT_EQ(one.listing.find("in element  140"), std::string::npos);
  EXPECT_TRUE(one.listing == many.listing);
  EXPECT_EQ(one.console, many.console);
}

// The OpenMP run time and OpenBLAS read their settings when they are loaded:
// started from an environment that sets neither, the program starts itself
// again with idle threads that sleep (a spin count of zero) and OpenBLAS on
// one thread, and the run ends normally.
TEST(ThreadSettings, IdleThreadsSleepWhateverTheEnvironment) {
  tk::ScratchDir dir;
  dir.copyExample("section.IN");
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && env -u OMP_WAIT_POLICY -u OPENBLAS_NUM_THREADS -u GOMP_SPINCOUNT OMP_DISPLAY_ENV=verbose '" +
                          TORVA_BINARY + "' section > console.out 2> console.err";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << dir.read("console.out");
  // The run time shows its settings once per start; the last start counts.
  const std::string shown = dir.read("console.err");
  const auto last = shown.rfind("OPENMP DISPLAY ENVIRONMENT BEGIN");
  ASSERT_NE(last, std::string::npos) << shown;
  EXPECT_NE(shown.find("OMP_WAIT_POLICY = 'PASSIVE'", last), std::string::npos) << shown.substr(last);
  EXPECT_NE(shown.find("GOMP_SPINCOUNT = '0'", last), std::string::npos) << shown.substr(last);
  EXPECT_NE(dir.read("section.OUT").find(" THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED"), std::string::npos);
}
