/*
 * Turns KEY=VALUE assignments from arguments and an optional values file into checked Assignments,
 * and works out what the window would save after starting with them. ReadValueLines reads a file
 * or standard input within kValuesFileBudget bytes, and ValueLinesFromBytes decodes it as UTF-8
 * into lines. ParseAssignments takes the arguments first, then those lines, and refuses the whole
 * batch on the first bad key, duplicate or value that ValueProblem rejects. SaveAfterStart then
 * feeds the accepted items to an EditorState: format keys, and formula lines that come with their
 * formats, go through an AssignedReader laid over the file, and the rest go through setValue
 * afterwards.
 */
#include "cli/Assignments.h"

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "cli/Command.h"
#include "columns/FormatTableReader.h"
#include "settings/IniDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Adds 32 only to 'A' through 'Z', so 'K' (75) becomes 'k' (107); every other code unit, non-ASCII
// letters included, is returned unchanged.
char16_t foldAscii(QChar c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + 32) : c.unicode();
}

// Only A to Z fold: "ſ" or the Kelvin sign must not pass for a key's letter.
bool sameAsciiCase(const QString &a, const QString &b)
{
    // Folding maps one code unit to one code unit, so strings of different lengths can never
    // match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

// Flag words beyond those read as true: what an operator means by "no".
bool isFalseFlag(const QString &text)
{
    // Compared without regard to ASCII case, so "NEIN" or "False" count; the words read as true
    // are IsTrueFlag's.
    for (const char *word : {"nein", "false", "0", "falsch"}) {
        if (sameAsciiCase(text, QString::fromLatin1(word)))
            return true;
    }
    return false;
}

// Returns the message for a number that ValueProblem refuses, or nullopt when the value is
// acceptable.
std::optional<QString> integerProblem(Key key, const QString &value)
{
    const QString name = keyName(key);
    // TransparenzLogo alone has a range: any value ParseInt rejects, or one outside 0 to 255 such
    // as 256, is refused, and the empty-field exception below does not apply to it.
    if (key == Key::TransparenzLogo) {
        const std::optional<int32_t> n = ParseInt(value);
        if (!n || *n < 0 || *n > 255)
            return QCoreApplication::translate("Assignments",
                                               "%1 muss eine ganze Zahl von 0 bis 255 sein, nicht „%2“")
                .arg(name, Shown(value));
        return std::nullopt;
    }
    // An empty number field is stored empty; the next start takes the default.
    if (!value.isEmpty() && !ParseInt(value))
        return QCoreApplication::translate("Assignments",
                                           "%1 muss eine ganze Zahl sein (oder leer), nicht „%2“")
            .arg(name, Shown(value));
    return std::nullopt;
}

std::optional<QString> formatProblem(Key key, const QString &value)
{
    // Rows the reader refuses are left out as at a start, with its message;
    // a text that is no format at all the window could not take.
    if (CheckStoredFormat(value, FormatKindOf(key)).readable)
        return std::nullopt;
    return QCoreApplication::translate("Assignments", "Der Wert für %1 ist kein lesbares Spaltenformat")
        .arg(keyName(key));
}

} // namespace

// ValueProblem refuses values that hold CR, LF or NUL, and the check command reports values the
// window would save with them.
bool HasLineBreakOrNul(const QString &text)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c.unicode() == 0)
            return true;
    }
    return false;
}

// Linear search over kKeys with ASCII-only case folding; returns the first match, or nullopt for
// an unknown name.
std::optional<Key> FindKey(const QString &name)
{
    for (const KeyInfo &info : kKeys) {
        if (sameAsciiCase(name, QString::fromLatin1(info.name)))
            return info.key;
    }
    return std::nullopt;
}

std::optional<QString> ValueProblem(Key key, const QString &value)
{
    // Checked before the conversion, so a key of any conversion is refused for a line break or
    // NUL.
    if (HasLineBreakOrNul(value))
        return QCoreApplication::translate("Assignments",
                                           "Der Wert für %1 enthält einen Zeilenumbruch oder ein NUL-Zeichen "
                                           "und wird deshalb nicht gespeichert")
            .arg(keyName(key));
    switch (keyInfo(key).conversion) {
    case Conversion::Flag:
        if (IsTrueFlag(value) || isFalseFlag(value))
            return std::nullopt;
        return QCoreApplication::translate("Assignments", "%1 ist ein Schalter: „ja“ oder „nein“, nicht „%2“")
            .arg(keyName(key), Shown(value));
    case Conversion::Integer:
        return integerProblem(key, value);
    case Conversion::Format:
        return formatProblem(key, value);
    // Keys with no conversion take any text that passed the line check above.
    case Conversion::None:
        break;
    }
    return std::nullopt;
}

