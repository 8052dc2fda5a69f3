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

}  // namespace torva
