// Number fields of the listing and the data-file record reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/io.h"

using namespace torva;

namespace {

struct Field {
  const char* kind;
  double v;
  int w, d;
  const char* expected;
};

std::string format(const Field& f) {
  const std::string k = f.kind;
  if (k == "I") return fmtI(static_cast<long long>(f.v), f.w);
  if (k == "F") return fmtF(f.v, f.w, f.d);
  if (k == "E") return fmtE(f.v, f.w, f.d);
  if (k == "G") return fmtG(f.v, f.w, f.d);
  return fmt1PE(f.v, f.w, f.d);
}

}  // namespace

// Every expected field below is worked by hand from the Fortran edit
// descriptors: Iw, Fw.d, Ew.d, Gw.d and 1PEw.d.
TEST(NumberFields, MatchHandWorkedFortranFields) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Field table[] = {
      {"I", 42, 5, 0, "   42"},
      {"I", -42, 3, 0, "-42"},
      {"I", -420, 3, 0, "***"},          // the sign needs a column too
      {"I", 12345, 4, 0, "****"},
      {"I", 4800000, 10, 0, "   4800000"},
      {"I", 0, 1, 0, "0"},
      {"F", 0.9, 6, 3, " 0.900"},
      {"F", 20.0, 6, 0, "   20."},       // d = 0 keeps the point
      {"F", 2.6, 4, 0, "  3."},
      {"F", 1234.5678, 10, 3, "  1234.568"},
      {"F", -0.0, 6, 3, "-0.000"},       // negative zero keeps its sign
      {"F", -0.0004, 6, 3, "-0.000"},    // so does a negative value rounded to zero
      {"F", 9.9996, 6, 3, "10.000"},     // rounding carries into a new column that still fits
      {"F", 99.9996, 6, 3, "******"},    // ... or does not
      {"F", 0.5, 3, 2, ".50"},           // the optional leading zero gives way
      {"F", -0.5, 4, 2, "-.50"},
      {"F", -0.5, 3, 2, "***"},
      {"F", 1e10, 8, 2, "********"},
      {"F", nan, 6, 3, "   NaN"},
      {"F", inf, 10, 3, "  Infinity"},
      {"F", -inf, 6, 3, "  -Inf"},
      {"E", 1234.56, 12, 4, "  0.1235E+04"},
      {"E", -1234.56, 11, 4, "-0.1235E+04"},
      {"E", -1234.56, 10, 4, "-.1235E+04"},  // leading zero dropped to fit
      {"E", 1234.56, 6, 4, "******"},
      {"E", 0.0, 10, 4, "0.0000E+00"},
      {"E", -0.0, 11, 4, "-0.0000E+00"},
      {"E", 9.99996, 10, 4, "0.1000E+02"},  // rounding raises the exponent
      {"E", 0.000123456, 14, 6, "  0.123456E-03"},
      {"E", 1.0e100, 12, 4, "  0.1000+101"},  // three-digit exponent drops the E
      {"E", 1.5e-101, 12, 4, "  0.1500-100"},
      {"E", 1.0e-99, 12, 4, "  0.1000E-98"},
      {"G", -1.0, 10, 3, " -1.00    "},
      {"G", 0.0, 10, 3, "  0.00    "},
      {"G", 123.4, 10, 3, "  123.    "},
      {"G", 0.5, 10, 3, " 0.500    "},
      {"G", 1234.0, 10, 3, " 0.123E+04"},
      {"G", 999.6, 10, 3, " 0.100E+04"},  // rounds out of the fixed range
      {"G", 0.05, 10, 3, " 0.500E-01"},
      {"G", 0.099996, 10, 3, " 0.100    "},  // rounds into the fixed range
      {"G", -1e-300, 10, 3, "-0.100-299"},
      {"P", 1234.5, 12, 4, "  1.2345E+03"},
      {"P", -0.00123, 11, 3, " -1.230E-03"},
      {"P", 0.0, 10, 3, " 0.000E+00"},
      {"P", 9.9996, 10, 3, " 1.000E+01"},
      {"P", 1234.5, 8, 4, "********"},
  };
  for (const auto& f : table)
    EXPECT_EQ(format(f), f.expected) << f.kind << " of " << f.v << " in " << f.w << "." << f.d;
}

TEST(NumberFields, TextFieldsAndLatin1Characters) {
  EXPECT_EQ(fmtA("MAKE.TEM", 10), "MAKE.TEM  ");
  EXPECT_EQ(fmtA("VERYLONGKEYWORD", 10), "VERYLONGKE");
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(std::string(DEGREE), "\xB0");
  EXPECT_EQ(std::string(SQUARED), "\xB2");
  EXPECT_EQ(std::string(CUBED), "\xB3");
  EXPECT_EQ(freeLine("TEXT"), " TEXT");
  EXPECT_EQ(freeLine(" TEXT"), "  TEXT");
}

TEST(RecordReader, WordAndLineReadsGoOnIntoLaterRecords) {
  RecordReader r({"  ", "NNODE  12 rest", "NDIM", "  3, 4", "x"}, "t.IN");
  EXPECT_EQ(r.readWord("NNODE"), "NNODE     ");  // blank record passed over, rest skipped
  auto items = r.readItems(3, "NDIM");           // short record: goes on into the next
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "NDIM");
  EXPECT_EQ(items[1], "3");
  EXPECT_EQ(items[2], "4");
  r.backspace();  // the record read last is read again
  EXPECT_EQ(r.readItems(1, "again")[0], "3");
  EXPECT_EQ(r.readWord("x"), "x         ");
  EXPECT_THROW(r.readItems(2, "MORE"), FatalError);
}

