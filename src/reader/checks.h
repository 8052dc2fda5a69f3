// Checks of the numbers of the data file that index the model's arrays.
#pragma once

#include <string_view>

namespace torva {

// Ends the run when value lies outside lo..hi: the message names the routine,
// the keyword, the record of the data file and the value.
void checkIndex(std::string_view routine, std::string_view keyword, long value, long lo, long hi);
[[noreturn]] void indexError(std::string_view routine, std::string_view keyword, long value, long lo,
                             long hi);

}  // namespace torva
