#include "reader/renumfile.h"

#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

bool READRENUM(const std::string& path, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL, int32_t NEQ,
               int32_t NIMP) {
  const GlobPar& G = GLOBPAR;
  const int nnode = G.NNODE, ndofmax = G.NDOFMAX;
  if (!UNITS.openInput(UNIT_AUX, path)) return false;
  RecordReader& in = UNITS.in(UNIT_AUX);

  // Read every record first: the numbering is replaced only when the whole
  // file fits the model.
  std::vector<int32_t> fresh(static_cast<std::size_t>(ndofmax) * nnode, 0);
  bool ok = true;
  for (int i = 1; i <= nnode && ok; ++i) {
    auto rec = in.readRecord();
    if (!rec) { ok = false; break; }
    for (int d = 1; d <= ndofmax && ok; ++d) {
      const std::size_t col = 7 + 5 * static_cast<std::size_t>(d - 1);
      std::string field = col < rec->size() ? rec->substr(col, 5) : std::string();
      const auto first = field.find_first_not_of(' ');
      if (first == std::string::npos) continue;  // blank: 0
      field = field.substr(first, field.find_last_not_of(' ') - first + 1);
      const auto v = parseInt(field);
      if (!v) ok = false;
      else fresh[static_cast<std::size_t>(d - 1) + static_cast<std::size_t>(ndofmax) * (i - 1)] = *v;
    }
  }
  UNITS.close(UNIT_AUX);
  if (!ok) return false;

  // The file must renumber the free equations of this model only: imposed
  // numbers unchanged, degrees of freedom absent stay 0, and the free numbers
  // a permutation of 1..NEQ that keeps linked degrees of freedom together.
  std::vector<int32_t> toNew(static_cast<std::size_t>(NEQ) + 1, 0);
  std::vector<int32_t> toOld(static_cast<std::size_t>(NEQ) + 1, 0);
  for (int n = 1; n <= nnode; ++n) {
    for (int d = 1; d <= ndofmax; ++d) {
      const int32_t v = fresh[static_cast<std::size_t>(d - 1) + static_cast<std::size_t>(ndofmax) * (n - 1)];
      if (d > NDDL(n)) {
        if (v != 0) return false;
        continue;
      }
      const int32_t old = NEQDOF(d, n);
      if (old > NEQ) {
        if (v != old || old > NEQ + NIMP) return false;
        continue;
      }
      if (v < 1 || v > NEQ) return false;
      if (toNew[old] == 0 && toOld[v] == 0) {
        toNew[old] = v;
        toOld[v] = old;
      } else if (toNew[old] != v || toOld[v] != old) {
        return false;
      }
    }
  }
  for (int n = 1; n <= nnode; ++n)
    for (int d = 1; d <= ndofmax; ++d)
      NEQDOF(d, n) = fresh[static_cast<std::size_t>(d - 1) + static_cast<std::size_t>(ndofmax) * (n - 1)];
  return true;
}

}  // namespace torva
