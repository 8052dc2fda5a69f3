/*
 * Turns a user material's rows in GLOBPAR into enthalpy and conductivity. The enthalpy side counts
 * the filled rows and forms one interval per neighbouring pair, while the conductivity side looks
 * up the raw columns without that count.
 */
#include "thermal/thermprop_user.h"

#include <array>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "thermal/thermprop_table.h"

namespace torva {

int userTableRows(int n) {
  const int maxRows = 20;  // NTEMPUSERMAX
  int rows = 1;
  while (rows < maxRows) {
    const int r = rows + 1;
    const bool rises = GLOBPAR.usertab(r, 1, n) > GLOBPAR.usertab(rows, 1, n);
    const bool holds = GLOBPAR.usertab(r, 3, n) != 0.0 || GLOBPAR.usertab(r, 4, n) != 0.0;
    // The first failing row ends the count: temperatures 20, 100, 0 give 2, whatever the later
    // rows hold.
    if (!rises || !holds) break;
    rows = r;
  }
  return rows;
}

double ENTH_USER(double T, int n) { return ENTH_USER(T, n, userEnthalpyTable(n)); }

double ENTH_USER(double T, int n, const EnthalpyTable& table) {
  // An empty table stands for a single row, which is then read from material n, so table and n
  // must match.
  if (table.table.empty()) {
    const double T1 = GLOBPAR.usertab(1, 1, n);
    return GLOBPAR.usertab(1, 3, n) * GLOBPAR.usertab(1, 4, n) * (T - T1);
  }
  return table.eval(T);
}

EnthalpyTable userEnthalpyTable(int n) {
  const int rows = userTableRows(n);
  if (rows == 1) return EnthalpyTable();
  std::array<HeatInterval, 19> table{};
  for (int r = 2; r <= rows; ++r) {
    table[r - 2] = {GLOBPAR.usertab(r - 1, 1, n), GLOBPAR.usertab(r, 1, n),
                    GLOBPAR.usertab(r - 1, 3, n), GLOBPAR.usertab(r, 3, n),
                    GLOBPAR.usertab(r - 1, 4, n), GLOBPAR.usertab(r, 4, n)};
  }
  return EnthalpyTable(std::span<const HeatInterval>(table.data(), rows - 1));
}

double userConductivity(double x, int n) {
  // The spans below read 20 consecutive values, so the rows of one column must lie side by side in
  // memory.
  const double* temps = &GLOBPAR.usertab(1, 1, n);
  const double* conds = &GLOBPAR.usertab(1, 2, n);
  double lambda = 0.0;
  LININTERPOL(x, lambda, std::span<const double>(temps, 20), std::span<const double>(conds, 20), 20,
              UNIT_LISTING);
  return lambda;
}

}  // namespace torva
