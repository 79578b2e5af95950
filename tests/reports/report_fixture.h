/*
 * Builds a filled instrument and the name lists that the report tests check certificates against.
 * NamedControls owns one parentless root widget, and every control is added under it with its
 * object name, so that PanelFields over that root finds the controls by name as it does on a
 * panel. FillBlockInstrument and FillThermometer fill such a root, and BlockValuesOf wraps it with
 * the point arrays and a fixed identity and date. placeholdersIn scans text and placeholderList
 * reads a template's list from the data folder, for comparison with the fill orders built here.
 */
#pragma once
// A filled instrument for the report tests: the named controls the certificates read, built under a root of
// our own (as the panels build them), the point lists and the values as read.
#include "platform/formats.h"
#include "platform/panel_fields.h"
#include "reports/placeholders.h"

#include <QDateEdit>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// The data folder's path comes from TEVRALUX_DATA_DIR at compile time, with a slash appended;
// templates and their .placeholders lists are read from here.
inline const QString kData = QStringLiteral(TEVRALUX_DATA_DIR "/");

// Anything shaped like a placeholder, as the report code would find it: case is ignored.
inline QStringList placeholdersIn(const QString& text)
{
    // A match may not follow a letter, digit, underscore or $, and ends on a letter or digit, so
    // "V1_T01_SET." yields "V1_T01_SET"; "v1_t01_set" is returned upper-cased.
    static const QRegularExpression re(R"((?<![A-Za-z0-9_$])(?:V[12$]_|\$_|TH_)[A-Za-z0-9_]*[A-Za-z0-9])",
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured().toUpper();
    return found;
}

// One name per line, trimmed, blank lines skipped; if the file cannot be opened the EXPECT fails
// and the list comes back empty.
inline QStringList placeholderList(const QString& name)
{
    QFile f(kData + name + ".placeholders");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QStringList names;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            names << QString::fromLatin1(line.trimmed());
    return names;
}

// "01" to "16", the entry numbers used in the block names.
inline QStringList twoDigitEntries()
{
    QStringList nn;
    for (int n = 1; n <= 16; ++n)
        nn << QString::asprintf("%02d", n);
    return nn;
}

// Every name the block filler asks for, in the order it asks (its loops over entries and blocks).
inline QStringList blockFillOrder()
{
    const QStringList nn = twoDigitEntries();
    QStringList o;
    for (const QString& n : nn) {
        // For each entry, the set point first, then for blocks 1 and 2 the user, set and test
        // temperatures and the test date; the whole order holds 259 names.
        o << "V$_T" + n + "_SET";
        for (const QString k : {"1", "2"})
            o << "V" + k + "_T" + n + "_USER" << "V" + k + "_T" + n + "_SET" << "V" + k + "_T" + n + "_TEST"
              << "V" + k + "_D" + n + "_TEST";
    }
    for (const QString& n : nn)
        o << "V$_TIME" + n + "_SET";
    o << "$_SER_NO" << "$_VERSION" << "V$_PROD_DATE" << "V$_SERVICE_DATE";
    for (const QString& n : nn)
        o << "V1_D" + n + "_USER" << "V2_D" + n + "_USER";
    for (const char* r : {"SLOPE", "INTERCEPT", "CALL_DATE", "STD_ID_CAL", "STD_ID_TEST", "STD_CERT_CAL", "STD_CERT_TEST",
                          "STD_DATE_CAL", "STD_DATE_TEST", "STD_NOTES_CAL", "STD_NOTES_TEST"})
        o << QString("V1_") + r << QString("V2_") + r;
    o << "V$_PRINTING_DATE";
    for (const char* r : {"STD_ID_SER", "STDP_ID", "CALP_DATE"})
        o << QString("V1_") + r << QString("V2_") + r;
    for (const QString& n : nn)
        o << "V1_T" + n + "_SERV" << "V2_T" + n + "_SERV";
    o << "V$_NAME" << "V$_USER";
    return o;
}

inline const QStringList& thermoFillOrder()
{
    // Built once on first call, and shared by every caller.
    static const QStringList o{"$_SER_NO", "$_VERSION", "TH_STD_ID", "TH_STD_CERT", "TH_STD_DATE", "TH_STD_NOTES",
                               "TH_CAL_DATE", "TH_SLOPE", "TH_INTERCEPT", "TH_STANDARD_T1", "TH_STANDARD_T2",
                               "TH_QLIN_T1", "TH_QLIN_T2", "TH_CAL_NOTES", "TH_PRINTING_DATE", "TH_NAME", "TH_USER"};
    return o;
}

// The root owns every control through Qt parenting, and unique_ptr deletes the root and with it
// the controls; get finds a control by object name among its descendants, null when no control has
// that name.
class NamedControls {
public:
    NamedControls() : root_(std::make_unique<QWidget>()) {}
    QWidget* root() const { return root_.get(); }
    PanelFields fields() const { return PanelFields({root_.get()}); }

    // Each adder returns the object itself, so calls can be chained.
    NamedControls& edit(const QString& name, const QString& text)
    {
        auto* e = new QLineEdit(root_.get());
        e->setObjectName(name);
        e->setText(text);
        return *this;
    }
    NamedControls& date(const QString& name, const QDate& d)
    {
        auto* p = new QDateEdit(root_.get());
        p->setObjectName(name);
        // The display format and minimum date are set before the date is applied.
        p->setDisplayFormat(fmt::ShortDateFormat);
        p->setMinimumDate(QDate(1900, 1, 1));
        p->setDate(d);
        return *this;
    }
    NamedControls& memo(const QString& name, const QString& text)
    {
        auto* m = new QPlainTextEdit(root_.get());
        m->setObjectName(name);
        m->setPlainText(text);
        return *this;
    }
    template <typename T>
    T* get(const QString& name) const
    {
        return root_->findChild<T*>(name);
    }

private:
    std::unique_ptr<QWidget> root_;
};

// Every control a block certificate reads, each with a value of its own so a test can tell them apart.
inline void FillBlockInstrument(NamedControls& c, PointArrays& p)
{
    for (int n = 1; n <= 16; ++n) {
        const QString N = QString::number(n);
        // Values differ by entry, e.g. n = 3 gives edit texts "33.0", "03:30", "53.0" and "13:00".
        c.edit("edi_u_t" + N, QString::number(30 + n) + ".0").edit("edi_u_c" + N, "0" + N + ":30");
        c.edit("edi_b2_us_t" + N, QString::number(50 + n) + ".0").edit("edi_b2_us_c" + N, "1" + N + ":00");
        for (int k = 1; k <= 2; ++k) {
            const QString K = QString::number(k);
            // The block adds a tenth, e.g. n = 3 with k = 1 gives "23.1" and with k = 2 "23.2".
            c.edit("edi_b" + K + "_us_z" + N, QString::number(20 + n + k / 10.0));
            PointArrays::at(p.UserCalTemps, n, k) = QString::number(100 + n) + "." + K;
            // The day is padded to two digits, e.g. n = 3 gives "2026-11-03".
            PointArrays::at(p.UserCalDates, n, k) = QString("2026-11-%1").arg(n, 2, 10, QChar('0'));
            PointArrays::at(p.TestTemps, n, k) = QString::number(200 + n) + "." + K;
            PointArrays::at(p.TestDates, n, k) = QString("2026-10-%1").arg(n, 2, 10, QChar('0'));
        }
    }
    for (int k = 1; k <= 2; ++k) {
        const QString K = QString::number(k);
        // Block 2 gets "1.002" and "-0.12", so the two blocks' values differ.
        c.edit("edi_b" + K + "_us_a", "1.00" + K).edit("edi_b" + K + "_us_b", "-0.1" + K);
        c.date("dtp_b" + K + "_us_data", QDate(2026, 3, k));
        c.edit("edi_b" + K + "_ka_i", "KA-ID-" + K).edit("edi_b" + K + "_sp_i", "SP-ID-" + K);
        c.edit("edi_b" + K + "_ka_s", "KA-CERT-" + K).edit("edi_b" + K + "_sp_s", "SP-CERT-" + K);
        c.date("dtp_b" + K + "_ka_wzorc", QDate(2026, 4, k)).date("dtp_b" + K + "_sp_wzorc", QDate(2026, 5, k));
        c.memo("mem_b" + K + "_ka_uwagi", "cal note " + K + "\nsecond line").memo("mem_b" + K + "_sp_uwagi", "check note " + K);
        c.edit("edi_b" + K + "_us_idwz", "SER-ID-" + K).edit("edi_b" + K + "_us_idwzp", "CALP-ID-" + K);
        c.date("dtp_b" + K + "_us_d1", QDate(2026, 6, k));
    }
    // Only block 2 has the production and service dates.
    c.date("dtp_b2_us_dp", QDate(2025, 1, 15)).date("dtp_b2_us_ds", QDate(2026, 2, 20));
}

inline BlockReportValues BlockValuesOf(const NamedControls& c, const PointArrays& p)
{
    BlockReportValues v;
    v.fields = c.fields();
    v.points = p;
    v.serial = "rk0042";
    v.firmwareVersion = "2.18";
    // A name with a letter outside Latin-1 and a two-line user block, so the report must carry
    // both through.
    v.userName = "Zofia \u017Bak";
    v.userData = "Heat Lab Ltd.\nCalibration Department";
    // A fixed today makes the printing date known to the tests.
    v.today = QDate(2026, 12, 16);
    return v;
}

inline void FillThermometer(NamedControls& c)
{
    c.edit("th_edi_sn", "th0007").edit("th_edi_v", "c.1234").edit("th_edi_id", "PT100-07").edit("th_edi_sw", "CERT/26/1");
    // The notes carry a degree sign outside 7-bit text.
    c.date("th_dtp_dw", QDate(2026, 1, 10)).memo("th_mem_wz_uwag", "kept at 23 \u00B0C");
    c.date("th_dtp_data_kal", QDate(2026, 12, 1)).edit("th_edi_a", "1.0012").edit("th_edi_b", "-0.05");
    c.edit("th_edi_w1", "40.10").edit("th_edi_w2", "120.30").edit("th_edi_t1", "40.00").edit("th_edi_t2", "120.00");
    c.memo("th_mem_kal_uwag", "two points");
}
