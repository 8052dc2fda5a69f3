// Checks of the numbers of the data file that index the model's arrays.
#pragma once

#include <string_view>

namespace torva {

class RecordReader;

// Ends the run when value lies outside lo..hi: the message names the routine,
// the keyword, the record of the data file and the value.
void checkIndex(std::string_view routine, std::string_view keyword, long value, long lo, long hi);
[[noreturn]] void indexError(std::string_view routine, std::string_view keyword, long value, long lo,
                             long hi);
// The same message for the record last read by `r` (the data file, or a side
// file it names): " ERROR from subr. <routine>.",
// "   In the <keyword> command, record <n> of the data file <name>," (or "of
// the file <name>," for a side file), "   the number <value> lies outside
// <lo>..<hi>.". Every out-of-range number read from a file ends with it.
[[noreturn]] void indexError(std::string_view routine, std::string_view keyword, long long value,
                             long long lo, long long hi, const RecordReader& r);

}  // namespace torva
