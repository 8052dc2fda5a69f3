// The stress-stage driver of the four-node shell: the co-rotational update of
// the element's current geometry and the initial-stress coefficients of its
// node pairs, ahead of the stresses and the tangent.
#pragma once

#include <array>
#include <span>

#include "materials/lawlog.h"
#include "shell/fin62b.h"
#include "shell/shellwork.h"

namespace torva {

// What QSCRB hands back to the element driver.
struct QscrbOut {
  std::array<double, 24> F{};         // corner forces in global axes
  std::array<double, 360> KBLOCKS{};  // tangent, ten 6 x 6 node-pair blocks
  bool Lerror = false;
};

// Moves the corners by the increment d (24 values, six per corner), rebuilds
// the local frame, measures the corner displacements and rotations left after
// the frame's rigid motion and renews BNLX, BNLY, BNLXY for the current shape.
void SHELLGEOM(SHELLWORK& W, std::span<const double> d);

// Initial-stress coefficients GEOX, GEOY, GEOXY of the node-pair blocks
// (added to what they hold).
void QSCRBEDGE(SHELLWORK& W);

// One stress-stage pass of the element whose current set is loaded in W
// (W.deptot, W.ntot2 included): the current geometry, then, with `io`, the
// stresses and forces (FIN62B, start-of-step strains renewed when ntot2 = 2)
// and, without error, the tangent blocks (QSCRBMAT). Without `io` the pass
// ends with the current geometry. Its listing lines go to `log`.
void QSCRB(SHELLWORK& W, QscrbOut& out, LawLog& log, ShellStressIO* io = nullptr);

}  // namespace torva
