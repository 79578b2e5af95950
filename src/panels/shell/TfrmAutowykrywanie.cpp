#include "panels/shell/TfrmAutowykrywanie.h"
#include "core/language.h"
#include "panels/shell/TfrmMain.h"
#include "platform/controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QToolButton>

TfrmAutowykrywanie::TfrmAutowykrywanie(const FormTexts& texts, QWidget* parent)
    : Form("frmAutowykrywanie", texts, parent)
{
    // A single border, and above the other windows while a detection may need the user.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("");
    setFixedSize(300, 120);
    Label1 = makeControl<QLabel>(this, "Label1", 8, 8, 284, 20);
    prbPostep = makeControl<QProgressBar>(this, "prbPostep", 8, 36, 284, 18);
    prbPostep->setRange(0, 1);
    prbPostep->setTextVisible(false);
    SpeedButton1 = makeControl<QToolButton>(this, "SpeedButton1", 105, 62, 90, 25);
    SpeedButton1->setAutoRaise(true);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ccbPort = makeControl<QComboBox>(this, "ccbPort", 0, 0, 10, 10);
    ccbPort->hide();
    StatusBar1 = makeControl<StatusBar>(this, "StatusBar1", 0, 101, 300, 19);
    StatusBar1->setPanelCount(1);
}

void TfrmAutowykrywanie::attach(TfrmMain& main)
{
    main_ = &main;
    Detection::attach(main.link());
    Translate();
}

void TfrmAutowykrywanie::FormShow()
{
    if (main_)
        move(detection::CentredOver(main_->frameGeometry(), frameGeometry().size()));
    timFormShow.setEnabled(true);
}

void TfrmAutowykrywanie::FormKeyPress(QChar& key)
{
    if (key == QChar(27))
        Cancel();
}

void TfrmAutowykrywanie::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        QChar key(27);
        FormKeyPress(key);
        return; // not the dialog's own Escape, which would only hide the window
    }
    Form::keyPressEvent(e);
}

void TfrmAutowykrywanie::ShowProgress()
{
    prbPostep->setRange(0, std::max(maximum, 1)); // a range of 0 would show a busy bar
    prbPostep->setValue(position);
    prbPostep->repaint();
}

void TfrmAutowykrywanie::ShowTriedPort(const QString& text)
{
    QStringList listed;
    for (int i = 0; i < ccbPort->count(); ++i)
        listed << ccbPort->itemText(i);
    if (listed != ports) {
        ccbPort->clear();
        ccbPort->addItems(ports);
    }
    ccbPort->setCurrentIndex(selected);
    StatusBar1->setPanelText(0, text);
}

void TfrmAutowykrywanie::EndStayOnTop()
{
    // Changing the flags hides the window; it is hidden right after anyway.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
}
