// The solid element block of the data file: connectivity, material and EPSr
// value of every solid element (ELEM, GELEM, REPEAT, NEW_MAT), the solid
// temperature file of a static structural run, then the fire boundaries, the
// cavities and the symmetry of the section, and the head of the section file
// that a thermal or torsion run writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// Reads the solid block from the data file (unit 1) and echoes it into the
// listing; reads nothing when NSOLID is 0. Work-vector blocks are the flat
// one-based blocks of WorkVectors, shaped inside from the global parameter
// record:
//   NODSOLID (MAXNODSOLID, NSOLID), MATSOLID (NSOLID), EPSRSOLID (NSOLID; 2D
//   only), IFRONT (NFACESOLID, NSOLID; thermal runs), ISYMAXES (2, 100),
//   SECTBEAM (6, NGEOBEAM; read: Yo, Zo in rows 5, 6 and Yc, Zc in rows 2, 3 of
//   column 1), IVOIDFACE (4, FRTIERVOID, NVOID), NFACEVOID (NVOID), ISYMVOID
//   (3, 4, NVOID), NSYMVOID (NVOID), IWORK (at least MAXNODSOLID words of
//   scratch).
// Run arrays: FCTFRONT and FCTFLUX, 100 names of 10 characters each (thermal
// runs); IFLUX (NFACESOLID, NSOLID). NSYMAXES (1 + number of symmetry axes)
// and WIDTH are set. BLANK10 is the word of ten blanks.
// A static structural run (STATIC flag) raises NSECTFILE by one and opens its
// solid temperature file on unit 15 + NSECTFILE, left positioned after its
// COLD or HOT record. A torsion run, or a thermal run with MAKE.TEM,
// MAKE.TEMHA or MAKE.TEMCD, writes the four head records of its section file
// to unit 5. NDDL, when given, holds the degrees of freedom of each node: every
// node of a solid must carry the element's unknowns (the temperature or the
// warping value; the displacements in a static run). An element defined twice,
// or with a node given twice, is refused. Every error ends the run.
void ELMSOLID(int32_t& NSECTFILE, Vec1<int32_t> IWORK, Vec1<int32_t> NODSOLID,
              Vec1<int32_t> MATSOLID, Vec1<double> EPSRSOLID,
              std::vector<std::string>& FCTFRONT, Vec1<int32_t> IFRONT,
              Vec1<int32_t> ISYMAXES, int32_t& NSYMAXES, Vec1<double> SECTBEAM,
              Vec1<int32_t> IVOIDFACE, Vec1<int32_t> NFACEVOID, Vec1<int32_t> ISYMVOID,
              Vec1<int32_t> NSYMVOID, std::vector<std::string>& FCTFLUX,
              std::vector<int32_t>& IFLUX, double& WIDTH, const std::string& BLANK10,
              Vec1<const int32_t> NDDL = {}, Mat2<const double> COORD = {});

// Thermal and torsion runs, after the solid block: every free equation must
// be reached by a node of some solid element, otherwise its row of the global
// matrix stays empty and the first factorisation fails. The first node found
// with such an equation is named. NODSOLID is (MAXNODSOLID, NSOLID), NEQDOF
// (NDOFMAX, NNODE).
void checkSolidsReachFreeEquations(Mat2<const int32_t> NODSOLID, Mat2<const int32_t> NEQDOF,
                                   Vec1<const int32_t> NDDL, int32_t NEQ);

}  // namespace torva
