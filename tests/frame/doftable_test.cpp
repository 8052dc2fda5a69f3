// Active degrees of freedom of the element families.
#include <gtest/gtest.h>

#include <vector>

#include "frame/arrays.h"
#include "frame/doftable.h"
#include "frame/globpar.h"

using namespace torva;

namespace {

// Active degrees of freedom of family f at position p, as the list 1..7.
std::vector<int> active(Mat3<int32_t> T, int p, int f) {
  std::vector<int> d;
  for (int k = 1; k <= 7; ++k)
    if (T(p, k, f) & 1) d.push_back(k);
  return d;
}

int elementVectorLength(Mat3<int32_t> T, int f) {
  int n = 0;
  for (int p = 1; p <= 8; ++p) n += static_cast<int>(active(T, p, f).size());
  return n;
}

}  // namespace

TEST(DofTable, FamiliesByDimensionAndAnalysis) {
  struct Case {
    int ndim;
    bool statik;
    int beam, shell, solid, truss, soil;  // lengths of the element vectors (solid: 8 nodes)
  };
  const Case cases[] = {
      {2, true, 7, 24, 16, 4, 2},   // 2D static
      {2, false, 7, 24, 8, 4, 2},   // 2D thermal, torsion or dynamic
      {3, true, 15, 24, 24, 6, 3},  // 3D static
      {3, false, 15, 24, 8, 6, 3},  // 3D dynamic: solids keep one degree, trusses all three
  };
  for (const auto& c : cases) {
    initGlobPar();
    GLOBPAR.NDIM = c.ndim;
    GLOBPAR.STATIC = c.statik;
    std::vector<int32_t> t(280, 12345);  // a table holding other values
    DOFTABLE(t);
    Mat3<int32_t> T(t.data(), 8, 7, 5);
    EXPECT_EQ(elementVectorLength(T, 1), c.beam);
    EXPECT_EQ(elementVectorLength(T, 2), c.shell);
    EXPECT_EQ(elementVectorLength(T, 3), c.solid);
    EXPECT_EQ(elementVectorLength(T, 4), c.truss);
    EXPECT_EQ(elementVectorLength(T, 5), c.soil);
    // Every entry is exactly true (all bits one) or false.
    for (int32_t v : t) EXPECT_TRUE(v == -1 || v == 0);
    EXPECT_EQ(active(T, 3, 1), std::vector<int>{1});  // middle node of a beam
    EXPECT_TRUE(active(T, 4, 1).empty());             // orientation node
    EXPECT_TRUE(active(T, 5, 2).empty());             // no fifth shell node
    EXPECT_EQ(active(T, 8, 3).size(), c.statik ? size_t(c.ndim) : 1u);
    EXPECT_TRUE(active(T, 2, 5).empty());             // a soil spring has one node
  }
}
