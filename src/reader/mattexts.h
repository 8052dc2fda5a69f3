// The echo texts of the materials in the listing, kept as data: one table of
// lines per text, each line a literal lead, at most one number field taken
// from the material's column of PROP, and a literal tail. Special characters
// are single Latin-1 bytes (0xB0 degree, 0xB2 squared, 0xB3 cubed).
#pragma once

#include <span>
#include <string>

#include "frame/arrays.h"

namespace torva {

struct MatTextLine {
  const char* lead;   // literal text before the field (the whole line when kind is 0)
  char kind;          // 0 no field, 'f' fixed form, 'e' exponent form
  int w, d;           // field width and decimals
  int slot;           // PROP slot of the value
  const char* tail;   // literal text after the field
};

// Text n (1..47) of the material echoes; text 48 is the generic two-line echo
// and has no table. Every echo starts with an empty line and the head line.
std::span<const MatTextLine> materialText(int n);

// One line of a text with the value of PROP(slot) of the material.
std::string formatTextLine(const MatTextLine& l, Vec1<const double> prop);

// The three lines that follow the concrete texts, by the sign of the peak
// strain choice, and the strain-hardening lines of the carbon steels.
inline constexpr const char* PEAK_STRAIN_MIN = "        PEAK STRESS STRAIN    : minimum value.";
inline constexpr const char* PEAK_STRAIN_REC = "        PEAK STRESS STRAIN    : recommended value.";
inline constexpr const char* PEAK_STRAIN_MAX = "        PEAK STRESS STRAIN    : maximum value.";
inline constexpr const char* HARDENING_YES = "      STRAIN HARDENING IS TAKEN INTO ACCOUNT.";
inline constexpr const char* HARDENING_NO = "      STRAIN HARDENING IS NOT TAKEN INTO ACCOUNT.";
std::span<const char* const> noDescendingBranchWarning();

}  // namespace torva
