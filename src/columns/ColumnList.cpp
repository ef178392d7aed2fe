#include "columns/ColumnList.h"

namespace
{

bool atEnd(const QString &text, qsizetype pos)
{
    return pos >= text.size() || text[pos].unicode() == 0;
}

// No code unit below U+0300 (the first combining diacritical mark) is a
// non-spacing mark; the formulas are mostly such, and the Unicode lookup is
// then skipped. A formula line is split anew at every keystroke.
bool isNonSpacingMark(QChar c)
{
    return c.unicode() >= 0x0300 && c.category() == QChar::Mark_NonSpacing;
}

} // namespace

qsizetype NextCharPos(const QString &text, qsizetype position)
{
    if (atEnd(text, position))
        return position;
    ++position;
    if (!atEnd(text, position) && text[position].isLowSurrogate())
        ++position;
    while (!atEnd(text, position) && isNonSpacingMark(text[position]))
        ++position;
    return position;
}

void SplitColumnList(const QString &text, ColumnList &list)
{
    list.clear();
    qsizetype pos = 0;
    while (!atEnd(text, pos) && text[pos].unicode() <= 0x20)
        pos = NextCharPos(text, pos);
    bool inQuotes = false;
    while (!atEnd(text, pos)) {
        const qsizetype start = pos;
        while (!atEnd(text, pos) && (inQuotes || text[pos] != u',')) {
            if (text[pos] == u'"')
                inQuotes = !inQuotes;
            pos = NextCharPos(text, pos);
        }
        list.add(text.mid(start, pos - start));
        if (!atEnd(text, pos) && text[pos] == u',') {
            const qsizetype next = NextCharPos(text, pos);
            if (atEnd(text, next))
                list.add(QString());
            pos = next;
        }
    }
}
