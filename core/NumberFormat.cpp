/*
 * Turns doubles into text and text back into numbers, with the separators handed in by the caller.
 * Both formatters let std::to_chars print the exact decimal digits of the absolute value and then
 * round that digit string by hand, so no binary rounding step can shift the result. The two
 * readers check the characters themselves before converting, and write their output argument only
 * on success. GroupThousands works on finished text, so it comes after a formatter and needs the
 * same decimal separator.
 */
#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace NumberFormat {

namespace {

// Decimal digits of |x| > 0 rounded half away from zero to n significant digits, and the
// decimal exponent e of the rounded value (x ≈ 0.d1d2... × 10^e).
struct Digits {
    std::string digits;
    int exponent = 0;
};

// Every double has at most 767 significant decimal digits, so 800 gives its exact value.
constexpr int ExactDigits = 800;

Digits RoundSignificant(double x, int n)
{
    // Room for one digit, the point, 800 decimals and an exponent such as e-308. Each thread has
    // its own buffer, and the digits are copied out before the function returns.
    static thread_local char buf[ExactDigits + 32];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, ExactDigits);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t ePos = s.find('e');
    std::string mant;
    mant.reserve(ExactDigits + 1);
    for (std::size_t i = 0; i < ePos; ++i)
        if (s[i] != '.') mant.push_back(s[i]);
    int exp10 = 0;
    // std::from_chars accepts a minus but no plus, so the plus of e+05 is stepped over.
    std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
    Digits d;
    // to_chars writes d.ddd while Digits means 0.ddd, hence one more: 1.5 has exponent 1.
    d.exponent = exp10 + 1;
    d.digits = mant.substr(0, static_cast<std::size_t>(n));
    // One digit decides, because the digits are exact and not rounded before.
    if (mant[static_cast<std::size_t>(n)] >= '5') {
        int i = n - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // All n digits were nines and are now zeros. 9.996 with n = 3 goes from 999 to 000 to
            // 100, and the exponent rises from 1 to 2, which reads 10.0.
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        }
    }
    return d;
}

QString NonFinite(double value)
{
    // NaN must be tested first: it compares false with 0 and would come out as INF.
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

}  // namespace

QString FormatGeneral(double value, int precision, int digits, QChar decimalSeparator)
{
    if (!std::isfinite(value)) return NonFinite(value);
    precision = std::clamp(precision, 1, 15);
    // Also catches -0, which therefore shows no sign.
    if (value == 0) return QStringLiteral("0");
    Digits d = RoundSignificant(value, precision);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    QString out;
    if (value < 0) out += u'-';
    const int e = d.exponent;
    const int nd = static_cast<int>(d.digits.size());
    // The choice uses the exponent after rounding. With precision 5, 99999.6 becomes 10000 with e
    // = 6 and is written 1E0005 for digits = 4, while 0.0001234 has e = -3 and stays in fixed
    // notation.
    if (e > precision || e < -3) {
        out += QChar::fromLatin1(d.digits[0]);
        if (nd > 1) {
            out += decimalSeparator;
            out += QString::fromLatin1(d.digits.data() + 1, nd - 1);
        }
        out += u'E';
        const int x = e - 1;
        if (x < 0) out += u'-';
        QString ex = QString::number(std::abs(x));
        if (digits <= 4 && ex.size() < digits) ex = QString(digits - ex.size(), u'0') + ex;
        out += ex;
    } else if (e <= 0) {
        out += u'0';
        out += decimalSeparator;
        out += QString(-e, u'0');
        out += QString::fromLatin1(d.digits.data(), nd);
    } else if (nd <= e) {
        // Zeros stripped above but needed before the point are put back: 1200 is held as 12 with e
        // = 4 and gets two zeros.
        out += QString::fromLatin1(d.digits.data(), nd);
        out += QString(e - nd, u'0');
    } else {
        out += QString::fromLatin1(d.digits.data(), e);
        out += decimalSeparator;
        out += QString::fromLatin1(d.digits.data() + e, nd - e);
    }
    return out;
}

