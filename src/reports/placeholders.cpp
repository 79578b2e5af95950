/*
 * Fills the placeholder words of the block and thermometer certificate templates with text read by
 * control name from the panel fields, from the point arrays and from the caller's own values.
 * Every fill goes through ReplacePlaceholder, which replaces only the first occurrence and
 * swallows any exception, so the order of the calls decides which occurrence each value takes.
 * Both fill functions pass an empty fallback, so a missing value leaves nothing in the
 * placeholder's place. Most block names carry "V$" for a shared value or "V1"/"V2" for a block,
 * and a two-digit point number from 1 to 16.
 */
#include "reports/placeholders.h"

#include "core/utils.h"
#include "platform/formats.h"
#include "platform/rtf_document.h"

#include <cmath>

bool IsMissingValue(const QString& value)
{
    // The null date's short text counts as missing, so a date control that was never set gets the
    // fallback instead of that text.
    return value.trimmed().isEmpty() || value == fmt::dateToStr(fmt::NullDate());
}

void ReplacePlaceholder(RtfDocument& editor, const QString& placeholder, const QString& value,
                        const QString& fallback)
{
    try {
        // all = false replaces only the first match, so a template that repeats a placeholder
        // needs one call per copy. wholeWord = false also matches a name inside a longer word, so
        // a name contained in another must be replaced after it.
        RtfFindOptions first;
        first.caseSensitive = false;
        first.wholeWord = false;
        first.all = false;
        editor.replace(placeholder, IsMissingValue(value) ? fallback : value, first);
    } catch (...) {
        // One failed replacement must not stop the certificate: the rest is still filled.
    }
}

QString MeasuredValueText(const QString& text)
{
    // Example: "21.34" gives " 21.3 °C", because "%5.1f" pads to five characters. "abc" comes back
    // as it is, and so does any text that parses to a non-finite number.
    const std::optional<double> v = fmt::strToFloat(text);
    if (!v || !std::isfinite(*v))
        return text;
    return QString::asprintf("%5.1f", *v) + QString::fromUtf8(" \u00B0C");
}

namespace {

// Gives the point number in the form the placeholder names use, through ZeroPad with width 2.
QString nn(int n) { return ZeroPad(n, 2); }

// A point temperature that counts: neither "0" nor blank.
bool pointTemp(const QString& t) { return t != "0" && !t.trimmed().isEmpty(); }

} // namespace

