// Functions of time: fire curves, load multipliers, imposed values and water
// levels are all named by a word of 10 characters. A set of names is built in
// (nominal fire curves, constants, ramps); any other name is the name of a
// text file holding the function as a table of (time, value) pairs.
#pragma once

#include <string>
#include <string_view>

namespace torva {

// Value at time T (seconds) of the function of time NAME (a word of 10
// characters, compared with the built-in names blank-padded and case
// included). A user file is opened read-only by its literal name (trailing
// blanks removed); its table is read from its start whenever the file has
// changed (see keepFunctionFiles). Errors (file not
// found, end of file, a curve asked outside its range) go through the fatal
// path.
double FONCTION(std::string_view NAME, double T);
inline void FONCTION(std::string_view NAME, double T, double& F) { F = FONCTION(NAME, T); }

// A function of time whose name has been compared with the built-in names
// once (when the data are read), so that each value costs no comparison.
// `flux` marks the names that stand for the flux of a localised fire or of
// outside data rather than for a function (HASEMI, HASEMI_FR, CFD).
struct FunctionOfTime {
  enum class Kind {
    F0, FISO, F1000PS, F1000, F1, F20, F100, HYDROCARB, FISO0, ASTME119, F1000THPS, F1PS,
    MINUSF1PS, F1PSM1000, FLOAD, F2PM, UserFile
  };
  enum class Flux { None, Hasemi, HasemiFr, Cfd };
  Kind kind = Kind::UserFile;
  Flux flux = Flux::None;
  std::string name;  // the name as read
};
FunctionOfTime resolveFunction(std::string_view NAME);
// The same value as FONCTION(f.name, T).
double FONCTION(const FunctionOfTime& f, double T);

// A user file is read again only when its size or its time of change differs
// from those of the last read; otherwise the table kept from that read
// serves, with the same values and the same messages as a fresh read. Off:
// every call reads the file (the behaviour the cache must reproduce).
void keepFunctionFiles(bool on);

}  // namespace torva
