/*
 * Provides the run's two work vectors and divides them among the model's arrays. The vectors are
 * allocated once, at the first call of workVectors. The partition then lays out block lengths with
 * one Cutter per vector, reports and checks the totals, clears the used words and only then
 * creates the views. The header must have been read before the partition, since the lengths come
 * from GLOBPAR.
 */
#include "frame/workvec.h"

#include <algorithm>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

// Views cut earlier would still point into the released storage, so a new partition has to follow
// any later call.
void WorkVectors::allocate() {
  // Fresh storage (the old one released), so that every word is zero.
  decltype(RVECT)().swap(RVECT);
  decltype(IVECT)().swap(IVECT);
  RVECT.resize(static_cast<std::size_t>(LRVECT));
  IVECT.resize(static_cast<std::size_t>(LIVECT));
}

WorkVectors& workVectors() {
  static WorkVectors W;
  // The vectors have a fixed length above zero, so this test succeeds only at the first call.
  if (W.RVECT.empty()) W.allocate();
  return W;
}

namespace {

// Lays blocks one after the other from word 1. Lengths are formed in 64 bits
// so that a model far too large for the vectors is reported, never wrapped.
struct Cutter {
  // Also gives the total, as next - 1: lengths 2, 0 and 5 start at words 1, 3 and 3 and leave next
  // at 8, so 7 words are used.
  long long next = 1;  // one-based start of the next block
  struct Piece {
    long long start, len;
  };
  std::vector<Piece> pieces;
  void add(long long len) {
    // A negative count takes no room; otherwise the next block would start inside an earlier one.
    if (len < 0) len = 0;
    pieces.push_back({next, len});
    next += len;
  }
};

// Starts are one-based: start 3 and length 5 cover words 3 to 7, from data() + 2. A block reaching
// past the vector's end also gives an empty view.
template <class T, class A>
Vec1<T> view(std::vector<T, A>& v, long long start, long long len) {
  // A block of length 0 is an empty view at the start of the next block.
  if (len == 0 || start + len - 1 > static_cast<long long>(v.size())) return Vec1<T>(nullptr, 0);
  return Vec1<T>(v.data() + (start - 1), static_cast<long>(len));
}

}  // namespace

