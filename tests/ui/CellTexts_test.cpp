/*
 * Checks that CellTexts, a store that lays a text out once and draws it again later, paints the
 * same pixels as QPainter::drawText. The main test crosses scenes, fonts, texts, alignments,
 * single or multi line, and cells, drawing each case twice through one store so that the second
 * draw can come from what the first one kept. Drawn gives both paths an identical image, painter
 * state and clip, so any difference comes from the drawing alone. Further tests cover flags and
 * layout directions, bounds on the number of texts and characters kept, and texts too long to
 * keep.
 */
#include "ui/CellTexts.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Texts laid out once must come out as QPainter::drawText draws them, pixel
// for pixel: the preview's screen is compared with what was drawn before.

namespace
{

// Painter setup under which both paths must agree: devicePixelRatio multiplies the image's pixel
// size, and transform runs on the painter before font, pen and clip are set.
struct Scene {
    const char *name;
    qreal devicePixelRatio;
    std::function<void(QPainter &)> transform;
};

const std::vector<Scene> kScenes = {
    {"plain", 1, [](QPainter &) {}},
    {"half size", 1, [](QPainter &p) { p.scale(0.5, 0.5); }},
    {"odd scale, fractional offset", 1,
     [](QPainter &p) {
         p.translate(3.3, 7.7);
         p.scale(0.37, 0.37);
     }},
    {"ratio 2", 2, [](QPainter &p) { p.scale(0.61, 0.61); }},
};

QFont Font(const char *family, int pointSize, bool bold = false)
{
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

const std::vector<QFont> &Fonts()
{
    // Built once on first call; one family name may not be installed, which makes font matching
    // fall back to another family.
    static const std::vector<QFont> fonts = [] {
        std::vector<QFont> f{Font("DejaVu Sans", 24), Font("DejaVu Serif", 11, true),
                             Font("DejaVu Sans Mono", 30), Font("Keine Solche Schrift", 17)};
        QFont pixels = Font("DejaVu Sans", 10);
        // Setting a pixel size after the point size makes the pixel size govern this font.
        pixels.setPixelSize(41);
        f.push_back(pixels);
        QFont underlined = Font("DejaVu Sans", 20);
        underlined.setUnderline(true);
        f.push_back(underlined);
        return f;
    }();
    return fonts;
}

const std::vector<QString> &Texts()
{
    // Covers ampersands, edge spaces, tab, CR, newlines, a line separator, right-to-left scripts,
    // combining marks, CJK, emoji, a C1 control character, and a text wider than every cell.
    static const std::vector<QString> texts = {
        QStringLiteral("Startnr"),
        QStringLiteral("Müller-Lüdenscheidt"),
        QStringLiteral("[Vorname]&&\" \"&&[Name]"),
        QStringLiteral("  Leerzeichen  "),
        QStringLiteral("Tab\there"),
        QStringLiteral("CR\rhere"),
        QStringLiteral("zwei\nZeilen"),
        QStringLiteral("drei\nkurze\nZeilen"),
        QString::fromUtf8("eins\u2028zwei"),
        QString::fromUtf8("שלום עולם"),
        QString::fromUtf8("مرحبا 12"),
        QString::fromUtf8("Re\u0301sume\u0301 漢字 😀"),
        QStringLiteral(
            "Ein sehr langer Text, der über den Rand seiner Zelle hinaus geht und geschnitten wird"),
        QString::fromUtf8("x\u009cy"),
        QStringLiteral("12:34,5"),
    };
    return texts;
}

const std::vector<int> &Alignments()
{
    // Zero leaves the horizontal alignment unset, so the default case is compared as well.
    static const std::vector<int> alignments = {0, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return alignments;
}

const std::vector<QRectF> &Rects()
{
    // A cell, a cell lower than a line, a narrow one, one at fractions.
    static const std::vector<QRectF> rects = {QRectF(12, 10, 300, 60), QRectF(12, 20, 300, 9),
                                              QRectF(40, 5, 35, 70), QRectF(7.25, 13.6, 201.4, 47.3)};
    return rects;
}

using Draw = std::function<void(QPainter &, const QRectF &, int, const QString &)>;

QImage Drawn(const Scene &scene, const QFont &font, const QRectF &cell, const Draw &draw, const QString &text,
             int flags)
{
    // 340x90 covers the widest cell plus its 2 px clip margin, 12 + 300 + 2 = 314.
    QImage image(QSize(340, 90) * scene.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scene.devicePixelRatio);
    image.fill(QColor(0x10, 0x20, 0x40));
    QPainter p(&image);
    p.setLayoutDirection(Qt::LeftToRight); // as a widget's painter starts
    scene.transform(p);
    p.setFont(font);
    p.setPen(QColor(0xFF, 0xFF, 0x00));
    // The clip is set after the transform, so it is given in the same logical coordinates as the
    // cell and scales with it.
    p.setClipRect(cell.adjusted(-2, 0, 2, 0)); // the cell's box, as the preview clips
    draw(p, cell, flags, text);
    return image;
}

// Names the failing case in the assertion message, since the loops give no other hint which
// combination broke.
std::string Describe(const Scene &scene, const QFont &font, const QString &text, int flags, const QRectF &r)
{
    return std::string(scene.name) + ", " + font.toString().toStdString() + ", flags " +
           std::to_string(flags) + ", rect " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height()) + ", text \"" + text.toStdString() +
           "\"";
}

TEST(CellTexts, DrawnAsDrawTextDrawsThem)
{
    CellTexts texts;
    const Draw byQt = [](QPainter &p, const QRectF &r, int flags, const QString &t) {
        p.drawText(r, flags, t);
    };
    const Draw laidOnce = [&](QPainter &p, const QRectF &r, int flags, const QString &t) {
        texts.draw(p, r, flags, t);
    };
    // Counted so the final check proves no loop ran empty or was cut short.
    int compared = 0;
    for (const Scene &scene : kScenes)
        for (const QFont &font : Fonts())
            for (const QString &text : Texts())
                for (int alignment : Alignments())
                    for (int line : {int(Qt::TextSingleLine), 0})
                        for (const QRectF &cell : Rects()) {
                            // Every case centres vertically; line alternates between
                            // TextSingleLine and 0 so newlines are tested both as spaces and as
                            // line breaks.
                            const int flags = alignment | Qt::AlignVCenter | line;
                            const QImage expected = Drawn(scene, font, cell, byQt, text, flags);
                            // Laid out at this call or an earlier one, then from the store.
                            ASSERT_EQ(Drawn(scene, font, cell, laidOnce, text, flags), expected)
                                << Describe(scene, font, text, flags, cell);
                            // Same key again, so this draw must match even when it is served from
                            // the store.
                            ASSERT_EQ(Drawn(scene, font, cell, laidOnce, text, flags), expected)
                                << "again: " << Describe(scene, font, text, flags, cell);
                            ++compared;
                        }
    // At least one layout was kept, so the comparisons above did exercise the store.
    EXPECT_GT(texts.size(), 0u);
    // 4 scenes x 6 fonts x 15 texts x 4 alignments x 2 line modes x 4 cells = 11520 cases.
    EXPECT_EQ(compared, int(kScenes.size() * Fonts().size() * Texts().size() * Alignments().size() * 2 *
                            Rects().size()));
}

// Flags the store does not lay out, and a painter laying out right to left,
// still draw what drawText draws.
TEST(CellTexts, OtherFlagsAndDirectionsAreDrawTextsOwn)
{
    CellTexts texts;
    const QRectF cell(10, 10, 200, 60);
    const QString text = QStringLiteral("Zeit &Rang\tA");
    // Bottom alignment, justify, mnemonics, expanded tabs, word wrap and absolute alignment, each
    // paired with every direction below.
    for (int flags : {int(Qt::AlignBottom), int(Qt::AlignJustify | Qt::AlignVCenter),
                      int(Qt::TextShowMnemonic | Qt::AlignVCenter), int(Qt::TextExpandTabs),
                      int(Qt::TextWordWrap | Qt::AlignHCenter), int(Qt::AlignRight | Qt::AlignAbsolute)}) {
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LayoutDirectionAuto}) {
            const auto draw = [&](bool store) {
                QImage image(240, 80, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::black);
                QPainter p(&image);
                p.setLayoutDirection(direction);
                p.setFont(Font("DejaVu Sans", 14));
                p.setPen(Qt::white);
                if (store)
                    texts.draw(p, cell, flags, text);
                else
                    p.drawText(cell, flags, text);
                return image;
            };
            // A fresh image per path, so the only difference between the two can be the store.
            EXPECT_EQ(draw(true), draw(false)) << "flags " << flags << ", direction " << direction;
        }
    }
}

