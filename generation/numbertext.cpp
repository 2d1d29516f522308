// Number text: the decimal reader, the 15-digit general writer, the 32-bit integer reader and
// the whole-number tests. Conversions are locale independent; the separator is a parameter.
#include "numbertext.h"

#include "arith.h"
#include "failures.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tavrin {

namespace {

[[noreturn]] void NotAFloat(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void NotAnInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// Powers of ten that are exact in the 64-bit mantissa of the extended format (5^27 < 2^64).
constexpr int kExactPowers = 27;
constexpr auto kExtendedPowersOfTen = [] {
    struct Table {
        long double value[kExactPowers + 1];
    } table{};
    long double p = 1.0L;
    for (int i = 0; i <= kExactPowers; ++i, p *= 10.0L)
        table.value[i] = p;
    return table;
}();

// Decimal text in the C locale, for the slow path.
long double ParseCanonical(const std::string& canonical) {
#if defined(_WIN32)
    // MinGW's strtold reads the extended format exactly, but in the C run-time's locale, and
    // has no form that takes a locale (msvcrt's _strtold_l stops at double precision). Nothing
    // in the program moves that locale from "C"; should a library do so, the point is written
    // the way the locale reads it.
    const lconv* conv = std::localeconv();
    if (conv != nullptr && conv->decimal_point != nullptr && *conv->decimal_point != '\0' &&
        std::strcmp(conv->decimal_point, ".") != 0) {
        std::string local = canonical;
        if (const std::size_t point = local.find('.'); point != std::string::npos)
            local.replace(point, 1, conv->decimal_point);
        return std::strtold(local.c_str(), nullptr);
    }
    return std::strtold(canonical.c_str(), nullptr);
#else
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(canonical.c_str(), nullptr, c);
#endif
}

// The 18 significant digits of a positive extended value, rounded to nearest with ties to even,
// computed exactly in 128-bit integers: value = mantissa x 2^binary, scaled by 10^(17 - exp10).
// Covers the magnitudes the draws produce; returns false for the rest.
bool ExpandEighteen(long double value, char* digits, int& exp10) {
    __extension__ typedef unsigned __int128 u128;
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended format");
    // The format's explicit 64-bit mantissa and 15-bit biased exponent, read as they are
    // stored: value = mantissa x 2^(exponent - 16383 - 63).
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t mantissa;
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    if (biased == 0 || mantissa >> 63 == 0)
        return false; // denormal
    int binary = biased - 16383 - 63;
    constexpr std::uint64_t kLow = 100000000000000000u; // 10^17
    int decimal = static_cast<int>(std::floor((binary + 63) * 0.30102999566398119521));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = 17 - decimal;
        if (scale > 19 || scale < -19 || binary > 63 || binary < -127)
            return false;
        u128 numerator = mantissa;
        u128 divisor = 1;
        u128 ten = 1;
        for (int i = 0; i < (scale < 0 ? -scale : scale); ++i)
            ten *= 10;
        if (scale >= 0)
            numerator *= ten;
        else
            divisor = ten;
        if (binary >= 0) {
            if (numerator >> (127 - binary))
                return false;
            numerator <<= binary;
        } else {
            if (divisor >> (127 + binary))
                return false;
            divisor <<= -binary;
        }
        u128 n = numerator / divisor;
        const u128 remainder = numerator % divisor;
        const u128 twice = remainder * 2; // divisor < 2^127, so no overflow
        if (twice > divisor || (twice == divisor && (n & 1)))
            ++n;
        if (n < kLow) {
            --decimal;
            continue;
        }
        if (n > kLow * 10) {
            ++decimal;
            continue;
        }
        if (n == kLow * 10) { // 10^18: one digit more than asked for, all zeros
            n = kLow;
            ++decimal;
        }
        std::to_chars(digits, digits + 18, static_cast<std::uint64_t>(n));
        exp10 = decimal;
        return true;
    }
    return false;
}

} // namespace

std::string LocaleDecimalSeparator() {
#if defined(_WIN32)
    // The C run-time's locale stays "C" on Windows (Qt sets it from the environment only on
    // Unix): the user's separator is in the regional settings.
    wchar_t wide[LOCALE_NAME_MAX_LENGTH];
    const int length =
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, wide, LOCALE_NAME_MAX_LENGTH);
    if (length > 1) {
        char utf8[4 * LOCALE_NAME_MAX_LENGTH];
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, utf8, sizeof utf8, nullptr, nullptr);
        if (bytes > 0)
            return std::string(utf8, static_cast<std::size_t>(bytes));
    }
    return ".";
