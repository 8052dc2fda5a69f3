/*
 * Flattens a ShellShape into consecutive doubles and rebuilds it, both directions walking one
 * shared field list.
 */
#include "shell/shellwork.h"

#include <algorithm>

namespace torva {

namespace {

// The fields of the shape record in record order.
template <class Sh>
auto shapeFields(Sh& s) {
  // The order fixes the layout of the stored record: the 12 corner coordinates come first, and WGT
  // fills the last four values, 325 to 328.
  return std::array{s.XL0.span(),  s.YL0.span(), s.ZL0.span(),   s.DNX.span(), s.DNY.span(),
                    s.GDX.span(),  s.GDY.span(), s.GDXY.span(),  s.SHN.span(), s.WROT0.span(),
                    s.KWARP.span(), s.BKX.span(), s.BKY.span(),  s.BKXY.span(), s.WGT.span()};
}

}  // namespace

void packShape(const ShellShape& s, std::span<double> out) {
  auto it = out.begin();
  for (auto f : shapeFields(s)) it = std::copy(f.begin(), f.end(), it);
}

void unpackShape(std::span<const double> in, ShellShape& s) {
  auto it = in.begin();
  for (auto f : shapeFields(s)) {
    std::copy(it, it + f.size(), f.begin());
    it += f.size();
  }
}

}  // namespace torva
