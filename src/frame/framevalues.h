// What the frame hands to the analysis driver besides the work vectors: the
// start of the run, the header's options that are not in the global parameter
// record, and the local-fire data read before the partition (meaningful only
// in the four local-fire modes; empty otherwise).
//
// The frame fills it during start-up; CALCUL receives it once, read-only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace torva {

struct CalculInput {
  int32_t HSTART = 0, MSTART = 0, SSTART = 0;  // clock at start-up (h, min, s)
  double TINITIAL = 20.0;                      // initial temperature (header)
  int32_t NCORES = 1;                          // threads of the sparse solver
  // File names are given as the system opens them: no trailing blanks.
  std::string FIRSTFILE;   // RESTARTT: listing of the earlier run (at most 20 characters)
  double FIRSTTIME = 0.0;  // RESTARTT: time to restart from
  std::string MATCHMODE;   // RESTARTT: MATCHNODES or MATCHCOORD (10-character word)
  std::string RENFILE;     // name of FILENAME.REN

  // Local fires (Hasemi.txt or cfd.txt) and the exposed structure. Column-major,
  // first index fastest; the extents are given beside each member.
  std::span<const double> XYZ_DIRECT;  // (3, NI_DIRECTI)
  std::span<const double> AXESEXP;     // (NDIMEXP, NDIMEXP, NEXP)
  std::span<const double> FIRE_POS;    // (NFIRE, 3)
  std::span<const double> HEIGHT;      // (NFIRE)
  std::span<const double> DIAMETER;    // (100, 2, NFIRE)
  std::span<const double> RHR;         // (100, 2, NFIRE)
  std::span<const int32_t> NDIAM;      // (NFIRE) rows read of each DIAMETER table
  std::span<const int32_t> NRHR;       // (NFIRE) rows read of each RHR table
  int32_t NFIRE = 0;
  int32_t NDIMEXP = 0;
  std::span<const int32_t> TYPEEXP;    // (NEXP) element numbers in the structure file
  int32_t NEXP = 0;
  std::span<const double> XYZEXP;      // (NEXP, NPTEXP, NDIMEXP)
  int32_t NPTEXP = 0;
  int32_t NI_DIRECTI = 0;
  // Outside radiant data (cfd.txt): the points where they are given, and the
  // directions in the order the interpolation on the sphere takes them.
  int32_t NP = 0;
  std::span<const double> XYZ_INTENS;  // (3, NP)
  std::span<const int32_t> DIRORDER;   // (NI_DIRECTI) direction numbers, 1 to NI_DIRECTI
};

}  // namespace torva
