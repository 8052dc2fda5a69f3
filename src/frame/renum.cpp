#include "frame/renum.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/sparsepat.h"

namespace torva {

namespace {

void consoleThenListing(const std::vector<std::string>& lines) {
  for (const auto& l : lines) consoleLine(l);
  listingLines(lines);
}

void listingThenConsole(const std::string& line) {
  listingLine(line);
  consoleLine(line);
}

std::vector<std::string> lengthBlock(const char* head, int32_t LSKY) {
  return {"", head, "   THE LENGTH OF THE SKYLINE IS" + fmtI(LSKY, 10) + ".",
          " ----------------------------------------------"};
}

Numbering numberingOf(Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL,
                      Mat3<const int32_t> IDOFACT, int32_t NEQ) {
  Numbering n;
  n.NEQDOF = NEQDOF;
  n.NDDL = NDDL;
  n.IDOFACT = IDOFACT;
  n.NEQ = NEQ;
  return n;
}

}  // namespace

void writeRenFile(const std::string& path, Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL,
                  int width) {
  if (!UNITS.openOutput(UNIT_AUX, path))
    fatal({" ERROR in the opening of " + path + "."}, Route::ListingThenConsole);
  std::ofstream& f = UNITS.out(UNIT_AUX);
  for (long n = 1; n <= NEQDOF.n2; ++n) {
    // A node without degrees of freedom gives its number alone.
    std::string rec = fmtI(n, width) + (NDDL(n) > 0 ? "  " : "");
    for (int d = 1; d <= NDDL(n) && d <= NEQDOF.n1; ++d) rec += fmtI(NEQDOF(d, n), width);
    f << rec << '\n';
  }
  UNITS.close(UNIT_AUX);
}

void GEOPROG(int32_t start, Mat2<const double> COORD, Vec1<int32_t> ORDER,
             Mat2<const int32_t> NEQDOF, Mat2<int32_t> NEWNUM, int32_t NEQ,
             Vec1<const int32_t> NDDL) {
  const long nnode = NEQDOF.n2;
  const int ndim = std::min<int>(GLOBPAR.NDIM, static_cast<int>(COORD.n1));
  std::vector<double> dist(static_cast<std::size_t>(nnode) + 1, 0.0);
  for (long i = 1; i <= nnode; ++i) {
    double s = 0.0;
    for (int c = 1; c <= ndim; ++c) {
      const double dc = COORD(c, i) - COORD(c, start);
      s += dc * dc;
    }
    dist[i] = s;
  }
  // The start node first, then the others by increasing distance, equal
  // distances in increasing node order.
  std::vector<int32_t> order;
  order.reserve(nnode);
  for (long i = 1; i <= nnode; ++i)
    if (i != start) order.push_back(static_cast<int32_t>(i));
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return dist[a] < dist[b]; });
  order.insert(order.begin(), start);

  // A free equation takes its new number where it is first met, so degrees of
  // freedom linked to it keep sharing one number.
  std::vector<int32_t> newOf(static_cast<std::size_t>(NEQ) + 1, 0);
  int32_t t = 0;
  for (long u = 1; u <= nnode; ++u) {
    const int32_t a = order[u - 1];
    ORDER(a) = static_cast<int32_t>(u);
    for (int d = 1; d <= NDDL(a); ++d) {
      const int32_t w = NEQDOF(d, a);
      if (w >= 1 && w <= NEQ && newOf[w] == 0) newOf[w] = ++t;
    }
  }
  for (long j = 1; j <= nnode; ++j)
    for (long d = 1; d <= NEWNUM.n1; ++d) {
      int32_t v = 0;
      if (d <= NDDL(j)) {
        const int32_t w = NEQDOF(d, j);
        v = (w >= 1 && w <= NEQ) ? newOf[w] : w;
      }
      NEWNUM(d, j) = v;
    }
}

