#include "analysis/structpass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <span>
#include <exception>
#include <string>
#include <utility>

#include "analysis/beampass.h"
#include "analysis/nonfinite.h"
#include "analysis/shellpass.h"
#include "analysis/printresults.h"
#include "frame/assemble.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "frame/linelog.h"
#include "frame/skyline.h"
#include "frame/team.h"
#include "materials/soilstep.h"
#include "members/truss.h"

namespace torva {

void ElementSlot::size(int ndofe) {
  NDOFE = ndofe;
  KE.assign(static_cast<std::size_t>(ndofe) * ndofe, 0.0);
  FE.assign(static_cast<std::size_t>(ndofe), 0.0);
}

void ElementSlot::clear() {
  std::fill(KE.begin(), KE.end(), 0.0);
  std::fill(FE.begin(), FE.end(), 0.0);
  error = false;
  log.clear();
}

namespace {

Mat2<const int32_t> neqdof(const RunContext& c) {
  return {c.W.NEQDOF.data(), GLOBPAR.NDOFMAX, GLOBPAR.NNODE};
}

// Calls f(position, equation) for the active freedoms of element e of a
// family, in the order of ASSEMBLE (position, then freedom).
template <class F>
void forActiveFreedoms(const RunContext& c, int family, Mat2<const int32_t> NODES, int NNE, int e, F&& f) {
  const Mat2<const int32_t> IDOFACTF = idofactSlice(Mat3<const int32_t>(c.R.IDOFACT.data(), 8, 7, 5), family);
  const Mat2<const int32_t> NEQDOF = neqdof(c);
  for (int p = 1; p <= NNE; ++p) {
    const int32_t node = NODES(p, e);
    if (node == 0) continue;
    for (int d = 1; d <= c.W.NDDL(node); ++d)
      if (IDOFACTF(p, d) & 1) f(p, NEQDOF(d, node));
  }
}

std::string familyWord(int family) {
  switch (family) {
    case FAMILY_BEAM: return "beam";
    case FAMILY_SHELL: return "shell";
    case FAMILY_TRUSS: return "truss";
    case FAMILY_SOIL: return "soil";
    default: return "solid";
  }
}

// A line of an element that reports a value that is not a number or is
// infinite (the listing writes such values as NaN, Infinity or Inf).
bool reportsNotFinite(const std::string& text) {
  if (text.find("NaN") != std::string::npos) return true;
  for (auto at = text.find("Inf"); at != std::string::npos; at = text.find("Inf", at + 1)) {
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
    const std::size_t end = text.compare(at, 8, "Infinity") == 0 ? at + 8 : at + 3;
    const bool after = end >= text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
    if (before && after) return true;
  }
  return false;
}

// The families of the model with their connectivity, in pass order.
struct FamilyShape {
  int family;
  int n;
  int NNE;
  Mat2<const int32_t> NODES;
};

std::vector<FamilyShape> familyShapes(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  std::vector<FamilyShape> f;
  if (g.NBEAM > 0) f.push_back({FAMILY_BEAM, g.NBEAM, 3, {c.W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM}});
  if (g.NSHELL > 0)
    f.push_back({FAMILY_SHELL, g.NSHELL, g.NNODESHELL, {c.R.NODSHELL.data(), g.NNODESHELL, g.NSHELL}});
  if (g.NTRUSS > 0) f.push_back({FAMILY_TRUSS, g.NTRUSS, 2, {c.W.NODESOFTRUSS.data(), 2, g.NTRUSS}});
  if (g.NSOIL > 0) f.push_back({FAMILY_SOIL, g.NSOIL, 1, {c.R.NODSOIL.data(), 1, g.NSOIL}});
  return f;
}

void elementAddresses(const RunContext& c, StructWork& sw);

// A term of an element gathered by key (a position of the matrix, an
// equation, an entry of the coupling block): the element and the term's
// place in its matrix or forces.
template <class Key>
struct KeyedTerm {
  Key key;
  int32_t elem, code;
};

// Sorts the terms by key, element order kept within a key, and cuts them
// into groups: keys[g] takes the terms start[g] .. start[g + 1] - 1 of elem
// and code.
template <class Key>
void groupByKey(std::vector<KeyedTerm<Key>>& terms, std::vector<Key>& keys, std::vector<long>& start,
                std::vector<int32_t>& elem, std::vector<int32_t>& code) {
  std::stable_sort(terms.begin(), terms.end(),
                   [](const KeyedTerm<Key>& a, const KeyedTerm<Key>& b) { return a.key < b.key; });
  elem.reserve(terms.size());
  code.reserve(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i == 0 || terms[i].key != terms[i - 1].key) {
      keys.push_back(terms[i].key);
      start.push_back(static_cast<long>(i));
    }
    elem.push_back(terms[i].elem);
    code.push_back(terms[i].code);
  }
  start.push_back(static_cast<long>(terms.size()));
}

// The force terms of every family by equation, and its elements that reach
// an imposed equation.
void forceTerms(const RunContext& c, StructWork& sw) {
  const int32_t NEQ = c.R.NEQ;
  for (const FamilyShape& f : familyShapes(c)) {
    StructWork::ForceGather& F = sw.forces[static_cast<std::size_t>(f.family)];
    F = StructWork::ForceGather{};
    F.coupled.assign(static_cast<std::size_t>(f.n), 0);
    using Term = KeyedTerm<int32_t>;  // equation, element, force term
    const std::vector<ElementSlot>& slots = f.family == FAMILY_BEAM    ? sw.beam
                                            : f.family == FAMILY_SHELL ? sw.shell
                                            : f.family == FAMILY_TRUSS ? sw.truss
                                                                       : sw.soil;
    const int ndofe = slots.empty() ? 0 : slots.front().NDOFE;
    std::vector<Term> terms;
    bool fits = true;
    for (int e = 1; e <= f.n && fits; ++e) {
      int r = 0;
      forActiveFreedoms(c, f.family, f.NODES, f.NNE, e, [&](int, int32_t eq) {
        if (eq >= 1) terms.push_back({eq, e, r});
        if (eq > NEQ) F.coupled[static_cast<std::size_t>(e - 1)] = 1;
        ++r;
      });
      // More freedoms than the element's vectors hold: the work in element
      // order meets it, as before.
      fits = r <= ndofe;
    }
    if (!fits) continue;
    groupByKey(terms, F.eq, F.start, F.elem, F.term);
    F.ready = true;
  }
}

}  // namespace