#else
    const lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr || *conv->decimal_point == '\0')
        return ".";
    return conv->decimal_point;
#endif
}

namespace {

// Takes an optional "+" or "-" at text[i]; true for "-".
bool TakeSign(std::string_view text, std::size_t& i) {
    if (i >= text.size() || (text[i] != '+' && text[i] != '-'))
        return false;
    return text[i++] == '-';
}

} // namespace

std::optional<long double> TryParseDecimal(std::string_view text, std::string_view separator) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    const bool negative = TakeSign(text, i);

    // Up to 19 significant digits go into the mantissa; the rest only move the exponent or,
    // when not zero, send the text to the exact slow path.
    std::uint64_t mantissa = 0;
    int significant = 0;
    long scale = 0;
    bool inexact = false;
    bool seen = false;
    std::string digits; // every significant digit, for the slow path
    auto take = [&](char c, bool fraction) {
        const int digit = c - '0';
        if (mantissa == 0 && digit == 0 && significant == 0) {
            if (fraction)
                --scale;
            return;
        }
        digits.push_back(c);
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<unsigned>(digit);
            ++significant;
            if (fraction)
                --scale;
        } else {
            if (!fraction)
                ++scale;
            if (digit != 0)
                inexact = true;
        }
    };
    while (i < n && IsDigit(text[i])) {
        take(text[i++], false);
        seen = true;
    }
    std::size_t separatorLength = 0;
    if (i < n && text[i] == '.')
        separatorLength = 1;
    else if (!separator.empty() && text.substr(i).starts_with(separator))
        separatorLength = separator.size();
    if (separatorLength != 0) {
        i += separatorLength;
        seen = true;
        while (i < n && IsDigit(text[i]))
            take(text[i++], true);
    }
    if (!seen)
        return std::nullopt;

    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = TakeSign(text, i);
        if (i >= n || !IsDigit(text[i]))
            return std::nullopt;
        while (i < n && IsDigit(text[i])) {
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

    if (mantissa == 0)
        return negative ? -0.0L : 0.0L;

    const long power = exponent + scale;
    long double value;
    if (!inexact && power >= -kExactPowers && power <= kExactPowers) {
        // Both operands are exact, so the one rounding of the product or quotient is correct.
        const auto m = static_cast<long double>(mantissa);
        value = power >= 0 ? m * kExtendedPowersOfTen.value[power]
                           : m / kExtendedPowersOfTen.value[-power];
    } else {
        // digits * 10^(power - digits beyond the first 19 that only scaled)
        const long digitPower = exponent + scale - static_cast<long>(digits.size()) + significant;
        value = ParseCanonical(digits + "e" + std::to_string(digitPower));
    }
    if (std::isinf(value))
        return std::nullopt;
    return negative ? -value : value;
}

long double ParseDecimal(std::string_view text, std::string_view separator) {
    const std::optional<long double> value = TryParseDecimal(text, separator);
    if (!value)
        NotAFloat(text);
    return *value;
}

namespace {

// The 15 significant digits the general format shows for a positive, finite, non-whole or large
// value: value ~ 0.d1d2...dcount x 10^exponent, no trailing zeros.
void ShownDigits(long double magnitude, char (&digits)[19], int& count, int& exponent) {
    // 18 significant digits, rounded to nearest (exact for the value as stored).
    const auto asDouble = static_cast<double>(magnitude);
    if (static_cast<long double>(asDouble) == magnitude ||
        !ExpandEighteen(magnitude, digits, exponent)) {
        char buffer[64];
        const std::to_chars_result written =
            static_cast<long double>(asDouble) == magnitude
                ? std::to_chars(buffer, buffer + sizeof buffer, asDouble,
                                std::chars_format::scientific, 17)
                : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                std::chars_format::scientific, 17);
        const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
        const std::size_t e = scientific.find('e');
        int n = 0;
        for (std::size_t k = 0; k < e; ++k)
            if (IsDigit(scientific[k]))
                digits[n++] = scientific[k];
        std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                        scientific.data() + scientific.size(), exponent);
    }
    exponent += 1;

    // Then to 15 digits, halves away from zero.
    count = 15;
    if (digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
}

