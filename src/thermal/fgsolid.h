// Fire boundary conditions of one solid element: convection and radiation
// from the gas temperature of its frontier faces and the imposed fluxes of its
// flux faces, integrated over straight edges (2D), triangles and
// quadrilaterals (3D), added to the right-hand side of the thermal system; the
// derivative of that heat with respect to the node temperatures goes to KEB.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "thermal/fonction.h"
#include "frame/arrays.h"

namespace torva {

struct FgSolidArgs;

// Value at time t of the named function of time (FONCTION).
using FunctionOfTimeFn = std::function<double(std::string_view name, double t)>;
// Incident flux of a localised-fire face at the theta time (W/m2, positive
// into the element), and of an outside-data (CFD) face f.
using LocalFireFluxFn = std::function<double(const FgSolidArgs& a, double ttheta)>;
using OutsideFluxFn = std::function<double(const FgSolidArgs& a, int face)>;

// The arguments of FGSOLID, in its order as far as this element needs them.
struct FgSolidArgs {
  Vec1<const std::string> FCTFRONT;  // gas-temperature function names (10 characters)
  int e = 0;                         // element number
  int NNE = 0;                       // nodes of the element: 3, 4, 6 or 8
  Mat2<const double> TEMPNODE;       // (NNODE, 4) column 1: iterate at the theta time, in °C
  double ttheta = 0.0;               // time of the theta point of the step, s
  Mat2<const double> PROP;           // (17, NMAT): 6 h hot, 7 h cold, 8 emissivity
  int m = 0;                         // material of the element
  Vec1<double> dfor;                 // right-hand side by equation number; added to
                                     // (unless `heat` is given)
  Mat2<const int32_t> NEQDOF;        // (NDOFMAX, NNODE)
  Mat2<const int32_t> IFRONT;        // (NFACESOLID, NSOLID)
  Mat2<const int32_t> NODSOLID;      // (MAXNODSOLID, NSOLID)
  Mat2<const double> COORD;          // (NDIM, NNODE)
  Mat2<double> KEB;                  // (NNE, NNE) out: face matrix, symmetric
  Vec1<const std::string> FCTFLUX;   // flux function names (10 characters)
  Mat2<const int32_t> IFLUX;         // (NFACESOLID, NSOLID)
  // Outside data (CFD faces): TABCFD(3, NI_DIRECTI + 1) holds the gas
  // temperature in kelvin at the current exposed point; QCFD(face, e) the
  // incident flux computed at ITER = 0 and reused at later iterations.
  int NI_DIRECTI = 0;
  Mat2<const double> TABCFD;
  Mat2<double> QCFD;
  int ITER = 0;
  // Function of time; when empty, FONCTION.
  FunctionOfTimeFn fonction;
  // FCTFRONT and FCTFLUX resolved once per run (same order); when empty the
  // names are compared at each call.
  std::span<const FunctionOfTime> FRONTFN, FLUXFN;
  // Fluxes of localised fires and of outside data; when empty a face that
  // needs them ends the run with a message.
  LocalFireFluxFn fluxHasemi;
  OutsideFluxFn fluxCfd;
  // When given, the boundary heat is kept here instead of added to dfor: the
  // equation and the value of every term in the order they would be added
  // (at most MAXHEAT), so that an element formed in parallel with others adds
  // its heat later, in element order, with the same bits.
  struct Heat {
    static constexpr int MAXHEAT = 24;  // 6 faces of 4 nodes
    int n = 0;
    int32_t eq[MAXHEAT];
    double value[MAXHEAT];
  };
  Heat* heat = nullptr;
};

// Integration rule of face `face` of a solid element of NNE nodes with the
// NGAUSSSOLID tables: the face's local nodes in the order that fixes its
// orientation, and per point the natural coordinates of the element (xi only
// on a 2D edge), the shape values of the face nodes and the weight without the
// surface measure (the edge length in 2D, the area factor in 3D).
struct FaceRulePoint {
  double xi = 0.0, eta = 0.0, zeta = 0.0;
  double N[4] = {};
  double weight = 0.0;
};
struct FaceRule {
  int nodes[4] = {};
  int nnodes = 0;
  int npts = 0;
  FaceRulePoint pts[9];
};
FaceRule solidFaceRule(int NNE, int face);

// Adds the boundary heat of element e to dfor and returns its derivative in KEB.
void FGSOLID(const FgSolidArgs& a);

}  // namespace torva
