// Localised fires: what a thermal run with MAKE.TEMHA or MAKE.TSHHA reads
// before its work vectors are cut. The structure file (unit 6) gives the
// nodes and the beam or shell elements of the structure whose members are
// exposed; the elements of the exposed section type and their points
// (the beam's two longitudinal Gauss points, the shell's four area points)
// are where the section's temperatures are computed, one analysis each.
// Hasemi.txt (unit 8) gives the fires: position, height of the ceiling above
// the source, and the diameter and rate of heat release over time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/framevalues.h"
#include "frame/io.h"

namespace torva {

// Everything read here; the frame keeps it until the run ends and hands the
// driver views of it. Column-major, first index fastest.
struct LocalFireData {
  // The structure.
  int32_t NNODEEXP = 0;      // nodes of the structure file
  int32_t NDIMEXP = 0;       // 2 (plane frame, y up, z = 0) or 3 (z up)
  int32_t NELEXP = 0;        // elements of the exposed family (BEAM or SHELL line)
  int32_t NGEOSHELLEXP = 0;  // shell section types (shell exposure)
  int32_t NPTEXP = 0;        // points per exposed element: NG of the BEAM line, 4 for shells
  int32_t NNPE = 0;          // nodes per element: beams N1, N2, N3 (, N4 in 3D); shells 4
  int32_t NEXP = 0;          // exposed elements
  std::vector<double> COORDEXP;  // (NDIMEXP, NNODEEXP)
  std::vector<int32_t> NODEXP;   // (NNPE, NELEXP) by element number
  std::vector<int32_t> TYPEEXP;  // (NEXP) element number of each exposed element
  std::vector<double> AXESEXP;   // (NDIMEXP, NDIMEXP, NEXP) beams: row i = local axis i
  std::vector<double> XYZEXP;    // (NEXP, NPTEXP, NDIMEXP) exposed points

  // The fires of Hasemi.txt.
  int32_t NFIRE = 0;
  std::vector<double> FIRE_POS;  // (NFIRE, 3)
  std::vector<double> HEIGHT;    // (NFIRE)
  std::vector<double> DIAMETER;  // (100, 2, NFIRE) rows of time, diameter
  std::vector<double> RHR;       // (100, 2, NFIRE) rows of time, rate of heat release
  std::vector<int32_t> NDIAM;    // (NFIRE) rows read of each diameter table
  std::vector<int32_t> NRHR;     // (NFIRE) rows read of each heat-release table

  // The head of cfd.txt (outside radiant data): the points of the structure
  // where the intensities are given and the directions they are given in.
  int32_t NP = 0;
  std::vector<double> XYZ_INTENS;  // (3, NP)
  int32_t NI_DIRECTI = 0;
  std::vector<double> XYZ_DIRECT;  // (3, NI_DIRECTI)
  std::vector<int32_t> DIRORDER;   // (NI_DIRECTI) the directions in the interpolation's order
};

// The whole pre-reading of a localised-fire run: the scan of the structure
// file on unit 6, ELEMHASEMI, COORDHASEMI, the start-up checks of the passes,
// then, in the localised-fire modes, Hasemi.txt, opened on unit 8 and left
// open for the run, or, in the outside-data modes, the head of cfd.txt, read on
// unit 8 and closed (the driver reads its time blocks).
void localFirePreReading(int32_t EXPOSEDTYPE, LocalFireData& X);

// The parts of it, on a reader positioned where each begins.
// Scan of the structure file's header: NNODE, NDIM, the ELEMENTS list.
void scanStructureFile(RecordReader& in, LocalFireData& X);
// Nodes and exposed-family elements of the structure file; the exposed
// elements of type EXPOSEDTYPE and (beams) their local axes.
void ELEMHASEMI(RecordReader& in, int32_t EXPOSEDTYPE, LocalFireData& X);
// The exposed points of every exposed element.
void COORDHASEMI(LocalFireData& X);
// Hasemi.txt.
void readHasemiFile(RecordReader& in, LocalFireData& X);
// The head of cfd.txt: NSTEPS, NP, XYZ_INTENS, NI_DIRECTI, XYZ_DIRECT, each
// count on the record after its keyword; the points and directions are
// checked for the interpolations that use them.
void readCfdHead(RecordReader& in, LocalFireData& X);

// The views of X that the driver receives.
void handOverLocalFires(const LocalFireData& X, CalculInput& IN);

// The stop for a structure dimension other than 2 or 3.
[[noreturn]] void ndimmecStop(int32_t NDIMEXP);

}  // namespace torva