void PERMRENUM(const ElementTables& el, Mat2<int32_t> NEQDOF, Vec1<const int32_t> NDDL,
               int32_t NEQ, Mat3<const int32_t> IDOFACT, Vec1<int32_t> MDIAG,
               Vec1<int32_t> MTOP, int32_t& LSKY, bool& SWAPPED, const std::string& RENFILE) {
  consoleLine(" START OF RENUMBERING OF THE EQUATIONS");
  consoleLine("             BY SIMPLE PERMUTATIONS.");
  const Numbering num = numberingOf(NEQDOF, NDDL, IDOFACT, NEQ);
  std::vector<uint8_t> marks;
  // Columns listed by their first row, to find those a swap can move.
  std::vector<int32_t> byTop, topStart;
  auto refresh = [&] {
    SKYLINE(el, num, MDIAG, MTOP, LSKY);
    CONNECTNODES(el, num, marks, MDIAG, LSKY);
    topStart.assign(static_cast<std::size_t>(NEQ) + 2, 0);
    for (int32_t m = 1; m <= NEQ; ++m) ++topStart[MTOP(m) + 1];
    for (int32_t r = 1; r <= NEQ + 1; ++r) topStart[r] += topStart[r - 1];
    byTop.assign(static_cast<std::size_t>(NEQ), 0);
    std::vector<int32_t> next(topStart.begin(), topStart.end());
    for (int32_t m = 1; m <= NEQ; ++m) byTop[next[MTOP(m)]++] = m;
  };
  refresh();
  consoleThenListing(lengthBlock(" BEFORE LOGICAL PERMUTATIONS,", LSKY));

  auto coupled = [&](int32_t a, int32_t b) {
    const int32_t r = std::min(a, b), c = std::max(a, b);
    if (r < MTOP(c)) return false;
    return marks[IADSKY(r, c, MDIAG) - 1] != 0;
  };
  // Decrease of the skyline length if equations i and j = i + k swapped.
  auto gain = [&](int32_t i, int32_t j) {
    long g = 0;
    g += std::min(MTOP(j), i) - MTOP(i);
    int32_t topj = j;
    for (int32_t r = MTOP(i); r < j; ++r)
      if (r == i ? coupled(i, j) : coupled(r, i)) {
        topj = r;
        break;
      }
    g += topj - MTOP(j);
    for (int32_t p = topStart[i]; p < topStart[j + 1]; ++p) {
      const int32_t m = byTop[p];
      if (m == i || m == j) continue;
      int32_t top = j;
      if (coupled(j, m)) {
        top = i;
      } else {
        for (int32_t r = i + 1; r < j; ++r)
          if (coupled(r, m)) {
            top = r;
            break;
          }
      }
      g += top - MTOP(m);
    }
    return g;
  };
  auto swapNumbers = [&](int32_t i, int32_t j) {
    for (long n = 1; n <= NEQDOF.n2; ++n)
      for (int d = 1; d <= NDDL(n) && d <= NEQDOF.n1; ++d) {
        int32_t& v = NEQDOF(d, n);
        if (v == i) v = j;
        else if (v == j) v = i;
      }
  };

  const int32_t kmax = std::min<int32_t>(NEQ - 1, 10);
  bool again = true;
  while (again) {
    again = false;
    for (int32_t k = 1; k <= kmax && !again; ++k) {
      bool swapped = false;
      for (int32_t i = 1; i <= NEQ - k; ++i) {
        const int32_t j = i + k;
        if (gain(i, j) > 0) {
          swapNumbers(i, j);
          SWAPPED = true;
          swapped = true;
          refresh();
        }
      }
      if (swapped) {
        const std::string l1 = " With an interval between the equations of " + fmtI(k, 8);
        const std::string l2 = "   the length of the skyline is reduced to " + fmtI(LSKY, 10);
        listingLines({l1, l2});
        consoleLine(l1);
        consoleLine(l2);
        writeRenFile(RENFILE, NEQDOF, NDDL, 5);
        again = true;  // start again from the interval 1
      }
    }
  }
}

void GEORENUM(int32_t NEQ, int32_t& LSKY, Mat2<int32_t> NEQDOF, Mat2<const double> COORD,
              const std::string& RENFILE, const ElementTables& el, Vec1<const int32_t> NDDL,
              Mat3<const int32_t> IDOFACT, Vec1<int32_t> MDIAG, Vec1<int32_t> MTOP) {
  const long nnode = NEQDOF.n2;
  const long nddltot = std::max<long>(MDIAG.size(), 1);
  for (;;) {
    if (GLOBPAR.RENUMGEO) {
      consoleLine(" START OF RENUMBERING OF THE EQUATIONS");
      consoleLine("             BY THE GEOMETRICAL METHOD.");
      int32_t first = 1, last = static_cast<int32_t>(nnode);
      if (GLOBPAR.nnodepart != 0) {
        if (GLOBPAR.nnodepart < 1 || GLOBPAR.nnodepart > nnode)
          fatal({" ERROR from subr. GEORENUM.",
                 "   The start node" + fmtI(GLOBPAR.nnodepart, 8) + " is not a node of the model."});
        first = last = GLOBPAR.nnodepart;
      }
      std::vector<int32_t> newnum(static_cast<std::size_t>(NEQDOF.n1 * nnode));
      std::vector<int32_t> order(static_cast<std::size_t>(nnode));
      std::vector<int32_t> tdiag(nddltot), ttop(std::max<long>(MTOP.size(), 1));
      Mat2<int32_t> NEWNUM(newnum.data(), NEQDOF.n1, nnode);
      Vec1<int32_t> TDIAG(tdiag.data(), MDIAG.size()), TTOP(ttop.data(), MTOP.size());
      const Numbering trial = numberingOf(NEWNUM, NDDL, IDOFACT, NEQ);
      for (int32_t s = first; s <= last; ++s) {
        GEOPROG(s, COORD, Vec1<int32_t>(order.data(), nnode), NEQDOF, NEWNUM, NEQ, NDDL);
        int32_t L = 0;
        SKYLINE(el, trial, TDIAG, TTOP, L);
        if (L < LSKY) {
          listingThenConsole(freeLine(" nnodepart = " + fmtI(s, 12)));
          listingThenConsole(freeLine(" the length of the skyline is reduced to" + fmtI(L, 12)));
          LSKY = L;
          std::copy(newnum.begin(), newnum.end(), NEQDOF.p);
          for (long q = 1; q <= MDIAG.size(); ++q) MDIAG(q) = TDIAG(q);
          for (long q = 1; q <= MTOP.size(); ++q) MTOP(q) = TTOP(q);
          writeRenFile(RENFILE, NEQDOF, NDDL, 7);
        }
      }
      consoleThenListing(lengthBlock(" AFTER GEOMETRICAL PROGRESSION,", LSKY));
    }
    bool swapped = false;
    if (GLOBPAR.RENUMPERM) {
      PERMRENUM(el, NEQDOF, NDDL, NEQ, IDOFACT, MDIAG, MTOP, LSKY, swapped, RENFILE);
      consoleThenListing(lengthBlock(" AFTER LOGICAL PERMUTATIONS,", LSKY));
    }
    if (GLOBPAR.RENUMGEO || swapped) return;
    // Permutations alone found nothing: the progression runs, then the
    // permutations once more.
    GLOBPAR.RENUMGEO = true;
  }
}

}  // namespace torva