TEST(RecordReader, WordsAreCutOrFilledToTenAndComparedExactly) {
  RecordReader r({"VERYLONGKEYWORD 1", "end_ndof", "SOLID,3"}, "t.IN");
  EXPECT_EQ(r.readWord("w"), "VERYLONGKE");
  const std::string lower = r.readWord("END_NDOF");
  EXPECT_FALSE(isKey(lower, "END_NDOF"));  // letter case counts
  EXPECT_TRUE(isKey(lower, "end_ndof"));
  EXPECT_TRUE(isKey(r.readWord("SOLID"), "SOLID"));  // a comma ends the word
  EXPECT_TRUE(isKey("NODES", "NODES     "));
  EXPECT_FALSE(isKey("NODES", "NODE"));
}

TEST(RecordReader, RawRecordsAndQuotedNames) {
  RecordReader r({"", "'my file.tem' 3", "  raw text  "}, "t.IN");
  EXPECT_EQ(r.readRecord().value(), "");  // a raw read does not pass over blanks
  auto items = r.readItems(2, "name");
  EXPECT_EQ(items[0], "my file.tem");
  EXPECT_EQ(r.toInt(items[1], "count"), 3);
  EXPECT_EQ(r.readColumns(20).value(), "  raw text          ");
  r.backspace();
  EXPECT_EQ(r.readColumns(5).value(), "  raw");
  EXPECT_FALSE(r.readRecord().has_value());
  EXPECT_TRUE(r.atEnd());
}

TEST(RecordReader, NumbersAreReadAsTheyAreWritten) {
  EXPECT_EQ(parseInt("+12"), 12);
  EXPECT_EQ(parseInt("-3"), -3);
  EXPECT_FALSE(parseInt("1.5").has_value());
  EXPECT_FALSE(parseInt("12a").has_value());
  EXPECT_FALSE(parseInt("99999999999").has_value());  // beyond 32 bits
  EXPECT_DOUBLE_EQ(parseReal("20").value(), 20.0);
  EXPECT_DOUBLE_EQ(parseReal("1.5D-3").value(), 1.5e-3);
  EXPECT_DOUBLE_EQ(parseReal(".5").value(), 0.5);
  EXPECT_FALSE(parseReal("abc").has_value());
  EXPECT_FALSE(parseReal("nan").has_value());
}

TEST(RecordReader, InputErrorsNameTheKeywordExpectedAndTheRecordFound) {
  RecordReader r({"NNODE abc"}, "T.IN");
  auto items = r.readItems(2, "NNODE");
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(r.toInt(items[1], "NNODE"), FatalError);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("NNODE"), std::string::npos) << out;
  EXPECT_NE(out.find("\"NNODE abc\""), std::string::npos) << out;
  EXPECT_NE(out.find("Record 1"), std::string::npos) << out;
  EXPECT_EQ(out.find("end of the file"), std::string::npos) << out;  // the last record, not the end

  RecordReader e({"NDIM 2"}, "T.IN");
  e.readWord("NDIM");
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(e.readItems(2, "NDOFMAX"), FatalError);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("NDOFMAX"), std::string::npos) << out;
  EXPECT_NE(out.find("end of the file"), std::string::npos) << out;
  EXPECT_NE(out.find("\"NDIM 2\""), std::string::npos) << out;

  // A raw read that finds the end of the file.
  RecordReader z({"ONLY"}, "T.IN");
  z.readRecord();
  EXPECT_FALSE(z.readRecord().has_value());
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(z.inputError("THICKNESS"), FatalError);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("end of the file"), std::string::npos) << out;
}

// A field that cannot hold its value is w asterisks, whatever the form. Worked
// by hand from the edit descriptors:
// - Fw.0 of a value below one: the zero before the point is optional only when
//   another digit remains, so with d = 0 it must stay ("0." needs 2 columns,
//   "-0." 3); a narrower field is all asterisks, never a bare point.
// - Gw.d in its fixed range is F(w-4).(d-k) followed by 4 blanks; when that F
//   part cannot hold the value, the whole w-column field is asterisks, not
//   asterisks followed by the 4 blanks.
TEST(NumberFields, OverflowFillsTheWholeField) {
  const Field table[] = {
      {"F", 0.4, 1, 0, "*"},       // "0." needs two columns
      {"F", 0.0, 1, 0, "*"},
      {"F", -0.4, 2, 0, "**"},     // "-0." needs three
      {"F", 0.4, 2, 0, "0."},      // fits: unchanged
      {"F", -0.4, 3, 0, "-0."},
      {"G", -0.5, 8, 3, "********"},   // F4.3 cannot hold -.500
      {"G", 0.5, 6, 3, "******"},      // F2.3 cannot hold .500
      {"G", 12.0, 5, 2, "*****"},      // F1.0 cannot hold 12.
      {"G", 0.0, 5, 3, "*****"},       // zero: F1.2 cannot hold .00
      {"G", -0.5, 9, 3, "-.500    "},  // fits without its leading zero: unchanged
  };
  for (const auto& f : table)
    EXPECT_EQ(format(f), f.expected) << f.kind << " of " << f.v << " in " << f.w << "." << f.d;
}
