#include "movie/player/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavo::movie {

std::string numberToString(double n) {
    if (std::isnan(n)) {
        return "NaN";
    }
    if (std::isinf(n)) {
        return n > 0 ? "Infinity" : "-Infinity";
    }
    if (n == 0) {
        return "0";
    }
    if (std::fabs(n) < 1e15 && n == std::trunc(n)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", n);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", n);
    std::string s = buf;
    // C prints "1e+021"-style exponents with at least two digits; Flash uses no padding.
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        while (digits.size() > 1 && digits[0] == '0') {
            digits.erase(0, 1);
        }
        s = mant + "e" + sign + digits;
    }
    return s;
}

int32_t doubleToInt32(double n) {
    if (!std::isfinite(n)) {
        return 0;
    }
    double m = std::fmod(std::trunc(n), 4294967296.0);
    if (m < 0) {
        m += 4294967296.0;
    }
    return int32_t(uint32_t(m));
}

int clampToInt(double n, int lo, int hi) {
    if (std::isnan(n)) {
        return lo;
    }
    return int(std::clamp(std::trunc(n), double(lo), double(hi)));
}

int frameIndexOf(double oneBased) {
    if (!std::isfinite(oneBased) || oneBased < 1 || oneBased > 16000000) {
        return -1;  // far beyond the frames a file can hold
    }
    return int(oneBased) - 1;
}

namespace {

// SWF 4 reads the longest decimal number at the start ("12px" is 12) and 0 when there is none.
double numericPrefix(const char* p) {
    const char* q = p + (*p == '+' || *p == '-');
    const char* digits = q;
    q += std::strspn(q, "0123456789");
    if (*q == '.') {
        q += 1 + std::strspn(q + 1, "0123456789");
    }
    if (q == digits || (q == digits + 1 && *digits == '.')) {
        return 0;
    }
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        e += (*e == '+' || *e == '-');
        if (*e >= '0' && *e <= '9') {
            q = e + std::strspn(e, "0123456789");
        }
    }
    return std::strtod(std::string(p, q).c_str(), nullptr);
}

}  // namespace

double stringToNumber(const std::string& str, int swfVersion) {
    const char* p = str.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
        ++p;
    }
    if (*p == 0) {
        return swfVersion >= 5 ? NAN : 0;
    }
    if ((p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) && swfVersion >= 6) {
        char* end = nullptr;
        long long v = std::strtoll(p + 2, &end, 16);
        return *end == 0 && end != p + 2 ? double(int32_t(v)) : NAN;
    }
    if (std::strncmp(p, "Infinity", 8) == 0 || std::strncmp(p, "-Infinity", 9) == 0 ||
        std::strncmp(p, "+Infinity", 9) == 0) {
        return NAN;  // AVM1 does not parse the word
    }
    if (swfVersion <= 4) {
        return numericPrefix(p);
    }
    // from SWF 6 on, a 0 followed only by octal digits is octal ("010" is 8)
    const char* digits = p + (*p == '-' || *p == '+');
    if (swfVersion >= 6 && digits[0] == '0' && digits[1] &&
        std::strspn(digits, "01234567") == std::strlen(digits)) {
        double v = double(std::strtoll(digits, nullptr, 8));
        return *p == '-' ? -v : v;
    }
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) {
        return NAN;
    }
    // strtod accepts "nan", "inf" and hex floats; ActionScript does not.
    for (const char* q = p; q < end; ++q) {
        char c = *q;
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
            return NAN;
        }
    }
    return *end == 0 ? v : NAN;  // blanks are allowed before a number, not after it
}

}  // namespace tavo::movie
