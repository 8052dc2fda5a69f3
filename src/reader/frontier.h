// Second half of the solid element block: fire boundaries (FRONTIER with F,
// GF, FLUX, GFLUX), cavities (VOID), symmetry (SYMMETRY with REALSYM, YSYM,
// WIDTH, SYMVOID) and the head of the section file. ELMSOLID calls these in
// this order right after the NEW_MAT records; each reads the data file
// (unit 1) from its current position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// Thermal runs: FRONTIER ... END_FRONT, then the two echo tables.
// IFRONT, IFLUX (NFACESOLID, NSOLID); FCTFRONT, FCTFLUX 100 names.
// With NODSOLID (MAXNODSOLID, NSOLID) and COORD (NDIM, NNODE) given, a face of
// a 2D section exposed to the flux CFD must have a length: the direction of
// the face selects the intensities it receives.
void readSolidFrontiers(std::vector<std::string>& FCTFRONT, Mat2<int32_t> IFRONT,
                        std::vector<std::string>& FCTFLUX, Mat2<int32_t> IFLUX,
                        const std::string& BLANK10, Mat2<const int32_t> NODSOLID = {},
                        Mat2<const double> COORD = {});

// Thermal runs of a 2D section with NVOID > 0: one VOID ... END_VOID block per
// cavity. IVOIDFACE (4, FRTIERVOID, NVOID), NFACEVOID (NVOID).
void readSolidVoids(Mat3<int32_t> IVOIDFACE, Vec1<int32_t> NFACEVOID);

// Every run: END_SYM alone, or SYMMETRY ... END_SYM / ENDSYM.
// ISYMAXES (2, 100), ISYMVOID (3, 4, NVOID), NSYMVOID (NVOID).
void readSolidSymmetry(Mat2<int32_t> ISYMAXES, int32_t& NSYMAXES, Mat3<int32_t> ISYMVOID,
                       Vec1<int32_t> NSYMVOID, double& WIDTH);

// Torsion runs and thermal runs that make a beam section file: the four head
// records on unit 5. SECTBEAM (6, NGEOBEAM).
void writeSolidSectionHeader(Mat2<double> SECTBEAM, int32_t NSYMAXES);

}  // namespace torva
