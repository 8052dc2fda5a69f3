// Storage of the global matrix of the free equations and its addressing.
//
// Only the upper triangle of the symmetric matrix is stored, either as a
// skyline (columns from their first coupled row down to the diagonal, one
// after the other: MTOP, MDIAG) for the Cholesky solver, or as one-based
// compressed rows (IA, JA) for the sparse direct solver. Every routine that
// reads or writes the matrix finds its entries through IADSKY or IADCSR.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// Element families, in the index order of IDOFACT.
inline constexpr int FAMILY_BEAM = 1;
inline constexpr int FAMILY_SHELL = 2;
inline constexpr int FAMILY_SOLID = 3;
inline constexpr int FAMILY_TRUSS = 4;
inline constexpr int FAMILY_SOIL = 5;

// The connectivity tables of the element families: one column of node numbers
// per element, 0 where an element has no node at that position. The element
// counts and node positions are those of the global parameter record (NTRUSS,
// NBEAM/NNODBEAM, NSHELL/NNODESHELL, NSOLID/MAXNODSOLID, NSOIL); a family
// without elements may be an empty view.
struct ElementTables {
  Mat2<const int32_t> NODESOFTRUSS;  // (2, NTRUSS)
  Mat2<const int32_t> NODESOFBEAM;   // (NNODBEAM, NBEAM)
  Mat2<const int32_t> NODSHELL;      // (NNODESHELL, NSHELL)
  Mat2<const int32_t> NODSOLID;      // (MAXNODSOLID, NSOLID)
  Mat2<const int32_t> NODSOIL;       // (1, NSOIL): one node per soil spring
};

// The equation numbering the profile and pattern routines walk.
struct Numbering {
  Mat2<const int32_t> NEQDOF;   // (NDOFMAX, NNODE): 1..NEQ free, above NEQ imposed
  Vec1<const int32_t> NDDL;     // (NNODE): degrees of freedom of each node
  Mat3<const int32_t> IDOFACT;  // (8, 7, 5) flags from DOFTABLE (lowest bit tested)
  int32_t NEQ = 0;
};

// The family's slice of IDOFACT: node position by degree of freedom (8 x 7).
Mat2<const int32_t> idofactSlice(Mat3<const int32_t> IDOFACT, int family);

// Profile of the numbering: MDIAG (NDDLTOT entries, at least NEQ), MTOP
// (NDDLTOT + 1, at least NEQ) and LSKY, the number of stored values. Every
// family with elements takes part, soil springs included.
void SKYLINE(const ElementTables& el, const Numbering& num, Vec1<int32_t> MDIAG,
             Vec1<int32_t> MTOP, int32_t& LSKY);

// Raises the column heights (heights(1..NEQ)) for the NELEM elements of one
// family; nne = NODES.n1 node positions per element.
void COLHEIGHT(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
               Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM,
               Mat2<const int32_t> IDOFACTF, Vec1<int32_t> heights);

// Position of entry (i, j) of the symmetric matrix in skyline storage. The
// caller guarantees min(i, j) >= MTOP(max(i, j)).
inline int32_t IADSKY(int32_t i, int32_t j, Vec1<const int32_t> MDIAG) {
  return i >= j ? MDIAG(i) - (i - j) : MDIAG(j) - (j - i);
}

// Position of entry (i, j) in the one-based compressed rows of the upper
// triangle: column max(i, j) searched in row min(i, j). The caller guarantees
// that the entry is in the pattern.
int32_t IADCSR(int32_t i, int32_t j, Vec1<const int32_t> IA, Vec1<const int32_t> JA);

}  // namespace torva
