// The coupling block of the imposed equations with the free ones.
//
// The global matrix of a model with imposed values has, beside its free part,
// the terms K(NEQ + r, c) of imposed equation NEQ + r (r = 1..NIMP) against
// free equation c (c = 1..NEQ): the forces an imposed increment puts on the
// free equations, and the conduction and capacity towards imposed
// temperatures. Held whole, NIMP x NDDLTOT, it grows with the square of the
// model; but an imposed equation meets only the free equations of its own
// elements. So only the entries the elements (and the inclined supports) can
// reach are stored, column after column with their rows increasing: the
// storage order of the whole block with its zero terms left out. A product
// over the stored entries adds the same terms in the same order as the
// product over the whole block, and an entry takes its element terms in the
// order the assembly gives them: the same sums, bit for bit.
#pragma once

#include <cstdint>
#include <vector>

namespace torva {

class CouplingBlock {
 public:
  // The stored entries: pairs (r, c) of an imposed row r (1..NIMP) and a free
  // column c (1..NEQ), given as the zero-based positions (r - 1) + NIMP (c - 1)
  // of the whole block, in any order, repeats allowed. Every value is zero.
  // A pair out of range is a fault of the caller and ends the run.
  void setPattern(int32_t NIMP, int32_t NEQ, std::vector<long> positions);

  // True once setPattern has been called.
  bool hasPattern() const { return !start_.empty(); }

  // Every value zero; the pattern stays.
  void clear();

  // The stored term (r, c), or nullptr when it is not stored (zero).
  double* find(int32_t r, int32_t c);
  const double* find(int32_t r, int32_t c) const;

  // The term (r, c) an assembly adds to. It must be stored: an entry outside
  // the pattern is a fault of the program and ends the run (never a silent
  // loss of a term).
  double& at(int32_t r, int32_t c);

  int32_t NIMP() const { return nimp_; }
  int32_t NEQ() const { return neq_; }
  // Number of stored entries.
  long size() const { return static_cast<long>(value_.size()); }
  // All values in storage order (saved and restored whole).
  std::vector<double>& values() { return value_; }
  const std::vector<double>& values() const { return value_; }

  // r += K' x over the stored entries, in storage order: r(c) += K(r, c) x(r)
  // for every stored (r, c); x is (NIMP), r is (NEQ), both zero-based.
  void addTransposeProduct(const double* x, double* r) const;

  // r -= K' x over the stored entries, in storage order and term by term:
  // r(c) -= K(r, c) x(r) for every stored (r, c) with x(r) not zero (an
  // imposed value that does not move adds nothing, not even -0).
  void subtractTransposeProduct(const double* x, double* r) const;

 private:
  int32_t nimp_ = 0, neq_ = 0;
  std::vector<long> start_;     // (NEQ + 1)
  std::vector<int32_t> row_;    // imposed row of each entry
  std::vector<double> value_;   // its value
};

}  // namespace torva