// Writes 0.d1d2...dcount x 10^exponent: fixed form for exponents -3..15, exponent form otherwise.
std::string WriteGeneral(bool negative, const char* digits, int count, int exponent,
                         std::string_view separator) {
    std::string out;
    if (negative)
        out.push_back('-');
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0) {
            out.push_back('0');
            out.append(separator);
            out.append(static_cast<std::size_t>(-exponent), '0');
            out.append(digits, static_cast<std::size_t>(count));
        } else {
            for (int k = 0; k < exponent; ++k)
                out.push_back(k < count ? digits[k] : '0');
            if (count > exponent) {
                out.append(separator);
                out.append(digits + exponent, static_cast<std::size_t>(count - exponent));
            }
        }
    } else {
        out.push_back(digits[0]);
        if (count > 1) {
            out.append(separator);
            out.append(digits + 1, static_cast<std::size_t>(count - 1));
        }
        out.push_back('E');
        out.append(std::to_string(exponent - 1));
    }
    return out;
}

bool IsWholeBelow1e15(long double value) {
    // (rintl and llrintl round in the current mode; a C cast would switch the x87 control word
    // to truncation and back, which stalls the unit.)
    return value > -1e15L && value < 1e15L && std::rintl(value) == value;
}

} // namespace

std::string FormatGeneral(long double value, std::string_view separator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    // Whole numbers of up to 15 digits are written as they are.
    if (IsWholeBelow1e15(value))
        return FormatInt64(std::llrintl(value));

    const bool negative = value < 0;
    char digits[19];
    int count = 0;
    int exponent = 0;
    ShownDigits(negative ? -value : value, digits, count, exponent);
    return WriteGeneral(negative, digits, count, exponent, separator);
}

DecimalValue GeneralDecimal(long double value) {
    if (!std::isfinite(value) || value == 0)
        return {0, 0};
    DecimalValue shown{0, 0};
    if (IsWholeBelow1e15(value)) {
        shown.significand = std::llrintl(value);
    } else {
        char digits[19];
        int count = 0;
        int exponent = 0;
        ShownDigits(value < 0 ? -value : value, digits, count, exponent);
        for (int k = 0; k < count; ++k)
            shown.significand = shown.significand * 10 + (digits[k] - '0');
        if (value < 0)
            shown.significand = -shown.significand;
        shown.exponent = exponent - count;
    }
    while (shown.significand % 10 == 0) {
        shown.significand /= 10;
        ++shown.exponent;
    }
    return shown;
}

std::string FormatDecimal(std::int64_t significand, int exponent, std::string_view separator) {
    if (significand == 0)
        return "0";
    const bool negative = significand < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(significand)
                                       : static_cast<std::uint64_t>(significand);
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++exponent;
    }
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int count = static_cast<int>(written.ptr - digits);
    return WriteGeneral(negative, digits, count, count + exponent, separator);
}

std::int32_t ParseInt32(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    const bool negative = TakeSign(text, i);
    if (i >= n)
        NotAnInteger(text);
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            NotAnInteger(text);
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{1} << 31)
            NotAnInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        NotAnInteger(text);
    return static_cast<std::int32_t>(value);
}

std::string FormatInt64(std::int64_t value) {
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

long double Truncate(long double value) {
    // Round to nearest, then step back towards zero where that went past the value; truncl
    // would switch the x87 rounding mode for the one instruction.
    long double rounded = std::rintl(value);
    if (value >= 0 ? rounded > value : rounded < value)
        rounded -= value >= 0 ? 1.0L : -1.0L;
    return rounded;
}

std::int64_t RoundToInt64(long double value) {
    // Rounding within the extended format is exact; only the result's range can fail.
    const long double rounded = std::rintl(value);
    if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L))
        throw EInvalidOp();
    return static_cast<std::int64_t>(rounded);
}

std::int32_t FloorToInt32(long double value) {
    const long double floored = std::floor(value);
    if (!(floored >= -2147483648.0L && floored <= 2147483647.0L))
        throw EInvalidOp();
    return static_cast<std::int32_t>(floored);
}

} // namespace tavrin
