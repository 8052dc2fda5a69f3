// The thread teams of a run. NCORES of the header sets every team the program
// starts: its parallel loops (the OpenMP default team included, which loops
// without a count of their own use) and the tiles of the sparse solver's
// dense products. OpenBLAS itself always runs on one thread: the products
// are cut into tiles on the program's own threads (frame/sparse_solver.cpp).
#pragma once

namespace torva {

// Sets the default team of the parallel loops to `ncores` threads (below 1
// means 1) and OpenBLAS to one thread. Called at start-up with 1, and again
// once the header has given NCORES.
void setThreadTeams(int ncores);

// The OpenMP run time and OpenBLAS take their settings from the environment
// once, when they are loaded, before main: the OpenMP threads would spin on
// their cores between parallel loops instead of sleeping, and OpenBLAS would
// start a pool of threads of its own, when the sparse solver runs its
// products in tiles on the program's own threads. So, unless the environment
// already holds them, this sets the two settings and starts the executable
// again, once, with the same arguments; it returns only when nothing needs
// to change or the restart is impossible (no /proc): the run then goes on as
// it is. Call it first thing in main.
void restartWithSleepingThreads(char** argv);

}  // namespace torva
