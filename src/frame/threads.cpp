/*
 * Sets thread counts for OpenMP and OpenBLAS, and replaces the process image when the environment
 * lacks the two settings.
 */
#include "frame/threads.h"

#include <omp.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

extern "C" void openblas_set_num_threads(int);

namespace torva {

void setThreadTeams(int ncores) {
  omp_set_num_threads(std::max(1, ncores));
  openblas_set_num_threads(1);
}

void restartWithSleepingThreads(char** argv) {
  auto holds = [](const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && strcasecmp(v, value) == 0;
  };
  // After the restart both tests succeed, so the program cannot restart itself endlessly.
  if (holds("OMP_WAIT_POLICY", "PASSIVE") && holds("OPENBLAS_NUM_THREADS", "1")) return;
  setenv("OMP_WAIT_POLICY", "PASSIVE", 1);
  setenv("OPENBLAS_NUM_THREADS", "1", 1);
  execv("/proc/self/exe", argv);
}

}  // namespace torva
