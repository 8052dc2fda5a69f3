#include "thermal/fonction.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "frame/io.h"
#include "frame/runframe.h"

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
  enum class Status { Pair, End, Bad };

  explicit PairReader(std::ifstream& in) : in_(in) {}

  // End at the end of the file; Bad when the record that completes a pair
  // does not hold two numbers (record() and line() tell which).
  Status next(double& t, double& f) {
    std::vector<std::string> items;
    while (items.size() < 2) {
      if (!std::getline(in_, line_)) return Status::End;
      ++record_;
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      for (auto& it : splitItems(line_))
        if (items.size() < 2) items.push_back(std::move(it));
    }
    const auto a = parseReal(items[0]);
    const auto b = parseReal(items[1]);
    if (!a || !b) return Status::Bad;
    t = *a;
    f = *b;
    return Status::Pair;
  }
  long record() const { return record_; }
  const std::string& line() const { return line_; }

 private:
  std::ifstream& in_;
  std::string line_;
  long record_ = 0;
};

[[noreturn]] void badRecord(std::string_view name, long record, const std::string& line, double T) {
  fatal({" ERROR from subr. FONCTION.",
         "   Record " + std::to_string(record) + " of file \"" + fmtA(name, 10) +
             "\" does not hold a time and a value: \"" + line + "\"",
         timeAskedFor(T)});
}

// The file of a user curve stands beside the data file, as every side file.
std::string filePath(std::string_view name) {
  std::string path(name);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  return path.empty() ? path : besideData(path);
}

// Reads the file at every call, as far as T needs it.
double readUserFunction(std::string_view name, double T) {
  const std::string path = filePath(name);
  // The name is used as it stands, read-only, as the file of the table.
  std::ifstream in;
  if (!path.empty()) in.open(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) userFileNotOpened(name, T);
  PairReader pairs(in);
  auto next = [&](double& t, double& f) {
    const auto st = pairs.next(t, f);
    if (st == PairReader::Status::Bad) badRecord(name, pairs.record(), pairs.line(), T);
    if (st == PairReader::Status::End) userFileEnded(name, T);
  };
  double t1 = 0, f1 = 0, t2 = 0, f2 = 0;
  next(t1, f1);
  next(t2, f2);
  while (T > t2) {
    t1 = t2;
    f1 = f2;
    next(t2, f2);
  }
  // Two pairs at one time are a jump: the value is that of the segment that
  // ends there, never a division by zero.
  if (t2 == t1) return f2;
  return f1 + (f2 - f1) * ((T - t1) / (t2 - t1));
}

// The pairs of a user file up to its end or to its first unreadable record
// (kept with its number and text), and the size and time of change of the
// file when it was read.
struct KeptTable {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed;
  std::vector<double> t, f;
  bool bad = false;
  long record = 0;
  std::string line;
};

// The program keeps the files' tables; the tests turn the keeping off to set
// the kept values against a fresh read at every call.
std::atomic<bool> keepFiles{true};
std::mutex keptMutex;
std::map<std::string, KeptTable> kept;

// The value from the table kept for the file, read again when the file has
// changed; the same walk, values and messages as readUserFunction.
double keptUserFunction(std::string_view name, double T) {
  const std::string path = filePath(name);
  if (path.empty()) userFileNotOpened(name, T);
  std::error_code ec1, ec2;
  const auto size = std::filesystem::file_size(path, ec1);
  const auto changed = std::filesystem::last_write_time(path, ec2);
  std::lock_guard<std::mutex> lock(keptMutex);
  if (ec1 || ec2) {
    kept.erase(path);
    return readUserFunction(name, T);
  }
  auto it = kept.find(path);
  if (it == kept.end() || it->second.size != size || it->second.changed != changed) {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
      if (it != kept.end()) kept.erase(it);
      userFileNotOpened(name, T);
    }
    KeptTable k;
    k.size = size;
    k.changed = changed;
    PairReader pairs(in);
    double t = 0, f = 0;
    for (;;) {
      const auto st = pairs.next(t, f);
      if (st == PairReader::Status::End) break;
      if (st == PairReader::Status::Bad) {
        k.bad = true;
        k.record = pairs.record();
        k.line = pairs.line();
        break;
      }
      k.t.push_back(t);
      k.f.push_back(f);
    }
    it = kept.insert_or_assign(path, std::move(k)).first;
  }
  const KeptTable& k = it->second;
  const std::size_t n = k.t.size();
  std::size_t i = 0;
  auto next = [&](double& t, double& f) {
    if (i >= n) {
      if (k.bad) badRecord(name, k.record, k.line, T);
      userFileEnded(name, T);
    }
    t = k.t[i];
    f = k.f[i];
    ++i;
  };
  double t1 = 0, f1 = 0, t2 = 0, f2 = 0;
  next(t1, f1);
  next(t2, f2);
  while (T > t2) {
    t1 = t2;
    f1 = f2;
    next(t2, f2);
  }
  if (t2 == t1) return f2;
  return f1 + (f2 - f1) * ((T - t1) / (t2 - t1));
}