namespace {

// The coupling terms of every family by stored entry of the coupling block,
// in the order ASSEMBLECOUPLING adds them (element, then its upper triangle
// row by row). A term outside the pattern leaves the family to the work in
// element order, which reports it.
void couplingTerms(RunContext& c, StructWork& sw) {
  const int32_t NEQ = c.R.NEQ;
  const CouplingBlock& K = c.S.VKGI;
  for (const FamilyShape& f : familyShapes(c)) {
    StructWork::CouplingGather& CG = sw.coupling[static_cast<std::size_t>(f.family)];
    CG = StructWork::CouplingGather{};
    if (!K.hasPattern()) continue;
    const std::vector<ElementSlot>& slots = f.family == FAMILY_BEAM    ? sw.beam
                                            : f.family == FAMILY_SHELL ? sw.shell
                                            : f.family == FAMILY_TRUSS ? sw.truss
                                                                       : sw.soil;
    const int ndofe = slots.empty() ? 0 : slots.front().NDOFE;
    std::vector<KeyedTerm<long>> terms;  // entry of the block, element, entry of its matrix
    std::vector<int32_t> eqs;
    bool ok = true;
    const double* base = K.values().data();
    for (int e = 1; e <= f.n && ok; ++e) {
      eqs.clear();
      forActiveFreedoms(c, f.family, f.NODES, f.NNE, e, [&](int, int32_t eq) { eqs.push_back(eq); });
      const int nd = static_cast<int>(eqs.size());
      ok = nd <= ndofe;
      for (int r = 0; r < nd && ok; ++r)
        for (int cc = r; cc < nd && ok; ++cc) {
          const int32_t P = eqs[static_cast<std::size_t>(r)], R = eqs[static_cast<std::size_t>(cc)];
          if (P < 1 || R < 1 || (P <= NEQ) == (R <= NEQ)) continue;
          const double* v = P <= NEQ ? K.find(R - NEQ, P) : K.find(P - NEQ, R);
          ok = v != nullptr;
          if (ok) terms.push_back({static_cast<long>(v - base), e, r + ndofe * cc});
        }
    }
    if (!ok) continue;
    groupByKey(terms, CG.idx, CG.start, CG.elem, CG.code);
    CG.ready = true;
  }
}

}  // namespace

