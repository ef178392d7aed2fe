/*
 * Keeps a settings file's bytes unchanged in a shared Source and records writes beside them, per
 * section, as lines replaced by their start offset and lines appended. Lookups scan the bytes
 * lazily with scanLines, which trims each line and splits it at its first "=" without decoding;
 * one section and the lines found in it are cached. walk merges bytes and writes in file order and
 * feeds a sink, so one pass serves bytes, text, visiting and checking for undecodable bytes.
 * Written output has no blank or comment lines, CR LF endings and an empty line after each
 * section. FindSectionInNormalFile reads that written form directly and returns nothing for any
 * other form.
 */
#include "IniDocument.h"

#include "base/FileSystem.h"

#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cstring>

// Strips units up to 0x20 (space and control characters) from both ends, so "  a b\t" gives "a b";
// text made only of such units gives an empty string.
QString TrimControl(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toString();
}

namespace
{

// The normal form of `line` as a copy, or nothing when `line` is in that
// form already.
std::optional<QString> normalisedCopy(QStringView line)
{
    // Trims the whole line, then the space on both sides of its first "=". For "a = b": b=0, e=5,
    // eq=2, nameEnd goes back to 1 and valueStart forward to 4, so the copy is "a=b".
    const QChar *p = line.data();
    qsizetype b = 0, e = line.size();
    while (b < e && p[b].unicode() <= 0x20)
        ++b;
    while (e > b && p[e - 1].unicode() <= 0x20)
        --e;
    const qsizetype eq = QStringView(p + b, e - b).indexOf(u'=');
    // When eq is -1 these values are meaningless, but the test below checks eq < 0 first and never
    // reads them then.
    qsizetype nameEnd = b + eq, valueStart = b + eq + 1;
    if (eq >= 0) {
        while (nameEnd > b && p[nameEnd - 1].unicode() <= 0x20)
            --nameEnd;
        while (valueStart < e && p[valueStart].unicode() <= 0x20)
            ++valueStart;
    }
    // With no "=", or nothing to drop around it, only the outer trimming can change the line.
    if (eq < 0 || (nameEnd == b + eq && valueStart == b + eq + 1)) {
        // Nothing was trimmed at either end, so the caller can keep the line it has.
        if (b == 0 && e == line.size())
            return std::nullopt;
        return QStringView(p + b, e - b).toString();
    }
    // Length is name, "=" and value; the three copies below fill every unit, so no unit stays
    // uninitialised.
    QString out(nameEnd - b + 1 + e - valueStart, Qt::Uninitialized);
    QChar *d = out.data();
    std::copy(p + b, p + nameEnd, d);
    d[nameEnd - b] = u'=';
    std::copy(p + valueStart, p + e, d + (nameEnd - b) + 1);
    return out;
}

} // namespace

QString NormaliseLine(QStringView line)
{
    std::optional<QString> copy = normalisedCopy(line);
    // The view has no string to keep, so an unchanged line is copied once here.
    return copy ? std::move(*copy) : line.toString();
}

QString NormaliseLine(QString &&line)
{
    // Most lines are in this form already: kept as they are, no copy.
    std::optional<QString> copy = normalisedCopy(line);
    // Moving the argument hands back its own buffer when nothing changed.
    return copy ? std::move(*copy) : std::move(line);
}

