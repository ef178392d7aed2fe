#include "ui/CellTexts.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTextLine>
#include <QTextOption>

#include <QtMath>

namespace
{

constexpr int kHorizontal = Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight;
constexpr int kHandledFlags = kHorizontal | Qt::AlignVCenter | Qt::TextSingleLine;
// drawText's width for a line that is not wrapped.
constexpr qreal kUnwrapped = 0x01000000;

// What drawText lays out when the flags name neither tabs nor mnemonics: a
// carriage return, and a line feed on a single line, become spaces; other
// line feeds become line separators; tabs become spaces.
QString LaidOutText(QString text, bool singleLine)
{
    for (QChar &c : text) {
        if (c == u'\r' || (singleLine && c == u'\n') || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    return text;
}

// The line's height as drawText adds it up: ascent and descent, the leading
// where the line includes it. Each is a multiple of 1/64, so the sum is exact.
qreal LineHeight(const QTextLine &line)
{
    qreal height = line.ascent() + line.descent();
    if (line.leadingIncluded())
        height += qMax<qreal>(0, line.leading());
    return height;
}

bool SingleHorizontal(int flags)
{
    const int h = flags & kHorizontal;
    return h == 0 || h == Qt::AlignLeft || h == Qt::AlignHCenter || h == Qt::AlignRight;
}

} // namespace

std::size_t CellTexts::KeyHash::operator()(const Key &k) const noexcept
{
    return qHashMulti(0, k.text, k.font, k.dpi, k.singleLine);
}

void CellTexts::clear()
{
    m_laid.clear();
    m_characters = 0;
}

CellTexts::Laid CellTexts::layOut(const QPainter &p, const QString &text, bool singleLine)
{
    const QFont &font = p.font();
    Laid laid;
    laid.leading = QFontMetricsF(font).leading();
    laid.layout = std::make_unique<QTextLayout>(LaidOutText(text, singleLine), font);
    QTextLayout &layout = *laid.layout;
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft); // the alignment is applied when drawing
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Every line, placed as drawText places them: each on a whole pixel,
    // one leading below the one before.
    layout.beginLayout();
    qreal height = -laid.leading;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(kUnwrapped);
        height += laid.leading;
        height = qCeil(height);
        line.setPosition(QPointF(0., height));
        height += LineHeight(line);
    }
    layout.endLayout();
    return laid;
}

const CellTexts::Laid &CellTexts::laidOut(const QPainter &p, const QString &text, bool singleLine)
{
    Key key{text, p.font(), p.device()->logicalDpiY(), singleLine};
    const auto found = m_laid.find(key);
    if (found != m_laid.end())
        return found->second;
    if (m_laid.size() >= kMaxTexts || m_characters + text.size() > kMaxCharacters)
        clear();
    m_characters += text.size();
    return m_laid.emplace(std::move(key), layOut(p, text, singleLine)).first->second;
}

void CellTexts::draw(QPainter &p, const QRectF &rect, int flags, const QString &text)
{
    if (text.isEmpty() || p.pen().style() == Qt::NoPen)
        return; // drawText draws nothing either
    const QFont &font = p.font();
    if ((flags & ~kHandledFlags) || !SingleHorizontal(flags) || p.layoutDirection() != Qt::LeftToRight ||
        font.underline() || font.overline() || font.strikeOut() || text.contains(u'\x9c')) {
        p.drawText(rect, flags, text);
        return;
    }
    const bool singleLine = flags & Qt::TextSingleLine;
    if (text.size() > kMaxKeptLength)
        drawLines(p, rect, flags, layOut(p, text, singleLine));
    else
        drawLines(p, rect, flags, laidOut(p, text, singleLine));
}

void CellTexts::drawLines(QPainter &p, const QRectF &rect, int flags, const Laid &laid)
{
    const QTextLayout &layout = *laid.layout;

    // The lines drawText would make: it stops at the first that reaches the
    // bottom of the rectangle.
    qreal height = -laid.leading;
    qreal width = 0;
    int lines = 0;
    while (lines < layout.lineCount()) {
        const QTextLine line = layout.lineAt(lines++);
        height += laid.leading;
        height = qCeil(height);
        height += LineHeight(line);
        width = qMax(width, line.naturalTextWidth());
        if (height >= rect.height())
            break;
    }

    const int horizontal = flags & kHorizontal;
    const qreal yoff = (flags & Qt::AlignVCenter) ? (rect.height() - height) / 2 : 0;
    qreal xoff = 0;
    if (horizontal & Qt::AlignRight)
        xoff = rect.width() - width;
    else if (horizontal & Qt::AlignHCenter)
        xoff = (rect.width() - width) / 2;
    const bool clip = !rect.contains(QRectF(rect.x() + xoff, rect.y() + yoff, width, height));
    if (clip) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
    }
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        // Left to right, no line starts with space to skip.
        xoff = 0;
        if (horizontal & Qt::AlignRight)
            xoff = rect.width() - advance;
        else if (horizontal & Qt::AlignHCenter)
            xoff = (rect.width() - advance) / 2;
        line.draw(&p, QPointF(rect.x() + xoff, rect.y() + yoff));
    }
    if (clip)
        p.restore();
}
