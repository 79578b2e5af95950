/*
 * Checks three startup helpers. WindowStateName turns Qt window-state flags into a state name.
 * ReadLanguageName reads the language entry of rk.ini in the application directory and falls back
 * to "english". LanguageOfFile gives a language file's name without its final .lng.
 */
#include "core/appdir.h"
#include "core/startup.h"
#include "platform/textfile.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WindowStateName, MinimizedWinsOverMaximized)
{
    // Full screen counts as maximized, and Qt::WindowActive alone carries no size flag, so it
    // names the normal state just as no flag does.
    const struct { Qt::WindowStates state; const char* name; } cases[] = {
        {Qt::WindowNoState, "wsNormal"},
        {Qt::WindowMaximized, "wsMaximized"},
        {Qt::WindowMinimized, "wsMinimized"},
        {Qt::WindowMinimized | Qt::WindowMaximized, "wsMinimized"}, // minimized from the maximized state
        {Qt::WindowFullScreen, "wsMaximized"},
        {Qt::WindowActive, "wsNormal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowStateName(c.state), c.name) << int(c.state);
}

TEST(LanguageName, ANameThatIsNoPlainFileNameFallsBackToEnglish)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + "/";
    EXPECT_EQ(ReadLanguageName(appDir), "english"); // no rk.ini
    // Only a bare file name is kept: any path separator of either kind, "..", or an empty or blank
    // value makes the reader fall back to "english".
    const struct { const char* stored; const char* name; } cases[] = {
        {"polski", "polski"},
        {"de.old", "de.old"},
        {"../polski", "english"},
        {"..\\polski", "english"},
        {"/etc/passwd", "english"},
        {"sub/polski", "english"},
        {"sub\\polski", "english"},
        {"..", "english"},
        {"", "english"},
        {"  ", "english"},
    };
    for (const auto& c : cases) {
        // Each case rewrites the same file with a single [rk] section, so no case sees an earlier
        // one. The ASSERT stops the test if a write fails, since the read would then check stale
        // content.
        ASSERT_TRUE(text::writeLines(LanguageFileName(appDir), {"[rk]", QString("language=") + c.stored}));
        EXPECT_EQ(ReadLanguageName(appDir), c.name) << c.stored;
    }
}

TEST(LanguageName, AFileGivesItsNameBeforeTheFinalLng)
{
    // A name that would come out empty or as ".." gives an empty string here rather than the
    // "english" fallback of the reader.
    const struct { const char* file; const char* name; } cases[] = {
        {"english.lng", "english"},
        {"de.old.lng", "de.old"},
        {"polski.LNG", "polski"},
        {".lng", ""},       // no name
        {"...lng", ""},     // ".." is no language name
        {"english.txt", ""},
        {"a\\b.lng", ""},   // a backslash is a file-name character here, but no language name
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfFile(c.file), c.name) << c.file;
}

} // namespace