namespace
{

bool sameName(QStringView a, QStringView b)
{
    // Case is ignored both for names in the bytes and for names in written lines.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a line in normal form: what stands before its "=".
std::optional<QStringView> lineName(const QString &line)
{
    // Written lines are built as key "=" value, so the first "=" ends the name even when the value
    // holds more; a line without one has no name.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return QStringView(line).first(eq);
}

bool isAscii(QStringView text)
{
    // An empty view counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// How the bytes give units: one byte each (Windows-1252 or UTF-8, whose
// bytes up to 0x20 are those characters), or two in either order.
struct ByteUnits {
    // Bytes per unit; scanLines steps all its offsets by this.
    static constexpr qsizetype kWidth = 1;
    static char16_t at(const char *p) { return static_cast<unsigned char>(*p); }
};
struct Utf16LEUnits {
    static constexpr qsizetype kWidth = 2;
    static char16_t at(const char *p)
    {
        // Low byte first: the bytes 0x41 0x00 give 'A'.
        return char16_t(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    }
};
struct Utf16BEUnits {
    static constexpr qsizetype kWidth = 2;
    static char16_t at(const char *p)
    {
        // High byte first: the bytes 0x00 0x41 give 'A'.
        return char16_t((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
    }
};

} // namespace

// All offsets in the document's source lines are byte offsets into bytes; [begin, end) leaves out
// a leading mark and an odd last byte.
struct IniDocument::Source {
    QByteArray bytes;
    qsizetype begin = 0, end = 0;
    Units units = Units::Bytes;
    TextEncoding decodeAs = TextEncoding::Ansi; // for Units::Bytes
    QByteArray trailing;                        // an odd last byte of a UTF-16 file
    // Set only by adoptBytes.
    bool wipe = false;

    Source() = default;
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source()
    {
        // A buffer still shared with another QByteArray is left alone, because wiping it would
        // overwrite that array's data too.
        if (wipe && !bytes.isEmpty() && bytes.isDetached())
            files::Wipe(bytes.data(), size_t(bytes.size()));
    }

    QString decode(qsizetype b, qsizetype e) const
    {
        const char *p = bytes.constData();
        // Single-byte units decode by decodeAs, the others as UTF-16 of the stored byte order.
        if (units == Units::Bytes)
            return DecodeSettingsBytes(QByteArrayView(p + b, e - b), decodeAs);
        return DecodeUtf16(QByteArrayView(p + b, e - b), units == Units::Utf16BE);
    }

    // Whether the units [b, e), all below 0x80, spell `key` without regard
    // to case.
    bool asciiEquals(qsizetype b, qsizetype e, QStringView key) const
    {
        // A unit is one byte or two, so the byte span is turned into a unit count before comparing
        // lengths: 10 bytes of UTF-16 make 5 units.
        const qsizetype width = units == Units::Bytes ? 1 : 2;
        if ((e - b) / width != key.size())
            return false;
        for (qsizetype i = 0; i < key.size(); ++i) {
            // QChar::toLower on ASCII units folds only A to Z, which is all this comparison needs.
            if (QChar::toLower(unitAt(b + i * width)) != QChar::toLower(key[i].unicode()))
                return false;
        }
        return true;
    }

    // The unit whose first byte is at `at`.
    char16_t unitAt(qsizetype at) const
    {
        const char *p = bytes.constData() + at;
        switch (units) {
        case Units::Bytes:
            return ByteUnits::at(p);
        case Units::Utf16LE:
            return Utf16LEUnits::at(p);
        case Units::Utf16BE:
            return Utf16BEUnits::at(p);
        }
        // Reached only for a value outside the three units.
        return 0;
    }

    // Whether the bytes written for the text [b, e) in `encoding` are those
    // bytes: then a piece is copied as it is, never decoded.
    bool writesAsItIs(TextEncoding encoding) const
    {
        // ANSI bytes are copied for ANSI and None output, UTF-8 bytes only for UTF-8 output, and
        // UTF-16 only for the same byte order.
        switch (units) {
        case Units::Bytes:
            return decodeAs == TextEncoding::Utf8
                       ? encoding == TextEncoding::Utf8
                       : encoding == TextEncoding::Ansi || encoding == TextEncoding::None;
        case Units::Utf16LE:
            return encoding == TextEncoding::Utf16LE;
        case Units::Utf16BE:
            return encoding == TextEncoding::Utf16BE;
        }
        return false;
    }
};

namespace
{

using SourceLine = IniDocument::SourceLine;

// Splits the units [from, to) into lines and calls `f` with each that is
// kept (not empty, no comment), trimmed and split, until `f` says false.
// CR LF ends one line, a lone CR or LF one line each.
template <typename U, typename F> void scanLines(const char *p, qsizetype from, qsizetype to, F &&f)
{
    // Every offset below moves by w, so it always sits on the first byte of a unit.
    constexpr qsizetype w = U::kWidth;
    const auto low = [p](qsizetype i) { return U::at(p + i) <= 0x20; };
    qsizetype start = from;
    // Letting start equal to runs one empty last line after a final line break; it is dropped as
    // blank, and next then passes to, ending the loop.
    while (start <= to) {
        qsizetype end = start;
        while (end < to && U::at(p + end) != u'\r' && U::at(p + end) != u'\n')
            end += w;
        // A lone CR or LF is stepped over as one unit.
        qsizetype next = end + w;
        // For "a\r\nb" in bytes, end=1 is CR and unit 2 is LF, so next=3 and the LF starts no
        // empty line.
        if (end < to && U::at(p + end) == u'\r' && end + w < to && U::at(p + end + w) == u'\n')
            next = end + 2 * w;
        SourceLine line;
        line.start = start;
        // next is where the following line starts; it is clamped so a section body taken from it
        // never lies past the range.
        line.next = std::min(next, to);
        start = next;
        qsizetype b = line.start, e = end;
        while (b < e && low(b))
            b += w;
        while (e > b && low(e - w))
            e -= w;
        // Blank lines and lines starting with ";" never reach f, so walk does not write them.
        if (b == e || U::at(p + b) == u';')
            continue;
        // The name between the brackets is trimmed too, and [b, nameEnd) then spans it; "[]" makes
        // a header with an empty name.
        if (U::at(p + b) == u'[' && U::at(p + e - w) == u']' && e - b >= 2 * w) {
            line.header = true;
            b += w, e -= w;
            while (b < e && low(b))
                b += w;
            while (e > b && low(e - w))
                e -= w;
            line.nameEnd = e;
        } else {
            // Only the first "=" splits; a line without one keeps its nameEnd default, which
            // callers test as nameEnd < 0.
            qsizetype eq = b;
            while (eq < e && U::at(p + eq) != u'=')
                eq += w;
            if (eq < e) {
                line.nameEnd = eq;
                while (line.nameEnd > b && low(line.nameEnd - w))
                    line.nameEnd -= w;
                line.valueStart = eq + w;
                while (line.valueStart < e && low(line.valueStart))
                    line.valueStart += w;
            }
        }
        line.b = b, line.e = e;
        // Lets name comparisons skip decoding; a line without "=" keeps true here, but namedSo
        // rejects it first by its nameEnd.
        line.asciiName = true;
        for (qsizetype i = b; i < line.nameEnd && line.asciiName; i += w)
            line.asciiName = U::at(p + i) < 0x80;
        // f returning false stops the scan at once.
        if (!f(std::as_const(line)))
            return;
    }
}

template <typename F> void scan(const IniDocument::Source &source, qsizetype from, qsizetype to, F &&f)
{
    const char *p = source.bytes.constData();
    // Dispatching once here compiles the line loop for each unit width, with no switch per unit.
    switch (source.units) {
    case IniDocument::Units::Bytes:
        scanLines<ByteUnits>(p, from, to, f);
        return;
    case IniDocument::Units::Utf16LE:
        scanLines<Utf16LEUnits>(p, from, to, f);
        return;
    case IniDocument::Units::Utf16BE:
        scanLines<Utf16BEUnits>(p, from, to, f);
        return;
    }
}

// Whether the name of a line or header of the bytes is `name`, without
// regard to case.
bool namedSo(const IniDocument::Source &source, const SourceLine &line, const QString &name)
{
    // Lines without "=" have no name and never match.
    if (line.nameEnd < 0)
        return false;
    // Both sides ASCII: units are compared in place; otherwise the name is decoded and compared
    // with Qt's case rules.
    if (line.asciiName && isAscii(name))
        return source.asciiEquals(line.b, line.nameEnd, name);
    return sameName(source.decode(line.b, line.nameEnd), name);
}

} // namespace

IniDocument IniDocument::parse(const QString &text, TextEncoding encoding)
{
    auto source = std::make_shared<Source>();
    // The string's UTF-16 units are taken as raw bytes in host byte order, so the same scanning
    // serves text and files alike.
    source->bytes = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    source->end = source->bytes.size();
    // No mark is stored, so begin stays 0; encoding only chooses how the text is written out.
    source->units = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? Units::Utf16LE : Units::Utf16BE;
    IniDocument doc;
    doc.m_source = std::move(source);
    doc.m_encoding = encoding;
    return doc;
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    auto source = std::make_shared<Source>();
    source->bytes = bytes;
    source->end = bytes.size();
    IniDocument doc;
    // The encoding found in the bytes becomes the encoding they are written back in.
    doc.m_encoding = SettingsTextEncoding(bytes);
    switch (doc.m_encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        source->units = doc.m_encoding == TextEncoding::Utf16LE ? Units::Utf16LE : Units::Utf16BE;
        // Skips the two-byte mark.
        source->begin = 2;
        // Rounds the unit span down to whole units: with 7 bytes, end = 2 + (5 & ~1) = 6, and byte
        // 6 becomes trailing, which toBytes and write put back last.
        source->end = 2 + ((bytes.size() - 2) & ~qsizetype(1));
        if (source->end < bytes.size())
            source->trailing = bytes.right(1);
        break;
    case TextEncoding::Utf8:
        source->decodeAs = TextEncoding::Utf8;
        // Skips the three-byte UTF-8 mark; the units stay single bytes.
        source->begin = 3;
        break;
    case TextEncoding::Ansi:
    case TextEncoding::None:
        break;
    }
    doc.m_source = std::move(source);
    return doc;
}

IniDocument IniDocument::fromSection(QByteArrayView bytes, TextEncoding encoding)
{
    // fromRawData does not copy, so the caller's bytes must outlive the document.
    IniDocument doc = fromBytes(QByteArray::fromRawData(bytes.data(), bytes.size()));
    // A piece that starts at its header has no mark for fromBytes to find, so a UTF-8 piece would
    // otherwise decode as ANSI.
    if (encoding == TextEncoding::Utf8) {
        // The document was just made here, so no other document shares this Source yet.
        auto &source = const_cast<Source &>(*doc.m_source);
        source.decodeAs = TextEncoding::Utf8;
        doc.m_encoding = TextEncoding::Utf8;
    }
    return doc;
}

IniDocument IniDocument::adoptBytes(QByteArray bytes)
{
    // fromBytes shares the buffer; dropping the parameter's reference leaves the Source as its
    // sole holder when the caller moved the bytes in, so the destructor's wipe can run.
    IniDocument doc = fromBytes(bytes);
    bytes = QByteArray();
    const_cast<Source &>(*doc.m_source).wipe = true;
    return doc;
}

std::optional<IniDocument::SourceSection> IniDocument::findSourceSection(const QString &name) const
{
    if (!m_source)
        return std::nullopt;
    // A null name never uses the cache, so a cache that was never filled cannot match.
    if (m_cachedName == name && !name.isNull())
        return m_cachedSection;
    std::optional<SourceSection> found;
    // The body starts after the first header with that name and ends at the next header, or at the
    // end of the bytes; later headers with the same name are never reached.
    scan(*m_source, m_source->begin, m_source->end, [&](const SourceLine &line) {
        if (!line.header)
            return true;
        if (found) {
            found->end = line.start;
            return false;
        }
        if (namedSo(*m_source, line, name))
            found = SourceSection{line.next, m_source->end};
        return true;
    });
    // A missing section is cached too, so asking again does not rescan.
    m_cachedName = name;
    m_cachedSection = found;
    // Cached lines belong to the section cached before, so they are dropped with it.
    m_cachedLines.clear();
    return found;
}

std::vector<std::optional<IniDocument::SourceLine>> IniDocument::firstLines(const SourceSection &section,
                                                                            const QStringList &keys) const
{
    std::vector<std::optional<SourceLine>> first(size_t(keys.size()));
    if (keys.isEmpty())
        return first;
    // A line whose plain name no key has the length and first letter of
    // is passed over without a comparison.
    constexpr qsizetype kShort = 64;
    // A table by name length and lowercase first letter: keys "Port" and "Host" mark [4]['p'] and
    // [4]['h'], so a line named "Name" is passed over.
    std::array<std::array<bool, 128>, kShort> maybe{};
    // One non-ASCII, empty or 64-units-long key turns the filter off, because the table cannot
    // speak for it.
    bool allPlain = true;
    for (const QString &key : keys) {
        if (isAscii(key) && !key.isEmpty() && key.size() < kShort)
            maybe[size_t(key.size())][size_t(QChar::toLower(key[0].unicode()))] = true;
        else
            allPlain = false;
    }
    const qsizetype width = m_source->units == Units::Bytes ? 1 : 2;
    qsizetype missing = keys.size();
    scan(*m_source, section.body, section.end, [&](const SourceLine &line) {
        if (line.nameEnd < 0)
            return true;
        if (allPlain && line.asciiName && line.nameEnd > line.b) {
            // The name span is in bytes; the table counts units.
            const qsizetype length = (line.nameEnd - line.b) / width;
            if (length >= kShort ||
                !maybe[size_t(length)][size_t(QChar::toLower(m_source->unitAt(line.b))) & 127])
                return true;
        }
        // Each key keeps the first line that matches it, so a repeated key in the section reads
        // its first occurrence.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (!first[size_t(i)] && namedSo(*m_source, line, keys[i])) {
                first[size_t(i)] = line;
                --missing;
            }
        }
        // The scan ends as soon as each key has a line.
        return missing > 0;
    });
    return first;
}

std::optional<IniDocument::SourceLine> IniDocument::findSourceLine(const SourceSection &section,
                                                                   const QString &key) const
{
    // The line cache serves only the section findSourceSection cached last, matched by its body
    // offset.
    const bool cached = m_cachedSection && m_cachedSection->body == section.body;
    if (cached) {
        for (const auto &[name, line] : m_cachedLines) {
            // Cached keys compare exactly, so "Port" and "port" take separate entries though they
            // find the same line.
            if (name == key)
                return line;
        }
    }
    const std::optional<SourceLine> found = firstLines(section, {key}).front();
    if (cached)
        m_cachedLines.emplace_back(key, found);
    return found;
}

// One scan finds all keys not cached yet, so the later findSourceLine calls for them need no scan
// each.
void IniDocument::findLines(const QString &section, const QStringList &keys) const
{
    // This also makes the section the cached one, so the entries added below belong to it.
    const std::optional<SourceSection> found = findSourceSection(section);
    if (!found)
        return;
    QStringList uncached;
    for (const QString &key : keys) {
        if (std::none_of(m_cachedLines.begin(), m_cachedLines.end(),
                         [&key](const auto &c) { return c.first == key; }))
            uncached.append(key);
    }
    const std::vector<std::optional<SourceLine>> first = firstLines(*found, uncached);
    for (qsizetype i = 0; i < uncached.size(); ++i)
        m_cachedLines.emplace_back(uncached[i], first[size_t(i)]);
}

const IniDocument::Edited *IniDocument::findEdited(const QString &name) const
{
    // Section names match without regard to case; the first match is used.
    for (const Edited &edited : m_edited) {
        if (sameName(edited.name, name))
            return &edited;
    }
    return nullptr;
}

IniDocument::Edited *IniDocument::findEdited(const QString &name)
{
    // Reuses the const search so the two overloads cannot differ.
    return const_cast<Edited *>(static_cast<const IniDocument *>(this)->findEdited(name));
}

std::optional<qsizetype> IniDocument::storedValueUnits(const QString &section, const QString &key) const
{
    const std::optional<SourceSection> source = findSourceSection(section);
    if (!source)
        return std::nullopt;
    const std::optional<SourceLine> line = findSourceLine(*source, key);
    if (!line)
        return std::nullopt;
    // Counts only what the bytes hold, never a written value: 6 bytes of UTF-16 give 3.
    return std::max<qsizetype>(0, line->e - line->valueStart) / (m_source->units == Units::Bytes ? 1 : 2);
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Edited *edited = findEdited(section);
    // An edited section keeps where its body was found when first written, so it needs no new
    // search.
    const std::optional<SourceSection> source = edited ? edited->source : findSourceSection(section);
    const auto valueOf = [](const QString &line) { return line.mid(line.indexOf(u'=') + 1); };
    if (source) {
        if (const std::optional<SourceLine> line = findSourceLine(*source, key)) {
            if (edited) {
                // A replaced line is matched to its line in the bytes by that line's start offset.
                for (const auto &[start, text] : edited->replaced) {
                    if (start == line->start)
                        return valueOf(text);
                }
            }
            // Not replaced: the stored value is decoded from the bytes.
            return m_source->decode(line->valueStart, line->e);
        }
    }
    // Keys the bytes lack can only be among the appended lines.
    if (edited) {
        for (const QString &line : edited->appended) {
            const std::optional<QStringView> name = lineName(line);
            if (name && sameName(*name, key))
                return valueOf(line);
        }
    }
    return std::nullopt;
}

IniDocument::LinePosition IniDocument::setValue(const QString &section, const QString &key,
                                                const QString &value)
{
    Edited *edited = findEdited(section);
    if (!edited) {
        // The section's place in the bytes is fixed now; nullopt makes it a new section written
        // after all others.
        m_edited.push_back({section, findSourceSection(section), {}, {}});
        edited = &m_edited.back();
    }
    // Indices are returned because later push_back or insert calls can move the elements that
    // pointers would name.
    const size_t at = size_t(edited - m_edited.data());
    QString line = key + u'=' + value;
    if (edited->source) {
        if (const std::optional<SourceLine> found = findSourceLine(*edited->source, key)) {
            auto &replaced = edited->replaced;
            // replaced stays sorted by start offset, which walk needs to meet the replacements in
            // the order it scans lines.
            auto it =
                std::lower_bound(replaced.begin(), replaced.end(), found->start,
                                 [](const auto &entry, qsizetype start) { return entry.first < start; });
            if (it != replaced.end() && it->first == found->start)
                it->second = std::move(line);
            else
                it = replaced.insert(it, {found->start, std::move(line)});
            return {at, false, size_t(it - replaced.begin())};
        }
    }
    QStringList &appended = edited->appended;
    // A key written twice replaces its appended line instead of appending a second.
    for (qsizetype i = 0; i < appended.size(); ++i) {
        const std::optional<QStringView> name = lineName(appended[i]);
        if (name && sameName(*name, key)) {
            appended[i] = std::move(line);
            return {at, true, size_t(i)};
        }
    }
    appended.append(std::move(line));
    return {at, true, size_t(appended.size() - 1)};
}

// The position comes from setValue; a later setValue that inserts a replacement with a smaller
// start shifts the line indices after it.
void IniDocument::normaliseLine(const LinePosition &at)
{
    Edited &edited = m_edited[at.section];
    QString &line = at.appended ? edited.appended[qsizetype(at.line)] : edited.replaced[at.line].second;
    line = NormaliseLine(std::move(line));
}

// Goes through the document as it is written: each section's header, its
// lines from the bytes or from writes, the end of the section; the sections
// writes added come last.
template <typename Sink> void IniDocument::walk(Sink &sink) const
{
    // current is the Edited record of the open section, found by its body offset, whose
    // replacements and appended lines are merged in.
    const Edited *current = nullptr;
    size_t nextReplaced = 0;
    bool open = false;
    // Appended lines come after the section's own lines and before its end.
    const auto close = [&] {
        if (!open)
            return;
        if (current) {
            for (const QString &line : current->appended)
                sink.text(line);
        }
        sink.end();
        open = false;
    };
    if (m_source) {
        scan(*m_source, m_source->begin, m_source->end, [&](const SourceLine &line) {
            if (line.header) {
                close();
                current = nullptr;
                for (const Edited &edited : m_edited) {
                    if (edited.source && edited.source->body == line.next)
                        current = &edited;
                }
                // replaced is sorted and lines arrive in order, so one index walks through the
                // replacements.
                nextReplaced = 0;
                sink.header(line);
                open = true;
            } else if (open) {
                if (current && nextReplaced < current->replaced.size() &&
                    current->replaced[nextReplaced].first == line.start)
                    sink.text(current->replaced[nextReplaced++].second);
                else
                    sink.line(line);
            }
            return true;
        });
    }
    // Closes the last section of the bytes before the sections that only writes made.
    close();
    for (const Edited &edited : m_edited) {
        if (edited.source)
            continue;
        sink.header(edited.name);
        for (const QString &line : edited.appended)
            sink.text(line);
        sink.end();
    }
}

namespace
{

// The file's bytes, a piece at a time; pieces of the bytes that are written
// as they are, are copied without decoding. With `give`, what has gathered
// in `out` is handed on (and wiped: it may hold passwords) whenever it grows
// past a piece's size, so only one piece is held at a time.
class BytesSink
{
  public:
    static constexpr qsizetype kPiece = qsizetype(256) * 1024;

    // m_copy is true only when source bytes are written unchanged; otherwise each piece is decoded
    // and encoded again.
    BytesSink(const IniDocument::Source *source, TextEncoding encoding, QByteArray &out,
              const std::function<void(QByteArrayView)> *give = nullptr)
        : m_source(source), m_encoding(encoding), m_copy(source && source->writesAsItIs(encoding)),
          m_out(out), m_give(give)
    {
    }
    void header(const SourceLine &line)
    {
        put(u"[");
        // The header's trimmed name goes between new brackets.
        piece(line.b, line.e);
        put(u"]\r\n");
    }
    void header(const QString &name)
    {
        put(u"[");
        put(name);
        put(u"]\r\n");
    }
    // Lines are written in normal form: no space around "=", CR LF at the end, whatever the bytes
    // had.
    void line(const SourceLine &line)
    {
        if (line.nameEnd < 0) {
            piece(line.b, line.e);
        } else {
            piece(line.b, line.nameEnd);
            put(u"=");
            piece(line.valueStart, line.e);
        }
        put(u"\r\n");
    }
    void text(const QString &line)
    {
        put(line);
        put(u"\r\n");
    }
    // The empty line that ends every section.
    void end() { put(u"\r\n"); }
    // Hands on what has gathered.
    void flush()
    {
        // Without give, as in toBytes, everything gathers in the output.
        if (!m_give || m_out.isEmpty())
            return;
        (*m_give)(m_out);
        files::Wipe(m_out.data(), size_t(m_out.size()));
        m_out.truncate(0);
    }

  private:
    void put(QStringView text)
    {
        AppendEncoded(m_out, text, m_encoding);
        if (m_out.size() >= kPiece)
            flush();
    }
    void piece(qsizetype b, qsizetype e)
    {
        // Bytes that cannot be copied are decoded and then encoded again through put.
        if (!m_copy) {
            put(m_source->decode(b, e));
            return;
        }
        const char *bytes = m_source->bytes.constData();
        // Flushing first keeps what gathered before this run ahead of it in the output.
        if (m_give && e - b >= kPiece) {
            // A long run of the file's bytes goes on as it lies.
            flush();
            (*m_give)(QByteArrayView(bytes + b, e - b));
            return;
        }
        m_out.append(bytes + b, e - b);
        if (m_out.size() >= kPiece)
            flush();
    }

    const IniDocument::Source *m_source;
    TextEncoding m_encoding;
    bool m_copy;
    QByteArray &m_out;
    const std::function<void(QByteArrayView)> *m_give;
};

// A line of the bytes as text, in normal form.
QString textOf(const IniDocument::Source &source, const SourceLine &line)
{
    // Rebuilds the line as name "=" value, with the space around "=" left out.
    if (line.nameEnd < 0)
        return source.decode(line.b, line.e);
    return source.decode(line.b, line.nameEnd) + u'=' + source.decode(line.valueStart, line.e);
}

// The document as text, for toText.
class TextSink
{
  public:
    // Writes the same layout as BytesSink, as a QString without a mark.
    TextSink(const IniDocument::Source *source, QString &out) : m_source(source), m_out(out) {}
    void header(const SourceLine &line) { header(m_source->decode(line.b, line.e)); }
    void header(const QString &name)
    {
        m_out += u'[';
        m_out += name;
        m_out += QStringView(u"]\r\n");
    }
    void line(const SourceLine &line) { text(textOf(*m_source, line)); }
    void text(const QString &line)
    {
        m_out += line;
        end();
    }
    void end() { m_out += QStringView(u"\r\n"); }

  private:
    const IniDocument::Source *m_source;
    QString &m_out;
};

// Each section's name and each line as text; with `skip`, not those of
// the bytes.
class VisitSink
{
  public:
    // The callbacks are kept by reference, so the sink must not outlive the visit call that owns
    // them.
    VisitSink(const IniDocument::Source *source, bool skip, const std::function<void(QStringView)> &section,
              const std::function<void(QStringView)> &line)
        : m_source(source), m_skip(skip), m_section(section), m_line(line)
    {
    }
    void header(const SourceLine &line)
    {
        if (!m_skip)
            m_section(m_source->decode(line.b, line.e));
    }
    // Sections and lines from writes are always visited, even when skip hides those of the bytes.
    void header(const QString &name) { m_section(name); }
    void line(const SourceLine &line)
    {
        if (!m_skip)
            m_line(textOf(*m_source, line));
    }
    void text(const QString &line) { m_line(line); }
    void end() {}

  private:
    const IniDocument::Source *m_source;
    bool m_skip;
    const std::function<void(QStringView)> &m_section;
    const std::function<void(QStringView)> &m_line;
};

// Whether the lines hold a byte that could not be decoded, read a piece at
// a time.
class UndecodedSink
{
  public:
    explicit UndecodedSink(const IniDocument::Source *source) : m_source(source) {}
    void header(const SourceLine &) {}
    void header(const QString &) {}
    void line(const SourceLine &line)
    {
        if (line.nameEnd < 0) {
            look(line.b, line.e);
        } else {
            look(line.b, line.nameEnd);
            look(line.valueStart, line.e);
        }
    }
    // Text from writes is checked whole.
    void text(const QString &line) { m_found = m_found || HasUndecodedBytes(line); }
    void end() {}
    bool found() const { return m_found; }

  private:
    static constexpr qsizetype kPiece = qsizetype(64) * 1024; // even: UTF-16 units stay whole

    // A piece ends before a byte that continues a UTF-8 character (10xxxxxx),
    // so no character is cut; after three of them no character can go on.
    qsizetype cut(qsizetype b, qsizetype e) const
    {
        // The end of a line, or a UTF-16 piece, needs no moving: kPiece is even, so a UTF-16 cut
        // never splits a unit.
        qsizetype at = std::min(e, b + kPiece);
        if (at == e || m_source->units != IniDocument::Units::Bytes)
            return at;
        // Looks at the byte at the cut and up to two before it and cuts before the first lead
        // byte: with a continuation at at and at-1 and 0xE2 at at-2, the cut is at-2 and the
        // character starts the next piece.
        for (qsizetype back = 0; back < 3 && at - back > b; ++back) {
            if ((static_cast<unsigned char>(m_source->bytes[at - back]) & 0xC0) != 0x80)
                return at - back;
        }
        return at;
    }
    void look(qsizetype b, qsizetype e)
    {
        // The first undecodable piece ends the search.
        while (!m_found && b < e) {
            const qsizetype to = cut(b, e);
            m_found = HasUndecodedBytes(m_source->decode(b, to));
            b = to;
        }
    }

    const IniDocument::Source *m_source;
    bool m_found = false;
};

} // namespace

QByteArray IniDocument::toBytes() const
{
    // The mark for the output encoding comes first.
    QByteArray out = SettingsMark(m_encoding).toByteArray();
    // Room for the bytes and an eighth more, so re-encoding or written lines seldom cause a
    // reallocation.
    if (m_source)
        out.reserve(m_source->bytes.size() + m_source->bytes.size() / 8 + 64);
    BytesSink sink(m_source.get(), m_encoding, out);
    walk(sink);
    // The odd byte cut off a UTF-16 file goes back at the end.
    if (m_source)
        out += m_source->trailing;
    return out;
}

void IniDocument::write(const std::function<void(QByteArrayView)> &give, bool withMark) const
{
    if (withMark)
        give(SettingsMark(m_encoding));
    QByteArray buffer;
    // The buffer is wiped when write returns, even for the part no flush handed on.
    const files::WipeOnExit wiper(buffer);
    BytesSink sink(m_source.get(), m_encoding, buffer, &give);
    walk(sink);
    // Hands on what stayed below a piece's size.
    sink.flush();
    if (m_source && !m_source->trailing.isEmpty())
        give(m_source->trailing);
}

QString IniDocument::toText() const
{
    QString out;
    TextSink sink(m_source.get(), out);
    walk(sink);
    return out;
}

void IniDocument::visit(const std::function<void(QStringView section)> &section,
                        const std::function<void(QStringView line)> &line, bool onlyReencoded) const
{
    // Bytes written unchanged need no visit when only re-encoded text is asked for.
    VisitSink sink(m_source.get(), onlyReencoded && m_source && m_source->writesAsItIs(m_encoding), section,
                   line);
    walk(sink);
}

bool IniDocument::hasUndecodedBytes() const
{
    UndecodedSink sink(m_source.get());
    walk(sink);
    return sink.found();
}

bool IniDocument::hasSections() const
{
    // A section only writes made counts at once; any other edited section has a header in the
    // bytes, which the scan finds.
    bool found = std::any_of(m_edited.begin(), m_edited.end(), [](const Edited &e) { return !e.source; });
    if (m_source && !found) {
        scan(*m_source, m_source->begin, m_source->end, [&found](const SourceLine &line) {
            // The first header ends the scan.
            found = line.header;
            return !found;
        });
    }
    return found;
}

// Succeeds only on bytes in the form this document writes: every line ends with CR LF, every
// section starts with a header and ends with an empty line, lines are trimmed, and nothing
// surrounds "=". Any other form, or a non-ASCII header met before the section is found, gives
// nullopt.
std::optional<SectionSpan> FindSectionInNormalFile(QByteArrayView bytes, const char *section)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    const auto byte = [p](qsizetype i) { return static_cast<unsigned char>(p[i]); };
    SectionSpan found;
    qsizetype i = 0;
    // A UTF-8 mark is skipped; UTF-16 marks are refused.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found.encoding = TextEncoding::Utf8;
        i = 3;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return std::nullopt;
    }
    const qsizetype wanted = qsizetype(std::strlen(section));
    bool inSection = false, inWanted = false, haveWanted = false;
    while (i < n) {
        // Every line ends with CR LF, and there is no other CR or LF.
        const auto *lf = static_cast<const char *>(std::memchr(p + i, '\n', size_t(n - i)));
        // A last line without LF is not in this form.
        if (!lf)
            return std::nullopt;
        const qsizetype next = lf - p + 1;
        // For "\n" alone at i, next is i+1 and e is i-1, below i, so a line without CR is refused.
        const qsizetype e = next - 2; // the line is [i, e)
        if (e < i || p[e] != '\r' || std::memchr(p + i, '\r', size_t(e - i)))
            return std::nullopt;
        // Outside a section only a header may stand, so two empty lines in a row, or text before
        // the first header, are refused.
        if (!inSection) {
            // A header with its name trimmed.
            if (e - i < 2 || p[i] != '[' || p[e - 1] != ']')
                return std::nullopt;
            const qsizetype nb = i + 1, ne = e - 1;
            // A header name must be trimmed; "[]" passes.
            if (nb < ne && (byte(nb) <= 0x20 || byte(ne - 1) <= 0x20))
                return std::nullopt;
            inSection = true;
            // After the section is found, later headers are still checked for the form but no
            // longer compared.
            if (!haveWanted) {
                for (qsizetype k = nb; k < ne; ++k) {
                    if (byte(k) >= 0x80)
                        return std::nullopt; // case rules beyond ASCII: leave it to the full reading
                }
                // For "[A]\r\nk=v\r\n\r\n" and section "a", the span starts at the header, offset
                // 0, and ends after the empty line, at 12.
                inWanted = ne - nb == wanted && qstrnicmp(p + nb, section, size_t(wanted)) == 0;
                if (inWanted)
                    found.begin = i;
            }
        } else if (e == i) {
            // The empty line that ends every section.
            inSection = false;
            if (inWanted) {
                found.end = next;
                haveWanted = true;
                inWanted = false;
            }
        } else {
            // A line as reading leaves it: trimmed, no comment, no header,
            // nothing around its first "=".
            if (byte(i) <= 0x20 || byte(e - 1) <= 0x20 || p[i] == ';' || (p[i] == '[' && p[e - 1] == ']'))
                return std::nullopt;
            if (const auto *eq = static_cast<const char *>(std::memchr(p + i, '=', size_t(e - i)))) {
                const qsizetype q = eq - p;
                // Only the first "=" in the line is checked, as reading splits only there.
                if ((q > i && byte(q - 1) <= 0x20) || (q + 1 < e && byte(q + 1) <= 0x20))
                    return std::nullopt;
            }
        }
        i = next;
    }
    // A file whose last section has no closing empty line is not in this form.
    if (inSection)
        return std::nullopt;
    // A missing section gives an empty span at the end of the bytes.
    if (!haveWanted)
        found.begin = found.end = n;
    return found;
}
