#pragma once
// The curve files' area on its own (support/curve_files_rig.h) with the save questions a test answers, and the
// hand-written files.
#include "core/language.h"
#include "files/TfrmOtworz.h"
#include "link/link.h"
#include "panels/offline/CurveFiles.h"
#include "panels/process/ProcessChart.h"
#include "panels/shared/session.h"
#include "platform/controls.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "support/scripted_ui.h"
#include "support/chart_probe.h"
#include "support/curve_files_rig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

inline const QString kFileFixtures = QStringLiteral(TEVRALUX_DATA_DIR "/../tests/fixtures/files/");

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

struct CurveFilesTest : ::testing::Test, CurveFilesRig {
    std::vector<Curve> asked; // every save question, in order
    std::deque<int> answers;  // what the user answers them

    CurveFilesTest()
    {
        askSave = [this](Curve c) {
            asked.push_back(c);
            EXPECT_FALSE(answers.empty()) << "a save question nobody answers";
            if (answers.empty())
                return int(mrCancel);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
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
    void cancelFileChoice() { ui.answer(mrCancel); }
    QString folder(const char* name) const { return appDir + name + "/"; }
};
