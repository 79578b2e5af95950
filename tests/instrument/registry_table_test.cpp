// The top README's table of reply handlers names each reply code once, and exactly the codes the handlers
// register: a code added, moved away or dropped shows here.
#include "instrument/replies.h"
#include "link/link.h"
#include "link/reply_codes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(RegistryTable, TheReadmeNamesEachRegisteredCodeOnceAndNoOther)
{
    QFile f(QStringLiteral(TEVRALUX_DATA_DIR "/../README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList inTable;
    static const QRegularExpression code("\\b\\d{4}\\b");
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (!line.startsWith("| ") || (!line.contains("_replies.*") && !line.contains("InstrumentReplies")))
            continue;
        const QString codes = line.section('|', 2, 2); // the column of the codes a handler applies
        for (auto m = code.globalMatch(codes); m.hasNext();)
            inTable << m.next().captured();
    }
    ASSERT_FALSE(inTable.isEmpty()) << "no handler table in the README";
    QStringList twice;
    for (const QString& c : inTable)
        if (inTable.count(c) > 1 && !twice.contains(c))
            twice << c;
    EXPECT_EQ(twice, QStringList());

    Link link;
    Instrument model;
    ReplyDispatcher dispatcher;
    InstrumentReplies replies{dispatcher, model, link};
    QStringList registered;
    for (const QString& c : dispatcher.codes())
        registered << c;
    inTable.removeDuplicates();
    inTable.sort();
    registered.sort();
    EXPECT_EQ(inTable, registered);
    // and the registry is the parser's list
    QStringList parsed;
    for (const QString& c : ParserReplyCodes())
        parsed << c;
    parsed.sort();
    EXPECT_EQ(registered, parsed);
}

TEST(ReplyReads, EachReplyEndsTheReadItAnswers)
{
    const std::pair<const char*, std::optional<Read>> replies[] = {
        {reply::Serial, Read::ServiceData},
        {reply::ServiceDate, Read::ServiceData},
        {reply::TemperatureTableLine, Read::TemperatureTable},
        {reply::TimeTableLine, Read::TimeTable},
        {reply::BlockLine, Read::Status},
        {reply::Mains, Read::Status},
        {reply::TestPointLine, Read::TestPoints},
        {reply::CalibrationPointLine, Read::CalibrationPoints},
        {reply::CalibrationPoint, Read::CalibrationData},
        {reply::ErrorRegister, Read::ErrorRegister},
        // Replies no read of the parameter panels asks for.
        {reply::Identification, {}},
        {reply::NotDone, {}},
        {reply::Ok, {}},
        {reply::LinearId, {}},
        {reply::ThReading, {}},
        {"9999", {}},
    };
    for (const auto& [code, read] : replies)
        EXPECT_EQ(ReadOfReply(code), read) << code;
}

} // namespace
