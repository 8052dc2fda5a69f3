// The per-shell state and its converged copy: a save then a restore gives
// back every saved array bit for bit, whatever happened in between.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>

#include "frame/io.h"
#include "shell/shellstate.h"
#include "shell/shellwork.h"

using namespace torva;

namespace {

// Every byte of every array from the generator: any bit pattern, NaNs included.
template <class T>
void scramble(std::vector<T>& a, std::mt19937_64& g) {
  for (auto& v : a) {
    // One 64-bit draw serves one element, whatever its width; the copy below takes sizeof(T) bytes
    // of it, so T must be trivially copyable and no wider than 8 bytes.
    uint64_t bits = g();
    std::memcpy(&v, &bits, sizeof(T));
  }
}

// Fills the whole state plus the three outside arrays, including EA, EI and SHZW, which the saved
// copy omits. The generator is passed by reference and keeps advancing, so a second call writes
// different contents. An array missing from this list would keep its old values, and its check
// after a restore would prove nothing.
void scrambleAll(SHELLSTATE& S, std::vector<double>& tim, std::vector<double>& temp, std::vector<double>& depl,
                 std::mt19937_64& g) {
  for (auto* a : {&S.SHEPS0, &S.SHPROPS, &S.SHROTL, &S.SHSTRN, &S.SHTLOC, &S.SHREC17, &S.SHREC18, &S.SHREC19,
                  &S.SHBNL, &S.SHXG, &S.SHSHAPE, &S.SHSX, &S.SHSY, &S.SHSXY, &S.SHPH1, &S.SHPH2, &S.SHPH3,
                  &S.SHPH4, &S.SHRCNM, &S.SHSC7, &S.EA, &S.EI, &S.SHTHICK, &S.SHONE, &S.SHZW, &tim, &temp, &depl})
    scramble(*a, g);
  scramble(S.SHNPT, g);
  scramble(S.SHFLAG, g);
  scramble(S.SHLFLAGS, g);
}

// Compares bytes instead of using ==, because the scrambled doubles may be NaNs, which never equal
// themselves, and because == would take 0.0 and -0.0 as the same. The size test comes first so
// that memcmp cannot read past the shorter array.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace

TEST(ShellState, ColumnsHaveTheirSizes) {
  SHELLSTATE S;
  S.allocate(3);
  EXPECT_EQ(S.SHSHAPE.size(), 3u * NSHAPE);
  EXPECT_EQ(S.SHBNL.size(), 3u * 144);
  EXPECT_EQ(S.SHLFLAGS.size(), 3u * 30);
  EXPECT_EQ(S.SHZW.size(), 3u * 22);
  // With 12 values per shell, the column of shell 2 (counted from 1) starts at 12 * (2 - 1) = 12.
  S.SHXG[12] = 5.0;
  EXPECT_EQ(SHELLSTATE::column(S.SHXG, 12, 2)[0], 5.0);
}

TEST(ShellState, SaveThenRestoreGivesBackEveryBit) {
  // The fixed seed makes every run use the same bit patterns, so a failure can be repeated.
  std::mt19937_64 g(2024);
  SHELLSTATE S;
  S.allocate(5);
  std::vector<double> tim(2 * 3), temp(7 * 5 * 3), depl(40);
  scrambleAll(S, tim, temp, depl, g);
  const SHELLSTATE saved = S;
  const auto tim0 = tim, temp0 = temp, depl0 = depl;

  ShellSave copy;
  SAVESHELLSTATE(S, tim, temp, depl, copy);
  ASSERT_EQ(copy.records.size(), static_cast<std::size_t>(NSHELLRECORDS));
  // Records in the order of the converged-state file.
  auto bytes = [](const auto& v) { return std::as_bytes(std::span(v)); };
  // These spans look at the live arrays and hold no data, so the comparison must finish before the
  // next scramble.
  const std::vector<std::span<const std::byte>> order = {
      bytes(S.SHEPS0),  bytes(S.SHROTL),   bytes(S.SHXG),    bytes(S.SHPROPS), bytes(S.SHSTRN),
      bytes(S.SHTLOC),  bytes(S.SHREC17),  bytes(S.SHREC18), bytes(S.SHREC19), bytes(S.SHSX),
      bytes(S.SHSY),    bytes(S.SHSXY),    bytes(S.SHPH1),   bytes(S.SHPH2),   bytes(S.SHPH3),
      bytes(S.SHPH4),   bytes(S.SHBNL),    bytes(S.SHSHAPE), bytes(S.SHRCNM),  bytes(S.SHSC7),
      bytes(S.SHLFLAGS), bytes(S.SHNPT),   bytes(S.SHFLAG),  bytes(S.SHTHICK), bytes(S.SHONE),
      bytes(tim),       bytes(temp),       bytes(depl)};
  for (std::size_t r = 0; r < order.size(); ++r) {
    // A wrong size must stop the test here, since the memcmp below reads order[r].size() bytes
    // from the record.
    ASSERT_EQ(copy.records[r].size(), order[r].size()) << r;
    EXPECT_EQ(std::memcmp(copy.records[r].data(), order[r].data(), order[r].size()), 0) << r;
  }
  // The second round shows that a restore leaves the copy intact and usable again.
  for (int round = 0; round < 2; ++round) {
    scrambleAll(S, tim, temp, depl, g);
    RESTORESHELLSTATE(copy, S, tim, temp, depl);
    for (auto m : {&SHELLSTATE::SHEPS0, &SHELLSTATE::SHPROPS, &SHELLSTATE::SHROTL, &SHELLSTATE::SHSTRN,
                   &SHELLSTATE::SHTLOC, &SHELLSTATE::SHREC17, &SHELLSTATE::SHREC18, &SHELLSTATE::SHREC19,
                   &SHELLSTATE::SHBNL, &SHELLSTATE::SHXG, &SHELLSTATE::SHSHAPE, &SHELLSTATE::SHSX,
                   &SHELLSTATE::SHSY, &SHELLSTATE::SHSXY, &SHELLSTATE::SHPH1, &SHELLSTATE::SHPH2,
                   &SHELLSTATE::SHPH3, &SHELLSTATE::SHPH4, &SHELLSTATE::SHRCNM, &SHELLSTATE::SHSC7,
                   &SHELLSTATE::SHTHICK, &SHELLSTATE::SHONE})
      EXPECT_TRUE(sameBits(S.*m, saved.*m));
    EXPECT_TRUE(sameBits(S.SHNPT, saved.SHNPT));
    EXPECT_TRUE(sameBits(S.SHFLAG, saved.SHFLAG));
    EXPECT_TRUE(sameBits(S.SHLFLAGS, saved.SHLFLAGS));
    EXPECT_TRUE(sameBits(tim, tim0));
    EXPECT_TRUE(sameBits(temp, temp0));
    EXPECT_TRUE(sameBits(depl, depl0));
    // The listing stiffnesses and the thickness rule are left out of the copy.
    EXPECT_FALSE(sameBits(S.EA, saved.EA));
    // The scrambled values must still be there after the restore.
    EXPECT_FALSE(sameBits(S.EI, saved.EI));
    EXPECT_FALSE(sameBits(S.SHZW, saved.SHZW));
  }
}

TEST(ShellState, RestoreWithoutSaveEndsTheRun) {
  SHELLSTATE S;
  S.allocate(2);
  std::vector<double> tim(2), temp(5), depl(12);
  ShellSave none;
  ::testing::internal::CaptureStdout();
  // Caught by hand, since the test also checks the status carried by the exception.
  try {
    RESTORESHELLSTATE(none, S, tim, temp, depl);
    ADD_FAILURE() << "restore went on";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.status, 1);
  }
  ::testing::internal::GetCapturedStdout();
}

// The shape record goes into its 328 values of the state and back unchanged,
// in its own order: XL0 first, WGT last.
TEST(ShellState, ShapeRecordRoundTrip) {
  ShellShape s;
  std::vector<double> rec(NSHAPE);
  for (int i = 1; i <= 4; ++i) {
    s.XL0(i) = i;
    s.WGT(i) = 10.0 + i;
  }
  // Three unequal indices: the value would land elsewhere if packing and unpacking disagreed on
  // the index order.
  s.KWARP(5, 3, 4) = -7.0;
  packShape(s, rec);
  EXPECT_EQ(rec[0], 1.0);
  // The last value is WGT(4) = 10 + 4 = 14.
  EXPECT_EQ(rec[NSHAPE - 1], 14.0);
  ShellShape t;
  unpackShape(rec, t);
  // Compares the whole object, so members left unset above must also come out alike in both
  // records.
  EXPECT_EQ(std::memcmp(&s, &t, sizeof s), 0);
}
