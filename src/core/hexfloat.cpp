#include "core/hexfloat.h"
#include "core/utils.h"
#include "platform/formats.h"
#include "platform/ui.h"
#include <cmath>
#include <cstdint>

namespace {
constexpr long long Hidden = 1LL << 23; // the significand's leading 1, not stored
}

QString FloatToHex(double value)
{
    if (value == 0)
        return QStringLiteral("00000000");
    if (!std::isfinite(value))
        return {};
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e); // 0.5 <= m < 1
    long long s = fmt::roundHalfEven(std::ldexp(m, 24));
    if (s == 2 * Hidden) { // rounding carried into the exponent
        s = Hidden;
        ++e;
    }
    const int exponent = e + 126;
    // Out of range exponents keep the width they need (a negative one as its 32-bit two's complement),
    // so the text's length tells the caller it cannot be sent.
    const QString exp = QString::number(static_cast<std::uint32_t>(exponent), 16).toUpper().rightJustified(2, u'0');
    const long long field = value < 0 ? s : s - Hidden;
    return exp + QString::number(field, 16).toUpper().rightJustified(6, u'0');
}

double HexToFloat(const QString& text)
{
    if (text.size() != 8) {
        UiServices::current().showMessage(QStringLiteral("Błąd podczas konwersji HexToFloat"));
        return 0;
    }
    const int e = HexToInt(text.left(2));
    if (e == 0)
        return 0;
    const long long f = HexToInt(text.mid(2));
    const bool negative = f >= Hidden;
    const double significand = double(negative ? f : f + Hidden);
    return (negative ? -1 : 1) * std::ldexp(significand, e - 127 - 23);
}