void StructWork::size(RunContext& c) {
  const GlobPar& g = GLOBPAR;
  threads = std::max(1, c.IN.NCORES);
  soil.assign(static_cast<std::size_t>(std::max(g.NSOIL, 0)), ElementSlot{});
  for (auto& s : soil) s.size(g.NDIM);
  beam.assign(static_cast<std::size_t>(std::max(g.NBEAM, 0)), ElementSlot{});
  for (auto& s : beam) s.size(g.NDIM == 3 ? 15 : 7);
  shell.assign(static_cast<std::size_t>(std::max(g.NSHELL, 0)), ElementSlot{});
  for (auto& s : shell) s.size(24);
  truss.assign(static_cast<std::size_t>(std::max(g.NTRUSS, 0)), ElementSlot{});
  for (auto& s : truss) s.size(2 * g.NDIM);
  DEPLSHELL.assign(static_cast<std::size_t>(g.NDDLTOT), 0.0);
  resiPending = c.R.LRESISHELL;
  elementAddresses(c, *this);
  forceTerms(c, *this);
  EIGVECT.assign(static_cast<std::size_t>(g.NDDLTOT), 1.0);
  work.assign(static_cast<std::size_t>(g.NDDLTOT), 0.0);

  // The coupling block's pattern: an imposed row and a free column sharing an
  // element or an inclined support. Formed once per run; a later pass of the
  // run (local fire) may open with the coupling terms of the pass before.
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  if (c.S.VKGI.hasPattern() && c.S.VKGI.NIMP() == std::max(NIMP, 0) && c.S.VKGI.NEQ() == std::max(NEQ, 0)) {
    couplingTerms(c, *this);
    return;
  }
  std::vector<long> coupling;
  auto pair = [&](int32_t r, int32_t col) {
    if (r > NEQ && r <= NEQ + NIMP && col >= 1 && col <= NEQ)
      coupling.push_back((r - NEQ - 1) + static_cast<long>(NIMP) * (col - 1));
  };
  if (NIMP > 0) {
    std::vector<int32_t> eqs;
    for (const FamilyShape& f : familyShapes(c))
      for (int e = 1; e <= f.n; ++e) {
        eqs.clear();
        forActiveFreedoms(c, f.family, f.NODES, f.NNE, e, [&](int, int32_t eq) { eqs.push_back(eq); });
        for (int32_t a : eqs)
          for (int32_t b : eqs) pair(a, b);
      }
    // Inclined supports couple the translations of their node.
    const Mat2<const int32_t> NEQOBL(c.W.NEQOBL.data(), g.NDIM, g.NOBLIQUE);
    for (int o = 1; o <= g.NOBLIQUE; ++o)
      for (int a = 1; a <= g.NDIM; ++a)
        for (int b = 1; b <= g.NDIM; ++b) pair(NEQOBL(a, o), NEQOBL(b, o));
  }
  c.S.VKGI.setPattern(NIMP, NEQ, std::move(coupling));
  couplingTerms(c, *this);
}

namespace {

// The positions in VKG of every element entry of every family of the model.
void elementAddresses(const RunContext& c, StructWork& sw) {
  const MatrixAddressing st = matrixAddressing(c);
  const Vec1<const int32_t> NDDL(c.W.NDDL.data(), c.W.NDDL.size());
  for (const FamilyShape& f : familyShapes(c)) {
    auto& addr = sw.addr[static_cast<std::size_t>(f.family)];
    auto& start = sw.addrStart[static_cast<std::size_t>(f.family)];
    addr.clear();
    start.assign(static_cast<std::size_t>(f.n) + 1, 0);
    ElementMatrix em;
    em.NODES = f.NODES;
    em.NNE = f.NNE;
    em.IDOFACTF = idofactSlice(Mat3<const int32_t>(c.R.IDOFACT.data(), 8, 7, 5), f.family);
    const std::vector<ElementSlot>* slots = f.family == FAMILY_BEAM    ? &sw.beam
                                            : f.family == FAMILY_SHELL ? &sw.shell
                                            : f.family == FAMILY_TRUSS ? &sw.truss
                                                                       : &sw.soil;
    const int ndofe = slots->empty() ? 0 : slots->front().NDOFE;
    // Entries (position, element, code) in element order, then by position.
    std::vector<KeyedTerm<long>> entries;
    bool fits = true;
    int32_t buf[56 * 57 / 2];
    std::vector<std::pair<int32_t, int32_t>> dofs;  // equation and node of each active freedom
    for (int e = 1; e <= f.n; ++e) {
      em.IEL = e;
      const int k = ADDRESSES(em, NDDL, neqdof(c), st, buf);
      addr.insert(addr.end(), buf, buf + k);
      start[static_cast<std::size_t>(e)] = static_cast<long>(addr.size());
      dofs.clear();
      forActiveFreedoms(c, f.family, f.NODES, f.NNE, e,
                        [&](int p, int32_t eq) { dofs.emplace_back(eq, f.NODES(p, e)); });
      const int nd = static_cast<int>(dofs.size());
      if (nd > ndofe) fits = false;  // ASSEMBLE reports it
      if (!fits) continue;
      int q = 0;
      for (int r = 0; r < nd; ++r)
        for (int cc = r; cc < nd; ++cc, ++q) {
          if (buf[q] == 0) continue;
          const bool twice = dofs[static_cast<std::size_t>(r)].first == dofs[static_cast<std::size_t>(cc)].first &&
                             dofs[static_cast<std::size_t>(r)].second != dofs[static_cast<std::size_t>(cc)].second;
          entries.push_back({buf[q], e, 2 * (r + ndofe * cc) + (twice ? 1 : 0)});
        }
    }
    StructWork::Gather& G = sw.gather[static_cast<std::size_t>(f.family)];
    G = StructWork::Gather{};
    if (!fits) continue;
    groupByKey(entries, G.pos, G.start, G.elem, G.code);
    G.ready = true;
  }
}

}  // namespace

