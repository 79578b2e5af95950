/*
 * Builds combo boxes and a spin box from a SerialSettings value and reads them back into a copy of
 * the starting settings. The combo boxes hold serialtext's text forms, which the matching From
 * functions turn back into values. ShowPortSetupDialog runs the dialog modally and writes the
 * settings back only when the user confirms with OK.
 */
#include "platform/port_dialog.h"
#include "platform/serial_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace {

QComboBox* choice(QWidget* parent, const QString& name, const QStringList& forms, const QString& current)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(forms);
    // indexOf gives -1 for a value with no matching form, so the first item is shown then.
    c->setCurrentIndex(std::max(0, int(forms.indexOf(current))));
    return c;
}

} // namespace

PortSetupDialog::PortSetupDialog(const SerialSettings& s, const QStringList& ports, QWidget* parent)
    : QDialog(parent), start_(s)
{
    using namespace serialtext;
    setObjectName("PortSetupDialog");
    setWindowTitle(tr("Port settings"));

    cobPort = new QComboBox(this);
    cobPort->setObjectName("cobPort");
    cobPort->setEditable(true); // a device path may be typed
    cobPort->addItems(ports);
    cobPort->setCurrentText(s.Port);
    cobBaudRate = choice(this, "cobBaudRate", BaudRates(), baudRateText(s.BaudRate));
    speCustomBaudRate = new QSpinBox(this);
    speCustomBaudRate->setObjectName("speCustomBaudRate");
    // setValue clamps, so a stored custom speed outside 1 to 4000000 shows as the nearest bound.
    speCustomBaudRate->setRange(1, 4000000);
    speCustomBaudRate->setValue(s.CustomBaudRate);
    cobDataBits = choice(this, "cobDataBits", DataBitsForms(), QString::number(s.DataBits));
    cobParity = choice(this, "cobParity", ParityForms(), toText(s.Par));
    cobStopBits = choice(this, "cobStopBits", StopBitsForms(), toText(s.Stop));
    cobFlowControl = choice(this, "cobFlowControl", FlowControlForms(), toText(s.Flow));

    // The custom speed can be edited only while the first BaudRates() entry is selected. The
    // lambda is called once here so the starting state matches.
    const auto customOnly = [this] { speCustomBaudRate->setEnabled(cobBaudRate->currentIndex() == 0); };
    connect(cobBaudRate, &QComboBox::currentIndexChanged, this, customOnly);
    customOnly();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(tr("Port"), cobPort);
    form->addRow(tr("Baud rate"), cobBaudRate);
    form->addRow(tr("Custom baud rate"), speCustomBaudRate);
    form->addRow(tr("Data bits"), cobDataBits);
    form->addRow(tr("Parity"), cobParity);
    form->addRow(tr("Stop bits"), cobStopBits);
    form->addRow(tr("Flow control"), cobFlowControl);
    form->addRow(buttons);
}

SerialSettings PortSetupDialog::settings() const
{
    using namespace serialtext;
    // Starting from start_ keeps any field this dialog does not show.
    SerialSettings s = start_;
    // An empty port text keeps the previous port.
    if (const QString port = cobPort->currentText().trimmed(); !port.isEmpty())
        s.Port = port;
    s.BaudRate = baudRateFrom(cobBaudRate->currentText());
    // Read even while the spin box is disabled, so the stored custom speed keeps the value shown.
    s.CustomBaudRate = speCustomBaudRate->value();
    s.DataBits = dataBitsFrom(cobDataBits->currentText());
    s.Par = parityFrom(cobParity->currentText());
    s.Stop = stopBitsFrom(cobStopBits->currentText());
    s.Flow = flowControlFrom(cobFlowControl->currentText());
    return s;
}

bool ShowPortSetupDialog(SerialSettings& settings, const QStringList& ports)
{
    // exec blocks until OK or Cancel; on Cancel the caller's settings stay untouched.
    PortSetupDialog dialog(settings, ports, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    return true;
}
