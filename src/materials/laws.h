// The material laws by name: every material name the three stages of the
// laws know, resolved once per run to a law identifier, and the table of the
// model's materials that the stages read (law, name, parameters at 20 °C, the
// user steel table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// One identifier per name. The groups follow the order of the parameter
// stage's dispatch; `Unknown` is a name no stage knows.
enum class Law : uint8_t {
  Unknown,
  // no mechanical capacity
  INSULATION, USER1, USER2, USER3, USER4, USER5, X_GYPSUM, C_GYPSUM,
  ELASTIC,
  // plane-stress laws and their parameters
  ELPLANESTR, PLSTRVML, STEELEC32D, SS1_43012D, SS1_44012D, SS1_44042D, SS1_45712D, SS1_40032D,
  SS1_44622D, CALCONC2D, SILCONC2D, VMRANK2D, BLPLSTRVM, BLPLSTRDP,
  // transient-creep concretes
  SILCON_ETC, CALCON_ETC,
  // carbon steels
  STEELEC3, STEELEC3EN, STEELEC3EP, STEELEC3SH, STEELEC3DC, STEELEC2, STEELEC2EN, STEELEC2EP,
  PSTEELA16, USER_STEEL, STEEL_WPB,
  // 3D steels (parameters only)
  STEELEC33D, STEELEC23D,
  // stainless steels
  SLS1_4301, SLS1_4401, SLS1_4404, SLS1_4571, SLS1_4003, SLS1_4462, SLS1_4311,
  // aluminium alloys
  AL6061_T6, AL6063_T6, AL5083_H12, AL5083_O, AL7020INF, AL7020SUP,
  // temperature-independent laws
  BILIN, RAMBOSGOOD, PARABCONC,
  // concretes
  CALCONCEC2, CALCONC_EN, CALCONC_PR, SILCO_COLD, CALCO_COLD, MYCALCON3D, SILCONCEC2, SILCONC_EN,
  SILCONC_PR, SILCONEC21, MYSILCON3D, LWCONCEC2,
  // timber
  WOODEC5,
};

// Families of laws that share a branch of a stage.
enum class LawFamily : uint8_t {
  Unknown,
  NoCapacity,       // stress and tangent zero
  Elastic,
  PlaneStress,      // REC2D points (shell layers)
  CarbonSteel,
  Steel3D,          // parameters only
  Stainless,
  Aluminium,
  Bilinear,         // BILIN
  RambergOsgood,    // RAMBOSGOOD
  ParabolicConcrete,
  EC2Concrete,
  CreepConcrete,    // explicit transient creep
  ColdConcrete,
  Concrete3D,       // parameters only
  Timber,
};

// The law of a 10-character blank-padded name (exact comparison; a shorter
// name is filled with blanks first). Law::Unknown when no stage knows it.
Law lawOfName(std::string_view name);
// The family of a law.
LawFamily familyOf(Law law);
// True when the stress stage has a uniaxial branch for the law (beam fibres,
// trusses, shell rebars); a plane-stress or 3D law, or a name no stage knows,
// has none.
bool hasUniaxialLaw(Law law);

// The model's materials as the stages read them. Built once per run after the
// materials block is read; the views point into the run's arrays.
struct MaterialTable {
  std::vector<Law> LAW;                  // (NMAT) law of each material
  const std::vector<std::string>* MATNAME = nullptr;  // (NMAT) names as read
  Mat2<const double> PROP;               // (NPROPMAT, NMAT) parameters at 20 °C
  int32_t NTUSER = 0;                    // rows of USERSTEEL read from user_steel.txt
  Mat2<const double> USERSTEEL;          // (IDIMTIMESTEP, 5) the user steel table

  Law law(int32_t imat) const { return LAW[static_cast<std::size_t>(imat - 1)]; }
  // The 10-character name of material imat.
  std::string name(int32_t imat) const;
};

// Resolves every name of MATNAME once.
MaterialTable materialTable(const std::vector<std::string>& MATNAME, Mat2<const double> PROP,
                            int32_t NTUSER, Mat2<const double> USERSTEEL);

}  // namespace torva
