// The physical ranges of the values the material and element readers take
// from the data file and its section files: one table, so that every reader
// refuses the same nonsense with the same words. A value outside its range
// (NaN and the infinities are outside every range) ends the run at the record
// it was read from, before it can reach a law or an element.
#pragma once

#include <string>
#include <string_view>

namespace torva {

class RecordReader;

enum class Quantity {
  YoungModulus,
  CompressiveStrength,   // concretes: their modulus is made from it
  Density,
  Conductivity,
  SpecificHeat,
  ConductivityBound,     // EN concretes: 0 lower, 1 upper conductivity curve
  WaterContent,          // kg/m3
  MoisturePercent,       // timber, % of the dry mass
  Convection,
  Emissivity,
  ShellThickness,
  TrussArea,
  FibreArea,             // beam fibre, from a section file
  RebarSection,          // shell rebar layer, per unit width
  SoilArea,              // area a soil spring stands for (its pressure is its force over it)
};

struct PhysicalRange {
  Quantity quantity;
  const char* name;  // as the message names it
  const char* unit;  // "" for a pure number
  double lo;
  bool loIncluded;   // lo itself is allowed
  double hi;         // +infinity: no upper bound other than a finite value
  bool hiIncluded;
};

// The range of a quantity (an entry of the table in physranges.cpp).
const PhysicalRange& physicalRange(Quantity q);
// The range in words: "> 0", ">= 0", "in [0, 1]".
std::string rangeText(const PhysicalRange& r);
bool inPhysicalRange(Quantity q, double value);

// Ends the run when `value`, read from the last record of `r`, lies outside
// the range of `q`: " ERROR from subr. <routine>." / "   <keyword> line:
// <owner>, <name> = <value> <unit> lies outside its physical range: it must be
// <range>." / "   Record <n> of the file <name>: "<text>"".
void checkPhysical(std::string_view routine, std::string_view keyword, std::string_view owner, Quantity q,
                   double value, const RecordReader& r);

}  // namespace torva
