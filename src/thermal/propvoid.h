// Radiation in the internal cavities of a 2D section, prepared once when the
// model is read: the chain of frontier faces of each cavity is checked, every
// face becomes a directed segment with its convective conductance, the view
// factors between the segments (and towards their mirror images across the
// cavity's symmetry axes) are computed and normalised row by row, and the
// radiation exchange matrix of the grey enclosure is formed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// COORD (NDIM, NNODE); VOIDSEG (FRTIERVOID, NVOID) out; IVOIDFACE (4,
// FRTIERVOID, NVOID), rows 3 and 4 out; NODSOLID (MAXNODSOLID, NSOLID); PROP
// (NPROPMAT, NMAT); MATSOLID (NSOLID); VIEWFVOID (FRTIERVOID, FRTIERVOID, 2,
// NVOID) out, slice 2 of each cavity the exchange matrix G in W/(m K^4);
// NFACEVOID (NVOID); IWORK scratch of the inversion; NEQDOF (NDOFMAX, NNODE);
// ISYMVOID (3, 4, NVOID); NSYMVOID (NVOID); MATNAME (NMAT). Does nothing unless
// NDIM = 2 and NVOID > 0. Writes the cavity lines and warnings to the listing
// (and the console where they go there); a frontier described in the
// elements' own node order, a face of no length, a wall of no emissivity, a
// face that sees nothing, an undecidable view or a singular exchange system
// end the run.
void PROPVOID(const std::vector<double>& COORD, std::vector<double>& VOIDSEG,
              Vec1<int32_t> IVOIDFACE, Vec1<int32_t> NODSOLID, Vec1<double> PROP,
              Vec1<int32_t> MATSOLID, std::vector<double>& VIEWFVOID, Vec1<int32_t> NFACEVOID,
              Vec1<int32_t> IWORK, Vec1<int32_t> NEQDOF, Vec1<int32_t> ISYMVOID,
              Vec1<int32_t> NSYMVOID, const std::vector<std::string>& MATNAME, int threads = 1);

// Emissivity of a cavity wall of material `name` (10 characters, blank
// filled) whose emissivity slot holds `prop8`: the steels and the siliceous
// and calcareous concretes of the fire standards give their surface
// emissivity divided by 0.8, at most 1.
double cavityEmissivity(const std::string& name, double prop8);

// Exchange matrix of one cavity of N segments from its normalised view
// factors FHAT (row by row, (k - 1) N + (l - 1)), the emissivities EPS and
// lengths LEN of its segments: M1(k, l) = (d_kl - (1 - eps_l) Fhat_kl) /
// (eps_l L_l) is inverted in place in SLICE1, M2 = d - Fhat goes to SLICE2,
// which ends holding sigma M1^-1 M2. Both slices have leading dimension LD;
// IWORK holds at least N integers.
void cavityExchangeMatrix(int N, const std::vector<double>& FHAT, const std::vector<double>& EPS,
                          const std::vector<double>& LEN, double* SLICE1, double* SLICE2, int LD,
                          Vec1<int32_t> IWORK);

// Stefan-Boltzmann constant, W/(m2 K4).
inline constexpr double SIGMA_CAVITY = 5.67E-8;

}  // namespace torva
