/*
 * Holds an ini file in memory: the lines before the first section, then sections whose entries
 * keep each original line, so comments and unknown lines survive a rewrite. reload parses the
 * whole file. The lookups search without case in the first section of a name. writeString changes
 * or inserts one key and then rewrites the whole file from the entries.
 */
#include "platform/inifile.h"
#include "platform/textfile.h"
#include <QFileInfo>

namespace {
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}

IniFile::IniFile(QString path) : path_(std::move(path)) { reload(); }

bool IniFile::exists() const { return QFileInfo::exists(path_); }

void IniFile::reload()
{
    preamble_.clear();
    sections_.clear();
    const auto lines = text::readLines(path_);
    readable_ = lines.has_value() || !exists(); // a missing file is an empty one
    if (!lines)
        return;
    for (const QString& line : *lines) {
        const QString t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            // A repeated section header makes a second Section, but lookups and writes only ever
            // reach the first one.
            sections_.push_back(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        Entry e{{}, {}, false, line};
        const qsizetype eq = line.indexOf('=');
        // eq > 0 leaves a line that starts with "=" raw, as it does a ";" comment holding "=". A
        // keyed line is saved as key=value, so blanks around "=" are dropped on save.
        if (eq > 0 && !t.startsWith(';')) {
            e.key = line.left(eq).trimmed();
            e.value = line.mid(eq + 1).trimmed(); // blanks around a value are not part of it
            e.isKey = !e.key.isEmpty();
        }
        (sections_.empty() ? preamble_ : sections_.back().entries).push_back(e);
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : sections_)
        if (same(s.name, name))
            return &s;
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.isKey && same(e.key, key))
                return e.value;
    return def;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    // A default that no real value is expected to hold tells an absent key apart from a present
    // but empty one.
    const QString marker = QStringLiteral("\x01missing");
    return readString(section, key, marker) != marker;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : sections_)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.isKey)
                out << e.key;
    return out;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!readable_)
        return false;
    // findSection has only a const form; this object is not const, so the entry may be written
    // through.
    Section* sec = const_cast<Section*>(findSection(section));
    if (!sec) {
        sections_.push_back(Section{section, {}});
        sec = &sections_.back();
    }
    bool done = false;
    for (Entry& e : sec->entries)
        if (e.isKey && same(e.key, key)) {
            e.value = value;
            done = true;
            break;
        }
    if (!done) {
        // New keys go after the section's last key, before any trailing blank lines.
        auto pos = sec->entries.end();
        // Example: with entries [a=1, "", ""], pos walks back over both blanks and the key goes
        // right after a=1. A non-blank comment line stops the walk.
        while (pos != sec->entries.begin() && !std::prev(pos)->isKey && std::prev(pos)->raw.trimmed().isEmpty())
            --pos;
        sec->entries.insert(pos, Entry{key, value, true, {}});
    }
    return save();
}

bool IniFile::save() const
{
    QStringList lines;
    auto put = [&lines](const Entry& e) { lines << (e.isKey ? e.key + "=" + e.value : e.raw); };
    for (const Entry& e : preamble_)
        put(e);
    for (const Section& s : sections_) {
        lines << "[" + s.name + "]";
        for (const Entry& e : s.entries)
            put(e);
    }
    // The entries are already changed when the write fails, so memory and disk then differ until
    // reload.
    return text::writeLines(path_, lines);
}
