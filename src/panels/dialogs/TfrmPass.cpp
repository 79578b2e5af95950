/*
 * Asks for an access code in a modal dialog whose edit echoes every character as a star. Ask
 * empties the edit around ShowModal and turns the modal result into a code or nothing. Return or
 * Enter in the edit is caught by the event filter and routed through Edit1KeyPress to the confirm
 * handler, which sets mrOk.
 */
#include "panels/dialogs/TfrmPass.h"
#include "platform/controls.h"

#include <QKeyEvent>
#include <QProxyStyle>

namespace {
// The code edit echoes "*" whatever the style's own password character.
class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

TfrmPass::TfrmPass(const FormTexts& texts, QWidget* parent) : Form("frmPass", texts, parent)
{
    setFixedSize(260, 110);
    lab_pytanie = makeControl<QLabel>(this, "lab_pytanie", 8, 8, 244, 20);
    Edit1 = makeControl<QLineEdit>(this, "Edit1", 8, 32, 244, 22);
    auto* style = new StarEchoStyle;
    // Parented to the edit, the style is deleted with it.
    style->setParent(Edit1);
    Edit1->setStyle(style);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->installEventFilter(this);
    btn_Potwierdz = makeControl<QPushButton>(this, "btn_Potwierdz", 40, 72, 90, 25);
    btn_Anuluj = makeControl<QPushButton>(this, "btn_Anuluj", 140, 72, 90, 25);
    // No button takes Enter by focus, so Enter in the edit reaches only the event filter below.
    for (QPushButton* b : {btn_Potwierdz, btn_Anuluj})
        b->setAutoDefault(false);
    connect(btn_Potwierdz, &QPushButton::clicked, this, [this] { btn_PotwierdzClick(); });
    connect(btn_Anuluj, &QPushButton::clicked, this, [this] { btn_AnulujClick(); });
}

std::optional<QString> TfrmPass::Ask()
{
    Edit1->clear();
    const int r = ShowModal();
    const QString code = Edit1->text();
    // Cleared before the result is checked, so a cancelled code leaves nothing in the edit either.
    Edit1->clear();
    if (r != mrOk)
        return std::nullopt;
    return code;
}

void TfrmPass::FormShow() { Edit1->setFocus(); }

void TfrmPass::Edit1KeyPress(QChar& key)
{
    if (key == QChar('\r'))
        btn_PotwierdzClick();
}

bool TfrmPass::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edit1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Both Return and the keypad Enter confirm, and the event is consumed so the edit never
        // sees it.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QChar key('\r');
            Edit1KeyPress(key);
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}
