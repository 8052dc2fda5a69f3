/*
 * Integrates specific heat times density over tabulated intervals, either by a scan at each call
 * or through sums and coefficients prepared once by the EnthalpyTable constructor.
 */
#include "thermal/thermprop_table.h"

namespace torva {

double intervalEnthalpy(const HeatInterval& iv, double T) {
  const double dT = iv.Tb - iv.Ta;
  if (!(dT > 0.0)) return 0.0;  // an interval of no width holds no heat
  // For 100 to 115 with c from 900 to 915 and a ratio of 1, k = 1 and c0 = 800, so the full
  // interval gives 12000 + 1612.5 = 13612.5.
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
  // A T equal to Tb stays in the lower interval, and the last interval is never passed.
  while (i + 1 < table.size() && T > table[i].Tb) {
    acc += intervalEnthalpy(table[i], table[i].Tb);
    ++i;
  }
  return acc + intervalEnthalpy(table[i], T);
}

EnthalpyTable::EnthalpyTable(std::span<const HeatInterval> t) : table(t.begin(), t.end()) {
  ENDS.assign(table.size(), 0.0);
  tops.resize(table.size());
  terms.resize(table.size());
  rising = true;
  double acc = 0.0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Stored before adding, so ENDS[i] excludes interval i itself.
    ENDS[i] = acc;
    acc += intervalEnthalpy(table[i], table[i].Tb);
    const HeatInterval& iv = table[i];
    tops[i] = iv.Tb;
    if (i > 0 && !(tops[i] >= tops[i - 1])) rising = false;
    const double dT = iv.Tb - iv.Ta;
    Terms& c = terms[i];
    c.empty = !(dT > 0.0);
    // With no width these quotients are not finite; c.empty makes eval skip them.
    const double k = (iv.cb - iv.ca) / dT;
    const double c0 = iv.ca - k * iv.Ta;
    const double q = (iv.rb - iv.ra) / dT;
    const double r0 = iv.ra - q * iv.Ta;
    c.Ta = iv.Ta;
    c.c1 = c0 * r0;
    c.c2 = c0 * q + k * r0;
    c.c3 = k * q;
    c.Ta2 = iv.Ta * iv.Ta;
    c.Ta3 = iv.Ta * iv.Ta * iv.Ta;
  }
}

}  // namespace torva
