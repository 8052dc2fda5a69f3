// Temperatures of the truss groups at the time of a step attempt, from the
// group files (records of a time in seconds and a temperature in °C), by
// linear interpolation between the two records that bracket the time.
#pragma once

#include "frame/arrays.h"

namespace torva {

// Every truss group takes the next unit (IUNITTEM + 1, ...), with or without
// a file. TIMTRUSS (2, NGEOTRUSS): times of the two records held (slot 1 -1.0
// for a group without file, which keeps its temperatures); TEMPTRUSS (4,
// NGEOTRUSS): temperatures at them, the current one and the highest one.
// LRESCAN reads every file again from its start. A time beyond the last
// record of a file ends the run, naming the unit. Under PRINTTMPRT a printed
// step lists the group temperatures.
void RTTRUSS(int& IUNITTEM, bool LPRINTSTEP, double TIME, Mat2<double> TIMTRUSS, Mat2<double> TEMPTRUSS,
             bool LRESCAN);

}  // namespace torva
