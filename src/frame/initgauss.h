// The integration tables every element routine shares.
#pragma once

namespace torva {

// Fills the Gauss-Legendre rules (1 to 10 points), the beam interpolation
// derivatives at the NGAUSSBEAM points, the line, quadrilateral and hexahedron
// shape functions at the NGAUSSSOLID points and the three triangle rules with
// their functions, all in the global parameter record. Reads NGAUSSBEAM,
// NGAUSSSOLID and NPTTRI. Called once per run, at the end of the header.
void INITGAUSS();

}  // namespace torva
