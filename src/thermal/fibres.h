// Fibre records of a thermal section: every 2D solid element becomes a fibre
// of the future beam at its centroid, written once more for each mirror image
// across the section's symmetry axes, so that the section file describes the
// whole section.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

struct SectionFibre {
  double AREA = 0.0;  // the element's own area
  double yc = 0.0;    // centroid, first coordinate
  double zc = 0.0;    // centroid, second coordinate
  int IMAT = 0;       // material number of the thermal model
  double EPSR = 0.0;  // residual strain of the element (EPSRSOLID(IEL))
};

// Image of (y, z) across the axis through nodes A (yA, zA) and B (yB, zB).
void mirrorAcrossAxis(double yA, double zA, double yB, double zB, double y, double z,
                      double& ym, double& zm);

// True when the element routine writes fibre records in this pass: first pass
// of a torsion run, or of a thermal run that makes a beam-section file.
bool fibreRecordsDue();

// Writes the 2^(NSYMAXES - 1) records of one element to unit 5 (its own
// position first, then the images across axis 1, across axis 2, ...) and keeps
// the element's own area in AREAFIB(IEL, 1).
void writeFibreRecords(const SectionFibre& fib, int IEL, Mat2<double> AREAFIB,
                       Mat2<const int32_t> ISYMAXES, int NSYMAXES, Mat2<const double> COORD,
                       double WIDTH);

}  // namespace torva
