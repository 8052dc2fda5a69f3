// Reading FILENAME.REN back: the final equation numbers of every node,
// written by the renumbering (frame/renum.h).
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"

namespace torva {

// Reads `path` on unit 4 into NEQDOF. The numbering is taken only when it fits
// the model (see the definition); otherwise NEQDOF is left unchanged. Returns
// false when the file cannot be opened or does not fit.
bool READRENUM(const std::string& path, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL, int32_t NEQ,
               int32_t NIMP);

}  // namespace torva
