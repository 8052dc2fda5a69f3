// The passes of an outside-data run (MAKE.TEMCD, MAKE.TSHCD): each pass
// computes the section's temperatures at one exposed point of one exposed
// element of the structure, heated by the radiant intensities that a fire
// model computed outside TORVA and wrote to cfd.txt, block by block in time,
// at a cloud of points and in a set of directions.
//
// At the head of a pass the exposed point is placed among the points of
// cfd.txt: its natural neighbours and their weights. At every step attempt the
// time blocks of cfd.txt are read forward as far as the attempt time needs,
// each reduced to the exposed point with those weights, and the values at the
// attempt time interpolated linearly between the two blocks around it.
#pragma once

#include "analysis/timeloop.h"
#include "thermal/fgsolid.h"

namespace torva {

// Head of a pass: the weights of the exposed point, the table of the outside
// data cleared, the angles of the directions, and the pass's per-point file
// opened on unit 5.
void outsideDataPassHead(RunContext& c);

// The outside data at the attempt time TNEW: cfd.txt read as far as needed,
// the "intensities" table to the listing, the intensities of the directions.
void readOutsideData(RunContext& c);

// After the body of the data file is read: a CFD face needs a beam section
// (MAKE.TEMCD) of 2D elements, whose edges have their visible ranges.
void checkOutsideDataFaces(const RunContext& c);

// The flux of the outside data on every CFD face of the section into QCFD, at
// the first element pass of an attempt. The interpolation on the sphere is
// not reentrant: the fluxes are formed here, on the driver's thread, in
// element and face order, before the elements are formed in parallel. Faces of
// one direction and one visible range receive one flux, computed once.
void outsideDataFluxes(RunContext& c);

// The flux of a CFD face for FGSOLID: the value formed above; empty outside
// MAKE.TEMCD.
OutsideFluxFn outsideDataFlux(RunContext& c);

}  // namespace torva
