#include "analysis/fonction.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "frame/io.h"

namespace torva {

namespace {

// ASTM E119 standard time-temperature curve: breakpoints every 5 minutes up to
// 120 minutes, every 10 minutes after, up to 480 minutes (degrees C).
struct AstmPoint {
  double minutes;
  double degrees;
};
constexpr AstmPoint ASTM_E119[] = {
    {0, 20},     {5, 538},    {10, 704},   {15, 760},   {20, 795},   {25, 821},   {30, 843},
    {35, 862},   {40, 878},   {45, 892},   {50, 905},   {55, 916},   {60, 927},   {65, 937},
    {70, 946},   {75, 955},   {80, 963},   {85, 971},   {90, 978},   {95, 985},   {100, 991},
    {105, 996},  {110, 1001}, {115, 1006}, {120, 1010}, {130, 1017}, {140, 1024}, {150, 1031},
    {160, 1038}, {170, 1045}, {180, 1052}, {190, 1059}, {200, 1066}, {210, 1072}, {220, 1079},
    {230, 1086}, {240, 1093}, {250, 1100}, {260, 1107}, {270, 1114}, {280, 1121}, {290, 1128},
    {300, 1135}, {310, 1142}, {320, 1149}, {330, 1156}, {340, 1163}, {350, 1170}, {360, 1177},
    {370, 1184}, {380, 1191}, {390, 1198}, {400, 1204}, {410, 1211}, {420, 1218}, {430, 1225},
    {440, 1232}, {450, 1239}, {460, 1246}, {470, 1253}, {480, 1260}};

[[noreturn]] void curveOutOfRange(const std::string& detail) {
  fatal({" ERROR from subr. FONCTION", detail});
}

double astmE119(double m) {
  if (m < 0.0)
    curveOutOfRange("   time =" + fmtG(m, 10, 3) +
                    " minutes and ASTME119 is not defined for negative values of time.");
  if (m >= 480.0)
    curveOutOfRange("   time =" + fmtG(m, 10, 3) +
                    " minutes and ASTME119 is not defined for values of time beyond 480 minutes.");
  // The segment is the one whose upper breakpoint is the first to exceed m.
  const std::size_t n = sizeof ASTM_E119 / sizeof ASTM_E119[0];
  std::size_t k = 1;
  while (k < n - 1 && !(ASTM_E119[k].minutes > m)) ++k;
  const AstmPoint& a = ASTM_E119[k - 1];
  const AstmPoint& b = ASTM_E119[k];
  return (m - a.minutes) * (b.degrees - a.degrees) / (b.minutes - a.minutes) + a.degrees;
}

// The time asked for is added to the messages of a user file, so that the
// engineer sees which step of the run needed the missing part of the table.
std::string timeAskedFor(double T) { return "   time =" + fmtG(T, 10, 3) + " seconds."; }

[[noreturn]] void userFileNotOpened(std::string_view name, double T) {
  fatal({" ERROR from subr. FONCTION.",
         "   The file \"" + fmtA(name, 10) + "\" cannot be opened.", timeAskedFor(T)});
}

[[noreturn]] void userFileEnded(std::string_view name, double T) {
  fatal({" ERROR from subr. FONCTION.",
         "   An End_Of_File has been encountered in file \"" + fmtA(name, 10) + "\".",
         timeAskedFor(T)});
}

// Free-format reader of the (time, value) pairs of a user file: blank records
// are passed over, a pair may run over two records, and the rest of the record
// that completes a pair is skipped.
class PairReader {
 public:
  PairReader(std::ifstream& in, std::string_view name, double T) : in_(in), name_(name), T_(T) {}

  // False at the end of the file.
  bool next(double& t, double& f) {
    std::vector<std::string> items;
    std::string line;
    while (items.size() < 2) {
      if (!std::getline(in_, line)) return false;
      ++record_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      for (auto& it : splitItems(line))
        if (items.size() < 2) items.push_back(std::move(it));
    }
    const auto a = parseReal(items[0]);
    const auto b = parseReal(items[1]);
    if (!a || !b)
      fatal({" ERROR from subr. FONCTION.",
             "   Record " + std::to_string(record_) + " of file \"" + fmtA(name_, 10) +
                 "\" does not hold a time and a value: \"" + line + "\"",
             timeAskedFor(T_)});
    t = *a;
    f = *b;
    return true;
  }

 private:
  std::ifstream& in_;
  std::string_view name_;
  double T_;
  long record_ = 0;
};

double userFunction(std::string_view name, double T) {
  std::string path(name);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  // The name is used as it stands, read-only, as the file of the table.
  std::ifstream in;
  if (!path.empty()) in.open(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) userFileNotOpened(name, T);
  PairReader pairs(in, name, T);
  double t1 = 0, f1 = 0, t2 = 0, f2 = 0;
  if (!pairs.next(t1, f1) || !pairs.next(t2, f2)) userFileEnded(name, T);
  while (T > t2) {
    t1 = t2;
    f1 = f2;
    if (!pairs.next(t2, f2)) userFileEnded(name, T);
  }
  // Two pairs at one time are a jump: the value is that of the segment that
  // ends there, never a division by zero.
  if (t2 == t1) return f2;
  return f1 + (f2 - f1) * ((T - t1) / (t2 - t1));
}

}  // namespace

double FONCTION(std::string_view NAME, double T) {
  const std::string name = pad10(NAME);
  auto is = [&](std::string_view builtin) { return name == pad10(builtin); };
  const double m = T / 60.0;

  if (is("F0")) return 0.0;
  if (is("FISO")) return 20.0 + 345.0 * std::log10(8.0 * T / 60.0 + 1.0);
  if (is("F1000PS")) return 1000.0 * T;
  if (is("F1000")) return 1000.0;
  if (is("F1")) return 1.0;
  if (is("F20")) return 20.0;
  if (is("F100")) return 100.0;
  if (is("HYDROCARB")) {
    // The coefficients are the single-precision values of the curve's constants.
    const double a = double(0.325f), b = double(0.167f), c = double(0.675f);
    return 20.0 + 1080.0 * (1.0 - a * std::exp(-b * m) - c * std::exp(-2.5 * m));
  }
  if (is("FISO0")) return 345.0 * std::log10(8.0 * T / 60.0 + 1.0);
  if (is("ASTME119")) return astmE119(m);
  if (is("F1000THPS")) {
    if (T < 0.0)
      curveOutOfRange("   time =" + fmtG(T, 10, 3) +
                      " seconds and F1000THPS is not defined fornegative values of time.");
    return T / 1000.0;
  }
  if (is("F1PS")) return T;
  if (is("MOINSF1PS")) return -T;
  if (is("FMOINS1PS")) return -T;
  if (is("F1PSM1000")) return T <= 1000.0 ? 0.0 : T - 1000.0;
  if (is("FLOAD")) return T <= 20.0 ? T / 20.0 : 1.0;
  if (is("F2PM")) return 2.0 * T / 60.0;
  return userFunction(NAME, T);
}

}  // namespace torva
