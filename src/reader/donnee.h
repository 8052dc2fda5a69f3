// The body reader: everything of the data file after the dimensioning header.
#pragma once

#include "analysis/calcul.h"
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
// The element-block readers owned elsewhere are called with the argument order
// of their routines: work-vector blocks as the flat one-based views of
// WorkVectors (Vec1), run arrays as the std::vector members of RunArrays,
// names as std::vector<std::string> of 10-character words, scalars by
// reference, e.g.
//   ELMSOLID(NSECTFILE, W.IWORK, W.NODSOLID, W.MATSOLID, W.EPSRSOLID, R.FCTFRONT,
//            W.IFRONT, W.ISYMAXES, R.NSYMAXES, W.SECTBEAM, W.IVOIDFACE,
//            W.NFACEVOID, W.ISYMVOID, W.NSYMVOID, R.FCTFLUX, R.IFLUX, R.WIDTH,
//            R.BLANK10);
// A reader whose header is not in the tree yet makes a data file that needs it
// stop with a "not yet supported" message.
void DONNEE(WorkVectors& W, RunArrays& R);

// The fatal stop of a data file that asks for a block this build cannot read.
[[noreturn]] void notYetSupported(const std::string& what);

}  // namespace torva
