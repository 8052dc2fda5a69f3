// FILENAME.REN: the final equation numbers of every node.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"

namespace torva {

// Writes NEQDOF (NDOFMAX, NNODE) to `path` on unit 4, one record per node:
// node number in 5 columns, 2 blanks, NEQDOF(d, n) for d = 1..NDDL(n) in 5
// columns each. False when the file cannot be written.
bool writeRenFile(const std::string& path, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL);

// Reads `path` on unit 4 into NEQDOF. The numbering is taken only when it fits
// the model (see the definition); otherwise NEQDOF is left unchanged. Returns
// false when the file cannot be opened or does not fit.
bool READRENUM(const std::string& path, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL, int32_t NEQ,
               int32_t NIMP);

}  // namespace torva