namespace
{

ValueLines refusedLines(const QString &name, const QString &message)
{
    ValueLines out;
    out.status = kRefused;
    out.name = name;
    out.message = message;
    return out;
}

// Only spaces and tabs count as blank, and an empty line is blank too; ParseAssignments skips
// both.
bool isBlankLine(const QString &line)
{
    for (QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

// Where an assignment came from, for its messages: an argument (line 0) or
// a line of the values file.
struct AssignmentText {
    // A reference into the arguments or the file's lines, so both must outlive the texts vector in
    // ParseAssignments.
    const QString &text;
    int line;
};

} // namespace

ValueLines ValueLinesFromBytes(QByteArrayView bytes, const QString &name)
{
    // Anything over the budget is refused whole, before decoding; ReadValueLines reads at most one
    // byte more so that this test sees overlong input.
    if (bytes.size() > kValuesFileBudget)
        return refusedLines(
            name, QCoreApplication::translate("Assignments", "%1 ist größer als %2 Bytes; nichts geändert")
                      .arg(name)
                      .arg(kValuesFileBudget));
    // Drops a leading UTF-8 byte-order mark so that the first key's name does not start with
    // U+FEFF.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // A one-shot, stateless decode: hasError then covers every invalid sequence in the whole
    // input, and nothing is returned but the refusal.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return refusedLines(name, QCoreApplication::translate(
                                      "Assignments", "%1 ist kein gültiger UTF-8-Text; nichts geändert")
                                      .arg(name));
    ValueLines out;
    out.name = name;
    // The bytes "a=1\r\nb=2\n" split into "a=1\r", "b=2" and ""; the empty last piece is removed
    // and the \r chopped, which leaves "a=1" and "b=2".
    out.lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        out.lines.removeLast(); // the end of the last line, no line of its own
    for (QString &line : out.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return out;
}

ValueLines ReadValueLines(const QString &path)
{
    const bool standardInput = path == u"-";
    const QString name = standardInput
                             ? QCoreApplication::translate("Assignments", "Die Standardeingabe")
                             : QCoreApplication::translate("Assignments", "Die Datei \"%1\"").arg(path);
    // "-" reads descriptor 0, which is not closed below; a named file is opened read-only with
    // O_CLOEXEC.
    const int fd = standardInput ? 0 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refusedLines(name,
                            QCoreApplication::translate("Assignments", "%1 kann nicht geöffnet werden. %2")
                                .arg(name, files::SystemText(errno)));
    // Read in full, but never more than one byte beyond the budget: a
    // device or an endless pipe must not fill the memory.
    QByteArray bytes;
    const files::WipeOnExit wiper(bytes);
    bytes.resize(kValuesFileBudget + 1);
    qsizetype filled = 0;
    int error = 0;
    while (filled < bytes.size()) {
        // Short reads accumulate. EINTR retries, any other error stops the loop and keeps errno,
        // and a read of 0 (end of input) stops it too, as does filling all kValuesFileBudget + 1
        // bytes.
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        filled += n;
    }
    if (!standardInput)
        ::close(fd);
    if (error != 0)
        return refusedLines(name,
                            QCoreApplication::translate("Assignments", "%1 kann nicht gelesen werden. %2")
                                .arg(name, files::SystemText(error)));
    // Only the filled bytes are passed on; if all budget + 1 were filled, ValueLinesFromBytes
    // refuses the input as too large.
    return ValueLinesFromBytes(QByteArrayView(bytes).first(filled), name);
}

Assignments ParseAssignments(const QStringList &arguments, const ValueLines &file)
{
    Assignments out;
    // Any refusal clears the items gathered so far, so the result holds all the assignments or
    // none.
    const auto refuse = [&out](int status, const QString &message) {
        out.status = status;
        out.message = message;
        out.items.clear();
        return out;
    };
    std::vector<AssignmentText> texts;
    for (const QString &argument : arguments)
        texts.push_back({argument, 0});
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        if (!isBlankLine(file.lines[i]))
            texts.push_back({file.lines[i], int(i + 1)});
    }
    for (const AssignmentText &item : texts) {
        const QString where =
            item.line == 0
                ? QString()
                : QCoreApplication::translate("Assignments", "%1, Zeile %2: ").arg(file.name).arg(item.line);
        const qsizetype eq = item.text.indexOf(u'=');
        // Argument errors quote the argument itself, while file errors name the file and line
        // instead; a missing '=' is kWrongUsage, and every later refusal is kRefused.
        if (eq < 0)
            return refuse(kWrongUsage,
                          item.line == 0
                              ? QCoreApplication::translate("Assignments",
                                                            "„%1“ hat kein „=“: erwartet wird SCHLÜSSEL=WERT")
                                    .arg(Shown(item.text))
                              : where + QCoreApplication::translate(
                                            "Assignments", "kein „=“, erwartet wird SCHLÜSSEL=WERT"));
        // Only the first '=' splits, so "A=b=c" gives the name "A" and the value "b=c".
        const QString name = item.text.first(eq);
        const std::optional<Key> key = FindKey(TrimControl(name));
        if (!key)
            return refuse(kRefused,
                          where + QCoreApplication::translate("Assignments", "Unbekannter Schlüssel „%1“")
                                      .arg(Shown(name)));
        // A key given twice, in the arguments, the file or both, refuses the batch; names
        // differing only in ASCII case resolve to the same Key and so count as duplicates.
        for (const Assignment &earlier : out.items) {
            if (earlier.key == *key)
                return refuse(kRefused,
                              where + QCoreApplication::translate("Assignments", "%1 ist mehrfach angegeben")
                                          .arg(keyName(*key)));
        }
        // The file keeps no blanks around a value; the control would be
        // given the value as the file gives it back.
        const QString value = TrimControl(QStringView(item.text).sliced(eq + 1));
        if (const std::optional<QString> problem = ValueProblem(*key, value))
            return refuse(kRefused, where + *problem);
        out.items.push_back({*key, value});
    }
    return out;
}

