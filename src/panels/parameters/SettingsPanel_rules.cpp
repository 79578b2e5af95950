// The settings panel's rules as plain functions.
#include "panels/parameters/SettingsPanel.h"
#include "core/utils.h"
#include "platform/formats.h"

#include <QRegularExpression>
#include <algorithm>

namespace settings {

// After trimming, one to three digits other than zero are accepted: " 050 " gives "50", "0" and
// "1000" give none, and blank gives an empty string.
std::optional<QString> UserTemperature(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\d{1,3}$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // "0" would leave an empty entry in the middle of the instrument's table.
    if (!whole.match(t).hasMatch() || t.toInt() == 0)
        return std::nullopt;
    return QString::number(t.toInt()); // "050" is 50, as the instrument reports it back
}

// The hour is not bounded beyond two digits, so "24:00" passes and "7:05" becomes "07:05"; "7:60"
// is refused, and "0" counts as blank.
std::optional<QString> UserTime(const QString& text)
{
    static const QRegularExpression hhmm(QStringLiteral("^(\\d{1,2}):([0-5]\\d)$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return QString();
    if (t == table::Continuous)
        return t;
    const QRegularExpressionMatch m = hhmm.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2);
}

// This relies on UserTime's "hh:mm" shape, taking characters 0–1 and 3–4: "07:05" becomes "0705".
QString TimeOnWire(const QString& userTime)
{
    if (userTime.isEmpty())
        return QStringLiteral("0000");
    if (userTime == table::Continuous)
        return QStringLiteral("9960");
    return userTime.left(2) + userTime.mid(3, 2);
}

// The value is scaled by ten and rounded half to even: "2.5" gives 25, and "0.25" gives 2.5, which
// rounds to 2.
std::optional<QString> ValueOnWire(const QString& cell)
{
    if (cell.trimmed().isEmpty())
        return QStringLiteral("0");
    const auto v = fmt::strToFloat(cell);
    if (!v)
        return std::nullopt;
    return QString::number(fmt::roundHalfEven(*v * 10));
}

void WireBuzzerPick(QObject* owner, std::initializer_list<QRadioButton*> buttons, Session& session)
{
    // Only user clicks emit clicked, not setChecked from ShowBuzzer; the lambda holds the Session
    // by reference, so the Session must outlive the buttons.
    for (QRadioButton* b : buttons)
        QObject::connect(b, &QRadioButton::clicked, owner, [&session] { session.UserChoseBuzzer(); });
}

} // namespace settings
