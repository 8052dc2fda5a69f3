// The run arrays: everything a run needs besides the work vectors, allocated
// once per run by the driver's set-up with the extents the global parameter
// record holds after the header, filled by the body reader, and read by the
// driver and the element passes until the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/framevalues.h"

namespace torva {

// The driver's run arrays and the scalars the body reader returns. Names are
// 10-character blank-padded words. Multi-index arrays are column-major with
// the first index fastest, as the views of frame/arrays.h read them; the
// extents are given beside each member.
struct RunArrays {
  int32_t NCORES = 1;               // threads of the parallel loops (NCORES of the header)
  // ---- arrays of the whole run (before the passes) --------------------------
  std::vector<double> COORD;        // (NDIM, NNODE) node coordinates
  std::vector<double> VIEWFVOID;    // (FRTIERVOID, FRTIERVOID, 2, NVOID) thermal, NVOID > 0
  std::vector<double> VOIDSEG;      // (FRTIERVOID, NVOID) thermal, NVOID > 0
  std::vector<int32_t> IELEMFILEBM; // (NGEOBEAM) per-element beam temperature files
  std::vector<double> EPSRESFIB;    // (NFIBER, NGEOBEAM) zero
  std::vector<double> RLOC;         // (NFIRE) localised fires: distances to the pass's point
  // Outside radiant data (MAKE.TEMCD, MAKE.TSHCD), n = NI_DIRECTI.
  std::vector<double> TABCFD;       // (3, n + 3) rows: earlier block, later block, attempt time;
                                    // columns: n intensities, gas temperature (K), second value, time
  std::vector<double> DIRLAT, DIRLON, DIRINTENS;  // (n) in the interpolation's order, radians
  std::vector<double> QCFD;         // (NFACESOLID, NSOLID) flux of CFD faces at ITER = 0
  int32_t NINTERP = 0;              // points of cfd.txt around the pass's exposed point
  std::vector<int32_t> IPINTERP;    // (NINTERP) their numbers, ascending
  std::vector<double> WINTERP;      // (NINTERP) their weights
  int32_t NCFDBLOCKS = 0;           // time blocks of cfd.txt read in this pass
  struct EdgeFlux {
    double c, s, a1, a2, q;
  };
  std::vector<EdgeFlux> CFDFLUXES;  // fluxes of the attempt by edge direction and visible range

  // ---- arrays of the set-up ------------------------------------------------
  std::vector<std::string> FCTFIX;  // (NDDLTOT) blank: function of each imposed equation
  std::vector<std::string> FCTLOAD; // (NLOAD) blank
  std::vector<std::string> MATNAME; // (NMAT) blank
  std::vector<double> DDEPL;        // (NDDLTOT) zero
  std::vector<std::string> FCTFRONT;// (IDIMTIMESTEP) blank, thermal run
  std::vector<int32_t> NODSOIL;     // (NSOIL)
  std::vector<double> PROPSOIL;     // (6, NSOIL)
  std::vector<double> AXESSOIL;     // (NDIM, NDIM, NSOIL)
  std::vector<double> VMASS, PDYN, VEL, ACC, DEPL0;  // (NDDLTOT) zero, dynamic run
  std::vector<double> DTPRINT;      // (NDIMPRINT) zero
  std::vector<double> TENDPRINT;    // (NDIMPRINT) zero
  std::vector<std::string> FCTFLUX; // (IDIMTIMESTEP) blank
  std::vector<int32_t> IFLUX;       // (NFACESOLID, NSOLID) zero
  std::vector<std::string> TEMPSHELLKIND;  // (NGEOSHELL) blank
  std::vector<double> TIMSHELL;     // (2, NGEOSHELL)
  std::vector<double> TEMPSHELL;    // (numbermaxofposition, 5, NGEOSHELL)
  std::vector<double> GEOSHELL;     // (NGEOSHELL, 1 + 3 NREBARMAX)
  std::vector<int32_t> TYPESHELL;   // (NSHELL)
  std::vector<int32_t> MATSHELL;    // (NGEOSHELL, NREBARMAX + 2)
  std::vector<int32_t> numberofposition;  // (NGEOSHELL)
  std::vector<int32_t> NODSHELL;    // (NNODESHELL, NSHELL)
  std::vector<std::string> FCTHYDRO;// (NHYDROST) blank
  std::vector<double> SPECWEIGHT;   // (NHYDROST)
  std::vector<int32_t> IHYDROBM;    // (NBEAM, NHYDROST) zero
  std::vector<int32_t> IDOFACT;     // (MAXNODELEM, MAXDOFNODE, NFAMILY) = (8, 7, 5); true = all bits one, test the lowest bit
  std::vector<int32_t> IPRSHELL;    // (NSHELL) zero
  std::vector<int32_t> IPRBEAM;     // (3, NBEAM, NGAUSSBEAM) zero
  std::vector<double> USERSTEEL;    // (IDIMTIMESTEP, 5) zero
  std::vector<double> RESISHELL;    // (9, NGAREA^2 NGTHICK NSHELL)
  std::vector<double> ANGEDGE;      // (2, 4, NSOLID) MAKETEMCD
  std::vector<double> VECOBL;       // (NDIM, NOBLIQUE)

  // ---- scalars handed to and returned by the body reader --------------------
  std::string BLANK10 = std::string(10, ' ');
  std::string RENFILE;              // name of FILENAME.REN
  int32_t NSYMAXES = 0;             // symmetry axes of a thermal section
  int32_t NIMP = 0;                 // imposed equations
  int32_t NEQ = 0;                  // free equations
  int32_t NDIMPRINT = 16;           // capacity of DTPRINT / TENDPRINT
  int32_t PRINTVELAC = 0;           // -1: print velocities and accelerations
  int32_t LSKY = 0;                 // length of the skyline vector
  double DTMAX = 0.0;               // largest (dynamic: maximum) time step
  double WIDTH = 0.0;               // section width of a thermal section
  int32_t NTUSERSTEEL = 0;          // rows of USERSTEEL, 0 when none
  bool LRESISHELL = false;          // resi_str_shell.txt was found
};

}  // namespace torva
