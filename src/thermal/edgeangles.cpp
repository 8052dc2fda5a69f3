#include "thermal/edgeangles.h"

namespace torva {

// PLACEHOLDER until the free-edge angles of the thermal analysis are built.
void EDGEANGLES(Vec1<int32_t>, const std::vector<double>&, std::vector<double>&) {}

}  // namespace torva
