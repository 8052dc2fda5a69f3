/*
 * Composes the four-record warning shared by the temperature functions and sends it to the
 * requested unit.
 */
#include "thermal/thermprop_steel.h"

#include <vector>

#include "frame/io.h"

namespace torva {

void thermalRangeWarning(int unit, std::string_view function, bool below, double T,
                         std::string_view used) {
  std::vector<std::string> lines{
      " WARNING from FUNCTION " + std::string(function) + ".",
      std::string(below ? "   This function is normally not defined for T < 0"
                        : "   This function is normally not defined for T > 1200") +
          DEGREE + "C.",
      "   Here T = " + fmtF(T, 10, 2),
      std::string(used)};
  // The listing goes through `warning`; another unit is written directly, and only if open and not
  // an input, otherwise the message is dropped without error.
  if (unit == UNIT_LISTING) {
    warning(lines);
  } else if (UNITS.isOpen(unit) && !UNITS.isInput(unit)) {
    for (const auto& l : lines) UNITS.out(unit) << l << '\n';
  }
}

}  // namespace torva
