#pragma once
#include <QFont>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <memory>
#include <unordered_map>

class QPainter;
class QRectF;

// The texts of the preview's cells, each laid out once. A change redraws the
// same few texts again and again: a column's formula in every row, the
// sample participants' names. Shaping a text is most of what drawing it
// costs; here it is done once per text and font, and the drawing is
// QPainter::drawText(rect, flags, text)'s own: the same lines from the same
// layout, drawn at the same positions with the same clip, so the pixels are
// the same.
class CellTexts
{
  public:
    // Draws as p.drawText(rect, flags, text) does, for flags made of one
    // horizontal alignment, Qt::AlignVCenter and Qt::TextSingleLine or not.
    // Anything else, and what the layout could not be kept for (a painter
    // laying out right to left, underlined fonts, texts with length
    // variants), goes to drawText itself.
    void draw(QPainter &p, const QRectF &rect, int flags, const QString &text);
    // Forgets every layout (the installed fonts changed).
    void clear();
    std::size_t size() const { return m_laid.size(); }
    // The characters of the texts kept.
    qsizetype characters() const { return m_characters; }

    // More texts or characters than these and the store starts again empty;
    // a text longer than kMaxKeptLength is laid out for its drawing only.
    // The operator types a long formula a character at a time, and every
    // step is a text of its own.
    static constexpr std::size_t kMaxTexts = 4096;
    static constexpr qsizetype kMaxCharacters = 256 * 1024;
    static constexpr qsizetype kMaxKeptLength = 1024;

  private:
    struct Key {
        QString text;
        QFont font;
        int dpi = 0;
        bool singleLine = false;
        bool operator==(const Key &o) const
        {
            return singleLine == o.singleLine && dpi == o.dpi && text == o.text && font == o.font;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key &k) const noexcept;
    };
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        qreal leading = 0;
    };
    static Laid layOut(const QPainter &p, const QString &text, bool singleLine);
    const Laid &laidOut(const QPainter &p, const QString &text, bool singleLine);
    static void drawLines(QPainter &p, const QRectF &rect, int flags, const Laid &laid);

    std::unordered_map<Key, Laid, KeyHash> m_laid;
    qsizetype m_characters = 0;
};
