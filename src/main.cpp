// TORVA: non-linear finite-element analysis of structures in fire.
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <new>

#include "frame/io.h"
#include "main2.h"

namespace {

// The OpenMP run time and OpenBLAS take their settings from the environment
// once, when they are loaded, before main: the OpenMP threads would spin on
// their cores between parallel loops instead of sleeping, and OpenBLAS would
// start a pool of threads of its own, when the sparse solver runs its
// products in tiles on the program's own threads. So, unless the environment
// already holds them, the program sets the two settings and starts itself
// again, once, before anything else (the teams themselves follow NCORES,
// frame/threads.h). Without /proc the run goes on as it is.
void threadLibrarySettings(char** argv) {
  auto holds = [](const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && strcasecmp(v, value) == 0;
  };
  if (holds("OMP_WAIT_POLICY", "PASSIVE") && holds("OPENBLAS_NUM_THREADS", "1")) return;
  setenv("OMP_WAIT_POLICY", "PASSIVE", 1);
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  execv("/proc/self/exe", argv);
}

}  // namespace

int main(int argc, char** argv) {
  threadLibrarySettings(argv);
  int status = 0;
  try {
    torva::MAIN2(argc, argv);
  } catch (const torva::FatalError& e) {
    status = e.status;
  } catch (const torva::NormalEnd&) {
    status = 0;
  } catch (const std::bad_alloc&) {
    // The model's arrays outside the two work vectors are sized from the
    // header's counts when the analysis starts; a count far beyond what the
    // computer can hold ends the run like any other fatal error.
    try {
      torva::memoryTooSmall();
    } catch (const torva::FatalError& e) {
      status = e.status;
    }
  }
  // Every output file is complete, or the run does not end as a success.
  try {
    torva::UNITS.flushAllChecked();
  } catch (const torva::FatalError& e) {
    status = e.status;
  }
  torva::UNITS.closeAll();
  std::cout.flush();
  return status;
}
