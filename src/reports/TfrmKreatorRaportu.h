#pragma once
// The process report wizard: the process name and notes, and the button that builds the report of one
// process chart in colour and in black and white and shows it in the print preview.
#include "core/language.h"
#include "platform/form.h"
#include "reports/process_report.h"
#include "reports/report_editors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

class TfrmPreview;

// What a report is built from, given by whoever opens the wizard: the charts and the instrument live in the
// main window's areas.
struct ProcessReportSource {
    // The pictures of the chart of that block (1 also for the thermometer); null images when there is none.
    std::function<ChartPictures(int block)> pictures;
    // The configuration's user data and name and the instrument's serial number and version; the wizard
    // adds its own fields and the date.
    std::function<ProcessReportValues()> values;
    ReportEditors* editors = nullptr;
    TfrmPreview* preview = nullptr;
};

class TfrmKreatorRaportu : public Form {
    Q_OBJECT
public:
    explicit TfrmKreatorRaportu(LanguageHost& host, QWidget* parent = nullptr);

    // Builds both reports and shows the preview; the wizard stays open.
    void btnRaportClick();

    // The block whose chart is reported: 1 or 2 (1 also for the thermometer).
    int Block = 1;
    ProcessReportSource source;

    QLineEdit* ediNazwa = nullptr;
    QPlainTextEdit* memUwagi = nullptr;
    QPushButton* btnRaport = nullptr;
    QLabel *lab_nazwa = nullptr, *lab_uwagi = nullptr;

private:
    void pictureError();
    LanguageHost& host_;
};