double userFunction(std::string_view name, double T) {
  return keepFiles.load() ? keptUserFunction(name, T) : readUserFunction(name, T);
}

}  // namespace

void keepFunctionFiles(bool on) {
  keepFiles.store(on);
  std::lock_guard<std::mutex> lock(keptMutex);
  kept.clear();
}

FunctionOfTime resolveFunction(std::string_view NAME) {
  using K = FunctionOfTime::Kind;
  using X = FunctionOfTime::Flux;
  FunctionOfTime r;
  r.name = std::string(NAME);
  const std::string name = pad10(NAME);
  auto is = [&](std::string_view builtin) { return name == pad10(builtin); };
  struct Entry {
    const char* name;
    K kind;
  };
  // In the order FONCTION has always compared them.
  static const Entry builtins[] = {
      {"F0", K::F0},           {"FISO", K::FISO},         {"F1000PS", K::F1000PS},
      {"F1000", K::F1000},     {"F1", K::F1},             {"F20", K::F20},
      {"F100", K::F100},       {"HYDROCARB", K::HYDROCARB}, {"FISO0", K::FISO0},
      {"ASTME119", K::ASTME119}, {"F1000THPS", K::F1000THPS}, {"F1PS", K::F1PS},
      {"MOINSF1PS", K::MINUSF1PS}, {"FMOINS1PS", K::MINUSF1PS}, {"F1PSM1000", K::F1PSM1000},
      {"FLOAD", K::FLOAD},     {"F2PM", K::F2PM}};
  for (const Entry& b : builtins)
    if (is(b.name)) {
      r.kind = b.kind;
      break;
    }
  if (isKey(NAME, "HASEMI")) r.flux = X::Hasemi;
  else if (isKey(NAME, "HASEMI_FR")) r.flux = X::HasemiFr;
  else if (isKey(NAME, "CFD")) r.flux = X::Cfd;
  return r;
}

double FONCTION(std::string_view NAME, double T) { return FONCTION(resolveFunction(NAME), T); }

double FONCTION(const FunctionOfTime& f, double T) {
  using K = FunctionOfTime::Kind;
  const double m = T / 60.0;
  switch (f.kind) {
    case K::F0: return 0.0;
    case K::FISO: return 20.0 + 345.0 * std::log10(8.0 * T / 60.0 + 1.0);
    case K::F1000PS: return 1000.0 * T;
    case K::F1000: return 1000.0;
    case K::F1: return 1.0;
    case K::F20: return 20.0;
    case K::F100: return 100.0;
    case K::HYDROCARB: {
      // The coefficients are the single-precision values of the curve's constants.
      const double a = double(0.325f), b = double(0.167f), c = double(0.675f);
      return 20.0 + 1080.0 * (1.0 - a * std::exp(-b * m) - c * std::exp(-2.5 * m));
    }
    case K::FISO0: return 345.0 * std::log10(8.0 * T / 60.0 + 1.0);
    case K::ASTME119: return astmE119(m);
    case K::F1000THPS:
      if (T < 0.0)
        curveOutOfRange("   time =" + fmtG(T, 10, 3) +
                        " seconds and F1000THPS is not defined fornegative values of time.");
      return T / 1000.0;
    case K::F1PS: return T;
    case K::MINUSF1PS: return -T;
    case K::F1PSM1000: return T <= 1000.0 ? 0.0 : T - 1000.0;
    case K::FLOAD: return T <= 20.0 ? T / 20.0 : 1.0;
    case K::F2PM: return 2.0 * T / 60.0;
    case K::UserFile: break;
  }
  return userFunction(f.name, T);
}

}  // namespace torva