QString FormatFixed(double value, int decimals, QChar decimalSeparator)
{
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, 30);
    // The exact value in fixed notation: a double has at most 1074 decimals.
    static thread_local char buf[1100 + 320];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1100);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t dot = s.find('.');
    std::string all(s.substr(0, dot));
    // Integer digits and kept decimals form one string, so a carry can run across the point: 9.996
    // with two decimals goes from 999 to 1000.
    all.append(s.substr(dot + 1, static_cast<std::size_t>(decimals)));
    if (s[dot + 1 + static_cast<std::size_t>(decimals)] >= '5') {  // half away from zero
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++all[static_cast<std::size_t>(i)];
        else
            all.insert(all.begin(), '1');
    }
    // Counted from the right, because a carry may have added a digit in front: 1000 with two
    // decimals splits into 10 and 00.
    const std::size_t iLen = all.size() - static_cast<std::size_t>(decimals);
    QString out;
    // A value that rounds to zero loses its minus: -0.004 with two decimals gives 0.00.
    if (value < 0 && all.find_first_not_of('0') != std::string::npos) out += u'-';
    out += QString::fromLatin1(all.data(), static_cast<qsizetype>(iLen));
    if (decimals > 0) {
        out += decimalSeparator;
        out += QString::fromLatin1(all.data() + iLen, decimals);
    }
    return out;
}

}  // namespace NumberFormat

namespace NumberFormat {

// Copies the accepted characters into an ASCII string with a point as separator, which
// std::from_chars then converts independently of any locale. Thousands separators are not skipped,
// so grouped text is refused.
bool TextToFloat(const QString& text, QChar decimalSeparator, double& value)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    std::string a;
    a.reserve(static_cast<std::size_t>(s.size()));
    qsizetype i = 0;
    const auto digitsAt = [&](qsizetype& k) {
        const qsizetype k0 = k;
        while (k < s.size() && s[k] >= u'0' && s[k] <= u'9') a.push_back(static_cast<char>(s[k++].unicode()));
        return k - k0;
    };
    if (s[i] == u'+' || s[i] == u'-') a.push_back(static_cast<char>(s[i++].unicode()));
    qsizetype n = digitsAt(i);
    if (i < s.size() && s[i] == decimalSeparator) {
        a.push_back('.');
        ++i;
        n += digitsAt(i);
    }
    // n counts the digits on both sides of the separator, so "5." and ".5" pass while a lone sign
    // or separator fails.
    if (n == 0) return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        a.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) a.push_back(static_cast<char>(s[i++].unicode()));
        if (digitsAt(i) == 0) return false;
    }
    if (i != s.size()) return false;
    // std::from_chars takes no leading plus, though it does take one in the exponent.
    const char* b = a.data() + (a[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(b, a.data() + a.size(), v);
    // A number beyond the range of double, such as 1e999, ends here.
    if (r.ec != std::errc() || r.ptr != a.data() + a.size()) return false;
    value = v;
    return true;
}

bool TextToInt(const QString& text, int& value)
{
    QString s = text.trimmed();
    bool neg = false;
    // The sign stands before the prefix: "-$1F" gives -31.
    if (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) {
        neg = s[0] == u'-';
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    if (s.isEmpty()) return false;
    // toLongLong would accept another sign or blanks itself, so "--5" has to be stopped here.
    // isDigit is also true for digits of other scripts, hence the limit of 127.
    for (const QChar c : s)
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) || c.unicode() > 127)
            return false;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, base);
    if (!ok) return false;
    // The 64-bit value is needed for the lower bound: "-2147483648" is read as 2147483648, which
    // fits an int only once negated.
    const qlonglong signedV = neg ? -v : v;
    if (signedV < std::numeric_limits<int>::min() || signedV > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(signedV);
    return true;
}

}  // namespace NumberFormat

namespace NumberFormat {

QString GroupThousands(QString text, QChar decimalSeparator, QChar thousandSeparator)
{
    if (thousandSeparator.isNull() || thousandSeparator == decimalSeparator) return text;
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    qsizetype end = text.indexOf(decimalSeparator);
    if (end < 0) end = text.size();
    for (qsizetype k = start; k < end; ++k)
        if (!text.at(k).isDigit()) return text;  // "1.5E+0003", "INF", "NAN"
    // Going from right to left keeps the positions still to come valid, and k > start prevents a
    // separator before the first digit.
    for (qsizetype k = end - 3; k > start; k -= 3) text.insert(k, thousandSeparator);
    return text;
}

}  // namespace NumberFormat
