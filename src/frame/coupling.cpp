/*
 * Stores the imposed-to-free terms in compressed columns: start_ bounds the slice of each free
 * equation, while row_ and value_ run in parallel along it. setPattern sizes all three arrays, so
 * it comes before any assembly; until then both counts are zero, lookups give nullptr and the
 * products do nothing. Assembly reaches a term through at, which relies on find, and the two
 * products walk the slices in storage order.
 */
#include "frame/coupling.h"

#include <algorithm>
#include <string>

#include "frame/io.h"

namespace torva {

void CouplingBlock::setPattern(int32_t NIMP, int32_t NEQ, std::vector<long> positions) {
  nimp_ = std::max<int32_t>(NIMP, 0);
  neq_ = std::max<int32_t>(NEQ, 0);
  const long whole = static_cast<long>(nimp_) * neq_;
  for (long p : positions)
    if (p < 0 || p >= whole)
      fatal({" ERROR in the coupling of the imposed equations.",
             "   Position" + fmtI(p, 12) + " outside the block of" + fmtI(nimp_, 8) + " imposed and" +
                 fmtI(neq_, 8) + " free equations."});
  // Elements that share a pair of equations give the same position more than once; sorting brings
  // the repeats together so that each pair keeps one slot.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  start_.assign(static_cast<std::size_t>(neq_) + 1, 0);
  row_.resize(positions.size());
  // Sorted positions run column after column, rows increasing in a column.
  std::size_t k = 0;
  for (int32_t c = 1; c <= neq_; ++c) {
    start_[static_cast<std::size_t>(c - 1)] = static_cast<long>(k);
    const long end = static_cast<long>(nimp_) * c;
    while (k < positions.size() && positions[k] < end) {
      // With NIMP = 3, position 7 is passed over by column 2 (end 6), taken by column 3 (end 9),
      // and gives row 7 - 6 + 1 = 2.
      row_[k] = static_cast<int32_t>(positions[k] - static_cast<long>(nimp_) * (c - 1)) + 1;
      ++k;
    }
  }
  // Closing bound of the last column; a column without entries has two equal bounds.
  start_[static_cast<std::size_t>(neq_)] = static_cast<long>(k);
  row_.shrink_to_fit();
  value_.assign(positions.size(), 0.0);
}

void CouplingBlock::clear() { std::fill(value_.begin(), value_.end(), 0.0); }

const double* CouplingBlock::find(int32_t r, int32_t c) const {
  if (r < 1 || r > nimp_ || c < 1 || c > neq_) return nullptr;
  const auto b = row_.begin() + start_[static_cast<std::size_t>(c - 1)];
  const auto e = row_.begin() + start_[static_cast<std::size_t>(c)];
  // The binary search needs the rows of a column increasing, as setPattern leaves them.
  const auto it = std::lower_bound(b, e, r);
  if (it == e || *it != r) return nullptr;
  return value_.data() + (it - row_.begin());
}

double* CouplingBlock::find(int32_t r, int32_t c) {
  return const_cast<double*>(static_cast<const CouplingBlock&>(*this).find(r, c));
}

double& CouplingBlock::at(int32_t r, int32_t c) {
  double* v = find(r, c);
  if (!v)
    fatal({" ERROR in the coupling of the imposed equations.",
           "   Imposed equation" + fmtI(r, 8) + " and free equation" + fmtI(c, 8) +
               " share no element: no room for their term."});
  return *v;
}

void CouplingBlock::addTransposeProduct(const double* x, double* r) const {
  for (int32_t c = 1; c <= neq_; ++c) {
    // The sum starts from the value already in r, because adding a separately formed sum
    // afterwards could round differently.
    double s = r[c - 1];
    for (long k = start_[static_cast<std::size_t>(c - 1)]; k < start_[static_cast<std::size_t>(c)]; ++k)
      s += value_[static_cast<std::size_t>(k)] * x[row_[static_cast<std::size_t>(k)] - 1];
    r[c - 1] = s;
  }
}

void CouplingBlock::subtractTransposeProduct(const double* x, double* r) const {
  for (int32_t c = 1; c <= neq_; ++c)
    for (long k = start_[static_cast<std::size_t>(c - 1)]; k < start_[static_cast<std::size_t>(c)]; ++k) {
      const double d = x[row_[static_cast<std::size_t>(k)] - 1];
      if (d != 0.0) r[c - 1] -= value_[static_cast<std::size_t>(k)] * d;
    }
}

}  // namespace torva