void partitionWorkVectors(WorkVectors& W) {
  GlobPar& G = GLOBPAR;
  const bool d3 = G.NDIM == 3;
  G.NSTRBEAM = d3 ? 5 : 2;
  // Number of entries in one triangle of a symmetric matrix of order NSTRBEAM: 5 gives 15 and 2
  // gives 3.
  G.NKSECT = G.NSTRBEAM * (G.NSTRBEAM + 1) / 2;
  G.NROTBEAM = d3 ? 6 : 2;
  G.NPROPMAT = 17;

  const bool structural = G.STATIC || G.DYNAMIC;
  const bool thermal = G.TEMPERAT;
  using LL = long long;
  // The conversion comes before the multiplication; converting the finished product would be too
  // late to prevent a 32-bit overflow.
  const LL NF = LL(G.NFIBER) * G.NGEOBEAM;
  const LL NDDLTOT = G.NDDLTOT, NNODE = G.NNODE, NDIM = G.NDIM;
  const LL IDIM = G.IDIMTIMESTEP;

  // ---- RVECT blocks 1 to 30 -------------------------------------------------
  Cutter r;
  // The order of these calls fixes the block numbers and must match the table of views below. A
  // block the model does not need is still added, with length 0, so that later ones keep their
  // numbers.
  r.add(2);                                          // 1 TIMSOLID
  r.add(G.NSOLID != 0 ? 4 * NNODE : 0);              // 2 TEMPNODE
  r.add(G.NSOLID);                                   // 3 EPSRSOLID
  r.add(2LL * G.NTRUSS);                             // 4 TRUSSLEN
  r.add(G.NTRUSS);                                   // 5 FTRUSS
  r.add(NDIM * G.NTRUSS);                            // 6 DIRTRUSS
  r.add(2LL * G.NGEOTRUSS);                          // 7 PROPTRUSS
  r.add(2LL * G.NGEOTRUSS);                          // 8 TIMTRUSS
  r.add(4LL * G.NGEOTRUSS);                          // 9 TEMPTRUSS
  r.add(structural ? 2LL * G.NGEOBEAM : 0);          // 10 TIMBEAM
  r.add(structural ? 4 * NF : 0);                    // 11 TEMPFIB
  r.add(2 * NF);                                     // 12 YZFIB
  r.add(NF);                                         // 13 AREAFIB
  r.add(NF);                                         // 14 RESIFIB
  r.add(structural ? 3 * NF : 0);                    // 15 WFIB
  r.add(6LL * G.NGEOBEAM);                           // 16 SECTBEAM
  r.add(LL(G.NKSECT) * G.NGAUSSBEAM);                // 17 KSECT
  r.add(LL(G.NSTRBEAM) * G.NGAUSSBEAM * G.NBEAM);    // 18 FSECT
  r.add(2LL * G.NBEAM);                              // 19 BEAMLEN
  r.add(LL(G.NROTBEAM) * G.NBEAM);                   // 20 ROTBEAM
  r.add(NDIM * NDIM * G.NBEAM);                      // 21 AXESBEAM
  r.add(G.NLOAD);                                    // 22 FLOADVAL
  // The extra word keeps the block from being empty when there is no load.
  r.add(NDDLTOT * G.NLOAD + 1);                      // 23 VLOAD
  r.add(NDDLTOT + 1);                                // 24 vforcesinternes
  r.add(NDDLTOT + 1);                                // 25 dfor
  r.add(thermal ? NDDLTOT + 1 : 0);                  // 26 VTHERM
  r.add(LL(G.NPROPMAT) * G.NMAT);                    // 27 PROP
  r.add(IDIM);                                       // 28 DTSTEP
  r.add(IDIM + 1);                                   // 29 TEND
  r.add(NDDLTOT + 1);                                // 30 depl
  const LL LR = r.next - 1;
  // The save block is as long as the thirty before it together, so it doubles the need: with it,
  // those thirty may take at most 2 400 000 words.
  const bool save = structural && G.COMEBACK;
  r.add(save ? LR : 0);                              // 31 RVECTSAVE
  const LL LRV = save ? 2 * LR : LR;

  listingLine(" - LENGTH OF THE VECTOR OF REAL*8 :" + fmtI(LRVECT, 10));
  listingLine("   UTILIZED LENGTH                :" + fmtI(LRV, 10));
  listingLine("");
  const bool rShort = LRV > LRVECT || LRV < 0;
  // The record is 32 bits wide; a total that does not fit the vector is stored as 0 instead of
  // being cut to that width.
  G.LRVUSED = rShort ? 0 : static_cast<int32_t>(LRV);

  // ---- IVECT blocks 1 to 22 -------------------------------------------------
  G.LWORKI = static_cast<int32_t>(std::max<LL>(128, std::min<LL>(NNODE * (G.NDOFMAX + 2), LIVECT + 1)));
  Cutter c;
  // Has to stay first: the header stage stored these values from word 1, before the other lengths
  // were known.
  c.add(NNODE);                                      // 1 NDDL
  // Wants NNODE (NDOFMAX + 2) words, with a floor of 128 and a ceiling of LIVECT + 1. For NDOFMAX
  // = 7, 1000 nodes get 9000 words and 10 nodes get 128. At the ceiling this block alone exceeds
  // the vector, so the length test still ends the run.
  c.add(G.LWORKI);                                   // 2 IWORK
  c.add(2LL * G.NTRUSS);                             // 3 NODESOFTRUSS
  c.add(G.NTRUSS);                                   // 4 IGEOTRUSS
  c.add(G.NGEOTRUSS);                                // 5 IMATTRUSS
  c.add(LL(G.NNODBEAM) * G.NBEAM);                   // 6 NODESOFBEAM
  c.add(G.NBEAM);                                    // 7 TYPEBEAM
  c.add(G.NGEOBEAM);                                 // 8 NFIBERBEAM
  c.add(NF + 1);                                     // 9 MATFIB
  c.add(NDDLTOT + 1);                                // 10 MTOP
  c.add(NDDLTOT);                                    // 11 MDIAG
  c.add(LL(G.NDOFMAX) * NNODE);                      // 12 NEQDOF
  c.add(LL(G.MAXNODSOLID) * G.NSOLID);               // 13 NODSOLID
  c.add(G.NSOLID);                                   // 14 MATSOLID
  c.add(IDIM);                                       // 15 idiviseurtimestep
  c.add(2 * IDIM);                                   // 16 ISYMAXES
  c.add(NDIM * G.NOBLIQUE);                          // 17 NEQOBL
  c.add(thermal ? LL(G.NFACESOLID) * G.NSOLID : 0);  // 18 IFRONT
  c.add(4LL * G.FRTIERVOID * G.NVOID);               // 19 IVOIDFACE
  c.add(G.NVOID);                                    // 20 NSYMVOID
  c.add(12LL * G.NVOID);                             // 21 ISYMVOID
  c.add(thermal ? LL(G.NVOID) : 0);                  // 22 NFACEVOID
  const LL LI = c.next - 1;

  listingLine(" - LENGTH OF THE VECTOR OF INT.*4 :" + fmtI(LIVECT, 10));
  listingLine("   UTILIZED LENGTH                :" + fmtI(LI, 10));
  listingLine("");
  const bool iShort = LI > LIVECT || LI < 0;

  // Tested only after both reports, so the listing shows both lengths. It must come before the
  // fills, which would otherwise run past the end of the vectors.
  if (rShort || iShort)
    fatal({freeLine("ERROR: ONE OF THE DECLARED VECTOR IS TOO SHORT.")}, Route::ConsoleThenListing);

  // Stops at the used length: clearing the rest would make the system map pages the model never
  // needs.
  std::fill(W.RVECT.begin(), W.RVECT.begin() + LRV, 0.0);
  // Skips the NNODE words of NDDL; with 500 nodes, clearing starts at word 501, the first of
  // IWORK.
  std::fill(W.IVECT.begin() + NNODE, W.IVECT.begin() + LI, 0);

  W.LR = static_cast<long>(LR);
  W.LI = static_cast<long>(LI);
  // An empty block has a recorded start too, equal to that of the block after it.
  for (std::size_t b = 0; b < 31; ++b) W.RSTART[b] = static_cast<long>(r.pieces[b].start);
  for (std::size_t b = 0; b < 22; ++b) W.ISTART[b] = static_cast<long>(c.pieces[b].start);

  // Same order as the r.add calls. Two entries exchanged here would give each array the other's
  // words, with no message.
  Vec1<double>* rb[31] = {&W.TIMSOLID, &W.TEMPNODE, &W.EPSRSOLID, &W.TRUSSLEN, &W.FTRUSS,
                          &W.DIRTRUSS, &W.PROPTRUSS, &W.TIMTRUSS, &W.TEMPTRUSS, &W.TIMBEAM,
                          &W.TEMPFIB, &W.YZFIB, &W.AREAFIB, &W.RESIFIB, &W.WFIB,
                          &W.SECTBEAM, &W.KSECT, &W.FSECT, &W.BEAMLEN, &W.ROTBEAM,
                          &W.AXESBEAM, &W.FLOADVAL, &W.VLOAD, &W.vforcesinternes, &W.dfor,
                          &W.VTHERM, &W.PROP, &W.DTSTEP, &W.TEND, &W.depl,
                          &W.RVECTSAVE};
  for (std::size_t b = 0; b < 31; ++b) *rb[b] = view(W.RVECT, r.pieces[b].start, r.pieces[b].len);
  Vec1<int32_t>* ib[22] = {&W.NDDL, &W.IWORK, &W.NODESOFTRUSS, &W.IGEOTRUSS, &W.IMATTRUSS,
                           &W.NODESOFBEAM, &W.TYPEBEAM, &W.NFIBERBEAM, &W.MATFIB, &W.MTOP,
                           &W.MDIAG, &W.NEQDOF, &W.NODSOLID, &W.MATSOLID,
                           &W.idiviseurtimestep, &W.ISYMAXES, &W.NEQOBL, &W.IFRONT,
                           &W.IVOIDFACE, &W.NSYMVOID, &W.ISYMVOID, &W.NFACEVOID};
  for (std::size_t b = 0; b < 22; ++b) *ib[b] = view(W.IVECT, c.pieces[b].start, c.pieces[b].len);

  // Must follow the clearing of IVECT, which would set these divisors back to zero.
  for (long i = 1; i <= W.idiviseurtimestep.size(); ++i) W.idiviseurtimestep(i) = 1;
}

}  // namespace torva
