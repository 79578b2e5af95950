#pragma once
// The thermometer's own 32-bit floating-point text: eight hexadecimal digits, exponent byte first
// (exponent + 127, 0 = zero), then the sign bit and the 23 fraction bits.
#include <QString>

// Eight upper-case digits for every magnitude the exponent byte can hold; other magnitudes give a text of
// another length, which the calibration write refuses. Infinity and NaN give an empty text.
QString FloatToHex(double value);
// The value of a HexFloat text (either case); 0 for an exponent byte of 0, and 0 after a message for a text
// that is not eight characters long. A non-hexadecimal digit throws std::invalid_argument.
double HexToFloat(const QString& text);
