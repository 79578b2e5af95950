#pragma once
// The value forms of the port settings as the ini section "port" and the setup dialog write them.
// Reading compares without regard to case; a text that is none of the forms gives the fallback.
#include "platform/serial.h"

namespace serialtext {

// Every form, in the order the setup dialog lists them.
const QStringList& BaudRates();   // "Custom", "110", ... "256000"
const QStringList& StopBitsForms();
const QStringList& DataBitsForms();
const QStringList& ParityForms();
const QStringList& FlowControlForms();

QString baudRateText(int baudRate); // 0 is "Custom"
QString toText(StopBits s);
QString toText(Parity p);
QString toText(FlowControl f);

int baudRateFrom(const QString& text);       // 0 for "Custom", 9600 when unknown
StopBits stopBitsFrom(const QString& text);  // One when unknown
int dataBitsFrom(const QString& text);       // 8 when unknown
Parity parityFrom(const QString& text);      // None when unknown
FlowControl flowControlFrom(const QString& text); // Custom when unknown

} // namespace serialtext
