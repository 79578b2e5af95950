#include "panels/dialogs/TfrmPasek.h"
#include "platform/formats.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

int CentredPosition(int pos, int size, int own) { return int(fmt::roundHalfEven(pos + (size - own) / 2.0)); }

TfrmPasek::TfrmPasek(const FormTexts& texts, const QWidget* mainWindow)
    : Form("frmPasek", texts), mainWindow_(mainWindow)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(320, 60);
    prg_postep = new QProgressBar(this);
    prg_postep->setObjectName("prg_postep");
    prg_postep->setGeometry(8, 30, 304, 20);
    prg_postep->setMaximum(0);
    prg_postep->setValue(0);
    labKomunikat = new QLabel(this);
    labKomunikat->setObjectName("labKomunikat");
    labKomunikat->setGeometry(8, 6, 304, 20);
}

void TfrmPasek::FormShow()
{
    if (!mainWindow_)
        return;
    const QRect m = mainWindow_->frameGeometry();
    move(CentredPosition(m.left(), m.width(), width()), CentredPosition(m.top(), m.height(), height()));
}

void TfrmPasek::Start(const QString& label, int max)
{
    labKomunikat->setText(label);
    prg_postep->setMaximum(max);
}

void TfrmPasek::ClearCount() { prg_postep->setMaximum(0); }

bool TfrmPasek::Counting() const { return prg_postep->maximum() != 0; }

void TfrmPasek::Step()
{
    prg_postep->setValue(std::min(std::max(prg_postep->value(), prg_postep->minimum()) + 1, prg_postep->maximum()));
}

void TfrmPasek::Finish(int result)
{
    setModalResult(result); // ends a modal showing
    if (!showingModal())
        hide();
}

void TfrmPasek::keyPressEvent(QKeyEvent* e)
{
    // Only the queue pumps end the window: Escape must not cut a read-back short.
    if (e->key() == Qt::Key_Escape)
        return;
    Form::keyPressEvent(e);
}

void TfrmPasek::closeEvent(QCloseEvent* e)
{
    // Closing it would end a modal read-back as if the user had cancelled it while the requests go on.
    e->ignore();
}
