// Messages of the shell element: free-format numbers and the stop that
// names the shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "materials/lawlog.h"

namespace torva {

// Free-format record: a blank, the text, a blank and the number.
std::string freeInt(std::string_view text, long long n);
std::string freeReal(std::string_view text, double v);

// Records in `log` the end of the run with `lines` and "   Shell element #"
// with IEL (I6), to the console and then to the listing.
void shellStop(LawLog& log, std::vector<std::string> lines, int IEL);

}  // namespace torva
