#include "analysis/calcul.h"

#include <algorithm>
#include <cmath>

#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/donnee.h"

namespace torva {

namespace {

template <class T>
void allocate(std::vector<T>& v, long n, const T& value = T{}) {
  v.assign(static_cast<std::size_t>(n > 0 ? n : 0), value);
}

}  // namespace

void allocateRunArrays(WorkVectors& W, const CalculInput& IN, RunArrays& R) {
  GlobPar& G = GLOBPAR;
  const std::string blank = std::string(10, ' ');
  const bool thermal = G.TEMPERAT;
  const bool structural = G.STATIC || G.DYNAMIC;

  // Before the passes.
  allocate(R.COORD, long(G.NDIM) * G.NNODE, 0.0);
  if (thermal && G.NVOID > 0) {
    allocate(R.VIEWFVOID, long(G.FRTIERVOID) * G.FRTIERVOID * 2 * G.NVOID, 0.0);
    allocate(R.VOIDSEG, long(G.FRTIERVOID) * G.NVOID, 0.0);
  }
  if (G.NGEOBEAM > 0) {
    allocate(R.IELEMFILEBM, G.NGEOBEAM, 0);
    allocate(R.EPSRESFIB, long(G.NFIBER) * G.NGEOBEAM, 0.0);
  }

  // Set-up of the run.
  R.BLANK10 = blank;
  allocate(R.FCTFIX, G.NDDLTOT, blank);
  allocate(R.FCTLOAD, G.NLOAD, blank);
  allocate(R.MATNAME, G.NMAT, blank);
  allocate(R.DDEPL, G.NDDLTOT, 0.0);
  if (thermal) allocate(R.FCTFRONT, G.IDIMTIMESTEP, blank);
  allocate(R.NODSOIL, G.NSOIL, 0);
  allocate(R.PROPSOIL, 6L * G.NSOIL, 0.0);
  allocate(R.AXESSOIL, long(G.NDIM) * G.NDIM * G.NSOIL, 0.0);
  if (G.DYNAMIC) {
    for (auto* v : {&R.VMASS, &R.PDYN, &R.VEL, &R.ACC, &R.DEPL0}) allocate(*v, G.NDDLTOT, 0.0);
  }
  R.NDIMPRINT = 16;
  allocate(R.DTPRINT, R.NDIMPRINT, 0.0);
  allocate(R.TENDPRINT, R.NDIMPRINT, 0.0);
  allocate(R.FCTFLUX, G.IDIMTIMESTEP, blank);
  allocate(R.IFLUX, long(G.NFACESOLID) * G.NSOLID, 0);
  allocate(R.TEMPSHELLKIND, G.NGEOSHELL, blank);
  allocate(R.TIMSHELL, 2L * G.NGEOSHELL, 0.0);
  allocate(R.TEMPSHELL, long(G.numbermaxofposition) * 5 * G.NGEOSHELL,
           G.NSHELL > 0 ? IN.TINITIAL : 0.0);
  allocate(R.GEOSHELL, long(G.NGEOSHELL) * (1 + 3L * G.NREBARMAX), 0.0);
  allocate(R.TYPESHELL, G.NSHELL, 0);
  allocate(R.MATSHELL, long(G.NGEOSHELL) * (G.NREBARMAX + 2), 0);
  allocate(R.numberofposition, G.NGEOSHELL, 0);
  allocate(R.NODSHELL, long(G.NNODESHELL) * G.NSHELL, 0);
  G.PI = std::acos(-1.0);
  if (G.NHYDROST > 0) {
    allocate(R.FCTHYDRO, G.NHYDROST, blank);
    allocate(R.SPECWEIGHT, G.NHYDROST, 0.0);
    allocate(R.IHYDROBM, long(G.NBEAM) * G.NHYDROST, 0);
  }
  if (!thermal) std::fill(W.depl.data(), W.depl.data() + W.depl.size(), 0.0);
  G.USERTAB.fill(0.0);

  // Active degrees of freedom of the element families: filled by DOFTABLE of
  // the frame, called here once it is in the tree.
  allocate(R.IDOFACT, long(G.MAXNODELEM) * G.MAXDOFNODE * G.NFAMILY, 0);

  // Section temperatures start from the initial temperature.
  if (G.NGEOTRUSS > 0)
    std::fill(W.TEMPTRUSS.data(), W.TEMPTRUSS.data() + W.TEMPTRUSS.size(), IN.TINITIAL);
  if (structural && G.NGEOBEAM > 0)
    std::fill(W.TEMPFIB.data(), W.TEMPFIB.data() + W.TEMPFIB.size(), IN.TINITIAL);
  G.FIRSTPASS = true;

  if (G.NSHELL > 0) allocate(R.IPRSHELL, G.NSHELL, 0);
  if (G.NBEAM > 0) allocate(R.IPRBEAM, 3L * G.NBEAM * G.NGAUSSBEAM, 0);
  allocate(R.USERSTEEL, long(G.IDIMTIMESTEP) * 5, 0.0);
  allocate(R.RESISHELL, 9L * G.NGAREA * G.NGAREA * G.NGTHICK * G.NSHELL, 0.0);
  if (G.MAKETEMCD) allocate(R.ANGEDGE, 8L * G.NSOLID, 0.0);
  if (G.NOBLIQUE > 0) allocate(R.VECOBL, long(G.NDIM) * G.NOBLIQUE, 0.0);
  R.RENFILE = IN.RENFILE;
}

void CALCUL(WorkVectors& W, const CalculInput& IN, int32_t& NTRIANG) {
  NTRIANG = 0;
  RunArrays R;
  allocateRunArrays(W, IN, R);
  // The body of the data file is read once in a run.
  DONNEE(W, R);
  // The storage of the global matrix, the integration-point records, the
  // passes with their time loop and the end block of the run follow here.
}

}  // namespace torva
