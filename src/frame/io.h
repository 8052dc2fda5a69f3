// Files by unit number, the data-file record reader, the listing writer's
// number fields and the one fatal-error path of the program.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torva {

// ---------------------------------------------------------------------------
// Special characters of the listing, as single Latin-1 bytes.
inline constexpr const char* DEGREE = "\xB0";   // °
inline constexpr const char* SQUARED = "\xB2";  // ²
inline constexpr const char* CUBED = "\xB3";    // ³

// ---------------------------------------------------------------------------
// Number fields of the listing and of the text files. A value that does not
// fit its field is printed as w asterisks.
std::string fmtI(long long v, int w);                 // Iw
std::string fmtF(double v, int w, int d);             // Fw.d (d = 0 keeps the point)
std::string fmtE(double v, int w, int d);             // Ew.d: 0.ddddE+xx
std::string fmtG(double v, int w, int d);             // Gw.d: fixed + 4 blanks, or Ew.d
std::string fmt1PE(double v, int w, int d);           // 1PEw.d: d.ddddE+xx
std::string fmtA(std::string_view s, int w);          // Aw: cut or blank-padded on the right
std::string blanks(int n);                            // nX

// ---------------------------------------------------------------------------
// Record reader. A file's records are held in memory with a cursor, so that a
// record can be read again (step back) and a list read can go on into the
// following records, as the data file's free format asks.
class RecordReader {
 public:
  RecordReader() = default;
  RecordReader(std::vector<std::string> records, std::string name);
  // Reads a whole text file; no value when it cannot be opened.
  static std::optional<RecordReader> fromFile(const std::string& path);

  const std::string& name() const { return name_; }
  std::size_t size() const { return records_.size(); }
  // Index (from 0) of the next record to be read.
  std::size_t position() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos < records_.size() ? pos : records_.size(); }
  bool atEnd() const { return pos_ >= records_.size(); }
  void rewind() { pos_ = 0; }
  // Reads the last record read again at the next read.
  void backspace() { if (pos_ > 0) --pos_; }
  // One-based number of the last record read (0 before the first read).
  std::size_t lastRecordNumber() const { return pos_; }
  // Text of the last record read ("" before the first read).
  const std::string& lastRecord() const;
  const std::string& record(std::size_t i) const { return records_[i]; }

  // The next record as it stands in the file (no line end); no value at the end.
  std::optional<std::string> readRecord();
  // The next record as n columns: cut to n characters or filled with blanks
  // (a fixed-width character read); blank records are not passed over.
  std::optional<std::string> readColumns(int n);
  // Free-format read of n items: items are separated by blanks or commas, a
  // quoted text is one item; records of blanks are passed over; a short record
  // lets the read go on into the next records; the rest of the last record read
  // is skipped. At the end of the file this is a fatal input error naming
  // `expected`.
  std::vector<std::string> readItems(int n, std::string_view expected);
  // As readItems, but returns no value (and leaves the cursor where it was) at
  // the end of the file.
  std::optional<std::vector<std::string>> tryReadItems(int n);
  // Word read: the first item of the next record that holds one, cut to 10
  // characters or filled with blanks to 10; the rest of the record is skipped.
  std::string readWord(std::string_view expected);
  std::optional<std::string> tryReadWord();

  // Conversions of an item read; a value that cannot be read as asked is a
  // fatal input error naming `expected` and the last record read.
  int toInt(const std::string& item, std::string_view expected) const;
  double toReal(const std::string& item, std::string_view expected) const;

  // Fatal input error: names what was expected and the record found (and
  // the end of the file when the last read ran into it).
  [[noreturn]] void inputError(std::string_view expected) const;
  // Fatal input error at the end of the file: names what was expected and
  // the last record of the file.
  [[noreturn]] void endOfFileError(std::string_view expected) const;

 private:
  [[noreturn]] void reportInputError(std::string_view expected, bool endOfFile) const;

  std::vector<std::string> records_;
  std::string name_;
  std::size_t pos_ = 0;
  bool hitEnd_ = false;  // the last read ran into the end of the file
};

