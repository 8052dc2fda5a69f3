// Element results of the listing: fibre strains, stresses and tangent moduli
// at chosen beam points, beam section forces and stiffness, soil-spring
// forces, shell strains and stresses, shell resultants with their principal
// values, shell stiffness and truss forces (PRINTRESULTS); the location line
// of an integration point (LOCATEPOINT); the strains of the shell rebars
// (PRINTSTRAIN). They read the arrays the last element pass left and write
// the listing only.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/timeloop.h"

namespace torva {

// Every block in its fixed order, each under its print option.
void PRINTRESULTS(const RunContext& c);

// The location line of uniaxial point IPT1 (IPT2 = 0) or of plane-stress
// point IPT2 (IPT1 = 0); empty when no point matches.
std::string locatePointLine(const RunContext& c, long IPT1, long IPT2);
void LOCATEPOINT(const RunContext& c, long IPT1, long IPT2);

// Total and stress-related strain of every shell rebar point.
void PRINTSTRAIN(const RunContext& c);

}  // namespace torva
