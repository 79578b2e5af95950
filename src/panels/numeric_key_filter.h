#pragma once
// The key filter of the numeric edits (the settings panel's temperatures, the service panel's measured values,
// the thermometer's reference points): "," becomes ".", only digits, ".", "-", Backspace, Escape and Enter pass.
// A pasted text is not filtered: whoever sends it checks it.
#include <QLineEdit>

void InstallNumericKeyFilter(QLineEdit* edit);
