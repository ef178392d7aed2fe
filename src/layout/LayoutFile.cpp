#include "layout/LayoutFile.h"

#include "base/Failure.h"
#include "base/FileSystem.h"
#include "base/FileWriter.h"
#include "columns/FormatTable.h"
#include "columns/FormatTableReader.h"
#include "layout/Base64.h"
#include "logo/PngDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");
const QString kName = QStringLiteral("name");
const QString kCreated = QStringLiteral("created");
const QString kValues = QStringLiteral("values");
const QString kLogo = QStringLiteral("logo");

// Room for the 17 values beside the logo: formats of hundreds of columns
// take some ten kilobytes each.
constexpr qint64 kValuesBudget = qint64(4) * 1024 * 1024;

[[noreturn]] void refuse(const QString &message)
{
    throw Failure(message);
}

QString notALayout(const QString &why)
{
    return QCoreApplication::translate("LayoutFile", "Die Datei ist keine Layout-Datei (%1)").arg(why);
}

// A stored column format must be one the format reader reads whole: read
// it into a scratch table of the right kind.
void checkFormat(Key key, const QString &text)
{
    const StoredFormatCheck check = CheckStoredFormat(text, FormatKindOf(key));
    const auto unreadable = [key](const QString &why) {
        refuse(QCoreApplication::translate("LayoutFile",
                                           "Das Spaltenformat \"%1\" im Layout kann nicht gelesen werden: %2")
                   .arg(keyName(key), why));
    };
    if (!check.readable)
        unreadable(QCoreApplication::translate("LayoutFile", "der Text ist kein gültiges Spaltenformat"));
    if (!check.rowErrors.isEmpty())
        unreadable(check.rowErrors.first());
}

QString checkedValue(Key key, const QJsonValue &value)
{
    if (!value.isString())
        refuse(QCoreApplication::translate("LayoutFile", "Die Einstellung \"%1\" im Layout ist kein Text")
                   .arg(keyName(key)));
    const QString text = value.toString();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; }))
        refuse(QCoreApplication::translate(
                   "LayoutFile",
                   "Die Einstellung \"%1\" im Layout enthält einen Zeilenumbruch oder ein NUL-Zeichen")
                   .arg(keyName(key)));
    if (keyInfo(key).conversion == Conversion::Format)
        checkFormat(key, text);
    return text;
}

std::vector<std::pair<Key, QString>> readValues(const QJsonValue &member)
{
    if (!member.isObject())
        refuse(notALayout(QCoreApplication::translate("LayoutFile", "die Einstellungen \"values\" fehlen")));
    const QJsonObject object = member.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto known = std::find_if(kLayoutKeys.begin(), kLayoutKeys.end(),
                                        [&](Key key) { return keyName(key) == it.key(); });
        if (known != kLayoutKeys.end())
            continue;
        const bool connection = std::any_of(kKeys.begin(), kKeys.end(), [&](const KeyInfo &info) {
            return !IsLayoutKey(info.key) && it.key() == QLatin1String(info.name);
        });
        refuse(connection
                   ? QCoreApplication::translate(
                         "LayoutFile", "Das Layout enthält die Verbindungseinstellung \"%1\", die in kein "
                                       "Layout gehört")
                         .arg(it.key())
                   : QCoreApplication::translate("LayoutFile",
                                                 "Das Layout enthält die unbekannte Einstellung \"%1\"")
                         .arg(it.key()));
    }
    std::vector<std::pair<Key, QString>> values;
    for (Key key : kLayoutKeys) {
        const auto found = object.constFind(keyName(key));
        if (found == object.constEnd())
            refuse(QCoreApplication::translate("LayoutFile", "Im Layout fehlt die Einstellung \"%1\"")
                       .arg(keyName(key)));
        values.emplace_back(key, checkedValue(key, *found));
    }
    return values;
}

