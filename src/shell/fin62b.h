// The stress and tangent stages of the four-node layered shell: generalized
// strains at the four area points, the layer points through the thickness
// and the rebar layers through their material laws, the stress resultants
// and layered tangents of the points, the corner forces, and the element
// tangent as ten node-pair blocks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "frame/arrays.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "shell/shellwork.h"

namespace torva {

// What the stress stage of one shell reads and writes beyond its work
// record: the section, the integration points, the residual strains and the
// element's own per-call results. One per element computation.
struct ShellStressIO {
  int IEL = 0;                         // shell number (messages, EA and EI columns)
  int NGTHICK = 0;                     // thickness points
  std::span<const double> ZTHK, WTHK;  // positions and weights of the thickness points (11 each)
  int32_t layerMat = 0;                // material of the layers
  int nbar = 0;                        // rebar layers
  // Rebar layer j (1-based): material, section per unit width (m2/m), level
  // from the mid-surface (m), angle from local x (rad).
  Mat2<const int32_t> MATSHELL;        // (NGEOSHELL, NREBARMAX + 2)
  Mat2<const double> GEOSHELL;         // (NGEOSHELL, 1 + 3 NREBARMAX)
  int type = 0;                        // section type of the shell
  const MaterialTable* MAT = nullptr;
  Mat2<double> REC1D, REC2D;           // (17, NPT1), (27, NPT2)
  int64_t IPT1 = 0, IPT2 = 0;          // last point numbers used; advanced before each point
  // Initial strains of the layer points (RESISHELL (9, NPT2), slots 4..6),
  // subtracted from the strain given to the law while `resiPending`.
  Mat2<const double> RESISHELL;
  bool LRESISHELL = false;
  bool resiPending = false;
  // Section stiffnesses for the listing, (2, 4) of this shell, written when
  // their print options are on.
  std::span<double> EA, EI;
  bool PRNEASHELL = false, PRNEISHELL = false;
  // Results of the element: stresses (thickness point, area point) and the
  // generalized strains (area point; 1..6 start of step, 7..12 current).
  FArr<11, 4> SX, SY, SXY;
  FArr<4, 12> STRN;
};

// Strain increment (x, y or xy = c) of thickness point k at area point p, in
// the memory the tangent blocks later take.
inline double& DEPS3V(SHELLWORK& W, int k, int p, int c) {
  return W.deps3v.v[static_cast<std::size_t>((k - 1) + 11 * ((p - 1) + 4 * (c - 1)))];
}

// The stress stage of the element loaded in W (current geometry, UL, VL, WL,
// ROTL, the second-order terms): strains, laws at every layer and rebar
// point, resultants rcnm, tangents ABD, local corner forces Fint (with a
// minus sign: -B'sigma) and the same in global axes into FGLOB. LCOPY: the
// start-of-step strains are first renewed from the current ones. Lerror is
// set when a law fails or a NaN appears; the lines go to `log`.
void FIN62B(SHELLWORK& W, bool LCOPY, ShellStressIO& io, std::span<double, 24> FGLOB, bool& Lerror, LawLog& log);

// The element tangent at the current iteration from what FIN62B left (ABD,
// rcnm, the strain terms, the initial-stress coefficients): ten 6 x 6
// node-pair blocks in global axes into KBLOCKS (accumulated in W.deps3v,
// which the caller clears).
void QSCRBMAT(SHELLWORK& W, std::span<double, 360> KBLOCKS);

// An elastic stress stage that no run calls. It writes " ON EST DANS
// SIF62B!!!!!" to the listing, forms the warping coefficients and the
// rotation-measure vectors as FIN62B does (the warping coefficients are 0
// when the element-kind word is 9), and then, for each of `nsets` sets of 24
// corner values in global axes (u, v, w, thx, thy, thz per corner), turns the
// translations and rotations of each corner into local axes with TLOC, stores
// them as the current local displacements and rotations, and sets rcnm of the
// four area points to the isotropic elastic resultants of the strains FIN62B
// forms: Nx = Dm (ex + nu ey), Ny = Dm (ey + nu ex), Nxy = Dm shear gxy, and
// the same with Db and the curvatures (shear = (1 - nu)/2 as the caller hands
// it in). Returns rcnm (6 per point, 4 points) of each set.
struct ElasticStage {
  int kind = 0;  // element-kind word
  double Dm = 0.0, Db = 0.0, nu = 0.0, shear = 0.0;
};
std::vector<std::array<double, 24>> SIF62B(SHELLWORK& W, const ElasticStage& e, std::span<const double> sets,
                                           int nsets, LawLog& log);

}  // namespace torva
