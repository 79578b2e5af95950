#pragma once
// A language host for the report dialogs without the main window: texts are "section/key", the program
// folder is a temporary one; virtual time and scripted answers are current while it lives.
#include "core/language.h"
#include "platform/rtf_document.h"
#include "platform/scheduler.h"
#include "support/scripted_ui.h"
#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class ReportTestHost : public LanguageHost {
public:
    QString GetText(const QString& section, const QString& key) const override { return section + "/" + key; }
    QString appDir() const override { return dir.path() + "/"; }
    QString languageName() const override { return "english"; }
    void setLanguageName(const QString&) override {}
    void translateAllWindows() override {}

    QString readFile(const QString& name) const
    {
        QFile f(appDir() + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    VirtualScheduler sched;
    ScriptedUi ui;

private:
    SchedulerScope schedScope_{sched};
    UiScope uiScope_{ui};
};

// Print jobs go to PDF files in a folder while it lives.
class PrintToPdfScope {
public:
    explicit PrintToPdfScope(const QString& folder) : old_(qgetenv("TEVRALUX_PRINT_TO_PDF"))
    {
        qputenv("TEVRALUX_PRINT_TO_PDF", folder.toLocal8Bit());
    }
    ~PrintToPdfScope()
    {
        if (old_.isEmpty())
            qunsetenv("TEVRALUX_PRINT_TO_PDF");
        else
            qputenv("TEVRALUX_PRINT_TO_PDF", old_);
    }

private:
    QByteArray old_;
};

// A report of `pages` pages, each a line naming its page and the word `mark`.
inline RtfDocument PagesReport(int pages, const QString& mark = "colour")
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            rtf += "\\page ";
        rtf += "Page " + QByteArray::number(p) + " " + mark.toLatin1() + "\\par ";
    }
    rtf += "}";
    RtfDocument d;
    d.loadData(rtf);
    return d;
}

// The number of pages of a PDF file as Qt writes it.
inline int PdfPageCount(const QByteArray& pdf)
{
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ")
               + pdf.count("/Type /Page/") + pdf.count("/Type /Page>"));
}
