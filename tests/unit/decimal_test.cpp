#include "app/cli/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace curveshow {
namespace {

// What std::from_chars makes of the whole text, as ReadDecimal answers:
// false where it refuses, stops short or gives no finite double.
bool FromChars(const std::string& text, double* out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

void ExpectAsFromChars(const std::string& text) {
  double want = 0, got = 0;
  const bool want_ok = FromChars(text, &want);
  const bool got_ok = ReadDecimal(text, &got);
  ASSERT_EQ(got_ok, want_ok) << '"' << text << '"';
  if (want_ok) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << '"' << text << "\": got " << got << ", want " << want;
  }
}

// 1 + 2^-53, to the last digit: halfway between 1 and the next double up.
const std::string kHalfAboveOne = "1.00000000000000011102230246251565404236316680908203125";

TEST(Decimal, ReadsAsFromChars) {
  // The forms, and what is not one.
  const char* const forms[] = {"0.1",   "-0.5", "-0",    "0",    "000",       "00012", ".5",  "5.",  "-.5",
                               "1.5e3", "1E5",  "1e+5",  "1e-5", "1e0005",    "",      ".",   "-",   "--1",
                               "+1",    " 1",   "1 ",    "1e",   "1e+",       "1e-",   "1ex", ".e1", "1..2",
                               "1.2.3", "0x10", "1_000", "inf",  "-infinity", "nan",   "1,5", "１"};
  // Ties to even, at the ends of the doubles' range and inside it.
  const char* const ends[] = {"9007199254740993",
                              "9007199254740995",
                              "4.9e-324",
                              "2.4e-324",
                              "2.5e-324",
                              "2.4703282292062328e-324",
                              "1e-310",
                              "2.2250738585072011e-308",
                              "2.2250738585072014e-308",
                              "1.7976931348623157e308",
                              "1.7976931348623158e308",
                              "1.7976931348623159e308",
                              "1e308",
                              "1e309",
                              "1e400",
                              "1e-400",
                              "0e999999999999",
                              "1e-999999999999",
                              "1e999999999999",
                              "123456789012345678901234567890"};
  for (const char* text : forms) ExpectAsFromChars(text);
  for (const char* text : ends) ExpectAsFromChars(text);
  // Past the digits kept: a tie broken only by its last digit, and a long
  // text that is exactly the tie.
  for (const std::string& text : {kHalfAboveOne, "-" + kHalfAboveOne, kHalfAboveOne + std::string(1000, '0') + "1",
                                  kHalfAboveOne + std::string(1000, '0'), "0." + std::string(400, '0') + "1e400",
                                  std::string(2000, '9'), "1" + std::string(308, '0')}) {
    ExpectAsFromChars(text);
  }
}

// Seeded: decimals of every length and exponent the doubles reach, and the
// shortest and longest texts of random doubles.
TEST(Decimal, RandomTextsReadAsFromChars) {
  std::mt19937_64 random(35);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 30);
    const int point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point && random() % 2 == 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3 != 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(random() % 680) - 345);
    }
    ExpectAsFromChars(text);
  }
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", 1 + static_cast<int>(random() % 25), value);
    ExpectAsFromChars(text);
  }
}

}  // namespace
}  // namespace curveshow
