#pragma once
// The reply parser's rules as one plain function: the code and value of a reply line and what it does to
// the link state. Link::ParseReply applies the outcome.
#include "core/language.h"
#include <QByteArray>
#include <QString>
#include <optional>

struct ParserState {
    QString lastRequestCode;
    bool typeTh = false, typeRk = false, typeR7 = false;
    bool testListFlag = false;
    int currentBlock = 0;
    // An identification is awaited (Link::IdentificationOutstanding).
    bool identificationOutstanding = false;
    // A write is unanswered (the write gate is closed).
    bool writeOutstanding = false;
};

struct ParseOutcome {
    enum class Type { Keep, Th, Rk, R7 };

    QString code = QStringLiteral("0000");
    QByteArray value;
    Type type = Type::Keep;
    std::optional<QString> lastRequestCode; // the new LastRequestCode
    bool openWriteGate = false;
    // A short answer ("nd", "er", "ok") to a read: it is the whole reply, so the read gate opens.
    bool openReadGate = false;
    std::optional<int> currentBlock;
    // A "Blok" line whose number is not a whole number 0..255: passed on as it is, the rest of the
    // parser's work (and its common tail) skipped.
    bool badBlockNumber = false;
    // A "Blok" line of a point list (groups "05" and "09"): the block change rule applies.
    bool pointListBlockLine = false;
    bool clearTestListFlag = false;
    bool identification = false;
    // The thermometer answered an outstanding write with "User mode.": it refused the write (the access
    // code is missing or wrong). The write gate opens and the write is dropped.
    bool writeRefused = false;

    bool recognised() const { return code != QLatin1String("0000"); }
};

// A line that carries a value after its label (":" or "="): it never answers an identification.
bool IsDataLine(const QByteArray& line);

ParseOutcome ClassifyReplyLine(const QByteArray& line, const ParserState& state, bool lastLine);

// Block 1's edit mode when a point list moves on to block 2: on exactly when a point had a value and
// none had a date.
inline bool Block1EditModeAfterList(bool valueSeen, bool dateSeen) { return valueSeen && !dateSeen; }

// The name of the read whose reply group this is ("04": the temperature table); none for other groups.
const TextKey* ReadNameOfGroup(const QString& group);
