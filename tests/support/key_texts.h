#pragma once
// A language that shows each text's key, so a test names the message it expects; its program folder is given.
#include "core/language.h"

class KeyTexts : public LanguageHost {
public:
    explicit KeyTexts(QString dir) : dir_(std::move(dir)) {}
    QString GetText(const QString&, const QString& key) const override { return key; }
    QString appDir() const override { return dir_; }
    QString languageName() const override { return "english"; }
    void setLanguageName(const QString&) override {}
    void translateAllWindows() override {}

private:
    QString dir_;
};
