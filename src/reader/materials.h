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
// NAMERECORD, when given, receives the record number of each material's name.
void readMaterials(std::vector<std::string>& MATNAME, Mat2<double> PROP,
                   std::vector<double>& USERSTEEL, int32_t& NTUSERSTEEL,
                   std::vector<std::size_t>* NAMERECORD = nullptr);

// Every shell section type must use a plane-stress law: MATSHELL (NGEOSHELL,
// NREBARMAX + 2), column 1 the material of the type.
void checkShellMaterials(const std::vector<std::string>& MATNAME,
                         const std::vector<int32_t>& MATSHELL);

// The materials of the uniaxial points of a structural run.
struct UniaxialPoints {
  Vec1<const int32_t> IMATTRUSS;   // (NGEOTRUSS) material of each truss group
  Vec1<const int32_t> NFIBERBEAM;  // (NGEOBEAM) fibres of each beam section type
  Mat2<const int32_t> MATFIB;      // (NFIBER, NGEOBEAM) material of each fibre
  Mat2<const int32_t> MATSHELL;    // (NGEOSHELL, 2 + NREBARMAX): column 2 the number of rebar layers,
                                   // columns 3.. their materials
};
// A truss, a beam fibre or a shell rebar whose material has no uniaxial law
// (a plane-stress or 3D law) ends the run with the stress stage's message,
// naming the first such point in walk order and the record of the material's
// name (NAMERECORD as readMaterials gives it).
void checkUniaxialMaterials(const std::vector<std::string>& MATNAME, const UniaxialPoints& points,
                            const std::vector<std::size_t>& NAMERECORD);

}  // namespace torva
