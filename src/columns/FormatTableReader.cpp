/*
 * Reads stored format text, parsed as JSON records, into a FormatTable with one row per record,
 * and checks such text against a schema. LoadFormatTable empties the table, then for each record
 * appends a row, fills each field through readField, and posts the row. A field whose value does
 * not fit stays unset. A row that fails is cancelled and reported. Alignment values are reduced to
 * one of three words by their first letter, and Spalte fields are never read.
 */
#include "columns/FormatTableReader.h"

#include "base/Failure.h"
#include "json/JsonValue.h"

#include <QCoreApplication>
#include <QLocale>

namespace
{

GenericValue toGeneric(const JsonVariant &v)
{
    GenericValue g;
    switch (v.kind) {
    case JsonVariant::Kind::Null:
        g.kind = GenericValue::Kind::Null;
        break;
    case JsonVariant::Kind::Text:
        g.kind = GenericValue::Kind::Text;
        g.text = v.text;
        break;
    case JsonVariant::Kind::Number:
        g.kind = GenericValue::Kind::Number;
        g.number = v.number;
        break;
    case JsonVariant::Kind::Boolean:
        g.kind = GenericValue::Kind::Boolean;
        g.boolean = v.boolean;
        break;
    }
    return g;
}

// The member value as text, as the alignment rule sees it; empty for null,
// objects and lists.
QString variantText(const JsonVariant &v)
{
    switch (v.kind) {
    case JsonVariant::Kind::Text:
        return v.text;
    case JsonVariant::Kind::Number:
        // Shortest form that reads back to the same number, e.g. 2.0 gives "2".
        return QString::number(v.number, 'g', QLocale::FloatingPointShortest);
    case JsonVariant::Kind::Boolean:
        return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case JsonVariant::Kind::Null:
        break;
    }
    return QString();
}

QString lowerAsciiLetters(QString text)
{
    // Only ASCII A to Z are lowered, e.g. "Rechts" becomes "rechts"; other letters stay as they
    // are.
    for (QChar &c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

const JsonValue *memberOf(const JsonValue &root, qsizetype record, const QString &name)
{
    const JsonValue *value = root.FieldByIndex(record);
    return value ? value->Field(name) : nullptr;
}

void readField(const JsonValue &root, qsizetype record, FormatTable &table, int pos)
{
    const FieldDef &def = table.field(pos);
    const QString &name = def.name;
    // Spalte fields keep whatever Append gave them.
    if (def.meaning == Field::Spalte)
        return;
    const JsonValue *member = memberOf(root, record, name);
    if (!member)
        return;
    if (def.meaning == Field::Ausrichtung) {
        const QString text = variantText(member->Value());
        if (text.isEmpty())
            return;
        // The text is non-empty here, so a first character exists. Anything not starting with m or
        // r, e.g. "zentral", becomes "links".
        const QChar first = FirstCharOf(lowerAsciiLetters(text));
        if (first == u'm')
            table.setText(pos, QStringLiteral("mitte"));
        else if (first == u'r')
            table.setText(pos, QStringLiteral("rechts"));
        else
            table.setText(pos, QStringLiteral("links"));
        return;
    }
    table.setGeneric(pos, toGeneric(member->Value()));
}

} // namespace

QChar FirstCharOf(const QString &text)
{
    return text.at(0);
}

bool LoadFormatTable(const QString &text, FormatTable &table, const RowErrorReporter &report)
{
    const std::unique_ptr<JsonValue> root = ParseText(text);
    if (!root)
        return false;
    // Reached only after a successful parse, so unreadable text leaves the table's rows untouched.
    table.EmptyTable();
    const qsizetype records = root->Count();
    for (qsizetype r = 0; r < records; ++r) {
        try {
            table.Append();
            for (int pos = 0; pos < table.fieldCount(); ++pos) {
                try {
                    readField(*root, r, table, pos);
                } catch (const Failure &) {
                    // a value that does not fit leaves its field unset
                }
            }
            table.Post();
        } catch (const Failure &failure) {
            // Drop the half-filled row so the next record starts clean.
            try {
                // Cancel's own failure is swallowed so the loop still goes on to the next record.
                table.Cancel();
            } catch (const Failure &) {
            }
            if (report)
                report(QCoreApplication::translate("FormatTableReader", "Fehler bei ZeilenFormat %1 -> %2")
                           .arg(QString::number(r), failure.message()));
        }
    }
    return true;
}

StoredFormatCheck CheckStoredFormat(const QString &text, FormatKind kind)
{
    StoredFormatCheck check;
    // Empty text returns the default check without parsing anything.
    if (text.isEmpty())
        return check;
    // The scratch table is discarded on return; only readability and the collected row errors are
    // kept.
    FormatTable scratch(QStringLiteral("scratch"), FormatTable::Schema(kind));
    scratch.Open();
    check.readable =
        LoadFormatTable(text, scratch, [&check](const QString &message) { check.rowErrors.append(message); });
    return check;
}

FormatKind FormatKindOf(Key formatKey)
{
    // Every key other than the two named ones, of whatever kind, maps to SnrInfo.
    switch (formatKey) {
    case Key::InfoZeileFormat:
        return FormatKind::Spalten;
    case Key::UeberschriftFormat:
        return FormatKind::Ueberschrift;
    default:
        return FormatKind::SnrInfo;
    }
}
