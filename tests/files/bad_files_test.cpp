// Curve files damaged at random through every loader: each load either succeeds or is told and changes
// nothing. Run under the sanitizers, it also shows that no damage makes the readers read past what is there.
#include "curve_files_support.h"

#include <QFileInfo>
#include <random>
#include "support/chart_probe.h"

namespace {

QString validBlock()
{
    QStringList l{"00:00:00", "00:04:55", "20", "165", "2", "2", "2", "60", "2", "2"};
    for (double y : {120.0, 122.0, 118.0}) {
        l << "0" << QString::number(y) << "720" << QString::number(y);
    }
    l << "12" << "20" << "12" << "165" << "48" << "20" << "48" << "165";
    for (int i = 0; i < 60; ++i)
        l << QString::number(i) << QString::number(20 + i * 1.5) << QTime(0, 0).addSecs(i * 5).toString("HH:mm:ss");
    return l.join("\r\n") + "\r\n";
}

QString validThermo()
{
    QStringList l{"10:00:00", "10:04:55", "-50", "200", "60", "2", "2", "10:00:05", "36.5", "37.2"};
    for (int i = 0; i < 60; ++i)
        l << QString::number(i) << QString::number(36.5 + (i % 8) * 0.1)
          << QTime(10, 0).addSecs(i * 5).toString("HH:mm:ss");
    l << "1" << "-50" << "1" << "200" << "50" << "-50" << "50" << "200";
    return l.join("\r\n") + "\r\n";
}

// One random damage of the kinds a file meets: bytes flipped, lines cut, repeated or dropped, huge numbers.
QByteArray damage(const QByteArray& file, std::mt19937& rng)
{
    QList<QByteArray> lines = file.split('\n');
    const auto pick = [&](qsizetype n) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(rng)); };
    static const QByteArray huge[] = {"2147483647\r", "4294967296\r", "1E0308\r", "-2147483648\r", "1e999\r",
                                      "99999999999999999999\r", "-1\r", "\r", "NAN\r"};
    switch (pick(6)) {
    case 0: { // bytes flipped
        QByteArray b = file;
        for (int i = 0, n = 1 + int(pick(4)); i < n && !b.isEmpty(); ++i)
            b[pick(b.size())] = char(pick(256));
        return b;
    }
    case 1: // cut short, maybe in the middle of a line
        return file.left(pick(file.size()));
    case 2: { // a line repeated
        const qsizetype at = pick(lines.size());
        lines.insert(at, lines[at]);
        break;
    }
    case 3: // a line dropped (a count line among them)
        lines.removeAt(pick(std::min<qsizetype>(lines.size(), 12)));
        break;
    case 4: // a huge or odd number in a header line
        lines[pick(std::min<qsizetype>(lines.size(), 10))] = huge[pick(std::size(huge))];
        break;
    default: // a huge number anywhere
        lines[pick(lines.size())] = huge[pick(std::size(huge))];
        break;
    }
    return lines.join('\n');
}

} // namespace

TEST_F(CurveFilesTest, DamagedFilesEitherLoadOrAreToldAndChangeNothing)
{
    family(false, false, true);
    std::mt19937 rng(20261216);
    const QByteArray sources[] = {text::encode(validBlock()), text::encode(validThermo()),
                                  fileBytes(kFileFixtures + "block_curve.dbd"),
                                  fileBytes(kFileFixtures + "thermo_curve.dbq"),
                                  fileBytes(kFileFixtures + "empty_curve.dbd")};
    const QString path = appDir + "damaged.dbd";
    int loaded = 0, refused = 0;
    for (int round = 0; round < 200; ++round) {
        const QByteArray& source = sources[round % std::size(sources)];
        ASSERT_TRUE(writeBytes(path, damage(source, rng)));
        for (Curve c : {Curve::B1, Curve::B2, Curve::Th}) {
            ProcessChart& ch = c == Curve::Th ? th : c == Curve::B2 ? b2 : b1;
            CheckBox& box = c == Curve::Th ? chb_th_off : c == Curve::B2 ? chb_b2_off : chb_b1_off;
            box.setChecked(false);
            probe(ch).curve->Clear();
            probe(ch).curve->Add(0, 7, u"marker");
            status.clear();
            const int messagesBefore = int(ui.messages().size());
            pickFile(path);
            (c == Curve::Th ? files.th_btn_p_z : c == Curve::B2 ? &btn_p2_z : &btn_p1_z)->click();
            const QStringList shown = ui.messages().mid(messagesBefore);
            if (!shown.isEmpty() && shown.first().startsWith("kom13")) {
                ++refused;
                EXPECT_EQ(ch.lines().curve->Count(), 1);
                EXPECT_EQ(ch.lines().curve->Label(0), "marker");
                EXPECT_FALSE(box.isChecked());
                EXPECT_TRUE(status.empty());
            } else {
                ++loaded;
                EXPECT_TRUE(shown.isEmpty() || shown.first().startsWith("kom_pominiete")) << shown.join("|").toStdString();
                EXPECT_TRUE(box.isChecked());
                EXPECT_EQ(status[c], path);
            }
            ASSERT_FALSE(HasFailure()) << "round " << round;
        }
    }
    // Both ways were taken many times.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(refused, 50);
}
