// Active degrees of freedom of the element families.
#pragma once

#include <cstdint>
#include <span>

namespace torva {

// Flag values of IDOFACT: true is all bits one; readers test the lowest bit.
inline constexpr int32_t IDOF_TRUE = -1;
inline constexpr int32_t IDOF_FALSE = 0;

// Fills IDOFACT(p, d, f), (MAXNODELEM, MAXDOFNODE, NFAMILY) = (8, 7, 5), first
// index fastest: true when degree of freedom d of the node in position p of an
// element of family f (1 beam, 2 shell, 3 solid, 4 truss, 5 soil) belongs to
// the element. Depends on NDIM and STATIC only. IDOFACT must hold 280 values.
void DOFTABLE(std::span<int32_t> IDOFACT);

}  // namespace torva
