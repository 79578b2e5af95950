// A box that the script does not answer fails the test that caused it, at once and with the box's text: every
// test says what the user answers to each question it causes.
#include "support/scripted_ui.h"
#include <gtest/gtest.h>

namespace {
const bool installed = [] {
    ScriptedUi::unanswered() = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    return true;
}();
} // namespace
