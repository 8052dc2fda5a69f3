// Renumbering of the free equations to shorten the skyline, and the
// renumbering file FILENAME.REN that keeps the final numbering.
//
// Only free equation numbers move: imposed equations keep NEQ+1..NEQ+NIMP and
// degrees of freedom linked to one equation keep sharing it.
#pragma once

#include <cstdint>
#include <string>

#include "frame/skyline.h"

namespace torva {

// Renumbers the free equations (flags RENUMGEO, RENUMPERM and nnodepart of the
// global parameter record). On entry LSKY is the skyline length of NEQDOF; on
// return NEQDOF holds the best numbering found and LSKY its length. MDIAG and
// MTOP serve as work lists. Rewrites RENFILE whenever the numbering improves.
void GEORENUM(int32_t NEQ, int32_t& LSKY, Mat2<int32_t> NEQDOF, Mat2<const double> COORD,
              const std::string& RENFILE, const ElementTables& el, Vec1<const int32_t> NDDL,
              Mat3<const int32_t> IDOFACT, Vec1<int32_t> MDIAG, Vec1<int32_t> MTOP);

// Numbers the nodes by increasing distance from the start node: ORDER(node) is
// the node's place in the progression, NEWNUM (like NEQDOF) the trial numbering.
void GEOPROG(int32_t start, Mat2<const double> COORD, Vec1<int32_t> ORDER,
             Mat2<const int32_t> NEQDOF, Mat2<int32_t> NEWNUM, int32_t NEQ,
             Vec1<const int32_t> NDDL);

// Swaps pairs of equations up to ten places apart as long as each swap
// shortens the skyline. On return MDIAG, MTOP and LSKY describe the final
// numbering; SWAPPED is set when at least one swap was made.
void PERMRENUM(const ElementTables& el, Mat2<int32_t> NEQDOF, Vec1<const int32_t> NDDL,
               int32_t NEQ, Mat3<const int32_t> IDOFACT, Vec1<int32_t> MDIAG,
               Vec1<int32_t> MTOP, int32_t& LSKY, bool& SWAPPED, const std::string& RENFILE);

// Writes FILENAME.REN (from its start): one record per node, the node number
// and NEQDOF(1..NDDL(node), node), each right-aligned in `width` columns with
// two blanks after the node number. The final file uses width 5; the
// geometric progression writes width 7 while it searches. The file is read
// back by READRENUM (reader/renumfile.h).
void writeRenFile(const std::string& path, Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL,
                  int width = 5);

}  // namespace torva
