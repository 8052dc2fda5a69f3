// Precision, time-step table, thermal-strain choice and output options.
#pragma once

#include "model/runarrays.h"
#include "frame/workvec.h"

namespace torva {

// The PRECISION record.
void readPrecision();
// TIME .. END_TIME into DTSTEP, TEND and DTMAX.
void readTimeSteps(Vec1<double> DTSTEP, Vec1<double> TEND, double& DTMAX);
// Optional LARGEDISPL, then EPSTH or NOEPSTH.
void readThermalStrainChoice();
// OUTPUT, the TIMEPRINT table and the printing options up to the end of the
// file.
void readOutput(RunArrays& R);

}  // namespace torva
