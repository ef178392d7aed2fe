#include "SettingsFile.h"

#include "base/Failure.h"
#include "base/FileSystem.h"
#include "base/FileWriter.h"
#include "base/NumberText.h"
#include "settings/SettingsKeys.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>

#include <algorithm>

namespace
{

QString readOption(const IniDocument &document, const QString &key, const QString &def)
{
    return document.value(QString::fromLatin1(SettingsFile::kSection), key).value_or(def);
}

bool hasLineBreakOrNul(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c.unicode() == 0)
            return true;
    }
    return false;
}

using Content = FileWriter::Content;
using Emit = FileWriter::Emit;

// The 23 keys of the section are found in one pass over it.
void findTheKeys(const IniDocument &document)
{
    QStringList names;
    for (const KeyInfo &info : kKeys)
        names.append(QString::fromLatin1(info.name));
    document.findLines(QString::fromLatin1(SettingsFile::kSection), names);
}

// A value of the 23 keys over the bound refuses the whole file, before it
// is decoded: decoding gives at most one character per unit of the bytes
// and at least one per three, so only a length in between is counted.
void refuseOverlongValues(const IniDocument &document, const QString &path)
{
    constexpr qsizetype kMax = SettingsFile::kMaxValueLength;
    const QString section = QString::fromLatin1(SettingsFile::kSection);
    findTheKeys(document);
    for (const KeyInfo &info : kKeys) {
        const QString key = QString::fromLatin1(info.name);
        const std::optional<qsizetype> units = document.storedValueUnits(section, key);
        if (!units || *units <= kMax)
            continue;
        if (*units <= 3 * kMax && document.value(section, key).value_or(QString()).size() <= kMax)
            continue;
        throw Failure(
            QCoreApplication::translate("FileWriter", "Datei %1 kann nicht geöffnet werden. %2")
                .arg(path, QCoreApplication::translate(
                               "SettingsFile", "Der Wert von %1 ist länger als %2 Zeichen; so lange Werte "
                                               "liest das Programm nicht.")
                               .arg(key)
                               .arg(kMax)));
    }
}

void applyWrites(IniDocument &document, const SaveWrites &writes)
{
    SettingsEdit edit(document);
    writes(edit);
}

// The bytes a save writes over `old` (read from `path`). A file already in
// the form a save writes keeps every byte outside its first section
// "Optionen": only that section is read, changed and written anew, so a
// save costs little more than writing the file. Any other file is read
// whole and written as the document it gives. The new bytes are made a
// piece at a time as they are compared and written: a save holds the old
// file and one piece of the new one, never both whole.
Content planSave(QByteArrayView old, const SaveWrites &writes, const QString &path)
{
    if (const auto span = FindSectionInNormalFile(old, SettingsFile::kSection)) {
        // The file's mark stays where it is, at its start.
        IniDocument section =
            IniDocument::fromSection(old.sliced(span->begin, span->end - span->begin), span->encoding);
        refuseOverlongValues(section, path);
        applyWrites(section, writes);
        const QByteArrayView before = old.first(span->begin);
        const QByteArrayView after = old.sliced(span->end);
        return Content([section, before, after](const Emit &give) {
            give(before);
            section.write(give, false);
            give(after);
        });
    }
    IniDocument document = IniDocument::fromBytes(QByteArray::fromRawData(old.data(), old.size()));
    refuseOverlongValues(document, path);
    applyWrites(document, writes);
    return Content([document](const Emit &give) { document.write(give); });
}

} // namespace

SettingsSnapshot::SettingsSnapshot(IniDocument document, bool fromFile)
    : m_document(std::move(document)), m_fromFile(fromFile)
{
    findTheKeys(m_document);
}

SettingsEdit::SettingsEdit(IniDocument &document) : m_document(document)
{
    findTheKeys(m_document);
}

bool OptionReader::ReadOptionFlag(const QString &key, const QString &def) const
{
    return IsTrueFlag(ReadOption(key, def));
}

void OptionWriter::WriteOptionFlag(const QString &key, bool flag)
{
    WriteOption(key, FlagText(flag));
}

QString SettingsSnapshot::ReadOption(const QString &key, const QString &def) const
{
    return readOption(m_document, key, def);
}

void SettingsEdit::WriteOption(const QString &key, const QString &value)
{
    if (value.size() > SettingsFile::kMaxValueLength)
        throw Failure(QCoreApplication::translate(
                          "SettingsFile", "Der Wert für %1 ist länger als %2 Zeichen und wird deshalb nicht "
                                          "gespeichert. Bitte den Wert im Feld kürzen")
                          .arg(key)
                          .arg(SettingsFile::kMaxValueLength));
    if (hasLineBreakOrNul(value))
        throw Failure(QCoreApplication::translate(
                          "SettingsFile", "Der Wert für %1 enthält einen Zeilenumbruch oder ein NUL-Zeichen "
                                          "und wird deshalb nicht gespeichert. Bitte den Wert im Feld "
                                          "korrigieren")
                          .arg(key));
    // Reading the file back trims the value written before this one.
    if (m_lastWritten)
        m_document.normaliseLine(*m_lastWritten);
    m_lastWritten = m_document.setValue(QString::fromLatin1(SettingsFile::kSection), key, value);
}