// The logo's bytes once decoded: none, or a PNG within the budget that the
// decoder reads.
QByteArray checkedLogo(QByteArray png)
{
    if (png.isEmpty())
        return {};
    const QString prefix = QCoreApplication::translate("LayoutFile", "Das Logo im Layout ");
    if (png.size() > LayoutLogoBudget())
        refuse(prefix +
               QCoreApplication::translate("LayoutFile", "ist größer als erlaubt (höchstens %1 Bytes)")
                   .arg(LayoutLogoBudget()));
    try {
        CheckPng(png);
    } catch (const Failure &f) {
        refuse(prefix + QCoreApplication::translate("LayoutFile", "ist kein lesbares PNG-Bild: ") +
               f.message());
    }
    return png;
}

// Whether a base64 text of `length` characters may decode to more than the
// budget: such a text is refused before it is decoded.
bool logoTextTooLong(qsizetype length)
{
    return length / 4 * 3 > LayoutLogoBudget() + 2;
}

QByteArray readLogo(const QJsonValue &member)
{
    if (member.isUndefined())
        return {};
    const QString prefix = QCoreApplication::translate("LayoutFile", "Das Logo im Layout ");
    if (!member.isString())
        refuse(prefix + QCoreApplication::translate("LayoutFile", "ist kein Base64-Text"));
    const QString encoded = member.toString();
    if (logoTextTooLong(encoded.size()))
        refuse(prefix +
               QCoreApplication::translate("LayoutFile", "ist größer als erlaubt (höchstens %1 Bytes)")
                   .arg(LayoutLogoBudget()));
    QByteArray png;
    if (!DecodeBase64(encoded, png))
        refuse(prefix + QCoreApplication::translate("LayoutFile", "ist kein gültiger Base64-Text"));
    return checkedLogo(std::move(png));
}

void checkHeader(const QJsonObject &root)
{
    if (root.value(kFormat).toString() != QLatin1String(kLayoutFormatMarker))
        refuse(notALayout(QCoreApplication::translate("LayoutFile", "die Kennung \"%1\" fehlt")
                              .arg(QLatin1String(kLayoutFormatMarker))));
    const QJsonValue version = root.value(kVersion);
    const double v = version.toDouble(-1);
    // A whole number; tested without converting, which huge values overflow.
    if (!version.isDouble() || !std::isfinite(v) || v < 1 || v != std::floor(v))
        refuse(notALayout(
            QCoreApplication::translate("LayoutFile", "die Version fehlt oder ist keine ganze Zahl ab 1")));
    if (v > kLayoutVersion)
        refuse(QCoreApplication::translate(
                   "LayoutFile",
                   "Das Layout hat die Version %1, dieses Programm liest Layouts bis Version %2. Bitte "
                   "eine neuere Version des Programms verwenden")
                   .arg(v, 0, 'f', 0)
                   .arg(kLayoutVersion));
    const QStringList known{kFormat, kVersion, kName, kCreated, kValues, kLogo};
    for (const QString &member : root.keys()) {
        if (!known.contains(member))
            refuse(
                QCoreApplication::translate("LayoutFile", "Das Layout enthält den unbekannten Eintrag \"%1\"")
                    .arg(member));
    }
}

QDateTime readCreated(const QJsonValue &member)
{
    const QString text = member.toString();
    const QDateTime created = QDateTime::fromString(text, Qt::ISODate);
    if (!member.isString() || !created.isValid())
        refuse(QCoreApplication::translate(
                   "LayoutFile", "Der Zeitpunkt \"%1\" im Layout ist keine Zeitangabe nach ISO 8601")
                   .arg(member.isString() ? text : QStringLiteral("created")));
    return created.toUTC();
}

