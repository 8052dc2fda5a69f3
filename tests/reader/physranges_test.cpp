// The physical ranges of the values read: the edges physics allows are
// inside, the first value beyond them and the numbers that are no numbers are
// outside.
#include <gtest/gtest.h>

#include <limits>

#include "reader/physranges.h"

using torva::inPhysicalRange;
using torva::Quantity;

namespace {

struct Edge {
  Quantity q;
  double value;
  bool inside;
};

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const Edge EDGES[] = {
    // A face that neither radiates nor absorbs, and a black body.
    {Quantity::Emissivity, 0.0, true},
    {Quantity::Emissivity, 1.0, true},
    {Quantity::Emissivity, -1e-300, false},
    {Quantity::Emissivity, 1.0000000000000002, false},
    {Quantity::Emissivity, NaN, false},
    // A face without convection; no negative exchange.
    {Quantity::Convection, 0.0, true},
    {Quantity::Convection, -1e-300, false},
    {Quantity::Convection, INF, false},
    // A dry material; no negative water.
    {Quantity::WaterContent, 0.0, true},
    {Quantity::WaterContent, -46.0, false},
    {Quantity::MoisturePercent, 0.0, true},
    // The two conductivity curves of the EN concretes and what lies between.
    {Quantity::ConductivityBound, 0.0, true},
    {Quantity::ConductivityBound, 1.0, true},
    {Quantity::ConductivityBound, 1.5, false},
    // A modulus, a strength, a density, a thickness and an area are above 0.
    {Quantity::YoungModulus, 0.0, false},
    {Quantity::YoungModulus, 4.9e-324, true},
    {Quantity::YoungModulus, -2.1e11, false},
    {Quantity::YoungModulus, INF, false},
    {Quantity::CompressiveStrength, 0.0, false},
    {Quantity::Density, 0.0, false},
    {Quantity::ShellThickness, -0.2, false},
    {Quantity::ShellThickness, 0.0, false},
    {Quantity::TrussArea, 0.0, false},
    {Quantity::RebarSection, 3.93e-4, true},
    {Quantity::SoilArea, 0.0, false},
    {Quantity::SoilArea, 0.1, true},
    // An ideal insulator, a material without capacity.
    {Quantity::Conductivity, 0.0, true},
    {Quantity::SpecificHeat, 0.0, true},
    {Quantity::SpecificHeat, -1.0, false},
};

}  // namespace

TEST(PhysicalRanges, EdgesOfEveryQuantity) {
  for (const auto& e : EDGES)
    EXPECT_EQ(inPhysicalRange(e.q, e.value), e.inside)
        << torva::physicalRange(e.q).name << " = " << e.value << " (" << torva::rangeText(torva::physicalRange(e.q))
        << ")";
}

TEST(PhysicalRanges, TheRangeInWords) {
  EXPECT_EQ(torva::rangeText(torva::physicalRange(Quantity::Emissivity)), "in [0, 1]");
  EXPECT_EQ(torva::rangeText(torva::physicalRange(Quantity::Convection)), ">= 0");
  EXPECT_EQ(torva::rangeText(torva::physicalRange(Quantity::YoungModulus)), "> 0");
}
