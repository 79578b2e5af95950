#pragma once
// The curve files' area on its own: the three process charts, their Off-Line boxes and buttons, the open/delete
// dialog, virtual time, scripted answers and a program folder of its own. Texts show their keys.
#include "core/language.h"
#include "files/TfrmOtworz.h"
#include "link/link.h"
#include "panels/CurveFiles.h"
#include "panels/ProcessChart.h"
#include "panels/session.h"
#include "platform/controls.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

inline const QString kFileFixtures = QStringLiteral(TEVRALUX_DATA_DIR "/../tests/fixtures/files/");

class KeyTexts : public LanguageHost {
public:
    explicit KeyTexts(const QString& dir) : dir_(dir) {}
    QString GetText(const QString&, const QString& key) const override { return key; }
    QString appDir() const override { return dir_; }
    QString languageName() const override { return "english"; }
    void setLanguageName(const QString&) override {}
    void translateAllWindows() override {}

private:
    const QString& dir_;
};

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct CurveFilesTest : ::testing::Test {
    QTemporaryDir tmp{QDir::tempPath() + "/tevralux-curves-XXXXXX"};
    QString appDir = tmp.path() + "/";
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    Link link;
    Session session{link};
    KeyTexts texts{appDir};
    QWidget b1Panel, b2Panel, thPanel;
    ProcessChart b1{ProcessChart::Kind::B1, &b1Panel, session, link};
    ProcessChart b2{ProcessChart::Kind::B2, &b2Panel, session, link};
    ProcessChart th{ProcessChart::Kind::Th, &thPanel, session, link};
    CheckBox chb_b1_off{&b1Panel}, chb_b2_off{&b2Panel}, chb_th_off{&thPanel};
    QPushButton btn_p1_z{&b1Panel}, btn_p1_do{&b1Panel}, btn_p2_z{&b2Panel}, btn_p2_do{&b2Panel};
    TfrmOtworz otworz{texts};
    std::map<int, QString> status;
    std::vector<Curve> asked;        // every save question, in order
    std::deque<int> answers;         // what the user answers them
    CurveFiles files{CurveFiles::Parts{b1, b2, th, &chb_b1_off, &chb_b2_off, &chb_th_off, &btn_p1_z, &btn_p1_do,
                                       &btn_p2_z, &btn_p2_do, &thPanel},
                     session, link, texts,
                     CurveFiles::Calls{[this](Curve c) {
                                           asked.push_back(c);
                                           EXPECT_FALSE(answers.empty()) << "a save question nobody answers";
                                           if (answers.empty())
                                               return int(mrCancel);
                                           const int a = answers.front();
                                           answers.pop_front();
                                           return a;
                                       },
                                       [this](int panel, const QString& t) { status[panel] = t; },
                                       [this]() -> TfrmOtworz& { return otworz; }}};

    CurveFilesTest()
    {
        for (CheckBox* c : {&chb_b1_off, &chb_b2_off, &chb_th_off}) {
            c->OnClick = [this, c] { session.curve(curveOf(c)).Offline = c->isChecked(); };
            // Live, as after an identification, unless a test ticks them.
            c->setChecked(false);
        }
    }
    Curve curveOf(const CheckBox* c) const
    {
        return c == &chb_th_off ? Curve::Th : c == &chb_b2_off ? Curve::B2 : Curve::B1;
    }
    void family(bool th, bool rk, bool r7)
    {
        link.TypeTh = th;
        link.TypeRk = rk;
        link.TypeR7 = r7;
    }
    // The user picks a file in the open/delete dialog (by its path, as more files would give it).
    void pickFile(const QString& path)
    {
        ui.answer(mrOk, [path](const ScriptedUi::Call&, Form* f) {
            auto* d = static_cast<TfrmOtworz*>(f);
            d->FileName = path;
            d->setModalResult(mrOk);
        });
    }
    void cancelFileChoice() { ui.answer(mrCancel); }
    QString folder(const char* name) const { return appDir + name + "/"; }
};
