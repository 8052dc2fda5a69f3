// Functions of time: fire curves, load multipliers, imposed values and water
// levels are all named by a word of 10 characters. A set of names is built in
// (nominal fire curves, constants, ramps); any other name is the name of a
// text file holding the function as a table of (time, value) pairs.
#pragma once

#include <string_view>

namespace torva {

// Value at time T (seconds) of the function of time NAME (a word of 10
// characters, compared with the built-in names blank-padded and case
// included). A user file is opened read-only by its literal name (trailing
// blanks removed) and read from its start at every call. Errors (file not
// found, end of file, a curve asked outside its range) go through the fatal
// path.
double FONCTION(std::string_view NAME, double T);
inline void FONCTION(std::string_view NAME, double T, double& F) { F = FONCTION(NAME, T); }

}  // namespace torva
