// Assembly of element matrices into the global matrix of the free equations
// (skyline or compressed rows, by the solver flag PARDISO of the global
// parameter record) and into the coupling block of imposed against free
// equations.
#pragma once

#include <cstdint>

#include "frame/coupling.h"
#include "frame/skyline.h"

namespace torva {

// Addressing of one global matrix: MDIAG for the skyline, IA/JA for the
// compressed rows (the one the solver flag does not select may be empty).
struct MatrixAddressing {
  Vec1<const int32_t> MDIAG;
  Vec1<const int32_t> IA;
  Vec1<const int32_t> JA;
  int32_t NEQ = 0;
};

// One element of one family: its matrix and where its rows go.
//   KE: NDOFE x NDOFE, rows and columns in the order of the element's active
//       degrees of freedom (position, then degree of freedom); only the upper
//       triangle is read.
//   NODES: the family's connectivity (LDN = NODES.n1 positions per element);
//       NNE positions of element IEL are visited.
struct ElementMatrix {
  int32_t IEL = 0;
  Mat2<const double> KE;
  Mat2<const int32_t> NODES;
  int NNE = 0;
  Mat2<const int32_t> IDOFACTF;  // the family's slice of IDOFACT (8 x 7)
  // When given: the element's ADDRESSES (below), so that no row is searched.
  const int32_t* ADDR = nullptr;
};

// The positions in VKG of the element's entries, in the order the assembly
// visits them (upper triangle, row by row), 0 where an entry does not go to
// VKG; written to `out` (room for n (n + 1) / 2 values, n the number of
// active degrees of freedom, at most 56). Returns how many were written.
// Formed once the pattern is known, they replace the search of every entry.
int ADDRESSES(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
              const MatrixAddressing& st, int32_t* out);

// Adds the element matrix into VKG (free-free pairs) and into the coupling
// block VKGI (its term (r - NEQ, c) for imposed r and free c, which its
// pattern must hold). An equation reached
// from two different element nodes (linked degrees of freedom) gets its
// diagonal term twice.
void ASSEMBLE(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
              Vec1<double> VKG, CouplingBlock& VKGI, const MatrixAddressing& st);

// The coupling block alone: what ASSEMBLE adds to VKGI, in the same order.
// With ASSEMBLE's free-free part formed elsewhere (entry by entry, in element
// order), the two give ASSEMBLE's sums.
void ASSEMBLECOUPLING(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
                      CouplingBlock& VKGI, const MatrixAddressing& st);

// The same for a global matrix without coupling block: free-free pairs only.
void ASSEMBK(const ElementMatrix& e, Vec1<const int32_t> NDDL, Mat2<const int32_t> NEQDOF,
             Vec1<double> VKG, const MatrixAddressing& st);

// Penalty terms ALPHA c c' of the inclined supports over the translations of
// each support node: NEQOBL and VECOBL are (NDIM, NOBLIQUE).
void ASSOBLIQUE(double ALPHA, Mat2<const int32_t> NEQOBL, Mat2<const double> VECOBL,
                Vec1<double> VKG, CouplingBlock& VKGI, const MatrixAddressing& st);

}  // namespace torva
