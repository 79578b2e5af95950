#pragma once
// Ini files with the usual semantics: section and key names compared without case, values exact text,
// CR LF line ends, unknown keys and their order kept when a key is written.
// Every write goes to the file at once, as the program expects.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    bool exists() const;
    // False when the file exists but could not be read: its keys are then unknown, and writing
    // is refused, so the file is never replaced by only the keys being written.
    bool readable() const { return readable_; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Writes one key and saves the file; false when the file cannot be written or could not be read.
    bool writeString(const QString& section, const QString& key, const QString& value);

    // Reloads from disk (readString reads the file as it was when loaded).
    void reload();

private:
    struct Entry { QString key; QString value; bool isKey; QString raw; };
    struct Section { QString name; std::vector<Entry> entries; };
    const Section* findSection(const QString& name) const;
    bool save() const;

    QString path_;
    bool readable_ = true;
    std::vector<Entry> preamble_;
    std::vector<Section> sections_;
};
