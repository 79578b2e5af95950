/*
 * Maps families to display names and identification words, and resets a Session's shared state.
 * reset clears every curve, block, and flag, resets the instrument, and reloads the installation
 * settings. forgetBeyond drops only the snapshot file name.
 */
#include "panels/shared/session.h"
#include "platform/formats.h"

QString DeviceName(Family f)
{
    switch (f) {
    case Family::Th: return QStringLiteral("Q-Lin");
    case Family::Rk: return QStringLiteral("RK/ RK5/ RLK ");
    // R7 breaks out to the final return, which also catches any value not listed.
    case Family::R7: break;
    }
    return QStringLiteral("R7 / R8");
}

QString DeviceCaptionOf(Family f) { return "TEVRALUX " + DeviceName(f); }

std::optional<Family> FamilyOfWord(const QString& word)
{
    // Matching is exact and case-sensitive, so "TH" gives none.
    if (word == QLatin1String("th"))
        return Family::Th;
    if (word == QLatin1String("rk"))
        return Family::Rk;
    if (word == QLatin1String("r7"))
        return Family::R7;
    return std::nullopt;
}

// A null date paired with a fixed time marks Since as not started.
QDateTime UnsavedSinceReset() { return QDateTime(fmt::NullDate(), QTime(1, 1, 1, 1)); }

std::optional<Family> Session::family() const { return link_.family(); }

void Session::reset(const QString& appDir)
{
    DeviceCaption = "TEVRALUX";
    ServiceLevelLimited = ServiceLevelFull = false;
    // Each curve loses its unsaved mark, its open question, and its Off-Line tick.
    for (CurveState& c : curves)
        c = CurveState{false, UnsavedSinceReset(), false, false};
    UnsavedThermoSettings = false;
    blocks = {};
    CurveSaveDialogOpen = false;
    SnapshotFileName.clear();
    ThermoProductionReport = false;
    resetInstrument();
    install = InstallSettings::load(appDir);
}

void Session::forgetBeyond()
{
    // The snapshot loaded is the earlier instrument's: nothing may be reloaded from it into this one's panels.
    SnapshotFileName.clear();
}
