// End of a run: the date, end time and duration of the run in the listing,
// the one line a structural run appends to FILENAME.LOG, and the load that
// line reports.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// A date and time of day of the operating system.
struct ClockTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

// The local date and time now.
ClockTime clockNow();

// Seconds elapsed since the program started (a monotonic clock, so a run
// across midnight or a change of the system clock is measured right).
long long secondsSinceProgramStart();

// The date block: / "   DATE OF THIS RUN : " I2 "-" I2 "-" I4 /
// "   ENDTIME OF THIS RUN : " I2 ":" I2 ":" I2 /
// "   DURATION OF THE CALCULATION : " I2 ":" I2 ":" I2 /.
// The duration is the elapsed time of the run in hours, minutes and seconds
// (hours not wrapped at a day); it replaces HSTART, MSTART, SSTART.
void writeEndBlock(const ClockTime& end, long long elapsedSeconds, int32_t& HSTART,
                   int32_t& MSTART, int32_t& SSTART);

// The applied nodal load of largest magnitude, sign kept, over every degree
// of freedom i = 1..NDDLTOT: sum over the loads j of VLOAD(j, i) FLOADVAL(j).
// The first of equal magnitudes wins; 0 without loads.
double largestAppliedLoad(Mat2<double> VLOAD, Vec1<double> FLOADVAL);

// The log line " TIME ;" F10.2 " ; LOAD ;" E12.5 of a structural run, appended
// to FILENAME.LOG (unit 9, opened for appending at start-up).
void appendLogLine(double LOGTIME, double LOGLOAD);

}  // namespace torva
