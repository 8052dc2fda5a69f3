#include "reader/physranges.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "frame/io.h"
#include "reader/elmcheck.h"

namespace torva {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// What a value can be and still describe a real material or member. Only the
// bounds physics sets are written: a modulus, strength, density, thickness or
// area above 0; an emissivity, and the choice between the two conductivity
// curves of the EN concretes, in [0, 1] (an emissivity of 0 is a face that
// neither radiates nor absorbs); a conductivity, specific heat, convection
// coefficient and water or moisture content not negative (0: an ideal
// insulator, a material without capacity, a face without convection, a dry
// material).
constexpr PhysicalRange RANGES[] = {
    {Quantity::YoungModulus, "Young's modulus", "N/m2", 0.0, false, INF, false},
    {Quantity::CompressiveStrength, "compressive strength", "N/m2", 0.0, false, INF, false},
    {Quantity::Density, "density", "kg/m3", 0.0, false, INF, false},
    {Quantity::Conductivity, "thermal conductivity", "W/mK", 0.0, true, INF, false},
    {Quantity::SpecificHeat, "specific heat", "J/kgK", 0.0, true, INF, false},
    {Quantity::ConductivityBound, "conductivity curve parameter", "", 0.0, true, 1.0, true},
    {Quantity::WaterContent, "water content", "kg/m3", 0.0, true, INF, false},
    {Quantity::MoisturePercent, "moisture content", "%", 0.0, true, INF, false},
    {Quantity::Convection, "convection coefficient", "W/m2K", 0.0, true, INF, false},
    {Quantity::Emissivity, "emissivity", "", 0.0, true, 1.0, true},
    {Quantity::ShellThickness, "thickness", "m", 0.0, false, INF, false},
    {Quantity::TrussArea, "cross-section area", "m2", 0.0, false, INF, false},
    {Quantity::FibreArea, "area", "m2", 0.0, false, INF, false},
    {Quantity::RebarSection, "cross section per unit length", "m2/m", 0.0, false, INF, false},
    {Quantity::SoilArea, "area", "m2", 0.0, false, INF, false},
};

std::string number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6G", v);
  return b;
}

}  // namespace

const PhysicalRange& physicalRange(Quantity q) {
  for (const auto& r : RANGES)
    if (r.quantity == q) return r;
  return RANGES[0];  // every quantity has its row
}

std::string rangeText(const PhysicalRange& r) {
  if (r.hi == INF) return (r.loIncluded ? ">= " : "> ") + number(r.lo);
  return std::string("in ") + (r.loIncluded ? "[" : "(") + number(r.lo) + ", " + number(r.hi) +
         (r.hiIncluded ? "]" : ")");
}

bool inPhysicalRange(Quantity q, double v) {
  const PhysicalRange& r = physicalRange(q);
  if (!std::isfinite(v)) return false;
  if (r.loIncluded ? !(v >= r.lo) : !(v > r.lo)) return false;
  if (r.hiIncluded ? !(v <= r.hi) : !(v < r.hi)) return false;
  return true;
}

void checkPhysical(std::string_view routine, std::string_view keyword, std::string_view owner, Quantity q,
                   double value, const RecordReader& r) {
  if (inPhysicalRange(q, value)) return;
  const PhysicalRange& range = physicalRange(q);
  const std::string unit = *range.unit ? std::string(" ") + range.unit : std::string();
  blockValueError(routine, keyword, std::string(owner) + ", " + range.name, number(value) + unit,
                  "lies outside its physical range: it must be " + rangeText(range) + ".", r);
}

}  // namespace torva
