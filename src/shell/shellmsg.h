// Messages of the shell element: free-format numbers and the stop that
// names the shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torva {

// Free-format record: a blank, the text, a blank and the number.
std::string freeInt(std::string_view text, long long n);
std::string freeReal(std::string_view text, double v);

// Writes `lines` and "   Shell element #" with IEL (I6) to the console and
// then to the listing, and ends the run (status 1).
[[noreturn]] void shellStop(std::vector<std::string> lines, int IEL);

}  // namespace torva
