// The materials block: names, parameters, user thermal tables, user_steel.txt,
// the echo of every material and the check of the shell materials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// Reads MATERIALS and NMAT materials from the data file into MATNAME and PROP
// (NPROPMAT, NMAT); USERTAB goes to the global parameter record; a USER_STEEL
// material in a mechanical run reads user_steel.txt into USERSTEEL
// (IDIMTIMESTEP, 5) and NTUSERSTEEL.
void readMaterials(std::vector<std::string>& MATNAME, Mat2<double> PROP,
                   std::vector<double>& USERSTEEL, int32_t& NTUSERSTEEL);

// Every shell section type must use a plane-stress law: MATSHELL (NGEOSHELL,
// NREBARMAX + 2), column 1 the material of the type.
void checkShellMaterials(const std::vector<std::string>& MATNAME,
                         const std::vector<int32_t>& MATSHELL);

}  // namespace torva
