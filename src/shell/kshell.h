// The element routine of the four-node layered shell, called for one shell
// in every pass of the structural element loop: the first stage when the
// global matrix has not yet been factorised, the element's kept state loaded
// into a work record of its own, the stress and tangent stages, the element
// matrix in global axes and the corner forces, the state saved back.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/arrays.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "shell/fin62b.h"
#include "shell/qscrb.h"
#include "shell/shellstate.h"

namespace torva {

// What KSHELL reads of the model and of the run for one shell.
struct KshellArgs {
  int IEL = 0;
  Mat2<const int32_t> NODSHELL;   // (NNODESHELL, NSHELL) corner nodes
  Mat2<const double> COORD;       // (3, NNODE)
  Vec1<const double> depl;        // (NDDLTOT) current total displacements
  Vec1<const double> DEPLSHELL;   // (NDDLTOT) displacements at the end of the last shell pass
  Mat2<const int32_t> NEQDOF;     // (NDOFMAX, NNODE)
  Mat2<const double> GEOSHELL;    // (NGEOSHELL, 1 + 3 NREBARMAX)
  Mat2<const int32_t> MATSHELL;   // (NGEOSHELL, NREBARMAX + 2)
  Vec1<const int32_t> TYPESHELL;  // (NSHELL)
  Mat2<const double> PROP;        // (NPROPMAT, NMAT)
  int NGTHICK = 0;
  int32_t NTRIANG = 0;            // factorisations so far in this sub-analysis
  int ITER = 0;                   // iteration of the step attempt (0: the pass that opens it)
  bool openStep = false;          // the first shell pass of the step attempt
  const MaterialTable* MAT = nullptr;
  Mat2<double> REC1D, REC2D;
  int64_t IPT1 = 0, IPT2 = 0;     // last uniaxial and plane-stress points before this shell's
  Mat2<const double> RESISHELL;   // (9, NPT2) initial strains of the layer points
  bool LRESISHELL = false;        // they were read
  bool resiPending = false;       // they still enter the strain given to the laws
  bool PRNEASHELL = false, PRNEISHELL = false;
  SHELLSTATE* SH = nullptr;       // per-shell state; column IEL is read and written
};

// Shell IEL: KE (24 x 24 by columns, global axes, corner by corner u, v, w,
// thx, thy, thz) and F, the element's corner forces in the same order with
// the sign the structure's internal forces take away (F = -B'sigma). With
// Lerror set neither is formed and the shell's state column keeps its
// values. Lines and stops go to `log`.
void KSHELL(const KshellArgs& a, std::span<double, 576> KE, std::span<double, 24> F, bool& Lerror, LawLog& log);

// What KSHELL runs before it forms its results: the first stage when
// NTRIANG = 0, the state column loaded into W and io, the corner
// displacements, and the stress and tangent stages (QSCRB) into `out`. The
// state column is not written back; W, io and out are left for inspection.
void KSHELLSTAGE(const KshellArgs& a, SHELLWORK& W, ShellStressIO& io, QscrbOut& out, LawLog& log);

// The pass kind of the stress stage: 1 the pass that opens a step right
// after the first factorisation, 2 any other pass that opens a step attempt,
// 3 an iteration. A cold static step after the first opens without a pass
// of its own: its first iteration's pass is the one that opens it (the
// start-of-step strains must be renewed there, or the laws would take the
// strain of the step before once more).
inline int shellPassKind(int ITER, int32_t NTRIANG, bool openStep = false) {
  return ITER != 0 ? (openStep ? 2 : 3) : NTRIANG == 1 ? 1 : 2;
}

}  // namespace torva
