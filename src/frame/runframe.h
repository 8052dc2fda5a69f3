// The frame of every run: the names of its files and its last lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torva {

// File name from a base name and an extension: the first baseLength
// characters of base, then the first extLength characters of ext, blank-padded
// to 80 characters. A base length above 70 or an extension length above 10
// ends the run with NAFILE's message.
std::string NAFILE(std::string_view base, int baseLength, std::string_view ext, int extLength);

// The name of a file as the system opens it: trailing blanks dropped.
std::string trimName(std::string_view name);

// The run's data file, as named on the command line or at the console
// (e.g. "tests/beam_fire.IN"). Messages that ask for a change of the data
// file name it.
void setDataFile(std::string_view name);
const std::string& dataFileName();

// Where a side file named in the data file (section and group files, the
// structure file, Hasemi.txt, cfd.txt, user curves, an earlier listing) is
// opened, and where the per-point files of a localised-fire run are written:
// beside the data file, as the listing is. A name that carries no folder of
// its own and a data file named without a folder give the name unchanged (the
// current folder); an absolute name is kept as it is.
std::string besideData(std::string_view name);

// The last lines of a run: how many times the stiffness matrix was
// factorised, in the listing and then on the console.
void endOfRun(int32_t NTRIANG);

}  // namespace torva
