/*
 * Turns material names into Law values and answers questions about a law from its family. One
 * constant list, NAMES, feeds both directions: lawOfName searches it by text, and at compile time
 * it is turned into the FAMILY array, which familyOf reads by index and hasUniaxialLaw builds on.
 * materialTable runs the text search once per material, so later code can work from the stored Law
 * values instead of comparing strings.
 */
#include "materials/laws.h"

#include <array>
#include <utility>

#include "frame/io.h"

namespace torva {

namespace {

struct NamedLaw {
  std::string_view name;
  Law law;
  LawFamily family;
};

using F = LawFamily;
// The string is the text that gets matched, the enumerator only its counterpart: SS1.43012D maps
// to SS1_43012D. The family decides later answers, so SILCONEC21, listed under Concrete3D, has no
// uniaxial law while SILCONCEC2 has one.
constexpr NamedLaw NAMES[] = {
    {"INSULATION", Law::INSULATION, F::NoCapacity}, {"USER1", Law::USER1, F::NoCapacity},
    {"USER2", Law::USER2, F::NoCapacity},           {"USER3", Law::USER3, F::NoCapacity},
    {"USER4", Law::USER4, F::NoCapacity},           {"USER5", Law::USER5, F::NoCapacity},
    {"X_GYPSUM", Law::X_GYPSUM, F::NoCapacity},     {"C_GYPSUM", Law::C_GYPSUM, F::NoCapacity},
    {"ELASTIC", Law::ELASTIC, F::Elastic},
    {"ELPLANESTR", Law::ELPLANESTR, F::PlaneStress}, {"PLSTRVML", Law::PLSTRVML, F::PlaneStress},
    {"STEELEC32D", Law::STEELEC32D, F::PlaneStress}, {"SS1.43012D", Law::SS1_43012D, F::PlaneStress},
    {"SS1.44012D", Law::SS1_44012D, F::PlaneStress}, {"SS1.44042D", Law::SS1_44042D, F::PlaneStress},
    {"SS1.45712D", Law::SS1_45712D, F::PlaneStress}, {"SS1.40032D", Law::SS1_40032D, F::PlaneStress},
    {"SS1.44622D", Law::SS1_44622D, F::PlaneStress}, {"CALCONC2D", Law::CALCONC2D, F::PlaneStress},
    {"SILCONC2D", Law::SILCONC2D, F::PlaneStress},   {"VMRANK2D", Law::VMRANK2D, F::PlaneStress},
    {"BLPLSTRVM", Law::BLPLSTRVM, F::PlaneStress},   {"BLPLSTRDP", Law::BLPLSTRDP, F::PlaneStress},
    {"SILCON_ETC", Law::SILCON_ETC, F::CreepConcrete}, {"CALCON_ETC", Law::CALCON_ETC, F::CreepConcrete},
    {"STEELEC3", Law::STEELEC3, F::CarbonSteel},     {"STEELEC3EN", Law::STEELEC3EN, F::CarbonSteel},
    {"STEELEC3EP", Law::STEELEC3EP, F::CarbonSteel}, {"STEELEC3SH", Law::STEELEC3SH, F::CarbonSteel},
    {"STEELEC3DC", Law::STEELEC3DC, F::CarbonSteel}, {"STEELEC2", Law::STEELEC2, F::CarbonSteel},
    {"STEELEC2EN", Law::STEELEC2EN, F::CarbonSteel}, {"STEELEC2EP", Law::STEELEC2EP, F::CarbonSteel},
    {"PSTEELA16", Law::PSTEELA16, F::CarbonSteel},   {"USER_STEEL", Law::USER_STEEL, F::CarbonSteel},
    {"STEEL_WPB", Law::STEEL_WPB, F::CarbonSteel},
    {"STEELEC33D", Law::STEELEC33D, F::Steel3D},     {"STEELEC23D", Law::STEELEC23D, F::Steel3D},
    {"SLS1.4301", Law::SLS1_4301, F::Stainless},     {"SLS1.4401", Law::SLS1_4401, F::Stainless},
    {"SLS1.4404", Law::SLS1_4404, F::Stainless},     {"SLS1.4571", Law::SLS1_4571, F::Stainless},
    {"SLS1.4003", Law::SLS1_4003, F::Stainless},     {"SLS1.4462", Law::SLS1_4462, F::Stainless},
    {"SLS1.4311", Law::SLS1_4311, F::Stainless},
    {"AL6061_T6", Law::AL6061_T6, F::Aluminium},     {"AL6063_T6", Law::AL6063_T6, F::Aluminium},
    {"AL5083_H12", Law::AL5083_H12, F::Aluminium},   {"AL5083_O", Law::AL5083_O, F::Aluminium},
    {"AL7020INF", Law::AL7020INF, F::Aluminium},     {"AL7020SUP", Law::AL7020SUP, F::Aluminium},
    {"BILIN", Law::BILIN, F::Bilinear},              {"RAMBOSGOOD", Law::RAMBOSGOOD, F::RambergOsgood},
    {"PARABCONC", Law::PARABCONC, F::ParabolicConcrete},
    {"CALCONCEC2", Law::CALCONCEC2, F::EC2Concrete}, {"CALCONC_EN", Law::CALCONC_EN, F::EC2Concrete},
    {"CALCONC_PR", Law::CALCONC_PR, F::EC2Concrete}, {"SILCO_COLD", Law::SILCO_COLD, F::ColdConcrete},
    {"CALCO_COLD", Law::CALCO_COLD, F::ColdConcrete}, {"MYCALCON3D", Law::MYCALCON3D, F::Concrete3D},
    {"SILCONCEC2", Law::SILCONCEC2, F::EC2Concrete}, {"SILCONC_EN", Law::SILCONC_EN, F::EC2Concrete},
    {"SILCONC_PR", Law::SILCONC_PR, F::EC2Concrete}, {"SILCONEC21", Law::SILCONEC21, F::Concrete3D},
    {"MYSILCON3D", Law::MYSILCON3D, F::Concrete3D},  {"LWCONCEC2", Law::LWCONCEC2, F::EC2Concrete},
    {"WOODEC5", Law::WOODEC5, F::Timber},
};

// WOODEC5 has to stay the last enumerator, because the table size is taken from it and a named law
// beyond it would index past the end.
constexpr std::size_t NLAWS = static_cast<std::size_t>(Law::WOODEC5) + 1;

// Entries are placed by enumerator value, so the order of NAMES does not matter; a slot without a
// name keeps the zero value of LawFamily.
constexpr std::array<LawFamily, NLAWS> familyTable() {
  std::array<LawFamily, NLAWS> f{};
  for (const auto& n : NAMES) f[static_cast<std::size_t>(n.law)] = n.family;
  return f;
}
constexpr std::array<LawFamily, NLAWS> FAMILY = familyTable();
// The one slot left over is for the Law value that has no name. A new enumerator before WOODEC5
// without its line in NAMES stops the build here.
static_assert(std::size(NAMES) == NLAWS - 1, "every law has one name");

}  // namespace

Law lawOfName(std::string_view name) {
  // A name of more than 10 characters is not one of them.
  if (name.size() > 10) return Law::Unknown;
  // Both sides go through pad10, so short names such as BILIN are compared in the same form as
  // ten-character ones.
  const std::string word = pad10(name);
  for (const auto& n : NAMES)
    if (pad10(n.name) == word) return n.law;
  return Law::Unknown;
}

// Plain array lookup without a range check: law must be an enumerator no greater than WOODEC5.
LawFamily familyOf(Law law) { return FAMILY[static_cast<std::size_t>(law)]; }

bool hasUniaxialLaw(Law law) {
  switch (familyOf(law)) {
    case LawFamily::PlaneStress:
    case LawFamily::Steel3D:
    case LawFamily::Concrete3D:
    case LawFamily::Unknown:
      return false;
    case LawFamily::Aluminium:
      // This family is split: AL7020INF and AL7020SUP answer false, the other aluminium laws true.
      return law != Law::AL7020INF && law != Law::AL7020SUP;
    // NoCapacity laws land here too, so INSULATION answers true, as would any family added later
    // without its own case.
    default:
      return true;
  }
}

// Material numbers start at 1: imat = 1 reads element 0, and 0 would wrap to a huge index.
std::string MaterialTable::name(int32_t imat) const {
  return pad10((*MATNAME)[static_cast<std::size_t>(imat - 1)]);
}

MaterialTable materialTable(const std::vector<std::string>& MATNAME, Mat2<const double> PROP,
                            int32_t NTUSER, Mat2<const double> USERSTEEL) {
  MaterialTable t;
  // Only the address is kept, so the name vector must outlive the table.
  t.MATNAME = &MATNAME;
  t.PROP = PROP;
  t.NTUSER = NTUSER;
  t.USERSTEEL = USERSTEEL;
  t.LAW.reserve(MATNAME.size());
  // LAW runs parallel to MATNAME, with an unrecognised name stored as Law::Unknown rather than
  // dropped; names changed afterwards are not looked up again.
  for (const auto& n : MATNAME) t.LAW.push_back(lawOfName(n));
  return t;
}

}  // namespace torva