QString SettingsEdit::ReadOption(const QString &key, const QString &def) const
{
    return readOption(m_document, key, def);
}

bool ReplacedCharacters::covers(const ReplacedCharacters &other) const
{
    return std::all_of(other.characters.begin(), other.characters.end(),
                       [this](char32_t c) { return characters.contains(c); }) &&
           std::all_of(other.passwordKeys.begin(), other.passwordKeys.end(), [this](const QString &key) {
               return passwordKeys.contains(key, Qt::CaseInsensitive);
           });
}

ReplacedCharacters CharactersASaveReplaces(const IniDocument &document)
{
    ReplacedCharacters out;
    const TextEncoding encoding = document.encoding();
    const auto section = [&](QStringView name) { CollectUnencodable(name, encoding, out.characters); };
    const auto line = [&](QStringView line) {
        const qsizetype eq = line.indexOf(u'=');
        const QStringView name = eq < 0 ? QStringView() : line.first(eq).trimmed();
        if (!name.contains(u"Passwort", Qt::CaseInsensitive)) {
            CollectUnencodable(line, encoding, out.characters);
            return;
        }
        CollectUnencodable(name, encoding, out.characters);
        if (!UnencodableCharacters(line.sliced(eq + 1), encoding).isEmpty() &&
            !out.passwordKeys.contains(name.toString(), Qt::CaseInsensitive))
            out.passwordKeys.append(name.toString());
    };
    document.visit(section, line, true);
    return out;
}

QString NameReplacedCharacters(const ReplacedCharacters &replaced)
{
    QStringList parts;
    if (!replaced.characters.isEmpty())
        parts.append(NameCharacters(replaced.characters));
    if (!replaced.passwordKeys.isEmpty())
        parts.append(QCoreApplication::translate("SettingsFile", "Zeichen in %1")
                         .arg(replaced.passwordKeys.join(QStringLiteral(", "))));
    return parts.join(u' ' + QCoreApplication::translate("SettingsFile", "und") + u' ');
}

QByteArray ApplyWrites(IniDocument document, const SaveWrites &writes)
{
    applyWrites(document, writes);
    return document.toBytes();
}

QByteArray DigestOfWrites(IniDocument document, const SaveWrites &writes)
{
    applyWrites(document, writes);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    document.write([&hash](QByteArrayView piece) { hash.addData(piece); });
    return hash.result();
}

QByteArray ApplyWritesToFile(QByteArrayView file, const SaveWrites &writes)
{
    QByteArray out;
    planSave(file, writes, QString()).forEach([&out](QByteArrayView piece) { out += piece; });
    return out;
}

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

SettingsFile SettingsFile::beside(const QString &directory)
{
    return SettingsFile(QDir(directory).absoluteFilePath(QString::fromLatin1(kFileName)));
}

QString SettingsFile::TempPrefix(const QString &fileName)
{
    return FileWriter::TempPrefix(fileName);
}

FileWriter SettingsFile::writer() const
{
    FileWriter writer(m_path);
    writer.setLockWait(m_lockWaitMs);
    writer.setUnnamedTempFiles(m_unnamedTemp);
    writer.setRewriteInPlace(m_inPlace);
    writer.setSizeLimit(kMaxFileBytes);
    return writer;
}

SettingsSnapshot SettingsFile::Load() const
{
    std::optional<QByteArray> bytes = writer().ReadOwned();
    if (!bytes)
        return SettingsSnapshot(IniDocument(), false);
    SettingsSnapshot snapshot(IniDocument::adoptBytes(std::move(*bytes)), true);
    refuseOverlongValues(snapshot.document(), m_path);
    return snapshot;
}

namespace
{

// The file's new content, built by `writes` on what it holds (the save plan),
// for a save or its dry run alike. The pieces it is made of are wiped once
// handed on: they hold the passwords too.
FileWriter::Build buildSave(const SaveWrites &writes, const QString &path)
{
    return [&writes, &path](std::optional<QByteArrayView> old) -> Content {
        if (old)
            return planSave(*old, writes, path);
        IniDocument document;
        applyWrites(document, writes);
        return Content([document](const Emit &give) { document.write(give); });
    };
}

} // namespace

bool SettingsFile::Update(const SaveWrites &writes)
{
    return writer().Update(buildSave(writes, m_path));
}

bool SettingsFile::Preview(const SaveWrites &writes) const
{
    return writer().WouldChange(buildSave(writes, m_path));
}

QString SettingsFile::ReadOption(const QString &key, const QString &def) const
{
    return Load().ReadOption(key, def);
}

void SettingsFile::WriteOption(const QString &key, const QString &value)
{
    Update([&](SettingsEdit &edit) { edit.WriteOption(key, value); });
}
