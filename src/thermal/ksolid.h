// Conductivity and capacity matrices of one solid element of a heat-conduction
// model (3-node triangles and 4-node quadrilaterals of a 2D cross-section,
// 6-node prisms and 8-node bricks of a 3D body), and the Laplace matrix of a
// 2D element in a torsion run.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "frame/arrays.h"
#include "thermal/mater4.h"

namespace torva {

// The thermal properties of a point over the step, with the argument order of
// MATER4: (T0, T, T1, Tmax, name, water, lambda out, rhoc out, imat, PROP).
using ThermalPropertiesFn =
    std::function<void(double T0, double T, double T1, double Tmax, std::string_view name,
                       double water, double& lambda, double& rhoc, int imat, const Mat2<double>& PROP)>;

// The arguments of KSOLID, in its order. Views are one-based (first index
// fastest) over the model's blocks.
struct KSolidArgs {
  Mat2<const int32_t> NODSOLID;  // (MAXNODSOLID, NSOLID) node numbers
  Mat2<double> AREAFIB;          // (NSOLID, ...): out, first pass only: element area in (IEL, 1)
  Vec1<const double> EPSRSOLID;  // (NSOLID) residual strain of each element
  Mat2<const double> COORD;      // (NDIM, NNODE)
  Mat2<double> KE;               // (NNE, NNE) out: conductivity (Laplace matrix in torsion use)
  Mat2<const int32_t> ISYMAXES;  // (2, 100) the two nodes of each symmetry axis
  Mat2<double> CE;               // (NNE, NNE) out in thermal use; untouched in torsion use
  int NNE = 0;                   // nodes of the element (NNODSOLID)
  int IEL = 0;                   // element number
  double COND = 0.0;             // torsion use: the shear modulus; not read in thermal use
  int IMAT = 0;                  // material of the element (MATSOLID(IEL))
  Mat2<const double> TEMPNODE;   // (NNODE, 4) temperatures by equation number (thermal use)
  std::string_view name;         // material name MATNAME(IMAT), 10 characters
  double water = 0.0;            // PROP(5, IMAT), passed on to the thermal properties
  Mat2<const int32_t> NEQDOF;    // (NDOFMAX, NNODE)
  int NSYMAXES = 1;              // 1 + number of symmetry axes of the section
  Mat2<double> PROP;             // (17, NMAT)
  double WIDTH = 0.0;            // width of the section's symmetry data, 0 when none
  // Thermal properties of the points; when empty, those of MATER4.
  ThermalPropertiesFn properties;
  // The material's thermal family, found once per run; when null it is found
  // from `name` at each call.
  const ThermalFamily* family = nullptr;
  // In thermal use, only the entries on and above the diagonal of KE and CE
  // are needed: the others are left as they are (or written with any value).
  // The entries formed are the same bits either way. (Quadrilaterals always
  // give the whole matrices, exactly symmetric.)
  bool upperOnly = false;
};

// Forms KE (and CE in thermal use) of element IEL; in its first pass over the
// elements of a run that makes a beam-section file (or a torsion run) a 2D
// element also writes its fibre records to unit 5. Wrongly numbered elements
// end the run with the area or Jacobian message.
void KSOLID(const KSolidArgs& a);

}  // namespace torva
