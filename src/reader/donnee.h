// The body reader: everything of the data file after the dimensioning header.
#pragma once

#include "model/runarrays.h"
#include "frame/skyline.h"
#include "frame/workvec.h"

namespace torva {

// Reads the body of the data file (unit 1) from the record after the header to
// the end of the file, in the fixed order of its blocks: nodes, supports and
// equation numbering, the element blocks (beams, shells, solids, trusses, soil
// springs), the skyline profile and the renumbering (FILENAME.REN), inclined
// supports, precision, loads, materials, residual stresses, the time-step
// table, the thermal-strain choice and the output options. Fills the model's
// blocks of the work vectors and the run arrays, echoes every block into the
// listing, and ends the run through the fatal path on any bad input.
//
// The element-block readers, the load reader and the routines of the thermal
// analysis it calls are declared in their own headers.
void DONNEE(WorkVectors& W, RunArrays& R);

// Views over the model's element tables and its equation numbering as DONNEE
// leaves them, in the form the profile, renumbering and sparse-pattern
// routines take. They stay valid while W and R keep their storage.
ElementTables elementTables(const WorkVectors& W, const RunArrays& R);
Numbering modelNumbering(const WorkVectors& W, const RunArrays& R);

}  // namespace torva
