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

// The last lines of a run: how many times the stiffness matrix was
// factorised, in the listing and then on the console.
void endOfRun(int32_t NTRIANG);

}  // namespace torva
