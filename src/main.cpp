// TORVA: non-linear finite-element analysis of structures in fire.
#include <cstdlib>
#include <iostream>
#include <new>

#include "frame/io.h"
#include "frame/threads.h"
#include "main2.h"

int main(int argc, char** argv) {
  torva::restartWithSleepingThreads(argv);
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
