#include "panels/shared/session.h"
#include "platform/formats.h"

QString DeviceName(Family f)
{
    switch (f) {
    case Family::Th: return QStringLiteral("Q-Lin");
    case Family::Rk: return QStringLiteral("RK/ RK5/ RLK ");
    case Family::R7: break;
    }
    return QStringLiteral("R7 / R8");
}

QString DeviceCaptionOf(Family f) { return "TEVRALUX " + DeviceName(f); }

std::optional<Family> FamilyOfWord(const QString& word)
{
    if (word == QLatin1String("th"))
        return Family::Th;
    if (word == QLatin1String("rk"))
        return Family::Rk;
    if (word == QLatin1String("r7"))
        return Family::R7;
    return std::nullopt;
}

QDateTime UnsavedSinceReset() { return QDateTime(fmt::NullDate(), QTime(1, 1, 1, 1)); }

std::optional<Family> Session::family() const { return link_.family(); }

bool KeepsStandardIds(double version) { return version >= 2.181 - 1e-9; }

double Session::FirmwareVersionValue() const
{
    const std::optional<double> v = fmt::strToFloat(FirmwareVersion);
    return v ? *v : -1;
}

void Session::reset(const QString& appDir)
{
    DeviceCaption = "TEVRALUX";
    ServiceLevelLimited = ServiceLevelFull = false;
    for (CurveState& c : curves)
        c = CurveState{false, UnsavedSinceReset(), false, false};
    UnsavedThermoSettings = false;
    thermoCalibration = {};
    blocks = {};
    Mains230V = false;
    CurveSaveDialogOpen = false;
    InstrumentSerial.clear();
    FirmwareVersion.clear();
    ErrorRegisterEmpty = false;
    service = {};
    BuzzerOn = false;
    AcceptBuzzerReply = true;
    SnapshotFileName.clear();
    ThermoProductionReport = false;
    TT.clear();
    points.clear();
    reads = {};
    install = InstallSettings::load(appDir);
}

void Session::ForgetInstrument()
{
    InstrumentSerial.clear();
    FirmwareVersion.clear();
    ErrorRegisterEmpty = false;
    service = {};
    TT.clear();
    points.clear();
    reads.forget();
    // The snapshot loaded is the earlier instrument's: nothing may be reloaded from it into this one's panels.
    SnapshotFileName.clear();
    announce({SessionEvent::InstrumentForgotten});
}

void Session::announce(const SessionEvent& e) const
{
    for (const Listener& l : listeners_)
        l(e);
}
