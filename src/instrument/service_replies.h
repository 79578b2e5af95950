#pragma once
// The service-data replies (serial, firmware version, production and service dates), the standard identifiers,
// the error register and the status reply's buzzer and mains lines: each fills the model and announces it.
#include "instrument/dispatcher.h"
#include "instrument/instrument.h"

#include <QString>

class Link;

namespace servicedata {
// A line of the error register's form: error codes, blank-separated (a refusal such as "nd" is not).
bool IsErrorRegisterLine(const QString& line);
// An error-register line that reports no error: every field a zero ("00 00", "0 0").
bool ErrorRegisterIsEmpty(const QString& line);
// The firmware version as the instrument's "2181" means it: a point after its first character.
QString VersionWithPoint(const QString& text);
} // namespace servicedata

class ServiceReplies {
public:
    // Registers its codes with the dispatcher.
    ServiceReplies(ReplyDispatcher& dispatcher, Instrument& model, Link& link);

private:
    void ApplySerial(const QString& t);
    void ApplyVersion(const QString& t);
    void ApplyServiceDate(InstrumentEvent::Kind which, const QString& t);
    void ApplyStandardId(ServiceData::Id id, const QString& t);
    void ApplyErrorRegister(const QString& t);
    void ApplyBuzzer(const QString& t);

    Instrument& model_;
    Link& link_;
};
