#pragma once
#include "TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The settings file while one operation runs: sections in file order, each
// with its normalised lines ("name=value", or a line without "=" kept as
// it was). Duplicate sections and keys are kept; lookups find the first.
//
// The document keeps the file's bytes as they are and reads them where it
// is asked: a section's lines are found, decoded and normalised when looked
// up or written out, never held as text beside the bytes. Writes lie over
// the bytes (`setValue`). So a document costs its file's size and little
// more, whatever the shape of its lines.
class IniDocument
{
  public:
    IniDocument() = default;
    static IniDocument parse(const QString &text, TextEncoding encoding);
    // A file's bytes, decoded by their mark (or Windows-1252). The document
    // shares them: bytes made with QByteArray::fromRawData must outlive it.
    static IniDocument fromBytes(const QByteArray &bytes);
    // The same for bytes handed over to the document, which wipes them once
    // the last copy of it is gone (they may hold passwords).
    static IniDocument adoptBytes(QByteArray bytes);
    // One section of a file already in the form toBytes() writes, as
    // FindSectionInNormalFile found it, in its encoding, without the file's
    // mark. The document reads the bytes where they lie: they must outlive it.
    static IniDocument fromSection(QByteArrayView bytes, TextEncoding encoding);
    // The text encoded as the file was, with its mark and any odd last byte
    // of a UTF-16 file.
    QByteArray toBytes() const;
    // The same bytes handed to `give` a piece at a time (each valid during
    // its call only), so they are never held whole; without the mark when
    // `withMark` is false.
    void write(const std::function<void(QByteArrayView piece)> &give, bool withMark = true) const;

    // The value of the first line named key in the first section named
    // section (both without regard to case), or nothing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // How long that value is as the bytes hold it, before it is decoded: in
    // bytes, or in two-byte units of UTF-16; nothing when there is none.
    // Writes are not looked at.
    std::optional<qsizetype> storedValueUnits(const QString &section, const QString &key) const;
    // Finds the first line of each of `keys` in the first section named
    // `section` in one pass over the bytes: the lookups and writes of those
    // keys that follow cost nothing more, however many lines the section has.
    void findLines(const QString &section, const QStringList &keys) const;
    // A line a write put into the document.
    struct LinePosition {
        size_t section = 0;
        bool appended = false;
        size_t line = 0;
    };
    // Replaces the first line of that name in place, or appends the line to
    // the section, which is added at the end when missing.
    LinePosition setValue(const QString &section, const QString &key, const QString &value);
    // Puts that line into the form a reading of the file gives it: name and
    // value trimmed like every other line.
    void normaliseLine(const LinePosition &at);

    // "[name]", its lines, one empty line; every line ends with CR LF.
    QString toText() const;
    // Each section's name and each of its lines, in file order, as toText()
    // writes them. With `onlyReencoded`, those toBytes() copies from the
    // file's bytes as they are are left out: what remains is all a save
    // encodes anew.
    void visit(const std::function<void(QStringView section)> &section,
               const std::function<void(QStringView line)> &line, bool onlyReencoded = false) const;
    bool hasSections() const;
    // Whether a line (not a section's name) visit() gives holds a byte that could not be decoded
    // (HasUndecodedBytes). The lines are decoded a piece at a time: a line
    // of many megabytes is never held as text.
    bool hasUndecodedBytes() const;

    TextEncoding encoding() const { return m_encoding; }

    // The bytes as the document reads them: which units they are in, and
    // the range of the text (after the mark, before an odd last byte).
    enum class Units { Bytes, Utf16LE, Utf16BE };
    struct Source;
    // A section of the bytes: the range of its lines.
    struct SourceSection {
        qsizetype body = 0, end = 0;
    };
    // A line of the bytes, trimmed: a header's name, or a line with the
    // name and value of its first "=" (without one, `nameEnd` is -1).
    struct SourceLine {
        bool header = false;
        bool asciiName = false;
        qsizetype b = 0, e = 0;
        qsizetype nameEnd = -1, valueStart = -1;
        qsizetype start = 0, next = 0; // the line with its line break
    };

  private:
    // A section some write touched: one of the file's (the first of its
    // name) or one added at the end.
    struct Edited {
        QString name;
        std::optional<SourceSection> source;
        std::vector<std::pair<qsizetype, QString>> replaced; // by the line's first byte
        QStringList appended;
    };

    std::optional<SourceSection> findSourceSection(const QString &name) const;
    // The first line of each key in the section, in one pass.
    std::vector<std::optional<SourceLine>> firstLines(const SourceSection &section,
                                                      const QStringList &keys) const;
    std::optional<SourceLine> findSourceLine(const SourceSection &section, const QString &key) const;
    Edited *findEdited(const QString &name);
    const Edited *findEdited(const QString &name) const;
    template <typename Sink> void walk(Sink &sink) const;

    std::shared_ptr<const Source> m_source;
    TextEncoding m_encoding = TextEncoding::None;
    std::vector<Edited> m_edited;
    // The last section looked up and its lines looked up: a load asks for
    // the 23 keys of one section.
    mutable QString m_cachedName;
    mutable std::optional<SourceSection> m_cachedSection;
    mutable std::vector<std::pair<QString, std::optional<SourceLine>>> m_cachedLines;
};

// Where the first section named `section` (plain ASCII letters) lies in the
// bytes of a settings file that is already in the form toBytes() writes, in
// Windows-1252 or UTF-8: from its header to the empty line after it, or the
// end of the bytes when there is none. A save that changes only that section
// then keeps every other byte as it is. Nothing when the bytes are in any
// other form (comments, blank lines, spaces around "=", other line breaks,
// UTF-16, section names beyond ASCII before the one sought).
struct SectionSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    TextEncoding encoding = TextEncoding::Ansi;
};
std::optional<SectionSpan> FindSectionInNormalFile(QByteArrayView bytes, const char *section);

// A line of a section as reading stores it: trimmed, and a line with "="
// as name, "=", value with the name and the value trimmed.
QString NormaliseLine(QStringView line);
// The same for a line of its own, which is kept when it is in that form.
QString NormaliseLine(QString &&line);

// Removes every character up to U+0020 from both ends; other Unicode
// spaces stay.
QString TrimControl(QStringView text);
