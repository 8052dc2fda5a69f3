// The integration points of a structural run: their records, the first point
// of every element in the one walk order, the laws of the materials, and the
// copy of the records that belongs to the converged state.
//
// Walk order (every walker and every element loop): beams (element, longitudinal
// point, fibre), then shells (element: its layer points on REC2D, thickness
// point outer and area point inner, then its rebar points on REC1D, rebar layer
// outer and area point inner), then solids (element, Gauss point), then
// trusses (one point each). A point's record is column IPT of its array.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frame/arrays.h"
#include "materials/laws.h"

namespace torva {

// First point number (1-based) of every element of every family. Each vector
// holds one entry more than its family has elements, so that the points of
// element e are first(e) .. first(e + 1) - 1. Built once per run from the
// model; element loops read the first point of their element and need no
// running counter, so they can run in parallel over elements.
struct PointOffsets {
  std::vector<int64_t> BEAM1;   // (NBEAM + 1) uniaxial points of each beam
  std::vector<int64_t> SHELL2;  // (NSHELL + 1) plane-stress points of each shell
  std::vector<int64_t> SHELL1;  // (NSHELL + 1) uniaxial (rebar) points of each shell
  std::vector<int64_t> SOLID1;  // (NSOLID + 1) uniaxial points of each solid
  std::vector<int64_t> TRUSS1;  // (NTRUSS + 1) the uniaxial point of each truss
  int64_t NPT1 = 0, NPT2 = 0;   // totals

  int64_t beam1(long e) const { return BEAM1[static_cast<std::size_t>(e - 1)]; }
  int64_t shell2(long s) const { return SHELL2[static_cast<std::size_t>(s - 1)]; }
  int64_t shell1(long s) const { return SHELL1[static_cast<std::size_t>(s - 1)]; }
  int64_t solid1(long e) const { return SOLID1[static_cast<std::size_t>(e - 1)]; }
  int64_t truss1(long t) const { return TRUSS1[static_cast<std::size_t>(t - 1)]; }
};

// The offsets of the model whose counts are in the global parameter record:
// TYPEBEAM (NBEAM), NFIBERBEAM (NGEOBEAM), NODSOLID (MAXNODSOLID, NSOLID),
// TYPESHELL (NSHELL), MATSHELL (NGEOSHELL, NREBARMAX + 2).
PointOffsets pointOffsets(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                          Mat2<const int32_t> NODSOLID, Vec1<const int32_t> TYPESHELL,
                          Mat2<const int32_t> MATSHELL);

// Gauss points of a solid element of NNODE nodes (3, 4, 6 or 8; 0 otherwise).
int64_t solidPoints(int32_t NNODE);

// The integration points of the run. REC1D (17, NPT1) and REC2D (27, NPT2)
// are column-major, one contiguous column per point.
struct PointRecords {
  int64_t NPT1 = 0, NPT2 = 0;
  std::vector<double> REC1D, REC2D;
  PointOffsets OFF;           // first point of every element
  MaterialTable MAT;          // laws of the materials, resolved once per run
  bool LFIRSTPASS = true;     // true until the end of the run's first MATERPTS walk
  int NCORES = 1;             // threads of the walkers (the header's NCORES)

  Mat2<double> rec1d() { return {REC1D.data(), 17, static_cast<long>(NPT1)}; }
  Mat2<double> rec2d() { return {REC2D.data(), 27, static_cast<long>(NPT2)}; }
};

// The records of the converged state. saveRecords copies both arrays into the
// copy, restoreRecords copies them back, so that a failed attempt leaves no
// trace in them (neither in the committed history nor in the current slots).
struct RecordsCopy {
  std::vector<double> REC1D, REC2D;
};
void saveRecords(const PointRecords& P, RecordsCopy& C);
void restoreRecords(const RecordsCopy& C, PointRecords& P);

}  // namespace torva
