#include "frame/runframe.h"

#include <algorithm>

#include "frame/io.h"

namespace torva {

std::string trimName(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && name[n - 1] == ' ') --n;
  return std::string(name.substr(0, n));
}

std::string NAFILE(std::string_view base, int baseLength, std::string_view ext, int extLength) {
  std::string result(80, ' ');
  auto failure = [&](const char* var, int value, const char* limit) {
    fatal({"", "Error from subroutine NAFILE.", std::string(" The variable ") + var + " has the value:" + fmtI(value, 5),
           std::string(" It cannot be greater than ") + limit + ".", " Note: the file type is:" + fmtA(ext, 10)},
          Route::ListingOnly);
  };
  if (baseLength > 70) failure("ilengthfilename", baseLength, "70");
  const std::size_t nb = static_cast<std::size_t>(std::max(0, baseLength));
  for (std::size_t i = 0; i < nb; ++i) result[i] = i < base.size() ? base[i] : ' ';
  if (extLength > 10) failure("ilengthfiletype", extLength, "10");
  const std::size_t ne = static_cast<std::size_t>(std::max(0, extLength));
  for (std::size_t i = 0; i < ne; ++i) result[nb + i] = i < ext.size() ? ext[i] : ' ';
  return result;
}

namespace {
std::string& dataFile() {
  static std::string name;
  return name;
}
}  // namespace

void setDataFile(std::string_view name) { dataFile() = trimName(name); }

const std::string& dataFileName() { return dataFile(); }

std::string besideData(std::string_view name) {
  const std::string plain = trimName(name);
  const std::string& data = dataFile();
  const auto slash = data.rfind('/');
  if (slash == std::string::npos || plain.empty() || plain.front() == '/') return plain;
  return data.substr(0, slash + 1) + plain;
}

void endOfRun(int32_t NTRIANG) {
  const std::string last = " THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED " + fmtI(NTRIANG, 5) + " TIMES.";
  listingLine("");
  listingLine(last);
  consoleLine("");
  consoleLine(last);
}

}  // namespace torva
