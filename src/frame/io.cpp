/*
 * Turns numbers into fixed-width text, feeds data records to callers as items, and ends the run
 * through exceptions when input or output fails. A data file is read whole into a RecordReader
 * held under its unit number in UNITS; reads move its cursor, and items are split first and
 * converted afterwards. Output lines go first to the calling thread's capture log if one is set,
 * otherwise straight to the listing or the console. A failed conversion, early end of file or
 * failed write builds its message and passes it to fatal, which throws instead of returning.
 */
#include "frame/io.h"
#include "frame/linelog.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace torva {

Units UNITS;

// ------------------------------------------------------------------ fields

std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }

// Every number field ends here, so an overflow keeps the column width: "12345" in width 4 becomes
// "****". The size test comes first because w - s.size() is unsigned and would wrap; a width of
// zero or less gives an empty string.
static std::string rightAlign(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(w > 0 ? w : 0, '*');
  return std::string(w - s.size(), ' ') + s;
}

// IEEE special values as the Fortran run time writes them: NaN, Inf or
// Infinity as the width allows, asterisks when even those do not fit.
static std::string special(double v, int w) {
  if (std::isnan(v)) return rightAlign("NaN", w);
  const bool neg = v < 0;
  // "Infinity" takes 8 columns and "-Infinity" 9, so negative infinity in width 8 falls back to
  // "-Inf" with four blanks before it.
  if (w >= (neg ? 9 : 8)) return rightAlign(neg ? "-Infinity" : "Infinity", w);
  return rightAlign(neg ? "-Inf" : "Inf", w);
}

std::string fmtI(long long v, int w) { return rightAlign(std::to_string(v), w); }

std::string fmtA(std::string_view s, int w) {
  // A negative width counts as zero before the cast, which would otherwise turn it into a huge
  // size.
  std::string r(s.substr(0, static_cast<std::size_t>(w > 0 ? w : 0)));
  r.resize(static_cast<std::size_t>(w > 0 ? w : 0), ' ');
  return r;
}