namespace {

// A family's pass takes one thread of the work team per 0.25 ms of its
// elements' work on one thread, up to NCORES: a small pass runs on this
// thread alone. The caller of the team starts on the pieces at once and does
// not wait for threads that come late, but each thread woken costs 10 to
// 20 us of a system call, and its elements' records must be brought into
// its cache. The work is estimated from what an element of each family
// costs on one thread (plane beam of 36 steel points, space beam of 40,
// shell of 32 concrete and 8 bar points, elastic bar, spring).
constexpr double THREAD_WORK_US = 250.0;
// Elements formed per piece of the team, and positions or equations summed
// per piece.
constexpr int FORM_CHUNK = 8;
constexpr long GATHER_BLOCK = 1024;
double elementMicroseconds(int family) {
  switch (family) {
    case FAMILY_BEAM: return GLOBPAR.NDIM == 3 ? 8.0 : 2.0;
    case FAMILY_SHELL: return 30.0;
    case FAMILY_TRUSS: return 0.3;
    default: return 0.2;
  }
}

}  // namespace

PassOutcome runFamily(RunContext& c, StructWork& sw, FamilyPass& fam, bool assemble, AlongsidePass* alongside) {
  std::vector<ElementSlot>& slots = *fam.slots;
  const int n = fam.nElements;
  const Mat2<const int32_t> NEQDOF = neqdof(c);
  const Vec1<const int32_t> NDDL(c.W.NDDL.data(), c.W.NDDL.size());
  const MatrixAddressing st = matrixAddressing(c);
  Vec1<double> VKG(c.S.VKG.data(), static_cast<long>(c.S.VKG.size()));
  CouplingBlock& VKGI = c.S.VKGI;
  const Mat2<const int32_t> IDOFACTF =
      idofactSlice(Mat3<const int32_t>(c.R.IDOFACT.data(), 8, 7, 5), fam.family);
  double* vfi = c.W.vforcesinternes.data();
  const bool gathered = assemble && sw.gather[static_cast<std::size_t>(fam.family)].ready;

  const StructWork::ForceGather& F = sw.forces[static_cast<std::size_t>(fam.family)];
  const bool forcesGathered = F.ready && F.coupled.size() == static_cast<std::size_t>(n);
  // The coupling terms summed by entry as well: the work in element order
  // then touches neither matrix.
  const StructWork::CouplingGather& CG = sw.coupling[static_cast<std::size_t>(fam.family)];
  const bool couplingGathered = gathered && forcesGathered && CG.ready;

  // In element order: the lines of each element, then its stop (the first
  // in element order wins), its forces (when they are not gathered by
  // equation) and, when the pass assembles, its coupling with the imposed
  // equations (all of its matrix when the positions of the free entries are
  // not gathered).
  auto inElementOrder = [&]() -> PassOutcome {
    for (int e = 1; e <= n; ++e) {
      ElementSlot& s = slots[static_cast<std::size_t>(e - 1)];
      // Lines of the element, then its stop: the first in element order wins.
      // Read before the lines go out (writing them empties the log).
      bool reported = false;
      if (s.error)
        for (const auto& l : s.log.lines) reported = reported || reportsNotFinite(l.text);
      if (!s.log.empty()) flushLawLog(s.log);
      if (s.error) {
        PassOutcome out;
        out.failed = true;
        // Forces that are not finite, or lines of the element that report such
        // a value: the failure is one of arithmetic, not of the structure.
        std::size_t r = 0;
        bool bad = false;
        forActiveFreedoms(c, fam.family, fam.NODES, fam.NNE, e, [&](int, int32_t eq) {
          if (!bad && r < s.FE.size() && !std::isfinite(s.FE[r])) {
            bad = true;
            out.notFiniteEquation = eq;
            out.notFiniteValue = s.FE[r];
          }
          ++r;
        });
        if (!bad && reported) {
          bad = true;
          out.notFiniteEquation = -1;  // the element's own lines say where
        }
        if (bad) out.notFinite = familyWord(fam.family) + " element " + std::to_string(e);
        return out;
      }
      if (!forcesGathered) {
        int r = 0;
        forActiveFreedoms(c, fam.family, fam.NODES, fam.NNE, e, [&](int, int32_t eq) {
          if (eq >= 1) vfi[eq - 1] += s.FE[static_cast<std::size_t>(r)];
          ++r;
        });
      }
      if (assemble) {
        if (gathered && forcesGathered && (couplingGathered || !F.coupled[static_cast<std::size_t>(e - 1)])) continue;
        ElementMatrix em;
        em.IEL = e;
        em.KE = Mat2<const double>(s.KE.data(), s.NDOFE, s.NDOFE);
        em.NODES = fam.NODES;
        em.NNE = fam.NNE;
        em.IDOFACTF = IDOFACTF;
        if (gathered) {
          // The free-free entries are summed over the positions.
          ASSEMBLECOUPLING(em, NDDL, NEQDOF, VKGI, st);
          continue;
        }
        const auto& start = sw.addrStart[static_cast<std::size_t>(fam.family)];
        if (start.size() == static_cast<std::size_t>(n) + 1)
          em.ADDR = sw.addr[static_cast<std::size_t>(fam.family)].data() + start[static_cast<std::size_t>(e - 1)];
        ASSEMBLE(em, NDDL, NEQDOF, VKG, VKGI, st);
      }
    }
    return {};
  };

  // Every position of the global matrix takes its entries in element order,
  // as the element by element assembly would: the same sums, formed in
  // parallel over the positions. It writes VKG alone, which the work in
  // element order does not touch when the positions are gathered; after a
  // stop the matrix is formed anew at the next pass.
  const StructWork::Gather& G = sw.gather[static_cast<std::size_t>(fam.family)];
  double* vkg = c.S.VKG.data();
  const long ng = gathered ? static_cast<long>(G.pos.size()) : 0;
  auto gatherPosition = [&](long q) {
    double v = vkg[G.pos[static_cast<std::size_t>(q)] - 1];
    for (long k = G.start[static_cast<std::size_t>(q)]; k < G.start[static_cast<std::size_t>(q) + 1]; ++k) {
      const int32_t code = G.code[static_cast<std::size_t>(k)];
      const double x =
          slots[static_cast<std::size_t>(G.elem[static_cast<std::size_t>(k)] - 1)].KE[static_cast<std::size_t>(code >> 1)];
      v += (code & 1) ? 2.0 * x : x;
    }
    vkg[G.pos[static_cast<std::size_t>(q)] - 1] = v;
  };
  // Every equation takes the force terms in element order, as the element by
  // element sum would; after a stop the forces are formed anew at the next
  // pass.
  const long nf = forcesGathered ? static_cast<long>(F.eq.size()) : 0;
  auto gatherForce = [&](long q) {
    const std::size_t g = static_cast<std::size_t>(q);
    double v = vfi[F.eq[g] - 1];
    for (long k = F.start[g]; k < F.start[g + 1]; ++k)
      v += slots[static_cast<std::size_t>(F.elem[static_cast<std::size_t>(k)] - 1)]
               .FE[static_cast<std::size_t>(F.term[static_cast<std::size_t>(k)])];
    vfi[F.eq[g] - 1] = v;
  };

  // Two calls of the team for the whole family: the elements are formed
  // (those whose points crack or yield cost more: the threads take them in
  // small chunks as they come free, each element writing only its own slot,
  // so the results do not depend on who forms it) while the calling thread
  // first does the opening of the pass and the work alongside; then one
  // thread does the work in element order while the others sum the
  // positions of the matrix, the forces of the equations and the coupling
  // terms of the imposed equations.
  const double work = n * elementMicroseconds(fam.family);
  int team = static_cast<int>(std::clamp(work / THREAD_WORK_US, 1.0, static_cast<double>(sw.threads)));
  // The calling thread is busy with the work alongside: one more thread. A
  // pass too small for a team runs after that work on the calling thread.
  if (alongside && team > 1) team = std::min(team + 1, std::max(sw.threads, 1));
  PassOutcome out;
  std::exception_ptr thrown;
  WorkTeam& threads = workTeam();
  if (!fam.heading.empty() && !alongside) consoleLine(fam.heading);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point formStart = Clock::now();
  std::atomic<Clock::rep> formEnd{formStart.time_since_epoch().count()};
  Clock::time_point besideEnd = formStart, opened = formStart;
  auto beside = [&] {
    if (fam.opening) fam.opening();
    opened = besideEnd = Clock::now();
    if (!alongside) return;
    {
      OutputCapture capture(alongside->log);
      try {
        alongside->work();
      } catch (...) {
        alongside->thrown = std::current_exception();
      }
    }
    besideEnd = Clock::now();
  };
  threads.run(team, (n + FORM_CHUNK - 1) / FORM_CHUNK, [&](int chunk) {
    const int last = std::min(n, (chunk + 1) * FORM_CHUNK);
    for (int e = chunk * FORM_CHUNK + 1; e <= last; ++e) {
      ElementSlot& s = slots[static_cast<std::size_t>(e - 1)];
      s.clear();
      // Nothing may leave the team's call: a stop is kept in the slot.
      try {
        fam.form(e, assemble, s);
      } catch (const std::exception& x) {
        s.log.fatal({" ERROR in the element pass.", std::string("   ") + x.what()});
      } catch (...) {
        s.log.fatal({" ERROR in the element pass."});
      }
    }
    if (alongside) {
      // When the forming ended, for the time it ran beside the other work.
      const Clock::rep now = Clock::now().time_since_epoch().count();
      Clock::rep seen = formEnd.load(std::memory_order_relaxed);
      while (seen < now && !formEnd.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
      }
    }
  }, beside);
  if (alongside) {
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const Clock::time_point formed{Clock::duration{formEnd.load()}};
    alongside->seconds = seconds(besideEnd - opened);
    // On one thread the elements are formed after it: nothing overlaps.
    alongside->overlap = team > 1 ? std::max(0.0, seconds(std::min(formed, besideEnd) - opened)) : 0.0;
    // Its lines first, as if it had run before the pass; its stop ends the run.
    flushLineLog(alongside->log);
    if (alongside->thrown) std::rethrow_exception(alongside->thrown);
    if (!fam.heading.empty()) consoleLine(fam.heading);
  }
  // Piece 0 is the work in element order (claimed first, so it starts at
  // once); then the positions and the equations in blocks.
  const long positionBlocks = (ng + GATHER_BLOCK - 1) / GATHER_BLOCK;
  const long forceBlocks = (nf + GATHER_BLOCK - 1) / GATHER_BLOCK;
  const long nc = couplingGathered ? static_cast<long>(CG.idx.size()) : 0;
  const long couplingBlocks = (nc + GATHER_BLOCK - 1) / GATHER_BLOCK;
  double* kv = VKGI.values().data();
  // Every stored entry of the coupling block takes its terms in element
  // order, as ASSEMBLECOUPLING element by element would.
  auto gatherCoupling = [&](long q) {
    const std::size_t g = static_cast<std::size_t>(q);
    double v = kv[CG.idx[g]];
    for (long k = CG.start[g]; k < CG.start[g + 1]; ++k)
      v += slots[static_cast<std::size_t>(CG.elem[static_cast<std::size_t>(k)] - 1)]
               .KE[static_cast<std::size_t>(CG.code[static_cast<std::size_t>(k)])];
    kv[CG.idx[g]] = v;
  };
  threads.run(team, static_cast<int>(1 + positionBlocks + forceBlocks + couplingBlocks), [&](int piece) {
    if (piece == 0) {
      try {
        out = inElementOrder();
      } catch (...) {
        thrown = std::current_exception();
      }
      return;
    }
    if (piece <= positionBlocks) {
      const long from = (piece - 1) * GATHER_BLOCK;
      for (long q = from; q < std::min(ng, from + GATHER_BLOCK); ++q) gatherPosition(q);
      return;
    }
    if (piece <= positionBlocks + forceBlocks) {
      const long from = (piece - 1 - positionBlocks) * GATHER_BLOCK;
      for (long q = from; q < std::min(nf, from + GATHER_BLOCK); ++q) gatherForce(q);
      return;
    }
    const long from = (piece - 1 - positionBlocks - forceBlocks) * GATHER_BLOCK;
    for (long q = from; q < std::min(nc, from + GATHER_BLOCK); ++q) gatherCoupling(q);
  });
  if (thrown) std::rethrow_exception(thrown);
  return out;
}

