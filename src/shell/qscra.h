// The first stage of the four-node layered shell: material check, reference
// geometry (local frame, side data, warping of a non-planar quadrilateral),
// strain-displacement terms at the four area points and the rule through the
// thickness. Runs once per shell and sub-analysis.
//
// Every routine writes its lines into the caller's log and records there the
// end of the run, returning at once; the caller writes the logs of the
// elements in element order (flushLawLog).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frame/arrays.h"
#include "materials/lawlog.h"
#include "shell/shellwork.h"

namespace torva {

// What the first stage hands back besides the work record.
struct ShellFirstStage {
  std::array<double, 11> Z{}, W{};  // thickness points: positions and weights (length units)
  double K = 0.0;                   // E h/(1 - nu^2)
  double D = 0.0;                   // E h^3/(12 (1 - nu^2))
  double HALF1MNU = 0.0;            // (1 - nu)/2
  std::array<double, 44> P1{}, P2{}, P3{}, P4{};  // histories of the 4 NGTHICK points
};

// Shell IEL with thickness h and layer material m: checks E and nu, builds the
// reference set of W (GEO62A, FOR62A) and the thickness rule of NGTHICK
// points. COORD is (NDIM = 3, NNODE), NODSHELL (4, NSHELL), PROP (NPROPMAT, NMAT).
// A degenerate element ends the run naming the shell.
void QSCRA(SHELLWORK& W, Mat2<const double> COORD, Mat2<const int32_t> NODSHELL, int IEL, double h,
           Mat2<const double> PROP, int m, int NGTHICK, ShellFirstStage& out, LawLog& log);

// Reference frame, local corner coordinates, side data, corner warping slopes
// and the second-order terms of the warped shape (before their scaling by
// FOR62A). False when the corners give no sound frame: a diagnostic (AA or AL)
// has been written to the log, a stop or a corner left without its slopes.
bool GEO62A(SHELLWORK& W, Mat2<const double> COORD, Mat2<const int32_t> NODSHELL, int IEL, LawLog& log);

// Builds the side system from SIDEC, SIDES, SIDEL into INVA and INVG.
void SIDESYSTEM(SHELLWORK& W);
// Builds the side system and solves it: rows 1 to 5 of INVG get the solution.
// A pivot below 1e-10 of the sum of |INVA| ends the run naming shell IEL.
void INV62A(SHELLWORK& W, int IEL, LawLog& log);

// The n-point Gauss-Legendre rule on [-1, 1] (full weights), ten-digit table;
// n above 10 ends the run.
void INTRAN(int n, std::span<double> X, std::span<double> WT, LawLog& log);

// Console diagnostic of the shell element.
void MISTA(int code, LawLog& log);

// Jacobian, bilinear derivatives, drilling terms, DKQ curvatures and the
// scaling of the warping terms at the four area points; returns the area.
// A non-positive Jacobian ends the run naming shell IEL.
double FOR62A(SHELLWORK& W, int IEL, LawLog& log);

}  // namespace torva