std::string fmtF(double v, int w, int d) {
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s(buf);
  // printf leaves the point out when no decimals are asked for; adding it makes 12 print as "12."
  // and takes one column of w.
  if (d == 0) s += '.';
  if (static_cast<int>(s.size()) > w && d > 0) {
    // The leading zero of a value below one is optional: drop it when the
    // field is too narrow for it. With no decimals it is the only digit and
    // stays (a bare point is no number).
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return rightAlign(s, w);
}

// Mantissa digits and decimal exponent of |v| such that |v| = 0.DDDD x 10^e,
// rounded to d digits.
static void decimalParts(double v, int d, std::string& digits, int& e) {
  // Zero gets exponent 0 here; the general path below would read "e+00" and add one, printing zero
  // with E+01.
  if (v == 0.0) {
    digits.assign(static_cast<std::size_t>(d), '0');
    e = 0;
    return;
  }
  char buf[512];
  // The %e form has one digit before the point, so d - 1 decimals give d significant digits.
  // Rounding is left to printf so that a carry reaches the exponent too: 9.996 with d = 3 gives
  // "1.00e+01", hence digits "100" and e = 2.
  std::snprintf(buf, sizeof buf, "%.*e", d > 0 ? d - 1 : 0, std::fabs(v));
  std::string s(buf);
  const auto epos = s.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digits += s[i];
  // One is added because the point moves from behind the first digit to in front of it: 1234.6
  // with d = 4 is "1.235e+03", which becomes 0.1235 x 10^4.
  e = std::atoi(s.c_str() + epos + 1) + 1;
  if (d == 0) digits.clear();
}

// The text is four characters long for exponents up to 999: beyond 99 the letter E gives way to
// the third digit, so 5 yields "E+05" and -120 yields "-120".
static std::string exponentText(int e) {
  char buf[16];
  const int a = std::abs(e);
  if (a <= 99) std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', a);
  else std::snprintf(buf, sizeof buf, "%c%03d", e < 0 ? '-' : '+', a);
  return buf;
}

std::string fmtE(double v, int w, int d) {
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  std::string digits;
  int e = 0;
  decimalParts(v, d, digits, e);
  if (std::abs(e) > 999) return std::string(w, '*');
  std::string body = "." + digits + exponentText(e);
  // signbit is used instead of v < 0 so that a negative zero keeps its minus sign.
  const std::string sign = std::signbit(v) ? "-" : "";
  std::string s = sign + "0" + body;
  // The zero before the point is given up when it does not fit: 0.5 with w = 9 and d = 4 prints as
  // ".5000E+00" instead of asterisks.
  if (static_cast<int>(s.size()) > w) s = sign + body;
  return rightAlign(s, w);
}

std::string fmt1PE(double v, int w, int d) {
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  // One digit before the point and d after: d + 1 significant digits.
  std::string digits;
  int e = 0;
  decimalParts(v, d + 1, digits, e);
  // decimalParts counts the exponent for 0.DDDD, and this form shows D.DDD, so it is one less:
  // 1234.6 with d = 3 has digits "1235" and e = 4, and prints 1.235E+03. Zero already has the
  // right exponent.
  if (v != 0.0) e -= 1;
  std::string s = std::signbit(v) ? "-" : "";
  s += digits.substr(0, 1) + "." + digits.substr(1) + exponentText(e);
  return rightAlign(s, w);
}

// The fixed form of Gw.d: F(w-4).dd and 4 blanks; when the F part cannot
// hold the value, the whole field of w columns is asterisks.
static std::string fixedG(double v, int w, int dd) {
  const std::string f = fmtF(v, w - 4, dd);
  // An empty F part, which a width of 4 or less produces, also passes this test and so fills the
  // field with asterisks.
  if (f.find_first_not_of('*') == std::string::npos) return std::string(w > 0 ? w : 0, '*');
  return f + "    ";
}

std::string fmtG(double v, int w, int d) {
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  const double a = std::fabs(v);
  if (a == 0.0) return fixedG(v, w, d - 1);
  // Exponent after rounding to d significant digits decides the form.
  std::string digits;
  int e = 0;
  decimalParts(v, d, digits, e);
  // The number of significant digits stays d in the fixed form: 1234.6 with w = 12 and d = 5 has e
  // = 4, so it prints with one decimal in 8 columns plus 4 blanks. 99999.7 rounds up to e = 6,
  // above d, and takes the E form, as does 0.05 with e = -1.
  if (e >= 0 && e <= d) return fixedG(v, w, d - e);
  return fmtE(v, w, d);
}

// ------------------------------------------------------------- the reader

RecordReader::RecordReader(std::vector<std::string> records, std::string name)
    : records_(std::move(records)), name_(std::move(name)) {}

std::optional<RecordReader> RecordReader::fromFile(const std::string& path) {
  std::error_code ec;
  // On some systems a directory opens as a stream without error and would pass for an empty file.
  // The error_code overload keeps a missing path from throwing; the stream test below then catches
  // it.
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<std::string> recs;
  std::string line;
  while (std::getline(f, line)) {
    // The file is opened in binary mode, so the carriage return of a CRLF line end is still there
    // and would otherwise become part of the last item.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    recs.push_back(std::move(line));
  }
  return RecordReader(std::move(recs), path);
}

const std::string& RecordReader::lastRecord() const {
  // A static empty string gives the returned reference something that outlives the call.
  static const std::string none;
  return pos_ == 0 || pos_ > records_.size() ? none : records_[pos_ - 1];
}

std::optional<std::string> RecordReader::readRecord() {
  hitEnd_ = atEnd();
  if (hitEnd_) return std::nullopt;
  return records_[pos_++];
}

std::optional<std::string> RecordReader::readColumns(int n) {
  auto rec = readRecord();
  if (!rec) return std::nullopt;
  return fmtA(*rec, n);
}

std::vector<std::string> splitItems(std::string_view rec) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = rec.size();
  while (i < n) {
    const char c = rec[i];
    // Separators are skipped in runs, so "1,,2" yields two items; an empty place between commas
    // does not count as an item.
    if (c == ' ' || c == '\t' || c == ',') { ++i; continue; }
    if (c == '\'' || c == '"') {
      const char q = c;
      std::string item;
      ++i;
      while (i < n) {
        if (rec[i] == q) {
          // A doubled quote inside a quoted text stands for one quote character: 'it''s' gives
          // it's. A text with no closing quote runs to the end of the record.
          if (i + 1 < n && rec[i + 1] == q) { item += q; i += 2; continue; }
          ++i;
          break;
        }
        item += rec[i++];
      }
      // Pushed even when empty, so '' still counts as one item in a list read.
      items.push_back(item);
      continue;
    }
    // Quotes matter just at the start of an item; inside a plain one they are ordinary characters,
    // so ab'c d' splits into ab'c and d'.
    std::size_t j = i;
    while (j < n && rec[j] != ' ' && rec[j] != '\t' && rec[j] != ',') ++j;
    items.emplace_back(rec.substr(i, j - i));
    i = j;
  }
  return items;
}