namespace {

// A soil spring: its force along the first local axis from the displacement
// of its node, turned to global axes, and its tangent K A a a' (a the first
// local axis) while the spring lies between its limits.
void formSoil(const RunContext& c, int j, bool assemble, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const int ndim = g.NDIM;
  const Vec1<const int32_t> NODSOIL(c.R.NODSOIL.data(), g.NSOIL);
  const Mat2<double> PROPSOIL(const_cast<double*>(c.R.PROPSOIL.data()), 6, g.NSOIL);
  const Mat3<const double> AXES(c.R.AXESSOIL.data(), ndim, ndim, g.NSOIL);
  const double u1 = soilAxialDisplacement(j, NODSOIL, AXES, Vec1<const double>(c.W.depl.data(), c.W.depl.size()),
                                          neqdof(c));
  const SoilResponse r = SOILLAW(j, u1, PROPSOIL);
  PROPSOIL(5, j) = r.force;
  if (g.PRINTFHE) s.log.listing(freeLine(" ELT SOIL, F" + fmtI(j, 12) + fmtE(r.force, 25, 16)));
  for (int d = 1; d <= ndim; ++d) s.FE[static_cast<std::size_t>(d - 1)] = AXES(1, d, j) * r.force;
  if (assemble) {
    Mat2<double> KE(s.KE.data(), ndim, ndim);
    for (int a = 1; a <= ndim; ++a)
      for (int b = 1; b <= ndim; ++b) KE(a, b) = AXES(1, a, j) * (r.tangent * AXES(1, b, j));
  }
}

// A truss: its current direction and length from the displacements of its
// nodes, the Green strain and the law at its point, its axial force turned to
// the nodes, and its tangent (axial stiffness and geometric term) in global
// axes. A bar without length cannot be oriented: the run stops, naming it.
void formTruss(const RunContext& c, int t, bool assemble, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  const int ndim = g.NDIM, ndofe = 2 * ndim;
  WorkVectors& W = c.W;
  const Mat2<const int32_t> NODES(W.NODESOFTRUSS.data(), 2, g.NTRUSS);
  const Mat2<const double> COORD(c.R.COORD.data(), ndim, g.NNODE);
  const Mat2<const int32_t> NEQDOF = neqdof(c);
  Mat2<double> TRUSSLEN(W.TRUSSLEN.data(), 2, g.NTRUSS);
  Mat2<double> DIRTRUSS(W.DIRTRUSS.data(), ndim, g.NTRUSS);
  const Mat2<const double> PROPTRUSS(W.PROPTRUSS.data(), 2, g.NGEOTRUSS);
  const int gr = W.IGEOTRUSS(t);
  const int n1 = NODES(1, t), n2 = NODES(2, t);
  auto u = [&](int k, int node) {
    const int32_t e = NEQDOF(k, node);
    return e >= 1 ? W.depl(e) : 0.0;
  };
  double sum = 0.0;
  for (int k = 1; k <= ndim; ++k) {
    DIRTRUSS(k, t) = COORD(k, n2) - COORD(k, n1) + u(k, n2) - u(k, n1);
    sum += DIRTRUSS(k, t) * DIRTRUSS(k, t);
  }
  const std::vector<std::string> bad = checkSqrtLines(sum, "sum", "CALCUL(16)");
  if (!bad.empty()) {
    s.log.fatal(bad);
    return;
  }
  if (sum == 0.0) {
    s.log.fatal({"", " ERROR in subroutine " + fmtA("CALCUL(16)", 20),
                 "   The truss element" + fmtI(t, 6) + " has no length: its two nodes are at the same place.",
                 "   Its direction, and so its force, cannot be formed.", ""});
    return;
  }
  const double L = std::sqrt(sum), L0 = TRUSSLEN(1, t);
  TRUSSLEN(2, t) = L;
  for (int k = 1; k <= ndim; ++k) DIRTRUSS(k, t) = DIRTRUSS(k, t) / L;
  const std::span<const double> d(&DIRTRUSS(1, t), static_cast<std::size_t>(ndim));

  const double A = PROPTRUSS(1, gr);
  const TrussBar bar = TRUSSBAR(t, L, L0, A, PROPTRUSS(2, gr), c.P.MAT, W.IMATTRUSS(gr), c.P.rec1d(),
                                static_cast<long>(c.P.OFF.truss1(t)), s.log);
  if (s.log.stop) return;
  W.FTRUSS(t) = bar.N;
  trussForces(d, bar.N, std::span<double>(s.FE.data(), s.FE.size()));
  if (g.PRINTFHE) s.log.listing(trussForceLine(t, bar.N));
  if (assemble) {
    const Mat2<double> KE(s.KE.data(), ndofe, ndofe);
    KTRUSS(bar.ET, A, L0, L, KE, ndofe, bar.N);
    if (ndim > 1) ROTTRUSS(d, KE, ndofe);
  }
}

}  // namespace

