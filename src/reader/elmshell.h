// The shell element block of the data file: section types with their shell
// section files (thickness, materials, rebar layers, positions through the
// thickness), element lines and generation.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"

namespace torva {

struct ShellBlockArrays {
  Vec1<int32_t> IWORK;             // (LWORKI): integer scratch
  Vec1<int32_t> TYPESHELL;         // (NSHELL)
  Mat2<int32_t> NODSHELL;          // (NNODESHELL, NSHELL)
  Mat3<double> TEMPSHELL;          // (numbermaxofposition, 5, NGEOSHELL): (i, 5, k) positions
  Mat2<double> GEOSHELL;           // (NGEOSHELL, 1 + 3 NREBARMAX)
  Mat2<int32_t> MATSHELL;          // (NGEOSHELL, 2 + NREBARMAX)
  Vec1<int32_t> numberofposition;  // (NGEOSHELL)
  Vec1<std::string> TEMPSHELLKIND; // (NGEOSHELL) 10-character origin words
  Vec1<int32_t> NDDL;              // (NNODE), in
  Mat2<const double> COORD;        // (NDIM, NNODE), in: the corners' places
};

// Reads the shell block (unit 1), echoes it; nothing when NSHELL is 0. Each
// section type raises NSECTFILE by one and opens its file on unit
// 15 + NSECTFILE; HOT and TUserShell files stay open, COLD and HASEMI files are
// closed. BLANK10 is the word of ten blanks. Every error ends the run; so
// does an element whose corners give no reference frame (a quadrilateral that
// crosses itself, has a re-entrant or flat corner, or two corners at one place).
void ELMSHELL(int32_t& NSECTFILE, const ShellBlockArrays& a, const std::string& BLANK10);

}  // namespace torva