// The whole of a regular file of at most `budget` bytes.
QByteArray readRegularFile(const QString &path, qint64 budget)
{
    // A link is followed only when it is the user's own or root's, as for
    // every file the program reads or writes.
    QString refusal;
    const QString target = files::FollowTrustedLinks(path, refusal);
    if (!refusal.isEmpty())
        refuse(QCoreApplication::translate("LayoutFile", "Datei \"%1\" kann nicht geöffnet werden. %2")
                   .arg(path, refusal));
    const QByteArray native = QFile::encodeName(target);
    // Non-blocking: opening a FIFO for reading would otherwise wait for a
    // writer forever.
    const files::Fd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (fd.get() < 0)
        refuse(QCoreApplication::translate("LayoutFile", "Datei \"%1\" kann nicht geöffnet werden. %2")
                   .arg(path, files::SystemText(errno)));
    struct stat st {
    };
    if (::fstat(fd.get(), &st) != 0)
        refuse(QCoreApplication::translate("LayoutFile", "Datei \"%1\" kann nicht geöffnet werden. %2")
                   .arg(path, files::SystemText(errno)));
    if (S_ISDIR(st.st_mode))
        refuse(QCoreApplication::translate("LayoutFile", "\"%1\" ist ein Ordner, keine Datei").arg(path));
    if (!S_ISREG(st.st_mode))
        refuse(
            QCoreApplication::translate(
                "LayoutFile", "\"%1\" ist keine gewöhnliche Datei (sondern z. B. eine Pipe oder ein Gerät)")
                .arg(path));
    if (st.st_size == 0)
        refuse(QCoreApplication::translate("LayoutFile", "Die Datei \"%1\" ist leer").arg(path));
    if (st.st_size > budget)
        refuse(QCoreApplication::translate("LayoutFile",
                                           "Die Datei \"%1\" ist mit %2 Bytes zu groß (höchstens %3 Bytes)")
                   .arg(path)
                   .arg(qint64(st.st_size))
                   .arg(budget));
    // One byte more than the size told: a file that grows meanwhile is cut
    // at the budget and then fails as JSON, never read without end.
    QByteArray bytes = files::LargeBuffer(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            refuse(QCoreApplication::translate("LayoutFile", "Datei \"%1\" kann nicht gelesen werden. %2")
                       .arg(path, files::SystemText(errno)));
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// The document with the member "logo" added where QJsonDocument would put
// it (members sorted by name: after "created" and "format", before
// "name"), byte for byte as QJsonDocument would write it. Spliced in
// rather than written by it, because its writer would take the tens of
// megabytes of base64 as UTF-16 and escape them character by character;
// base64 characters need no escaping in a JSON string.
QByteArray withLogo(const QByteArray &json, const QByteArray &png)
{
    // Top-level members are indented by four spaces; a newline inside a
    // value is always escaped, so this finds the member "name" itself.
    const QByteArray nameMember = QByteArrayLiteral("\n    \"name\": ");
    const qsizetype at = json.indexOf(nameMember) + 1;
    if (at <= 0) // Qt's writer changed its layout: never write a file we could not read back
        throw Failure(QCoreApplication::translate(
            "LayoutFile", "Das Layout kann nicht geschrieben werden: unerwartete JSON-Form"));
    const QByteArray head = QByteArrayLiteral("    \"logo\": \"");
    const QByteArray tail = QByteArrayLiteral("\",\n");
    const qsizetype encoded = Base64Length(png.size());
    QByteArray out = files::LargeBuffer(json.size() + head.size() + encoded + tail.size());
    char *p = out.data();
    p = std::copy_n(json.constData(), at, p);
    p = std::copy(head.begin(), head.end(), p);
    EncodeBase64(png, p);
    p = std::copy(tail.begin(), tail.end(), p + encoded);
    std::copy(json.constBegin() + at, json.constEnd(), p);
    return out;
}

// The members other than the logo, checked in the order the reader meets
// them; the logo is checked after them.
Layout readMembers(const QJsonObject &root)
{
    checkHeader(root);
    Layout layout;
    const QJsonValue name = root.value(kName);
    if (!name.isString())
        refuse(QCoreApplication::translate("LayoutFile", "Der Name des Layouts fehlt oder ist kein Text"));
    layout.name = name.toString();
    layout.created = readCreated(root.value(kCreated));
    layout.values = readValues(root.value(kValues));
    return layout;
}

// Every member parsed as JSON, the logo's text too.
Layout fromWholeJson(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(notALayout(QCoreApplication::translate("LayoutFile", "kein gültiges JSON: %1 bei Byte %2")
                              .arg(error.errorString())
                              .arg(error.offset)));
    if (!document.isObject())
        refuse(notALayout(QCoreApplication::translate("LayoutFile", "kein JSON-Objekt")));
    const QJsonObject root = document.object();
    Layout layout = readMembers(root);
    layout.logoPng = readLogo(root.value(kLogo));
    return layout;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the member "logo" of the outermost object has a string value:
// the bytes between its quotes, found by following the strings and the
// nesting, not parsed. Nothing when there is no such member, when it occurs
// twice, or when a member name of the outermost object has an escape (it
// might spell "logo" too). The range ends at the first quote after its
// start: whether that is the string's end, that is whether the range is
// plain text, its decoding as base64 tells, which refuses quotes and
// backslashes.
std::optional<std::pair<qsizetype, qsizetype>> logoTextIn(QByteArrayView json)
{
    const char *const p = json.data();
    const qsizetype n = json.size();
    std::optional<std::pair<qsizetype, qsizetype>> found;
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const char c = p[i];
        if (c != '"') {
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            ++i;
            continue;
        }
        const qsizetype start = i + 1;
        bool escaped = false;
        qsizetype end = start;
        while (end < n && p[end] != '"') {
            if (p[end] == '\\') {
                escaped = true;
                ++end;
            }
            ++end;
        }
        if (end >= n)
            return std::nullopt; // a string without its end: not JSON
        i = end + 1;
        if (depth != 1)
            continue;
        qsizetype after = i;
        while (after < n && isJsonSpace(p[after]))
            ++after;
        if (after == n || p[after] != ':')
            continue; // a value, not a member's name
        if (escaped)
            return std::nullopt;
        if (QByteArrayView(p + start, end - start) != QByteArrayView("logo"))
            continue;
        if (found)
            return std::nullopt;
        ++after;
        while (after < n && isJsonSpace(p[after]))
            ++after;
        if (after == n || p[after] != '"')
            return std::nullopt; // not a string: the whole parse says what it is
        const char *close = static_cast<const char *>(std::memchr(p + after + 1, '"', size_t(n - after - 1)));
        if (!close)
            return std::nullopt;
        found.emplace(after + 1, close - p);
        i = close - p + 1;
    }
    return found;
}

// The shortcut for a layout whose logo is plain base64, as this program
// writes it: the logo's text is decoded straight from the file's bytes,
// and the rest of the document, the logo's string emptied, is parsed as
// JSON. Emptying a string of base64 characters changes neither whether the
// document is JSON nor any other member, so the outcome is the whole
// parse's: the same layout or the same refusal. Where that is not plain
// (no such member, an escape, a character outside the alphabet, a text
// over the budget, a document that is no JSON object), nothing: the whole
// parse then reads the file and gives its message.
std::optional<Layout> fromJsonWithPlainLogo(const QByteArray &bytes)
{
    const auto text = logoTextIn(bytes);
    if (!text)
        return std::nullopt;
    const QByteArrayView all(bytes);
    const QByteArrayView encoded = all.sliced(text->first, text->second - text->first);
    if (logoTextTooLong(encoded.size()))
        return std::nullopt;
    // Room for the longest decoding: DecodeBase64 shrinks it to fit.
    QByteArray png = files::LargeBuffer(encoded.size() / 4 * 3 + 3);
    if (!DecodeBase64(encoded, png))
        return std::nullopt;
    QByteArray rest;
    rest.reserve(bytes.size() - encoded.size());
    rest.append(all.first(text->first)).append(all.sliced(text->second));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(rest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Layout layout = readMembers(document.object());
    layout.logoPng = checkedLogo(std::move(png));
    return layout;
}

Layout fromJson(const QByteArray &bytes)
{
    if (std::optional<Layout> layout = fromJsonWithPlainLogo(bytes))
        return std::move(*layout);
    return fromWholeJson(bytes);
}

} // namespace

qint64 LayoutLogoBudget()
{
    return 2 * kLogoMemoryBudget;
}

qint64 LayoutFileBudget()
{
    return LayoutLogoBudget() / 3 * 4 + 4 + kValuesBudget;
}

QByteArray LayoutToJson(const Layout &layout)
{
    // The 17 and nothing else, whatever the caller put together.
    QJsonObject values;
    for (Key key : kLayoutKeys)
        values.insert(keyName(key), LayoutValue(layout, key));
    QJsonObject root;
    root.insert(kFormat, QLatin1String(kLayoutFormatMarker));
    root.insert(kVersion, kLayoutVersion);
    root.insert(kName, layout.name);
    root.insert(kCreated, layout.created.toUTC().toString(Qt::ISODate));
    root.insert(kValues, values);
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (layout.logoPng.isEmpty())
        return json;
    return withLogo(json, layout.logoPng);
}

Layout LayoutFromJson(QByteArrayView bytes)
{
    return fromJson(bytes.toByteArray());
}

Layout LayoutFromJsonParsedWhole(QByteArrayView bytes)
{
    return fromWholeJson(bytes.toByteArray());
}

Layout ReadLayoutFile(const QString &path)
{
    const QByteArray bytes = readRegularFile(path, LayoutFileBudget());
    try {
        return fromJson(bytes);
    } catch (const Failure &f) {
        refuse(QCoreApplication::translate("LayoutFile", "Das Layout \"%1\" kann nicht geladen werden. %2")
                   .arg(path, f.message()));
    }
}

void WriteLayoutFile(const QString &path, const Layout &layout, const std::function<void()> &beforeReplace)
{
    WriteFileAtomically(path, LayoutToJson(layout), beforeReplace);
}

bool WriteLogoFile(const QString &path, const QByteArray &png)
{
    return WriteFileAtomically(path, png);
}

bool LogoFileWouldChange(const QString &path, const QByteArray &png)
{
    return FileWriter(path).WouldChange(
        [&png](std::optional<QByteArrayView>) { return FileWriter::Pieces{png}; });
}

QString LayoutValue(const Layout &layout, Key key)
{
    for (const auto &[k, value] : layout.values) {
        if (k == key)
            return value;
    }
    return keyDefault(key);
}

SettingsSnapshot LayoutAsSettings(const Layout &layout)
{
    IniDocument document;
    const QString section = QString::fromLatin1(SettingsFile::kSection);
    for (Key key : kLayoutKeys)
        document.normaliseLine(document.setValue(section, keyName(key), LayoutValue(layout, key)));
    return SettingsSnapshot(std::move(document));
}

QString LayoutFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/VADaroradarAdadad/layouts");
}

QStringList LayoutFilesIn(const QString &folder)
{
    QDir dir(folder);
    QStringList files;
    const QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(kLayoutSuffix)},
                                            QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        files.append(dir.filePath(name));
    return files;
}

namespace
{

void checkLogoForLayout(const QString &path, const QByteArray &png)
{
    try {
        CheckPng(png);
    } catch (const Failure &f) {
        refuse(QCoreApplication::translate("LayoutFile", "Das Logo \"%1\" ist kein lesbares PNG-Bild: %2")
                   .arg(path, f.message()));
    }
}

} // namespace

QByteArray ReadLogoForLayout(const QString &path)
{
    const QByteArray png = readRegularFile(path, LayoutLogoBudget());
    checkLogoForLayout(path, png);
    return png;
}

LogoForLayout::LogoForLayout(const QString &path) : m_png(readRegularFile(path, LayoutLogoBudget()))
{
    // Where no thread is to be had, the check runs when the verdict is asked.
    m_check = std::async(std::launch::async | std::launch::deferred, [path, png = m_png] {
                  checkLogoForLayout(path, png);
              }).share();
}

LogoForLayout::~LogoForLayout()
{
    if (m_check.valid())
        m_check.wait();
}

void LogoForLayout::verdict() const
{
    m_check.get();
}
