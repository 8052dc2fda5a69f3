// The dimensioning header of the data file and its element-family block.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"

namespace torva {

// Reads the header of the data file (unit 1, positioned after the blank line
// that ends the comments) up to and including END_ELEM, fills the global
// parameter record, stores the degrees of freedom of every node in NDDL
// (NDDL.size() bounds NNODE), echoes everything into the listing, opens the
// temperature file on unit 5 (torsion, MAKE.TEM, MAKE.TSH) or the structure
// file on unit 6 (localised-fire modes) and fills the integration tables.
// TINITIAL comes in as 20.0; FIRSTFILE (20 characters), FIRSTTIME and
// MATCHMODE (10 characters) are set in restart runs, EXPOSEDTYPE in
// localised-fire runs, NCORES always (1 unless the header gives more).
void DIMARRAY(double& TINITIAL, Vec1<int32_t> NDDL, std::string& FIRSTFILE, double& FIRSTTIME,
              std::string& MATCHMODE, int32_t& EXPOSEDTYPE, const std::string& BASENAME,
              int32_t baseLength, int32_t& NCORES);

}  // namespace torva