// A painter for what is drawn only to fill the store.
struct Scratch {
    // Declared before the painter so the painter opens on an existing image and, being destroyed
    // first, ends before the image goes.
    QImage image{60, 30, QImage::Format_ARGB32_Premultiplied};
    QPainter painter{&image};
    Scratch()
    {
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.setPen(Qt::white);
    }
};

TEST(CellTexts, TheStoreIsBounded)
{
    CellTexts texts;
    Scratch scratch;
    QPainter &p = scratch.painter;
    // Draws kMaxTexts + 11 distinct texts, more than the store may keep, so it has to drop or
    // refuse some.
    for (std::size_t i = 0; i <= CellTexts::kMaxTexts + 10; ++i)
        texts.draw(p, QRectF(0, 0, 60, 30), Qt::AlignLeft | Qt::AlignVCenter, QString::number(i));
    EXPECT_LE(texts.size(), CellTexts::kMaxTexts);
    EXPECT_GT(texts.size(), 0u);
    texts.clear();
    EXPECT_EQ(texts.size(), 0u);
}

// A long formula typed a character at a time makes a new text at each step:
// what is kept stays bounded in characters too, and a text too long to keep
// is drawn as drawText draws it without being kept.
TEST(CellTexts, LongTextsAreBoundedOrNotKept)
{
    CellTexts texts;
    Scratch scratch;
    QPainter &p = scratch.painter;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const qsizetype length = CellTexts::kMaxKeptLength;
    // Each text is exactly length characters, x padding followed by the number, and twice the
    // character budget is drawn; were length 100 and kMaxCharacters 1000, that would be 20 texts,
    // 2000 characters.
    for (qsizetype i = 0; i < 2 * CellTexts::kMaxCharacters / length; ++i) {
        const QString number = QString::number(i);
        texts.draw(p, QRectF(0, 0, 60, 30), flags, QString(length - number.size(), u'x') + number);
        ASSERT_LE(texts.characters(), CellTexts::kMaxCharacters) << i;
    }
    texts.clear();
    // One character over kMaxKeptLength.
    const QString tooLong(length + 1, u'y');
    texts.draw(p, QRectF(0, 0, 60, 30), flags, tooLong);
    EXPECT_EQ(texts.size(), 0u);
    // The fractional-offset scene and the fractional cell are the hardest case for matching
    // drawText.
    const Scene &scene = kScenes[2];
    for (int alignment : Alignments()) {
        const int cellFlags = alignment | Qt::AlignVCenter | Qt::TextSingleLine;
        const QRectF cell = Rects()[3];
        const QImage expected = Drawn(
            scene, Fonts()[0], cell,
            [](QPainter &q, const QRectF &r, int f, const QString &t) { q.drawText(r, f, t); }, tooLong,
            cellFlags);
        EXPECT_EQ(Drawn(
                      scene, Fonts()[0], cell,
                      [&](QPainter &q, const QRectF &r, int f, const QString &t) { texts.draw(q, r, f, t); },
                      tooLong, cellFlags),
                  expected)
            << "alignment " << alignment;
    }
    // Drawing the overlong text in every alignment still kept nothing.
    EXPECT_EQ(texts.size(), 0u);
}

} // namespace
