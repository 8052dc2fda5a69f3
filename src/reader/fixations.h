// The support block and the equation numbering of the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// Reads FIXATIONS .. END_FIX from the data file on `unit`, numbers the
// equations into NEQDOF (NDOFMAX, NNODE): free equations 1..NEQ, imposed ones
// NEQ+1..NEQ+NIMP with their function names in FCTFIX(NEQ+k), and writes the
// echo table. COORD (NDIM, NNODE) serves SAMEALL.
void FIXATIONS(int unit, Mat2<int32_t> NEQDOF, std::vector<std::string>& FCTFIX,
               Mat2<double> COORD, int32_t& NEQ, int32_t& NIMP, Vec1<int32_t> NDDL);

// Links the degrees of freedom of node a flagged YES in words(1..NDDL(a)) to
// those of node b. Imposed degrees of freedom are still marked -k.
void TREAT_SAME(int32_t a, int32_t b, Vec1<int32_t> NDDL, const std::vector<std::string>& words,
                int32_t& NEQ, Mat2<int32_t> NEQDOF);

}  // namespace torva