std::optional<std::vector<std::string>> RecordReader::tryReadItems(int n) {
  // Remembered because the loop may use up several records before it meets the end of the file,
  // and a failed read must leave the cursor unmoved.
  const std::size_t start = pos_;
  std::vector<std::string> out;
  hitEnd_ = false;
  while (static_cast<int>(out.size()) < n) {
    if (atEnd()) { pos_ = start; hitEnd_ = true; return std::nullopt; }
    auto items = splitItems(records_[pos_++]);
    for (auto& it : items) {
      if (static_cast<int>(out.size()) == n) break;
      out.push_back(std::move(it));
    }
  }
  return out;
}

std::vector<std::string> RecordReader::readItems(int n, std::string_view expected) {
  auto r = tryReadItems(n);
  if (!r) {
    // The failed read put the cursor back; it is moved to the end so that the message quotes the
    // last record of the file.
    pos_ = records_.size();
    endOfFileError(expected);
  }
  return *r;
}

std::string RecordReader::readWord(std::string_view expected) {
  // Indexing with 0 is valid because readItems either returns the one item asked for or throws.
  return pad10(readItems(1, expected)[0]);
}

std::optional<std::string> RecordReader::tryReadWord() {
  auto r = tryReadItems(1);
  if (!r) return std::nullopt;
  return pad10((*r)[0]);
}

std::optional<int> parseInt(std::string_view item) {
  if (item.empty()) return std::nullopt;
  // from_chars does not accept a leading plus sign, so it is stepped over.
  std::size_t i = item[0] == '+' ? 1 : 0;
  int v = 0;
  auto [p, ec] = std::from_chars(item.data() + i, item.data() + item.size(), v);
  // Both tests are needed: ec reports a missing number or one outside the int range, while p
  // reveals leftover characters, so "3.0" and "12a" are refused instead of being cut to 3 and 12.
  if (ec != std::errc() || p != item.data() + item.size()) return std::nullopt;
  return v;
}

std::optional<double> parseReal(std::string_view item) {
  if (item.empty()) return std::nullopt;
  std::string s(item);
  for (char& c : s)
    if (c == 'd' || c == 'D') c = 'E';
  if (s[0] == '+') s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  // Reject hexadecimal, inf and nan spellings: the data file holds decimals.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'E' || c == 'e' ||
          c == '+' || c == '-'))
      return std::nullopt;
  double v = 0.0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

int RecordReader::toInt(const std::string& item, std::string_view expected) const {
  auto v = parseInt(item);
  // inputError does not return, so the value below is present when it is dereferenced.
  if (!v) inputError(expected);
  return *v;
}

double RecordReader::toReal(const std::string& item, std::string_view expected) const {
  auto v = parseReal(item);
  if (!v) inputError(expected);
  return *v;
}

