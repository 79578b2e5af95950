#pragma once
// The key filter of the edits that take numbers only: FilterNumericKey's rule on every typed character (a comma
// becomes a point; anything but digits, ".", "-" and the editing keys is dropped).
#include <QLineEdit>

// Filters the keys typed into the edit for as long as it lives.
void InstallNumericKeys(QLineEdit* edit);
