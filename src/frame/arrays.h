// One-based, column-major views over contiguous storage.
//
// The model's arrays are blocks carved out of the two work vectors, and every
// formula, message and file of the program counts from 1 with the first index
// running fastest. These thin views let the code read like those formulas
// without copying: A(i, j) is element (i, j) of a block whose leading extent
// is n1. Built with TORVA_CHECK_BOUNDS (the sanitizer build) every access is
// checked against the view's extents.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <type_traits>

namespace torva {

#if defined(TORVA_CHECK_BOUNDS)
[[noreturn]] inline void boundsFault(const char* what, long i, long n) {
  std::fprintf(stderr, "index %ld outside 1..%ld in %s\n", i, n, what);
  std::abort();
}
#define TORVA_BOUND(i, n, what) \
  do { if ((i) < 1 || (i) > (n)) ::torva::boundsFault(what, (long)(i), (long)(n)); } while (0)
#else
#define TORVA_BOUND(i, n, what) ((void)0)
#endif

template <class T>
struct Vec1 {
  T* p = nullptr;
  long n = 0;
  Vec1() = default;
  Vec1(T* ptr, long len) : p(ptr), n(len) {}
  Vec1(std::span<T> s) : p(s.data()), n(static_cast<long>(s.size())) {}
  // A view of T converts to a view of const T.
  template <class U>
    requires std::is_convertible_v<U (*)[], T (*)[]>
  Vec1(const Vec1<U>& o) : p(o.p), n(o.n) {}
  T& operator()(long i) const { TORVA_BOUND(i, n, "Vec1"); return p[i - 1]; }
  long size() const { return n; }
  T* data() const { return p; }
  std::span<T> span() const { return {p, static_cast<std::size_t>(n)}; }
};

template <class T>
struct Mat2 {
  T* p = nullptr;
  long n1 = 0, n2 = 0;
  Mat2() = default;
  Mat2(T* ptr, long d1, long d2) : p(ptr), n1(d1), n2(d2) {}
  template <class U>
    requires std::is_convertible_v<U (*)[], T (*)[]>
  Mat2(const Mat2<U>& o) : p(o.p), n1(o.n1), n2(o.n2) {}
  T& operator()(long i, long j) const {
    TORVA_BOUND(i, n1, "Mat2 first index");
    TORVA_BOUND(j, n2, "Mat2 second index");
    return p[(i - 1) + n1 * (j - 1)];
  }
  // Column j as a one-based vector of length n1.
  Vec1<T> col(long j) const { TORVA_BOUND(j, n2, "Mat2 column"); return {p + n1 * (j - 1), n1}; }
  T* data() const { return p; }
};

template <class T>
struct Mat3 {
  T* p = nullptr;
  long n1 = 0, n2 = 0, n3 = 0;
  Mat3() = default;
  Mat3(T* ptr, long d1, long d2, long d3) : p(ptr), n1(d1), n2(d2), n3(d3) {}
  template <class U>
    requires std::is_convertible_v<U (*)[], T (*)[]>
  Mat3(const Mat3<U>& o) : p(o.p), n1(o.n1), n2(o.n2), n3(o.n3) {}
  T& operator()(long i, long j, long k) const {
    TORVA_BOUND(i, n1, "Mat3 first index");
    TORVA_BOUND(j, n2, "Mat3 second index");
    TORVA_BOUND(k, n3, "Mat3 third index");
    return p[(i - 1) + n1 * ((j - 1) + n2 * (k - 1))];
  }
  T* data() const { return p; }
};

}  // namespace torva
