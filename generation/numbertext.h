// Number text: reading and writing numbers the way the tool shows them, and the whole-number
// tests the draw relies on. Values are x87 extended precision (long double on x86-64).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The decimal separator of the user's locale (LC_NUMERIC, as set by setlocale; on Windows the
// regional settings' decimal symbol); "." when the locale gives none.
std::string LocaleDecimalSeparator();

// Reads a decimal number: blanks, optional sign, digits, optional separator ("." or `separator`)
// and digits, optional exponent, blanks. A lone separator reads as zero. Throws EConvertError
// "'<text>' is not a valid floating point value" on anything else or on an out-of-range value.
long double ParseDecimal(std::string_view text, std::string_view separator = ".");
// The same reading; no value instead of the failure.
std::optional<long double> TryParseDecimal(std::string_view text, std::string_view separator = ".");

// The general format with 15 significant digits; fixed form for exponents -3..15 of
// 0.d1d2... x 10^E, exponent form ("1.5E20", "5E-5") otherwise; "NAN", "INF", "-INF".
std::string FormatGeneral(long double value, std::string_view separator = ".");

// A decimal number significand x 10^exponent.
struct DecimalValue {
    std::int64_t significand = 0;
    int exponent = 0;
    friend bool operator==(const DecimalValue&, const DecimalValue&) = default;
};
// The decimal FormatGeneral writes for a finite value, exactly: at most 15 significant digits,
// no trailing zeros in the significand ({0, 0} for zero).
DecimalValue GeneralDecimal(long double value);
// Writes significand x 10^exponent by the general-format rules, exactly; the significand has at
// most 15 significant digits. FormatDecimal(GeneralDecimal(x)) is FormatGeneral(x).
std::string FormatDecimal(std::int64_t significand, int exponent, std::string_view separator = ".");

// Reads a 32-bit signed integer: blanks, optional sign, digits, nothing after. Throws
// EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseInt32(std::string_view text);

std::string FormatInt64(std::int64_t value);

// Towards zero; the result stays a floating value.
long double Truncate(long double value);
// To the nearest integer, ties to even; EInvalidOp when the value does not fit in 64 bits.
std::int64_t RoundToInt64(long double value);
// Downwards; EInvalidOp when the value does not fit in 32 bits.
std::int32_t FloorToInt32(long double value);

} // namespace tavrin
