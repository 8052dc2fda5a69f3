#include "analysis/calcul.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <unistd.h>

#include "analysis/endrun.h"
#include "analysis/localfire.h"
#include "analysis/matstorage.h"
#include "analysis/nintpoints.h"
#include "analysis/outsidedata.h"
#include "analysis/restart.h"
#include "analysis/timeloop.h"
#include "analysis/torsioncalc.h"
#include "frame/doftable.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/donnee.h"

namespace torva {

namespace {

// The run arrays are sized from the header's counts. With the system's
// overcommitted memory a count far beyond the machine would not fail at the
// request but get the process killed while the arrays are filled, so their
// sizes are first summed and held against the physical memory.
std::uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

struct Request {
  bool sizing = true;       // sum the sizes only
  std::uint64_t bytes = 0;  // sum of the sizes so far
  bool tooLarge = false;

  template <class T>
  void operator()(std::vector<T>& v, long n, const T& value = T{}) {
    const std::uint64_t count = static_cast<std::uint64_t>(n > 0 ? n : 0);
    if (sizing) {
      if (count > UINT64_MAX / 2 / sizeof(T) || bytes + count * sizeof(T) < bytes) tooLarge = true;
      else bytes += count * sizeof(T);
      return;
    }
    v.assign(static_cast<std::size_t>(count), value);
  }
};

template <class T>
void allocate(std::vector<T>& v, long n, const T& value = T{}) {
  v.assign(static_cast<std::size_t>(n > 0 ? n : 0), value);
}

// Every array of the run sized from the header, in the order the driver
// allocates them.
void requestRunArrays(Request& allocate, const CalculInput& IN, RunArrays& R) {
  const GlobPar& G = GLOBPAR;
  const std::string blank = std::string(10, ' ');
  const bool thermal = G.TEMPERAT;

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
  allocate(R.DTPRINT, 16, 0.0);
  allocate(R.TENDPRINT, 16, 0.0);
  allocate(R.FCTFLUX, G.IDIMTIMESTEP, blank);
  allocate(R.IFLUX, long(G.NFACESOLID) * G.NSOLID, 0);
  allocate(R.TEMPSHELLKIND, G.NGEOSHELL, blank);
  allocate(R.TIMSHELL, 2L * G.NGEOSHELL, 0.0);
  allocate(R.TEMPSHELL, long(G.numbermaxofposition) * 5 * G.NGEOSHELL,
           G.NSHELL > 0 ? IN.TINITIAL : 0.0);
  allocate(R.GEOSHELL, long(G.NGEOSHELL) * (1 + 3L * G.NREBARMAX), 0.0);
  allocate(R.TYPESHELL, G.NSHELL, 0);
  allocate(R.MATSHELL, long(G.NGEOSHELL) * (G.NREBARMAX + 2L), 0);
  allocate(R.numberofposition, G.NGEOSHELL, 0);
  allocate(R.NODSHELL, long(G.NNODESHELL) * G.NSHELL, 0);
  if (G.NHYDROST > 0) {
    allocate(R.FCTHYDRO, G.NHYDROST, blank);
    allocate(R.SPECWEIGHT, G.NHYDROST, 0.0);
    allocate(R.IHYDROBM, long(G.NBEAM) * G.NHYDROST, 0);
  }
  allocate(R.IDOFACT, long(G.MAXNODELEM) * G.MAXDOFNODE * G.NFAMILY, 0);
  if (G.NSHELL > 0) allocate(R.IPRSHELL, G.NSHELL, 0);
  if (G.NBEAM > 0) allocate(R.IPRBEAM, 3L * G.NBEAM * G.NGAUSSBEAM, 0);
  allocate(R.USERSTEEL, long(G.IDIMTIMESTEP) * 5, 0.0);
  allocate(R.RESISHELL, 9L * G.NGAREA * G.NGAREA * G.NGTHICK * G.NSHELL, 0.0);
  if (G.MAKETEMCD) allocate(R.ANGEDGE, 8L * G.NSOLID, 0.0);
  if (G.NOBLIQUE > 0) allocate(R.VECOBL, long(G.NDIM) * G.NOBLIQUE, 0.0);
}

}  // namespace

void allocateRunArrays(WorkVectors& W, const CalculInput& IN, RunArrays& R) {
  GlobPar& G = GLOBPAR;
  const bool structural = G.STATIC || G.DYNAMIC;

  Request request;
  requestRunArrays(request, IN, R);
  if (request.tooLarge || request.bytes > physicalMemory()) memoryTooSmall();
  request.sizing = false;
  requestRunArrays(request, IN, R);
  R.NCORES = std::max(1, IN.NCORES);

  R.BLANK10 = std::string(10, ' ');
  R.NDIMPRINT = 16;
  G.PI = std::acos(-1.0);
  if (!G.TEMPERAT) std::fill(W.depl.data(), W.depl.data() + W.depl.size(), 0.0);
  G.USERTAB.fill(0.0);

  // Active degrees of freedom of the element families.
  DOFTABLE(std::span<int32_t>(R.IDOFACT));

  // Section temperatures start from the initial temperature.
  if (G.NGEOTRUSS > 0)
    std::fill(W.TEMPTRUSS.data(), W.TEMPTRUSS.data() + W.TEMPTRUSS.size(), IN.TINITIAL);
  if (structural && G.NGEOBEAM > 0)
    std::fill(W.TEMPFIB.data(), W.TEMPFIB.data() + W.TEMPFIB.size(), IN.TINITIAL);
  G.FIRSTPASS = true;
  R.RENFILE = IN.RENFILE;
}

namespace {

bool localFireMode() {
  const GlobPar& G = GLOBPAR;
  return G.TEMPERAT && (G.MAKETEMHA || G.MAKETSHHA || G.MAKETEMCD || G.MAKETSHCD);
}

void starBox() {
  listingLines({"", "", "                             *****  ", "                            *TORVA* ",
                "                            *     *  ", "                             *   *   ",
                "                              * *   ", "                               *    ", "", ""});
}

// The per-shell state, allocated once per run.
void allocateShellState(SHELLSTATE& SH) { SH.allocate(GLOBPAR.NSHELL); }

// Set-up of the run from the reading of the body of the data file to the star
// box: matrix storage, integration-point records and their initial values,
// arrays of the element results listing.
void setUpAfterReading(RunContext& c) {
  GlobPar& G = GLOBPAR;
  WorkVectors& W = c.W;
  RunArrays& R = c.R;
  prepareMatrixStorage(W, R, c.IN.NCORES, c.S);

  // Tables that the model did not use are released at once.
  if (R.NTUSERSTEEL == 0) std::vector<double>().swap(R.USERSTEEL);
  if (!R.LRESISHELL) std::vector<double>().swap(R.RESISHELL);

  // Integration points and their records.
  PointRecords& P = c.P;
  NINTPOINTS(W.TYPEBEAM, W.NFIBERBEAM, Mat2<const int32_t>(W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID),
             Vec1<const int32_t>(R.TYPESHELL.data(), static_cast<long>(R.TYPESHELL.size())),
             Mat2<const int32_t>(R.MATSHELL.data(), G.NGEOSHELL, G.NREBARMAX + 2), P.NPT1, P.NPT2);
  P.OFF = pointOffsets(W.TYPEBEAM, W.NFIBERBEAM, Mat2<const int32_t>(W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID),
                       Vec1<const int32_t>(R.TYPESHELL.data(), static_cast<long>(R.TYPESHELL.size())),
                       Mat2<const int32_t>(R.MATSHELL.data(), G.NGEOSHELL, G.NREBARMAX + 2));
  // Every material name is resolved to its law once per run.
  P.MAT = materialTable(R.MATNAME, Mat2<const double>(W.PROP.data(), G.NPROPMAT, G.NMAT), R.NTUSERSTEEL,
                        Mat2<const double>(R.USERSTEEL.data(), R.USERSTEEL.empty() ? 0 : G.IDIMTIMESTEP, 5));
  P.LFIRSTPASS = true;
  P.NCORES = std::max(1, c.IN.NCORES);
  G.NREC1 = 17;
  if (P.NPT1 > 0) allocate(P.REC1D, 17 * static_cast<long>(P.NPT1), 0.0);
  G.NREC2 = 27;
  if (P.NPT2 > 0) allocate(P.REC2D, 27 * static_cast<long>(P.NPT2), 0.0);

  // Residual strains of the beam fibres, in the walk order of the count.
  if (G.NBEAM > 0 && P.NPT1 > 0)
    beamResidualStrains(W.TYPEBEAM, W.NFIBERBEAM,
                        Mat2<const double>(R.EPSRESFIB.data(), G.NFIBER, G.NGEOBEAM), P.rec1d());
  // Initial state of the shell layer points.
  if (R.LRESISHELL && P.NPT2 > 0) {
    Mat2<double> rec = P.rec2d();
    Mat2<const double> resi(R.RESISHELL.data(), 9, static_cast<long>(P.NPT2));
    for (long p = 1; p <= P.NPT2; ++p) {
      rec(G.NREC2 - 18, p) = resi(7, p);
      rec(G.NREC2 - 17, p) = resi(8, p);
      rec(G.NREC2 - 16, p) = resi(9, p);
    }
  }

  // Element results listing.
  if (G.PRNEIBEAM)
    allocate(c.EIBEAM, long(G.NBEAM) * G.NGAUSSBEAM * (G.NDIM == 2 ? 3 : 5), 0.0);

  starBox();
}

// The shared state of the loops that the set-up gives once per run.
void setUpLoopState(LoopState& L, int32_t& NTRIANG) {
  const GlobPar& G = GLOBPAR;
  if (G.DYNAMIC) {
    L.NEWMGAMMA = 0.8;
    L.NEWMBETA = 0.45;
    L.NITPREV1 = L.NITPREV2 = L.NITPREV3 = 4;
  }
  L.LITER0 = true;
  L.LKFACTORED = false;
  L.LKASSEMBLED = false;
  L.TOTENERGY = 0.0;
  L.LSAVED = false;
  NTRIANG = 0;
}

// Start state of every pass.
void startPass(LoopState& L) {
  const GlobPar& G = GLOBPAR;
  L.LRESCAN = false;
  if (G.STATIC || G.DYNAMIC) L.LFIRSTITER = true;
  L.TNEW = L.DELTAT = L.TSINCEPRINT = L.LOGTIME = L.LOGLOAD = 0.0;
  L.NSTEP = 0;
}

// End of the run: torsion properties of a torsion run, the date block, the
// log line of a structural run. The run arrays are released by their owners
// when CALCUL returns.
void endOfRun(RunContext& c) {
  const GlobPar& G = GLOBPAR;
  if (G.TORSION) TORSIONCALC(c);
  int32_t h = c.IN.HSTART, m = c.IN.MSTART, s = c.IN.SSTART;
  writeEndBlock(clockNow(), secondsSinceProgramStart(), h, m, s);
  if (!G.TEMPERAT && !G.TORSION) appendLogLine(c.L.LOGTIME, c.L.LOGLOAD);
}

}  // namespace

void CALCUL(WorkVectors& W, const CalculInput& IN, int32_t& NTRIANG) {
  const GlobPar& G = GLOBPAR;
  NTRIANG = 0;
  RunArrays R;
  RunMatrices S;
  PointRecords P;
  SHELLSTATE SH;
  std::vector<double> EIBEAM;
  LoopState L;
  RunContext c{W, IN, R, S, P, SH, EIBEAM, L, NTRIANG};

  const bool localFire = localFireMode();
  const bool hasemi = G.MAKETEMHA || G.MAKETSHHA;
  if (localFire) {
    L.IEXP = 0;
    L.LFIRSTEXP = true;
    if (G.MAKETEMCD || G.MAKETSHCD) L.NDIVHEMI = 8;
  }

  bool ended = false;  // the run ends before the last pass
  do {  // exposed elements of a local-fire run; once otherwise
    if (localFire) {
      ++L.IEXP;
      L.IPTEXP = 0;
    }
    do {  // exposed points: one pass each
      if (localFire) {
        ++L.IPTEXP;
        if (hasemi) localFirePassHead(IN, L, R.RLOC);
        else outsideDataPassHead(c);
      }
      if (G.NSOLID > 0) {
        const long n = std::min<long>(4L * G.NNODE, W.TEMPNODE.size());
        std::fill(W.TEMPNODE.data(), W.TEMPNODE.data() + n, IN.TINITIAL);
      }
      if (!localFire || L.LFIRSTEXP) {
        allocateRunArrays(W, IN, R);
        allocateShellState(SH);
        setUpLoopState(L, NTRIANG);
        // The body of the data file is read once in a run.
        DONNEE(W, R);
        if (G.MAKETEMCD || G.MAKETSHCD) checkOutsideDataFaces(c);
        setUpAfterReading(c);
      }
      if (localFire && hasemi) {
        const std::vector<std::string> head = {
            "", "", "  LOCAL FIRE CALCULATION", "  ======================",
            "  Element N" + std::string(DEGREE) + fmtI(L.IEXP >= 1 && static_cast<std::size_t>(L.IEXP) <= IN.TYPEEXP.size()
                                          ? IN.TYPEEXP[static_cast<std::size_t>(L.IEXP - 1)]
                                          : 0,
                                      5) +
                "   Point N" + std::string(DEGREE) + fmtI(L.IPTEXP, 3),
            ""};
        listingLines(head);
        for (const auto& l : head) consoleLine(l);
      }
      startPass(L);
      if (!G.STATIC && !G.DYNAMIC && !G.TEMPERAT) {  // torsion: no time loop
        ended = true;
        break;
      }
      if (G.RESTARTT) RESTARTREAD(c);
      const PassEnd how = TIMELOOP(c);
      if (how == PassEnd::Abort) {
        // A model that cannot carry its first load: no end block and no log
        // line; the count of factorisations, and the run fails.
        endOfRun(NTRIANG);
        throw FatalError("the first factorisation of the stiffness matrix found a mechanism", 1);
      }
      if (how == PassEnd::RunEnds) {
        ended = true;
        break;
      }
      if (localFire) {
        if (UNITS.isOpen(UNIT_FIRE) && UNITS.isInput(UNIT_FIRE)) UNITS.in(UNIT_FIRE).rewind();
        UNITS.close(UNIT_TEMP_OUT);
        L.LFIRSTEXP = false;
      }
    } while (localFire && L.IPTEXP < IN.NPTEXP);
  } while (!ended && localFire && L.IEXP < IN.NEXP);

  endOfRun(c);
}

}  // namespace torva
