// TORVA: non-linear finite-element analysis of structures in fire.
#include <iostream>

#include "frame/io.h"
#include "frame/main2.h"

int main(int argc, char** argv) {
  int status = 0;
  try {
    torva::MAIN2(argc, argv);
  } catch (const torva::FatalError& e) {
    status = e.status;
  } catch (const torva::NormalEnd&) {
    status = 0;
  }
  torva::UNITS.closeAll();
  std::cout.flush();
  return status;
}
