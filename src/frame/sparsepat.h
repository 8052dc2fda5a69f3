// Compressed-row pattern of the global matrix for the sparse direct solver.
//
// The pattern is read out of the skyline profile: every position of the
// profile that an element really couples is marked, and the marked positions
// are read row by row, so the columns of a row come out ascending without any
// sorting. The same marks serve the permutation renumbering.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/skyline.h"

namespace torva {

// Builds the one-based upper-triangle pattern of the free equations: IA gets
// NEQ + 1 entries, JA exactly NNZ entries (the marked positions are counted
// before JA is sized). Writes the sparsity to the listing.
void SPARSEPAT(const ElementTables& el, const Numbering& num, std::vector<int32_t>& IA,
               std::vector<int32_t>& JA, int32_t& NNZ);

// Clears the LSKY coupling marks and sets them for the numbering and its
// profile MDIAG: the diagonal of every free equation and every pair of free
// equations an element couples.
void CONNECTNODES(const ElementTables& el, const Numbering& num, std::vector<uint8_t>& MARKS,
                  Vec1<const int32_t> MDIAG, int32_t LSKY);

// Marks the couplings of one element family.
void MARKSKY(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
             Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM, Mat2<const int32_t> IDOFACTF,
             std::vector<uint8_t>& MARKS, Vec1<const int32_t> MDIAG);

// Pattern builders for one family that insert into an existing pattern in
// place (IA of NEQ + 1 entries, JA grown as needed, NNZ raised). SPARSEPAT1
// inserts every off-diagonal pair, SPARSEPAT0 only pairs at two different
// node positions. Neither inserts diagonal entries. Each insertion moves the
// rest of the lists: quadratic, kept for small patterns.
void SPARSEPAT0(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
                Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM, Mat2<const int32_t> IDOFACTF,
                std::vector<int32_t>& IA, std::vector<int32_t>& JA, int32_t& NNZ);
void SPARSEPAT1(int nne, Mat2<const int32_t> NODES, Mat2<const int32_t> NEQDOF,
                Vec1<const int32_t> NDDL, int32_t NEQ, int NELEM, Mat2<const int32_t> IDOFACTF,
                std::vector<int32_t>& IA, std::vector<int32_t>& JA, int32_t& NNZ);

}  // namespace torva
