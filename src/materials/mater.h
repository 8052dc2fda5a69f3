// The three stages of every material law, for one integration point:
// MATER1 parameters at temperature (once per step attempt), MATER2 stress and
// tangent (every iteration), MATER3 commit of the history (every converged
// step). The walkers MATERPTS and UPDATEMAT (materials/walk.h) call MATER1 and
// MATER3 for every point; the elements call MATER2.
//
// A stage touches only column IPT of its record array and its own arguments:
// no static or shared scratch, so calls for different points may run at the
// same time. Lines and stops go to the caller's LawLog (materials/lawlog.h):
// after a recorded stop the stage returns at once and the caller must stop
// using the point's results.
//
// REC1D slots of a uniaxial point: 1-7 law parameters at T (and some history),
// 8 T, 9 TMAX, 10-12 law history, 13 tangent, 14 total strain, 15 stress,
// 16 committed plastic strain, 17 thermal strain. Mechanical strain = slot 14
// - EPSR - slot 17. REC2D slots of a plane-stress point: 1-6 parameters, 7 T,
// 8 TMAX, 9-19 committed history, 20-22 strain, 23 hardening variable, 24-26
// stress, 27 thermal strain.
#pragma once

#include <cstdint>
#include <span>

#include "frame/arrays.h"
#include "materials/laws.h"
#include "materials/lawlog.h"

namespace torva {

// Parameters of the law of material IMAT at temperature T (°C) and highest
// temperature TMAX into column IPT of REC1D (uniaxial laws) or REC2D
// (plane-stress laws). LFIRSTPASS: true in the run's first MATERPTS walk.
// An unknown name records " ERROR from subr. MATER1." and stops.
void MATER1(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
            Mat2<double> REC2D, long IPT, bool LFIRSTPASS, LawLog& log);

// Stress and tangent of uniaxial point IPT of material IMAT, from the total
// strain in slot 14 (written by the caller) less EPSR and the thermal strain:
// stress into slot 15, tangent into ET and slot 13 (slot 12 for the timber and
// cold-concrete laws). LWHERE is set when a carbon steel is on its descending
// branch (the caller names the point in the listing); Lerror when the law
// fails (the caller writes its own line and passes the flag up). Both are
// cleared on entry.
void MATER2(const MaterialTable& M, int32_t IMAT, Mat2<double> REC1D, long IPT, double EPSR, double& ET,
            bool& LWHERE, bool& Lerror, LawLog& log);

// Stress SIG (x, y, xy) and tangent DTAN (3 x 3, column-major) of
// plane-stress point IPT of material IMAT for the strain increment EPS since
// the last converged state (a law may scale EPS). VMSTATUS: status word of
// one law, read by nobody.
void MATER2(const MaterialTable& M, int32_t IMAT, Mat2<double> REC2D, long IPT, std::span<double, 3> SIG,
            std::span<double, 9> DTAN, std::span<double, 3> EPS, int32_t& VMSTATUS, bool& Lerror,
            LawLog& log);

// Commit of the converged state of point IPT of material IMAT: NDIMLAW = 1 a
// uniaxial point of REC1D (mechanical strain slot 14 - EPSR - slot 17),
// otherwise a plane-stress point of REC2D.
void MATER3(const MaterialTable& M, int32_t IMAT, Mat2<double> REC1D, Mat2<double> REC2D, long IPT,
            double EPSR, int32_t NDIMLAW, LawLog& log);

// Thermal strain of carbon steel at T after a highest temperature TMAX (0 when
// the run has no thermal strains).
double EPSTHSTEEL(double T, double TMAX);

// Envelope of the carbon steels at strain EPS (the sign of EPS is given to
// the stress): linear to EPSP, elliptic to EPSY = 0.02, plateau (or hardening
// to FU at 0.04 when FU != 0) to EPST, descending to EPSU, zero beyond. The
// constants of the elliptic branch are cached in slots 4-6 of point IPT. On
// the descending branch it writes its line and sets LWHERE. A negative
// radicand records its message and the stop.
void ELLIPS(double EPS, double E, double FP, double FY, double FU, double EPSP, double EPSY, double EPST,
            double EPSU, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA, bool& LWHERE, LawLog& log);

}  // namespace torva
