/*
 * Builds the fixed-size About box with an icon, the product name, the version read from the
 * executable file, and four credit labels hidden until the icon is double-clicked. Escape reaches
 * FormKeyPress through keyPressEvent and closes with OK, like the close button. The icon's double
 * click reaches ProgramIconDblClick through the event filter installed on it.
 */
#include "panels/dialogs/TfrmOprogramie.h"
#include "core/utils.h"
#include "platform/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

TfrmOprogramie::TfrmOprogramie(const FormTexts& texts, QWidget* parent) : Form("frmOprogramie", texts, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(360, 220);
    ProgramIcon = makeControl<QLabel>(this, "ProgramIcon", 16, 16, 40, 40);
    // Without an application icon, the style's computer icon is used.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
                           : QApplication::windowIcon();
    ProgramIcon->setPixmap(icon.pixmap(32, 32));
    ProgramIcon->installEventFilter(this);
    ProductName = makeControl<QLabel>(this, "ProductName", 72, 16, 270, 20, QStringLiteral("Morva"));
    labVersion = makeControl<QLabel>(this, "labVersion", 72, 40, 270, 20);
    autor = makeControl<QLabel>(this, "autor", 16, 80, 120, 20);
    Label2 = makeControl<QLabel>(this, "Label2", 140, 80, 204, 20, QStringLiteral("Instrument software team"));
    wspolpraca = makeControl<QLabel>(this, "wspolpraca", 16, 104, 120, 20);
    Label5 = makeControl<QLabel>(this, "Label5", 140, 104, 204, 20, QStringLiteral("Calibration laboratory"));
    for (QLabel* l : {autor, Label2, wspolpraca, Label5})
        l->hide();
    zamknij = makeControl<QPushButton>(this, "zamknij", 135, 180, 90, 25);
    connect(zamknij, &QPushButton::clicked, this, [this] { zamknijClick(); });
    FormCreate();
}

void TfrmOprogramie::FormCreate() { labVersion->setText(FileVersionString(QCoreApplication::applicationFilePath())); }

void TfrmOprogramie::FormKeyPress(QChar& key)
{
    if (key == QChar(27))
        setModalResult(mrOk);
}

void TfrmOprogramie::ProgramIconDblClick()
{
    for (QLabel* l : {autor, Label2, wspolpraca, Label5})
        l->show();
}

void TfrmOprogramie::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) {
        // Keys other than Escape go to Form's handler unchanged.
        Form::keyPressEvent(e);
        return;
    }
    QChar key(27);
    FormKeyPress(key);
}

bool TfrmOprogramie::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ProgramIcon && e->type() == QEvent::MouseButtonDblClick) {
        ProgramIconDblClick();
        // Returning true consumes the double click, so the label gets no further handling of it.
        return true;
    }
    return Form::eventFilter(watched, e);
}
