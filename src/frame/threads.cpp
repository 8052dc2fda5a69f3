#include "frame/threads.h"

#include <omp.h>

#include <algorithm>

extern "C" void openblas_set_num_threads(int);

namespace torva {

void setThreadTeams(int ncores) {
  omp_set_num_threads(std::max(1, ncores));
  openblas_set_num_threads(1);
}

}  // namespace torva