namespace {

// The work alongside a pass, run on its own before the pass goes on.
void runAlone(AlongsidePass& a) {
  const auto t0 = std::chrono::steady_clock::now();
  a.work();
  a.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  a.overlap = 0.0;
}

}  // namespace

PassOutcome STRUCTPASS(RunContext& c, StructWork& sw, int ITER, AlongsidePass* alongside) {
  const GlobPar& g = GLOBPAR;
  LoopState& L = c.L;
  // Matrix rule: the pass that opens an attempt keeps an assembled matrix
  // unless every pass re-forms it (PURE_NR); the elements then give their
  // forces only.
  const bool keep = ITER == 0 && L.LKASSEMBLED && !g.PURE_NR;
  const bool assemble = !keep;
  if (!keep) L.LKASSEMBLED = false;
  // The forces and the matrix start from zero: cleared by the calling
  // thread while the first family's elements are formed.
  bool opened = false;
  auto opening = [&c, keep] {
    std::fill(c.W.vforcesinternes.data(), c.W.vforcesinternes.data() + c.W.vforcesinternes.size(), 0.0);
    if (!keep) {
      std::fill(c.S.VKG.begin(), c.S.VKG.end(), 0.0);
      c.S.VKGI.clear();
    }
  };
  auto openWith = [&](FamilyPass& fam) {
    if (!opened) fam.opening = opening;
    opened = true;
  };

  PassOutcome out;
  if (g.NBEAM > 0) {
    FamilyPass fam;
    fam.family = FAMILY_BEAM;
    fam.nElements = g.NBEAM;
    fam.NNE = 3;
    fam.NODES = Mat2<const int32_t>(c.W.NODESOFBEAM.data(), g.NNODBEAM, g.NBEAM);
    fam.slots = &sw.beam;
    fam.form = [&c](int e, bool as, ElementSlot& s) { formBeam(c, e, as, s); };
    if (c.R.NEQ > 2500) fam.heading = freeLine("  Going in BEAM elements");
    openWith(fam);
    out = runFamily(c, sw, fam, assemble, std::exchange(alongside, nullptr));
    if (out.failed) return out;
  }
  if (g.NSHELL > 0) {
    sw.ITER = ITER;
    FamilyPass fam;
    fam.family = FAMILY_SHELL;
    fam.nElements = g.NSHELL;
    fam.NNE = g.NNODESHELL;
    fam.NODES = Mat2<const int32_t>(c.R.NODSHELL.data(), g.NNODESHELL, g.NSHELL);
    fam.slots = &sw.shell;
    fam.form = [&c, &sw](int e, bool as, ElementSlot& s) { formShell(c, sw, e, as, s); };
    if (c.R.NEQ > 2500) fam.heading = freeLine("  Going in SHELL elements");
    openWith(fam);
    out = runFamily(c, sw, fam, assemble, std::exchange(alongside, nullptr));
    if (out.failed) return out;
    // The increments of the next shell pass are taken from here.
    std::copy(c.W.depl.data(), c.W.depl.data() + sw.DEPLSHELL.size(), sw.DEPLSHELL.begin());
    sw.openStep = false;
  }
  if (g.NSOLID > 0) {
    if (!std::exchange(opened, true)) opening();
    if (alongside) runAlone(*std::exchange(alongside, nullptr));  // its lines come first
    fatal({"", " SOLID FINITE ELEMENT CANNOT BE USED IN A MECHANICAL ANALYSIS."}, Route::ListingThenConsole);
  }
  if (g.NTRUSS > 0) {
    FamilyPass fam;
    fam.family = FAMILY_TRUSS;
    fam.nElements = g.NTRUSS;
    fam.NNE = 2;
    fam.NODES = Mat2<const int32_t>(c.W.NODESOFTRUSS.data(), 2, g.NTRUSS);
    fam.slots = &sw.truss;
    fam.form = [&c](int t, bool as, ElementSlot& s) { formTruss(c, t, as, s); };
    openWith(fam);
    out = runFamily(c, sw, fam, assemble, std::exchange(alongside, nullptr));
    if (out.failed) return out;
  }
  if (g.NSOIL > 0) {
    FamilyPass fam;
    fam.family = FAMILY_SOIL;
    fam.nElements = g.NSOIL;
    fam.NNE = 1;
    fam.NODES = Mat2<const int32_t>(c.R.NODSOIL.data(), 1, g.NSOIL);
    fam.slots = &sw.soil;
    fam.form = [&c](int j, bool as, ElementSlot& s) { formSoil(c, j, as, s); };
    openWith(fam);
    out = runFamily(c, sw, fam, assemble, std::exchange(alongside, nullptr));
    if (out.failed) return out;
  }

  if (!std::exchange(opened, true)) opening();                   // a model without elements
  if (alongside) runAlone(*std::exchange(alongside, nullptr));
  L.LKASSEMBLED = true;
  L.LKFACTORED = false;
  if (g.PRINTFHE) PRINTRESULTS(c);
  return out;
}

}  // namespace torva
