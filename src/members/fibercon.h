// Fibre section integration of the beam element: the strain of one fibre from
// the generalized strains of its longitudinal point, the uniaxial law's stress
// and tangent, and the fibre's share of the section tangent KSECT and of the
// section forces FSECT.
//
// Shape vector of a fibre, with y' = y - y0, z' = z - z0 the co-ordinates from
// the reference line (y0, z0), r2 = y'^2 + z'^2 and w the warping value:
//   plane beam (1, y'), space beam (1, y', z', w, r2).
// KSECT(IG, k) sums Et A times the products of the shape vector: plane beam
// k = 1 1.1, 2 1.y', 3 y'.y'; space beam, for each function after the first
// in turn, its product with 1, then with itself and with the later ones:
//   1 1.1, 2 1.y', 3 y'y', 4 y'z', 5 y'w, 6 y'r2, 7 1.z', 8 z'z', 9 z'w,
//   10 z'r2, 11 1.w, 12 ww, 13 w r2, 14 1.r2, 15 r2 r2.
// FSECT(IG, k) sums sigma A times the shape vector.
#pragma once

#include <cstdint>
#include "frame/arrays.h"
#include "members/beamstrain.h"

namespace torva {

struct MaterialTable;
struct LawLog;

// Number of section tangent terms and of section forces of a beam in NDIM.
inline int nksect(int NDIM) { return NDIM == 3 ? 15 : 3; }
inline int nstrbeam(int NDIM) { return NDIM == 3 ? 5 : 2; }

// Position of a fibre relative to the reference line of its section.
struct FibrePlace {
  double y = 0.0, z = 0.0;  // y', z'
  double w = 0.0;           // warping value (space beam)
};

// Total strain of a fibre: plane beam g1 + g2 + g4 - g3 y'; space beam with
// dy = yc - y0, dz = zc - z0 and x = XLOC:
//   g1 + g2 + g4 + g8 r2/2 - g7 w - (g5 - dz g7 + g9 x + g10) y'
//   + (-dy g7 - g6 + g11 x + g12) z'.
double FIBRESTRAIN(int NDIM, const GenStrains& s, const FibrePlace& f, double dy, double dz);

// Adds a fibre of area A with tangent Et and stress sigma to row IG of KSECT
// (NGAUSSBEAM, nksect) and of FSECT (NGAUSSBEAM, nstrbeam), the element's
// slice of the section forces.
void ADDFIBRE(int NDIM, Mat2<double> KSECT, Mat2<double> FSECT, int IG, const FibrePlace& f,
              double A, double Et, double sigma);

// Section data of the beam section types (read by the beam block reader).
struct FibreSection {
  Mat3<const double> YZFIB;     // (2, NFIBER, NGEOBEAM)
  Mat2<const double> AREAFIB;   // (NFIBER, NGEOBEAM)
  Mat2<const int32_t> MATFIB;   // (NFIBER, NGEOBEAM): global material numbers
  Mat2<const double> RESIFIB;   // (NFIBER, NGEOBEAM): residual strains
  Mat3<const double> WFIB;      // (3, NFIBER, NGEOBEAM) (space beam)
  Mat2<const double> SECTBEAM;  // (6, NGEOBEAM)
  const MaterialTable* MAT = nullptr;  // the laws of the materials
};

// One fibre at one longitudinal point of one element.
struct FibreAt {
  long IPT1 = 0;  // its column of REC1D
  int IFIB = 0, ITYPE = 0, IEL = 0, IG = 0;
};

// FIBERCON: writes the fibre's total strain into REC1D(14, IPT1), calls the
// uniaxial law (a concrete cast during the analysis carries nothing before
// its casting time and afterwards takes its strain at casting as initial
// strain) and adds the fibre to KSECT and FSECT. A law error sets Lerror,
// writes " Lerror returned from MATER2 to FIBERCON." and adds nothing; a
// point on the descending branch writes the line naming the beam, the point
// and the fibre. Lines (and a stop of the law) go to the element's `log`, for
// the caller to write in element order; after a recorded stop the fibre adds
// nothing and the caller must stop using the element.
void FIBERCON(int NDIM, const FibreAt& at, Mat2<double> REC1D, const GenStrains& s,
              const FibreSection& sec, Mat2<double> KSECT, Mat2<double> FSECT, bool& Lerror,
              double TIME, LawLog& log);

}  // namespace torva