void RecordReader::inputError(std::string_view expected) const { reportInputError(expected, hitEnd_); }

void RecordReader::endOfFileError(std::string_view expected) const { reportInputError(expected, true); }

void RecordReader::reportInputError(std::string_view expected, bool endOfFile) const {
  std::vector<std::string> lines;
  lines.push_back(" ERROR while reading the file " + name_ + ".");
  lines.push_back("   Expected: " + std::string(expected));
  if (endOfFile) lines.push_back("   The end of the file has been reached.");
  if (pos_ > 0)
    lines.push_back("   Record " + std::to_string(lastRecordNumber()) + " found: \"" + lastRecord() + "\"");
  fatal(lines);
}

std::string pad10(std::string_view word) {
  std::string r(word.substr(0, 10));
  r.resize(10, ' ');
  return r;
}

// Trailing blanks make no difference, and neither does anything after the tenth character:
// "TEMPERATURE" and "TEMPERATUR" compare equal.
bool isKey(std::string_view word, std::string_view key) { return pad10(word) == pad10(key); }

// --------------------------------------------------------------- the units

bool Units::openInput(int unit, const std::string& path) {
  auto r = RecordReader::fromFile(path);
  if (!r) return false;
  // The old file on this unit is closed after the new one has been read, so a failed open leaves
  // the unit as it was.
  close(unit);
  Unit u;
  u.path = path;
  u.reader = std::make_unique<RecordReader>(std::move(*r));
  units_[unit] = std::move(u);
  return true;
}

bool Units::openOutput(int unit, const std::string& path, bool append) {
  // Binary mode writes '\n' and the Latin-1 bytes of the listing unchanged on every platform.
  auto w = std::make_unique<std::ofstream>(
      path, std::ios::binary | (append ? std::ios::app : std::ios::trunc | std::ios::out));
  if (!*w) return false;
  close(unit);
  Unit u;
  u.path = path;
  u.writer = std::move(w);
  units_[unit] = std::move(u);
  return true;
}

void Units::close(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  bool failed = false;
  if (it->second.writer) {
    it->second.writer->flush();
    failed = !*it->second.writer;
  }
  // The path is copied because erase destroys the entry holding it. Erasing comes before the
  // report, so if the listing itself failed, writeError finds it closed and uses the console
  // alone.
  const std::string path = it->second.path;
  units_.erase(it);
  if (failed) writeError({path});
}

void Units::flushAllChecked() {
  // Failures are gathered over all units first, since writeError throws and would otherwise name
  // just the first file.
  std::vector<std::string> failed;
  for (auto& [n, u] : units_) {
    if (!u.writer) continue;
    u.writer->flush();
    if (!*u.writer) failed.push_back(u.path);
  }
  if (!failed.empty()) writeError(failed);
}

void Units::closeAll() {
  for (auto& [n, u] : units_)
    if (u.writer) u.writer->flush();
  units_.clear();
}

bool Units::isOpen(int unit) const { return units_.count(unit) != 0; }
bool Units::isInput(int unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.reader != nullptr;
}

RecordReader& Units::in(int unit) {
  auto it = units_.find(unit);
  // This throws logic_error, not FatalError, so a handler for FatalError does not take a wrong
  // unit number for a reported input or write failure.
  if (it == units_.end() || !it->second.reader)
    throw std::logic_error("unit " + std::to_string(unit) + " is not open for reading");
  return *it->second.reader;
}

std::ofstream& Units::out(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end() || !it->second.writer)
    throw std::logic_error("unit " + std::to_string(unit) + " is not open for writing");
  return *it->second.writer;
}

const std::string& Units::path(int unit) const {
  static const std::string none;
  auto it = units_.find(unit);
  return it == units_.end() ? none : it->second.path;
}

// ------------------------------------------------------ listing and console

bool listingOpen() { return UNITS.isOpen(UNIT_LISTING) && !UNITS.isInput(UNIT_LISTING); }

