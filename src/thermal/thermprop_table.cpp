#include "thermal/thermprop_table.h"

namespace torva {

double intervalEnthalpy(const HeatInterval& iv, double T) {
  const double dT = iv.Tb - iv.Ta;
  if (!(dT > 0.0)) return 0.0;  // an interval of no width holds no heat
  const double k = (iv.cb - iv.ca) / dT;
  const double c0 = iv.ca - k * iv.Ta;
  const double q = (iv.rb - iv.ra) / dT;
  const double r0 = iv.ra - q * iv.Ta;
  const double Ta = iv.Ta;
  return c0 * r0 * (T - Ta) + (c0 * q + k * r0) * (T * T - Ta * Ta) / 2.0 +
         k * q * (T * T * T - Ta * Ta * Ta) / 3.0;
}

double tableEnthalpy(std::span<const HeatInterval> table, double T) {
  if (table.empty()) return 0.0;
  double acc = 0.0;
  std::size_t i = 0;
  while (i + 1 < table.size() && T > table[i].Tb) {
    acc += intervalEnthalpy(table[i], table[i].Tb);
    ++i;
  }
  return acc + intervalEnthalpy(table[i], T);
}

EnthalpyTable::EnthalpyTable(std::span<const HeatInterval> t) : table(t.begin(), t.end()) {
  ENDS.assign(table.size(), 0.0);
  double acc = 0.0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    ENDS[i] = acc;
    acc += intervalEnthalpy(table[i], table[i].Tb);
  }
}

double EnthalpyTable::eval(double T) const {
  if (table.empty()) return 0.0;
  std::size_t i = 0;
  while (i + 1 < table.size() && T > table[i].Tb) ++i;
  return ENDS[i] + intervalEnthalpy(table[i], T);
}

}  // namespace torva