// Splits one record into free-format items (blanks or commas separate them,
// a quoted text is one item without its quotes).
std::vector<std::string> splitItems(std::string_view record);
// Cut to 10 characters or filled with blanks to 10.
std::string pad10(std::string_view word);
// Keyword compare: both sides filled to 10 characters, letter case included.
bool isKey(std::string_view word, std::string_view key);
// Parses a whole item as a number; no value when it is not one.
std::optional<int> parseInt(std::string_view item);
std::optional<double> parseReal(std::string_view item);

// ---------------------------------------------------------------------------
// Files by unit number: 1 data file, 2 listing, 3 comeback, 4 renumbering,
// user and restart files, 5 temperature output, 6 structure file, 7, 8, 9 log,
// 15 + k the k-th section temperature file of a structural run.
class Units {
 public:
  // Opens an existing file for reading on `unit`; false when it cannot be opened.
  bool openInput(int unit, const std::string& path);
  // Opens a file for writing on `unit`: replaced (written from its start,
  // truncated) or appended to. False when it cannot be opened.
  bool openOutput(int unit, const std::string& path, bool append = false);
  // Closes a unit; an output file is flushed first, and a file that could not
  // be written completely ends the run (writeError).
  void close(int unit);
  // Drops a unit without looking at it (an output file already reported).
  void discard(int unit) { units_.erase(unit); }
  // Closes every unit without looking at the output files (tests, clean-up).
  void closeAll();
  // Flushes every output file and ends the run naming those that could not
  // be written completely; the end of every run calls it.
  void flushAllChecked();
  bool isOpen(int unit) const;
  bool isInput(int unit) const;
  // The reader or writer of an open unit; using a unit that is not open is a
  // program fault.
  RecordReader& in(int unit);
  std::ofstream& out(int unit);
  const std::string& path(int unit) const;

 private:
  struct Unit {
    std::string path;
    std::unique_ptr<RecordReader> reader;
    std::unique_ptr<std::ofstream> writer;
  };
  std::map<int, Unit> units_;
};

extern Units UNITS;

inline constexpr int UNIT_DATA = 1;
inline constexpr int UNIT_LISTING = 2;
inline constexpr int UNIT_COMEBACK = 3;
inline constexpr int UNIT_AUX = 4;
inline constexpr int UNIT_TEMP_OUT = 5;
inline constexpr int UNIT_STRUCTURE = 6;
inline constexpr int UNIT_RESI = 7;
inline constexpr int UNIT_FIRE = 8;
inline constexpr int UNIT_LOG = 9;

// ---------------------------------------------------------------------------
// The listing (unit 2) and the console.
//
// Lines are written exactly as given: a "free-format" line of the listing is one blank
// followed by its text, so callers pass " " + text (or use freeLine).
void listingLine(std::string_view line);
void listingLines(const std::vector<std::string>& lines);
void consoleLine(std::string_view line);
std::string freeLine(std::string_view text);
// Writes to the listing without a line end (pieces of one record).
void listingWrite(std::string_view text);
bool listingOpen();

// ---------------------------------------------------------------------------
// The fatal path. Every fatal error writes its message along one route and
// ends the run with status 1. Ending is done by throwing FatalError, which the
// program's entry catches (so open files are flushed and closed) and tests can
// catch.
enum class Route { ListingThenConsole, ConsoleThenListing, ListingOnly, ConsoleOnly };

struct FatalError : std::runtime_error {
  int status;
  explicit FatalError(const std::string& what, int st = 1) : std::runtime_error(what), status(st) {}
};

[[noreturn]] void fatal(const std::vector<std::string>& lines, Route route = Route::ListingThenConsole);
// Normal end of the run before the end of main (status 0), e.g. the answer EXIT.
struct NormalEnd : std::exception {};
[[noreturn]] void normalEnd();

// An output file that could not be written completely (a full disk, a device
// that refuses writes): the console names the file and the run ends with
// status 1. The listing receives the message too, unless it is one of the
// files.
[[noreturn]] void writeError(const std::vector<std::string>& paths);

// A model whose arrays cannot be held in the computer's memory.
[[noreturn]] void memoryTooSmall();

// Warnings go to the listing and the run goes on.
void warning(const std::vector<std::string>& lines);

}  // namespace torva
