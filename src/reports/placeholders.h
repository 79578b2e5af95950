#pragma once
// Filling a report template: each placeholder word of the template's text gets the instrument's value.
// The values are read by name from the panels' controls and from the point lists the caller gives; nothing
// here knows a panel.
#include "core/instrument_data.h"
#include "platform/panel_fields.h"

#include <QDate>
#include <QString>

class RtfDocument;

// Empty, only blanks, or the short-date text of NullDate: the fallback goes in instead.
bool IsMissingValue(const QString& value);

// Replaces the first occurrence of the placeholder in the template's own text (case ignored, inside words
// too) by the value, or by the fallback when the value is missing. Text put in by an earlier replacement
// is never searched, so a value that names another placeholder stays as it is. Never throws.
void ReplacePlaceholder(RtfDocument& editor, const QString& placeholder, const QString& value,
                        const QString& fallback);

// A measured value as the service certificate prints it: "%5.1f" and " °C"; a text that is not a number
// comes back unchanged.
QString MeasuredValueText(const QString& text);

// What a block certificate is filled from.
struct BlockReportValues {
    PanelFields fields;        // the parameter panels' controls
    PointArrays points;        // as the point replies left them
    bool servicePanelShown = false; // the set values then come from the service panel's tables
    QString serial;            // the instrument's serial number as read
    QString firmwareVersion;   // as read, before VersionText
    bool serviceLevelFull = false;
    QString userName, userData; // the configuration dialog's user and contact lines
    QDate today;
};

struct ThermoReportValues {
    PanelFields fields; // the thermometer settings panel's controls
    QString userName, userData;
    QDate today;
};

// Every placeholder of the block certificates, in the order the template contract lists them.
void FillBlockReportVariables(RtfDocument& raport, const BlockReportValues& v);
void FillThermoReportVariables(RtfDocument& raport, const ThermoReportValues& v);
