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

        announce(&Announced::LanguageChanged);
        if (!isDeviceName(stb_status->panelText(1)))
            stb_status->setPanelText(1, GetText(keys::kom24));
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
        SetBlock1Caption(*f);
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
