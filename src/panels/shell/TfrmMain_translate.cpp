// Translation of the main window, the language in use and the re-translation of every window.
#include "core/TfrmJezyki.h"
#include "core/TfrmKonfiguracja.h"
#include "core/utils.h"
#include "files/TfrmOtworz.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/shell/TfrmMain.h"
#include "panels/dialogs/TfrmOprogramie.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/shell/program.h"
#include "reports/TfrmKreatorRaportu.h"
#include "reports/TfrmPreview.h"

#include <exception>
#include <tuple>

namespace {
// What the identification and the device choice put into status panel 1; a translation keeps them.
bool isDeviceName(const QString& s)
{
    return s == DeviceName(Family::Th) || s == DeviceName(Family::Rk) || s == DeviceName(Family::R7);
}
} // namespace

QString TfrmMain::GetText(const QString& section, const QString& key) const
{
    return ::GetText(AppDir, LanguageName, section, key);
}

void TfrmMain::Translate()
{
    // The toolkit's buttons and dialogs speak the language the user chose for the program.
    LoadToolkitTranslation(LanguageName);
    try {
        TranslateWindow(*this, *this);

        // Grid titles of block 2 follow those of block 1.
        for (const auto& [from, to, columns] : {std::tuple{"stg_v_sp_b1", "stg_v_sp_b2", 2},
                                                std::tuple{"stg_v_ka_b1", "stg_v_ka_b2", 3}}) {
            const QObject* source = findChild<QObject*>(from);
            QObject* target = findChild<QObject*>(to);
            for (int c = 0; source && target && c < columns; ++c)
                SetColumnTitle(target, c, ColumnTitle(source, c));
        }

        if (QObject* mem_u = findChild<QObject*>("mem_u")) {
            SetMemoLine(mem_u, 0, GetText(keys::SettingsMemoSerial) + " " + session_.InstrumentSerial);
            SetMemoLine(mem_u, 1,
                        GetText(keys::SettingsMemoVersion) + " "
                            + VersionText(session_.FirmwareVersion, session_.ServiceLevelFull));
        }

        if (!isDeviceName(stb_status->panelText(1)))
            stb_status->setPanelText(1, GetText(keys::kom24));

        if (session_.ErrorRegisterEmpty)
            for (const char* name : {"mem_b2_us_err", "mem_b1_bledy"})
                if (QObject* memo = findChild<QObject*>(name)) {
                    SetMemoLine(memo, -1, QString());
                    SetMemoLine(memo, 0, GetText(keys::kom27));
                }

        RestoreInstrumentCaptions();
        HelpFile = AppDir + LanguageName + ".hlp";
    } catch (const std::exception&) {
        // A failed step ends the run quietly; the texts set before it stay, as the next run sets them all.
    }
}

void TfrmMain::RestoreInstrumentCaptions()
{
    const std::optional<Family> f = session_.family();
    if (f == Family::Rk || f == Family::R7)
        SetFamilyCaptions(*f);
    // The action button reads "Send" on the settings panel, whatever the table's row says.
    if (!pan_v_ustawienia->isHidden() && !pan_v_parametry->isHidden())
        spb_raport->setText(GetText(keys::ActionSend));
    setWindowTitle(session_.DeviceCaption);
}

void TfrmMain::translateAllWindows()
{
    Program& p = program_;
    Translate();
    for (Form* f : std::initializer_list<Form*>{p.frmPass, p.frmKonfiguracja, p.frmKreatorRaportu,
                                                p.frmAutowykrywanie, p.frmOprogramie, p.frmOtworz,
                                                p.frmPreview, p.frmJezyki})
        if (f)
            f->Translate();
}

void TfrmMain::Jzyk1Click() { program_.frmJezyki->ShowModal(); }

void TfrmMain::mei_PytacClick() { program_.frmKonfiguracja->ShowModal(); }

void TfrmMain::Informacjeoprogramie1Click() { program_.frmOprogramie->ShowModal(); }