void FillBlockReportVariables(RtfDocument& raport, const BlockReportValues& v)
{
    const PanelFields& f = v.fields;
    const PointArrays& p = v.points;
    const bool service = v.servicePanelShown;
    const auto replace = [&raport](const QString& name, const QString& value) {
        ReplacePlaceholder(raport, name, value, QString());
    };
    // With the service panel shown, the set temperatures and times come from block 2's service
    // table ("edi_b2_us_t1" and on), and a point without a user temperature prints "-" instead of
    // nothing.
    const QString setTemp = service ? "edi_b2_us_t" : "edi_u_t";
    const QString setTime = service ? "edi_b2_us_c" : "edi_u_c";
    const QString userMissing = service ? "-" : "";

    for (int n = 1; n <= 16; ++n) {
        const QString set = f.text(setTemp + QString::number(n));
        replace("V$_T" + nn(n) + "_SET", set);
        for (int k = 1; k <= 2; ++k) {
            const QString V = "V" + QString::number(k);
            // A user point counts only when its temperature is neither "0" nor blank. Otherwise
            // both its USER and its per-block SET placeholders get userMissing.
            const bool user = pointTemp(PointArrays::at(p.UserCalTemps, n, k));
            replace(V + "_T" + nn(n) + "_USER", user ? PointArrays::at(p.UserCalTemps, n, k) : userMissing);
            replace(V + "_T" + nn(n) + "_SET", user ? set : userMissing);
            // A test point that does not count prints "-" for its date too, even when a date is
            // stored.
            const bool test = pointTemp(PointArrays::at(p.TestTemps, n, k));
            replace(V + "_T" + nn(n) + "_TEST", test ? PointArrays::at(p.TestTemps, n, k) : "-");
            replace(V + "_D" + nn(n) + "_TEST", test ? PointArrays::at(p.TestDates, n, k) : "-");
        }
    }
    for (int n = 1; n <= 16; ++n)
        replace("V$_TIME" + nn(n) + "_SET", f.text(setTime + QString::number(n)));

    // The values as read, not a display line cut by the length of a translated label.
    replace("$_SER_NO", v.serial.trimmed());
    replace("$_VERSION", VersionText(v.firmwareVersion, v.serviceLevelFull).trimmed());
    replace("V$_PROD_DATE", f.text("dtp_b2_us_dp"));
    replace("V$_SERVICE_DATE", f.text("dtp_b2_us_ds"));

    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= 2; ++k) {
            const QString& date = PointArrays::at(p.UserCalDates, n, k);
            const bool both = !date.isEmpty() && !PointArrays::at(p.UserCalTemps, n, k).isEmpty();
            replace("V" + QString::number(k) + "_D" + nn(n) + "_USER", both ? date : "-");
        }

    // Each row gives placeholder "V<k>_<name>" and control "<control>" with %1 replaced by k. For
    // example, SLOPE with k=2 reads "edi_b2_us_a" into "V2_SLOPE".
    const struct {
        const char* name;
        const char* control; // "%1" is the block number
    } perBlock[] = {
        {"SLOPE", "edi_b%1_us_a"},          {"INTERCEPT", "edi_b%1_us_b"},
        {"CALL_DATE", "dtp_b%1_us_data"},   {"STD_ID_CAL", "edi_b%1_ka_i"},
        {"STD_ID_TEST", "edi_b%1_sp_i"},    {"STD_CERT_CAL", "edi_b%1_ka_s"},
        {"STD_CERT_TEST", "edi_b%1_sp_s"},  {"STD_DATE_CAL", "dtp_b%1_ka_wzorc"},
        {"STD_DATE_TEST", "dtp_b%1_sp_wzorc"}, {"STD_NOTES_CAL", "mem_b%1_ka_uwagi"},
        {"STD_NOTES_TEST", "mem_b%1_sp_uwagi"}, {nullptr, nullptr}, // the printing date stands here
        {"STD_ID_SER", "edi_b%1_us_idwz"},  {"STDP_ID", "edi_b%1_us_idwzp"},
        {"CALP_DATE", "dtp_b%1_us_d1"},
    };
    for (const auto& r : perBlock) {
        // The null row puts the printing date at this point of the order, once and not per block.
        if (!r.name) {
            replace("V$_PRINTING_DATE", fmt::dateToStr(v.today));
            continue;
        }
        for (int k = 1; k <= 2; ++k)
            replace("V" + QString::number(k) + "_" + r.name, f.text(QString(r.control).arg(k)));
    }

    const QString nullDate = fmt::dateToStr(fmt::NullDate());
    for (int n = 1; n <= 16; ++n)
        for (int k = 1; k <= 2; ++k) {
            const QString b = QString::number(k);
            const QString name = "V" + b + "_T" + nn(n) + "_SERV";
            // A block whose "dtp_b<k>_us_d1" date is the null date gets "-" for all 16 service
            // values.
            if (f.text("dtp_b" + b + "_us_d1") == nullDate) {
                replace(name, "-");
                continue;
            }
            const QString measured = f.text("edi_b" + b + "_us_z" + QString::number(n));
            // An empty control stays empty. Otherwise "36.6" prints as " 36.6 °C".
            replace(name, measured.isEmpty() ? QString() : MeasuredValueText(measured));
        }

    replace("V$_NAME", v.userName);
    replace("V$_USER", v.userData);
}

void FillThermoReportVariables(RtfDocument& raport, const ThermoReportValues& v)
{
    const struct {
        const char* name;
        const char* control;
    } rows[] = {
        {"$_SER_NO", "th_edi_sn"},        {"$_VERSION", "th_edi_v"},
        {"TH_STD_ID", "th_edi_id"},       {"TH_STD_CERT", "th_edi_sw"},
        {"TH_STD_DATE", "th_dtp_dw"},     {"TH_STD_NOTES", "th_mem_wz_uwag"},
        {"TH_CAL_DATE", "th_dtp_data_kal"}, {"TH_SLOPE", "th_edi_a"},
        {"TH_INTERCEPT", "th_edi_b"},     {"TH_STANDARD_T1", "th_edi_w1"},
        {"TH_STANDARD_T2", "th_edi_w2"},  {"TH_QLIN_T1", "th_edi_t1"},
        {"TH_QLIN_T2", "th_edi_t2"},      {"TH_CAL_NOTES", "th_mem_kal_uwag"},
    };
    // Rows are replaced in table order, then the printing date, the name and the user lines.
    for (const auto& r : rows)
        ReplacePlaceholder(raport, r.name, v.fields.text(r.control), QString());
    ReplacePlaceholder(raport, "TH_PRINTING_DATE", fmt::dateToStr(v.today), QString());
    ReplacePlaceholder(raport, "TH_NAME", v.userName, QString());
    ReplacePlaceholder(raport, "TH_USER", v.userData, QString());
}