// An assigned value hides the base reader's value for the same key, with names compared without
// regard to ASCII case; keys not assigned fall through to the base and its default.
QString AssignedReader::ReadOption(const QString &key, const QString &def) const
{
    for (const Assignment &a : m_assigned) {
        if (sameAsciiCase(key, keyName(a.key)))
            return a.value;
    }
    return m_base.ReadOption(key, def);
}

namespace
{

bool isGiven(const std::vector<Assignment> &assigned, Key key)
{
    for (const Assignment &a : assigned) {
        if (a.key == key)
            return true;
    }
    return false;
}

// A formula line set together with its column formats belongs to them: both
// are taken as a file holding them, so the rows are the formats' own.
bool comesWithFormats(const std::vector<Assignment> &assigned, Key key)
{
    // InfoZeile belongs with either InfoZeileFormat or UeberschriftFormat, and SNRInfoFelder only
    // with SNRInfoFelderFormat.
    if (key == Key::InfoZeile)
        return isGiven(assigned, Key::InfoZeileFormat) || isGiven(assigned, Key::UeberschriftFormat);
    return key == Key::SNRInfoFelder && isGiven(assigned, Key::SNRInfoFelderFormat);
}

// The text the value's control holds once it is put in.
QString controlText(Key key, const QString &value)
{
    // Flags become FlagText of their truth and numbers become QString::number of their parsed
    // value; dereferencing ParseInt assumes the value passed ValueProblem, as ParseAssignments
    // ensures.
    switch (keyInfo(key).conversion) {
    case Conversion::Flag:
        return FlagText(IsTrueFlag(value));
    case Conversion::Integer:
        return value.isEmpty() ? value : QString::number(*ParseInt(value));
    case Conversion::Format:
    case Conversion::None:
        break;
    }
    return value;
}

} // namespace

// load() sees the stored assignments as if the file held them, while the typed ones are set only
// after load, like edits made in the window; valuesToSave is then given the start reader.
WindowSave SaveAfterStart(const OptionReader &file, const std::vector<Assignment> &assigned)
{
    std::vector<Assignment> stored;
    std::vector<Assignment> typed;
    for (const Assignment &a : assigned) {
        if (keyInfo(a.key).conversion == Conversion::Format || comesWithFormats(assigned, a.key))
            stored.push_back(a);
        else
            typed.push_back({a.key, controlText(a.key, a.value)});
    }
    const AssignedReader start(file, std::move(stored));
    WindowSave out;
    EditorState state;
    // Row messages and the keys of unreadable formats reported during load are collected into the
    // result for the caller.
    state.load(start, EditorState::KeySet::All,
               {[&out](const QString &message) { out.rowMessages.append(message); },
                [&out](Key key) { out.unreadableFormats.push_back(key); }});
    for (const Assignment &a : typed)
        state.setValue(a.key, a.value);
    out.values = state.valuesToSave(start);
    return out;
}