// A write to the listing that has failed (the stream keeps its failure) ends
// the run at once instead of going on without a listing.
static void checkListing(std::ofstream& out) {
  if (out) return;
  // Copied before discard, because path returns a reference into the entry being erased. With the
  // unit gone, listingOpen is false and writeError does not try the failed stream again.
  const std::string path = UNITS.path(UNIT_LISTING);
  UNITS.discard(UNIT_LISTING);
  writeError({path});
}

void listingWrite(std::string_view text) {
  // Pieces of a record are never written inside an element loop.
  if (!listingOpen()) return;
  auto& out = UNITS.out(UNIT_LISTING);
  out << text;
  checkListing(out);
}

void listingLine(std::string_view line) {
  // The capture is tested before the listing is, so a captured line is kept even with no listing
  // open; whether it can be written is decided when the log is replayed.
  if (LineLog* log = capturedOutput()) {
    log->listing(std::string(line));
    return;
  }
  if (!listingOpen()) return;
  auto& out = UNITS.out(UNIT_LISTING);
  out << line << '\n';
  checkListing(out);
}

void listingLines(const std::vector<std::string>& lines) {
  for (const auto& l : lines) listingLine(l);
}

void consoleLine(std::string_view line) {
  if (LineLog* log = capturedOutput()) {
    log->console(std::string(line));
    return;
  }
  // Flushed line by line, so the text is not left in the buffer while a long computation runs.
  std::cout << line << '\n' << std::flush;
}

std::string freeLine(std::string_view text) {
  std::string r(1, ' ');
  r.append(text);
  return r;
}

void fatal(const std::vector<std::string>& lines, Route route) {
  // Inside an element loop the stop is kept for the element and written, in
  // element order, after the loop.
  if (LineLog* log = capturedOutput()) {
    log->fatal(lines, route);
    // The throw is still needed after recording, since fatal must not return to its caller; the
    // log keeps the message and route for the later replay.
    throw FatalError(lines.empty() ? std::string("fatal error") : lines.front(), 1);
  }
  // Written without the write check: the message itself must reach the
  // console; a listing that cannot take it is named at the end of the run.
  auto toListing = [&] {
    if (!listingOpen()) return;
    auto& out = UNITS.out(UNIT_LISTING);
    for (const auto& l : lines) out << l << '\n';
    out.flush();
  };
  auto toConsole = [&] { for (const auto& l : lines) consoleLine(l); };
  // The route sets both the targets and their order; a closed listing is passed over silently.
  switch (route) {
    case Route::ListingThenConsole: toListing(); toConsole(); break;
    case Route::ConsoleThenListing: toConsole(); toListing(); break;
    case Route::ListingOnly: toListing(); break;
    case Route::ConsoleOnly: toConsole(); break;
  }
  throw FatalError(lines.empty() ? std::string("fatal error") : lines.front(), 1);
}

void normalEnd() { throw NormalEnd{}; }

void writeError(const std::vector<std::string>& paths) {
  std::vector<std::string> lines;
  for (const auto& p : paths) lines.push_back(" ERROR in the writing of the file " + p + ".");
  lines.push_back("   The file could not be written completely: the disk may be full,");
  lines.push_back("   or the device refuses writes.");
  // The listing keeps the reason when it is not itself the file that failed.
  bool listingFailed = !listingOpen();
  // Paths are compared as text, so a failed file counts as the listing when its name matches the
  // one the listing was opened with.
  for (const auto& p : paths) listingFailed = listingFailed || p == UNITS.path(UNIT_LISTING);
  fatal(lines, listingFailed ? Route::ConsoleOnly : Route::ConsoleThenListing);
}

void memoryTooSmall() {
  fatal({" ERROR: THE MEMORY OF THE COMPUTER IS TOO SMALL FOR THIS MODEL.",
         "   Check the numbers of nodes and elements declared in the header."});
}

void warning(const std::vector<std::string>& lines) { listingLines(lines); }

}  // namespace torva
