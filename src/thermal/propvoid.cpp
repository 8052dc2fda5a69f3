#include "thermal/propvoid.h"

namespace torva {

// PLACEHOLDER until the cavity radiation of the thermal analysis is built:
// nothing is computed; VOIDSEG and VIEWFVOID keep what they hold.
void PROPVOID(const std::vector<double>&, std::vector<double>&, Vec1<int32_t>, Vec1<int32_t>,
              Vec1<double>, Vec1<int32_t>, std::vector<double>&, Vec1<int32_t>, Vec1<int32_t>,
              Vec1<int32_t>, Vec1<int32_t>, Vec1<int32_t>, const std::vector<std::string>&) {}

}  // namespace torva
