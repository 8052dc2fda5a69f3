#include "frame/main2.h"

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

void MAIN2(int, char**) {
  initGlobPar();
  // The start-up sequence is built on this frame.
}

}  // namespace torva
