/*
 * Draws one screen of the display from the editor's current values and format tables, and turns
 * pointer and key input on that picture into calls on a ColumnEdits object. Signals from
 * EditorState and the application go to changed(), which queues a single refresh(). refresh()
 * builds a layout through layoutFor (description → DisplayLayouter), repaints only the area that
 * differs from the previous layout, and publish() stores the result. RowReader supplies the rows
 * of each format table, including input a panel holds but has not yet written. The canvas forwards
 * its events to canvasEvent, which paints the stored layout and routes mouse, key and menu input
 * to the edit methods.
 */
#include "DisplayPreview.h"

#include "Dialogs.h"
#include "FieldTexts.h"
#include "PageWidgets.h"
#include "PreviewCanvas.h"
#include "base/NumberText.h"
#include "columns/FormatTableReader.h"
#include "settings/ColorCodec.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

namespace
{

// Fill for any part of the target that the laid-out screen does not cover. The canvas paints it
// over each damaged area and render() over the whole image before the screen is drawn.
const QColor kLetterbox(0x30, 0x30, 0x30);

// Stored hex text becomes a QColor through the settings codec. What an unreadable text yields is
// left to HexToColor.
QColor ColourOf(const QString &text)
{
    return ToQColor(HexToColor(text));
}

// The rows of one format table as the operator sees them in the panels:
// posted rows, the current row's edit buffer, and input the live panel holds
// but has not written yet. Reads only.
class RowReader
{
  public:
    // In Insert state the new row is not in rows() yet, so it counts as one extra row at index
    // rows().size(). Otherwise the current row is RecNo() - 1. Example: 3 posted rows while
    // inserting gives count 4 and current 3; editing RecNo 2 gives current 1 and count 3.
    RowReader(const EditorState &editor, Key formatKey)
        : m_fields(FormatFields::of(FormatKindOf(formatKey))), m_table(editor.table(formatKey)),
          m_pending(editor.pendingInput(formatKey))
    {
        const FormatTable &table = m_table;
        const TableState state = table.State();
        // Only in Edit or Insert state does the table's edit buffer stand in for the current row.
        // In any other state that row is read from rows() like the rest.
        m_editing = state == TableState::Edit || state == TableState::Insert;
        m_current = state == TableState::Insert ? int(table.rows().size()) : table.RecNo() - 1;
        m_count = int(table.rows().size()) + (state == TableState::Insert ? 1 : 0);
    }

    int count() const { return m_count; }

    // For the current row the order is: the live panel's held text if the field parses it, then
    // the edit buffer while editing, then the posted row. All other rows read posted values only.
    // An empty value comes back when this table kind lacks the field, the row is out of range, or
    // the row holds fewer values than the field's position.
    FieldValue at(int row, Field meaning) const
    {
        const int pos = m_fields.pos(meaning);
        if (pos < 0)
            return {};
        if (row == m_current) {
            if (m_pending)
                if (const std::optional<QString> held = m_pending->heldText(m_table, pos))
                    if (std::optional<FieldValue> v = m_fields.at(pos).fromText(*held))
                        return *v; // a held text the field does not take leaves the row's value
            if (m_editing)
                return m_table.value(pos);
        }
        const auto &rows = m_table.rows();
        if (row < 0 || row >= int(rows.size()) || pos >= int(rows[size_t(row)].size()))
            return {};
        return rows[size_t(row)][size_t(pos)];
    }
    QString text(int row, Field meaning) const
    {
        const int pos = m_fields.pos(meaning);
        return pos < 0 ? QString() : m_fields.at(pos).toText(at(row, meaning));
    }
    // A null value reads as 0, so a missing value and a stored zero look the same here.
    // charactersShown relies on this and treats 0 as "none stored".
    int integer(int row, Field meaning) const
    {
        const FieldValue v = at(row, meaning);
        return v.isNull ? 0 : v.integer;
    }

    // Bold only when the value is present and set. A missing size gives 0, and a missing colour
    // text goes to ColourOf as an empty string.
    DisplayDescription::Format format(int row) const
    {
        const FieldValue fett = at(row, Field::Fett);
        return {text(row, Field::Schriftname), integer(row, Field::Schriftgroesse),
                ColourOf(text(row, Field::Farbe)), !fett.isNull && fett.flag};
    }

  private:
    const FormatFields &m_fields;
    const FormatTable &m_table;
    const PendingInput *m_pending;
    bool m_editing = false;
    int m_current = -1;
    int m_count = 0;
};

// Takes rows from 0 up to the limit, so columns further right are left out. Example: 40 rows with
// limit 32 gives 32 columns.
std::vector<DisplayDescription::Column> Columns(const RowReader &rows, int limit)
{
    std::vector<DisplayDescription::Column> columns;
    const int count = std::min(rows.count(), limit);
    columns.reserve(size_t(count));
    for (int r = 0; r < count; ++r)
        columns.push_back({rows.format(r), rows.text(r, Field::Ausrichtung),
                           rows.integer(r, Field::Anzahlzeichen), rows.text(r, Field::Spalte)});
    return columns;
}

// Headings use the same limit as detection columns, so the two lists are cut at the same count.
std::vector<DisplayDescription::Heading> Headings(const RowReader &rows, int limit)
{
    std::vector<DisplayDescription::Heading> headings;
    const int count = std::min(rows.count(), limit);
    headings.reserve(size_t(count));
    for (int r = 0; r < count; ++r)
        headings.push_back({rows.format(r), rows.text(r, Field::Text)});
    return headings;
}

// No limit here: every row of the info table becomes a column.
std::vector<DisplayDescription::InfoColumn> InfoColumns(const RowReader &rows)
{
    std::vector<DisplayDescription::InfoColumn> columns;
    columns.reserve(size_t(rows.count()));
    for (int r = 0; r < rows.count(); ++r)
        columns.push_back({rows.format(r), rows.text(r, Field::Spalte)});
    return columns;
}

// Detection rows, and any kind the switch does not name, use the detection-line table.
Key FormatKeyOf(DisplayLayout::RowKind kind)
{
    switch (kind) {
    case DisplayLayout::RowKind::Heading:
        return Key::UeberschriftFormat;
    case DisplayLayout::RowKind::Info:
        return Key::SNRInfoFelderFormat;
    case DisplayLayout::RowKind::Detection:
        break;
    }
    return Key::InfoZeileFormat;
}

// A cell whose row index lies outside the layout's rows gives an invalid reference (row -1), which
// never equals a valid selection. The cell's column index serves as the row in the format table.
ColumnRef ColumnOfCell(const DisplayLayout &l, const DisplayLayout::Cell &cell)
{
    if (cell.row < 0 || cell.row >= int(l.rows.size()))
        return {};
    return {FormatKeyOf(l.rows[size_t(cell.row)].kind), cell.column};
}

// The reach of a column's right edge for the pointer, either side.
constexpr qreal kEdgeReach = 4;

} // namespace

// ---------------------------------------------------------------- DisplayPreview

QString DisplayPreview::NoteText()
{
    return tr("Vorschau mit Beispieldaten – das Anzeigeprogramm kann im Detail anders aussehen.");
}

// Uses the same conversion as the installed-fonts helper that the layouter draws with.
int DisplayPreview::PixelSize(int points)
{
    return InstalledFonts::PixelSize(points);
}

// The canvas has mouse tracking so that moves without a button still reach mouseMoved for the edge
// cursor. It takes ClickFocus so arrow keys work after a click. It is opaque because every paint
// fills its whole damaged area itself.
DisplayPreview::DisplayPreview(const EditorState &state, QWidget *parent)
    : QWidget(parent, Qt::Window), m_state(state)
{
    setObjectName(QStringLiteral("f_vorschau"));
    setWindowTitle(Caption());
    setAccessibleName(Caption());
    setFont(PageFont());

    m_canvas = new PreviewCanvas(*this, this);
    m_canvas->setObjectName(QStringLiteral("vorschau_anzeige"));
    m_canvas->setAccessibleName(tr("Anzeige"));
    m_canvas->setAttribute(Qt::WA_OpaquePaintEvent);
    m_canvas->setMinimumSize(160, 90);
    m_canvas->setMouseTracking(true);
    m_canvas->setFocusPolicy(Qt::ClickFocus);

    m_note = new QLabel(NoteText(), this);
    m_note->setObjectName(QStringLiteral("l_vorschau_hinweis"));
    m_note->setFont(PageFont(11));
    m_note->setWordWrap(true);
    m_note->setContentsMargins(6, 3, 6, 3);
    QPalette grey = m_note->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_note->setPalette(grey);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_note);

    const QSize screen = screenSize();
    const int width = 640;
    // The canvas starts 640 wide with the screen's aspect ratio, plus the note's height. Example:
    // 1920×1080 gives 640*1080/1920 = 360 plus the note. std::max guards against a zero width.
    resize(width, width * screen.height() / std::max(1, screen.width()) + m_note->sizeHint().height());

    watchState();
    // From here on accessibilityActiveChanged keeps m_listening in step with screen readers
    // starting or stopping.
    QAccessible::installActivationObserver(this);
}

DisplayPreview::~DisplayPreview()
{
    // Removed first, so no activation call can reach the object while it is being torn down.
    QAccessible::removeActivationObserver(this);
    // The picture hands its events to this object: it goes while this
    // object is still whole.
    delete m_canvas;
    m_canvas = nullptr;
}

QWidget *DisplayPreview::canvas() const
{
    return m_canvas;
}

void DisplayPreview::watchState()
{
    // The values the picture shows; every change of a table, held input
    // included.
    static constexpr Key kShown[] = {Key::HintergrundFarbe, Key::ZweiteZeileFarbe, Key::AnzahlZeilen,
                                     Key::InfoZeile,        Key::SNRInfoFelder,    Key::TransparenzLogo,
                                     Key::mitUeberschrift,  Key::mitStartNrInfo};
    // Keys outside kShown are ignored. Every accepted signal funnels into changed(), so a burst of
    // signals costs one layout.
    connect(&m_state, &EditorState::valueChanged, this, [this](Key key) {
        if (std::find(std::begin(kShown), std::end(kShown), key) != std::end(kShown))
            changed();
    });
    connect(&m_state, &EditorState::tableChanged, this, [this] { changed(); });
    // screenSize() falls back to the primary screen, so a new primary screen can change the
    // picture's proportions.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { changed(); });
    // Laid-out texts hold the fonts they were shaped with.
    connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
        // Only the cached shaped texts are dropped and the canvas repainted. The stored layout is
        // kept, and a new one is built only on the next change or size mismatch.
        m_cellTexts.clear();
        m_canvas->update();
    });
}

void DisplayPreview::setLogo(const QImage &logo)
{
    m_logo = logo;
    changed();
}

QSize DisplayPreview::screenSize() const
{
    // Precedence is the size given by setScreenSize, then the primary screen's size, then
    // 1920×1080. An invalid or empty set size counts as unset.
    if (m_screenSize.isValid() && !m_screenSize.isEmpty())
        return m_screenSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        if (!screen->size().isEmpty())
            return screen->size();
    return QSize(1920, 1080);
}

void DisplayPreview::setScreenSize(const QSize &size)
{
    m_screenSize = size;
    changed();
}

void DisplayPreview::changed()
{
    // While a refresh is queued, further notifications add nothing. The queued call runs after the
    // current event has been handled, so several table signals from one edit produce one refresh.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void DisplayPreview::refresh()
{
    // Cleared first, so a change arriving during or after this refresh queues a new one.
    m_refreshPosted = false;
    // A hidden window does no layout. It only marks the layout stale, and showEvent or the next
    // paint rebuilds it.
    if (!isVisible()) {
        m_layoutValid = false;
        return;
    }
    DisplayLayout l = layOutCanvas();
    // A change that leaves the picture as it is (a column beyond the right
    // edge) costs no drawing; one that changes some cells redraws those.
    QRegion dirty =
        m_layoutValid ? m_layout.changedArea(l, m_canvas->devicePixelRatioF()) : QRegion(m_canvas->rect());
    const QRect oldFrame = m_layoutValid ? selectionFrame(m_layout) : QRect();
    const QRect newFrame = selectionFrame(l);
    // The frame is drawn over the cells, so when it moves, both its old and new areas, grown by 2
    // pixels, are repainted.
    if (oldFrame != newFrame)
        dirty += QRegion(oldFrame.adjusted(-2, -2, 2, 2)) + QRegion(newFrame.adjusted(-2, -2, 2, 2));
    else if (!dirty.isEmpty() && dirty.intersects(newFrame.adjusted(-2, -2, 2, 2)))
        dirty += QRegion(newFrame.adjusted(-2, -2, 2, 2)); // cells redrawn under the frame
    // The new layout is stored before the update is queued, so the paint event draws it rather
    // than the old one.
    publish(std::move(l));
    if (!dirty.isEmpty())
        m_canvas->update(dirty);
}

void DisplayPreview::publish(DisplayLayout l)
{
    // The canvas is told only when the number of cells changes, not when their contents change.
    const bool sameCells = m_layout.cells.size() == l.cells.size();
    m_layout = std::move(l);
    m_layoutValid = true;
    if (!sameCells)
        m_canvas->cellsChanged();
    // Screen-reader text is rebuilt only while one listens. accessibilityActiveChanged builds it
    // when one starts.
    if (m_listening)
        describe();
}

// A screen reader reads the picture as one line per drawn row. The lines are
// made only while one listens, and at once when one starts to.
void DisplayPreview::describe()
{
    if (!m_layoutValid)
        return;
    QStringList lines = m_layout.describe();
    // The accessible description is set only when the lines differ, so unchanged pictures cause no
    // accessibility update.
    if (lines != m_described) {
        m_described = std::move(lines);
        const QString text = m_described.join(u'\n');
        setAccessibleDescription(text);
        m_canvas->setAccessibleDescription(text);
    }
}

void DisplayPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whatever happened while hidden, showing forces a full layout and a repaint of the whole
    // canvas.
    m_layoutValid = false;
    changed();
}

// PreviewCanvas, a friend class, hands its events here. True means handled; false lets the
// canvas's own handling go on.
bool DisplayPreview::canvasEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // This is where a resize gets its layout: a stale layout, or one made for another canvas
        // size, is rebuilt before drawing. A mere repaint reuses the stored one.
        if (!m_layoutValid || m_layout.target != QSizeF(m_canvas->size()))
            publish(layOutCanvas());
        const QRegion area = static_cast<QPaintEvent *>(event)->region();
        QPainter p(m_canvas);
        // The letterbox fill comes first, then the screen, the cells (through the shaped-text
        // cache) and finally the selection frame on top.
        p.fillRect(area.boundingRect(), kLetterbox);
        paintLayout(p, m_layout, area, &m_cellTexts);
        paintSelection(p, m_layout);
        return true;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        // No tip at this point: any tip still showing is hidden and the event is ignored.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, m_canvas);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        mousePressed(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        mouseMoved(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseReleased(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::KeyPress:
        // The key handler's result is passed on, so keys it does not use reach the canvas's normal
        // handling.
        return keyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        contextMenu(static_cast<QContextMenuEvent *>(event));
        return true;
    default:
        return false;
    }
}

QString DisplayPreview::toolTipAt(const QPointF &pos) const
{
    const DisplayLayout::Cell *cell = m_layoutValid ? m_layout.cellAt(pos) : nullptr;
    // Only cells drawn with a substitute font get a tip. The wording depends on whether the cell
    // named a font at all.
    if (!cell || !cell->substituted)
        return QString();
    const QString shown = tr("gezeigt wird „%1“").arg(cell->fontShown);
    if (cell->fontName.isEmpty())
        return tr("Keine Schriftart angegeben, ") + shown;
    return tr("Die Schriftart „%1“ ist nicht installiert, ").arg(cell->fontName) + shown;
}

DisplayDescription DisplayPreview::description() const
{
    return description(std::numeric_limits<int>::max(), nullptr);
}

// The heading and info tables are read only when their flags are set; otherwise their lists stay
// empty. `cut` looks at detection rows only. Example: 40 detection rows with columns 32 gives 32
// columns and cut true.
DisplayDescription DisplayPreview::description(int columns, bool *cut) const
{
    DisplayDescription d;
    d.screen = screenSize();
    d.background = ColourOf(m_state.value(Key::HintergrundFarbe));
    d.secondLine = ColourOf(m_state.value(Key::ZweiteZeileFarbe));
    d.lines = m_state.integer(Key::AnzahlZeilen);
    d.detectionFormulas = m_state.value(Key::InfoZeile);
    const RowReader detection(m_state, Key::InfoZeileFormat);
    d.columns = Columns(detection, columns);
    if (cut)
        *cut = detection.count() > columns;
    d.heading = m_state.flag(Key::mitUeberschrift);
    if (d.heading)
        d.headings = Headings(RowReader(m_state, Key::UeberschriftFormat), columns);
    d.info = m_state.flag(Key::mitStartNrInfo);
    d.infoFormulas = m_state.value(Key::SNRInfoFelder);
    if (d.info)
        d.infoColumns = InfoColumns(RowReader(m_state, Key::SNRInfoFelderFormat));
    d.logo = m_logo;
    d.logoOpacity = m_state.integer(Key::TransparenzLogo);
    return d;
}

DisplayLayout DisplayPreview::layOutCanvas()
{
    // Counted here and only here, so canvasLayouts() counts rebuilds made for the window, not
    // those made for render().
    ++m_canvasLayouts;
    return layoutFor(m_canvas->size());
}

// Only the columns that start on the screen are laid out, so only they are
// described: first a few from the left, more while the screen has room.
DisplayLayout DisplayPreview::layoutFor(const QSizeF &target) const
{
    // Starts with 32 columns and doubles while the description was cut and the layouter used
    // everything it got. Example: 100 rows on a screen that fits 50: at 32, all 32 are laid out,
    // so go to 64; at 64, only 50 are laid out, so that layout is returned.
    int columns = 32;
    for (;;) {
        bool cut = false;
        DisplayLayout l = m_layouter.layout(description(columns, &cut), target);
        if (!cut || l.columnsLaidOut < columns)
            return l;
        columns *= 2;
    }
}

// Independent of the window: it makes its own layout, uses no shaped-text cache, and letterboxes
// the whole image.
QImage DisplayPreview::render(const QSize &size, bool withSelection) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kLetterbox);
    QPainter p(&image);
    const DisplayLayout l = layoutFor(size);
    paintLayout(p, l, QRegion(image.rect()), nullptr);
    if (withSelection)
        paintSelection(p, l);
    return image;
}

void DisplayPreview::paintLayout(QPainter &p, const DisplayLayout &l, const QRegion &area,
                                 CellTexts *texts) const
{
    // An empty screen box draws nothing, so only the letterbox fill remains.
    if (l.screen.isEmpty())
        return;
    p.save();
    // Clipped to both the damaged area and the screen, so the fills never spill into the
    // letterbox.
    p.setClipRegion(area & l.screen.toAlignedRect());
    p.fillRect(l.screen, l.background);
    for (const DisplayLayout::Row &row : l.rows)
        if (row.fill != l.background)
            p.fillRect(row.box, row.fill);
    paintLogo(p, l);
    paintCells(p, l, area, texts);
    p.restore();
}

// The logo over the lines with the track bar's opacity, as the blended
// preview lays it over the background; scaled once per size.
void DisplayPreview::paintLogo(QPainter &p, const DisplayLayout &l) const
{
    // No logo, or an opacity of 0 or less, draws nothing.
    if (l.logo.isNull() || l.logoOpacity <= 0)
        return;
    const qreal dpr = p.device()->devicePixelRatioF();
    // logoBox is in display units. It is scaled and offset into the target, and pixels is that
    // size in device pixels, at least 1×1.
    const QRectF box(l.screen.x() + l.logoBox.x() * l.scale, l.screen.y() + l.logoBox.y() * l.scale,
                     l.logoBox.width() * l.scale, l.logoBox.height() * l.scale);
    const QSize pixels = (box.size() * dpr).toSize().expandedTo(QSize(1, 1));
    // The smooth rescale runs only when the image or its pixel size changes, not on every paint.
    if (m_scaledLogoKey != l.logo.cacheKey() || m_scaledLogo.size() != pixels) {
        m_scaledLogo = l.logo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledLogoKey = l.logo.cacheKey();
    }
    // The stored opacity is on a 0–255 scale, so 128 draws at about half opacity. It is reset to 1
    // so the cells are not faded.
    p.setOpacity(l.logoOpacity / 255.0);
    p.drawImage(box, m_scaledLogo);
    p.setOpacity(1);
}

// Texts at the display's own size, scaled with the screen, each clipped to
// its cell. Cells far from the area are passed over at a glance; setting the
// same font again would cost a font lookup per cell.
void DisplayPreview::paintCells(QPainter &p, const DisplayLayout &l, const QRegion &area,
                                CellTexts *texts) const
{
    const qreal dpr = p.device()->devicePixelRatioF();
    // After this transform the painter works in display units. cell.screenBox is used in that
    // space for clipping and drawing, while cell.box is compared with the area in target
    // coordinates.
    p.translate(l.screen.topLeft());
    p.scale(l.scale, l.scale);
    const QRect bounds = area.boundingRect().adjusted(-2, -2, 2, 2);
    // A box that misses this by more than a pixel misses the bounds however
    // it is rounded: most cells are passed over without rounding theirs.
    const QRectF nearBounds = QRectF(bounds).adjusted(-1, -1, 1, 1);
    const QFont *font = nullptr;
    const QColor *colour = nullptr;
    for (const DisplayLayout::Cell &cell : l.cells) {
        // Cheapest tests first: empty text, the unrounded box against the widened bounds, the
        // rounded box against the bounds, and only then the cell's exact device pixels against the
        // region.
        if (cell.text.isEmpty() || !cell.box.intersects(nearBounds) ||
            !bounds.intersects(cell.box.toAlignedRect()) ||
            !area.intersects(DisplayLayout::pixelsOf(cell, dpr)))
            continue;
        p.setClipRect(cell.screenBox);
        // Font and colour are compared with the last ones set and set again only when they differ.
        // This works because neighbouring cells usually share both.
        if (!font || !(*font == cell.font)) {
            p.setFont(cell.font);
            font = &cell.font;
        }
        if (!colour || *colour != cell.colour) {
            p.setPen(cell.colour);
            colour = &cell.colour;
        }
        // Texts without a line break are drawn as a single line; a break lets the text take more
        // than one line.
        const int lineFlag = cell.text.contains(u'\n') ? 0 : int(Qt::TextSingleLine);
        const QRectF inner =
            cell.screenBox.adjusted(DisplayLayout::CellPadding, 0, -DisplayLayout::CellPadding, 0);
        const int flags = int(cell.alignment | Qt::AlignVCenter) | lineFlag;
        if (texts)
            texts->draw(p, inner, flags, cell.text);
        else
            p.drawText(inner, flags, cell.text);
    }
}

// ---------------------------------------------------------------- selection

ColumnRef DisplayPreview::columnOf(const DisplayLayout::Cell &cell) const
{
    return ColumnOfCell(m_layout, cell);
}

bool DisplayPreview::isSelected(const DisplayLayout::Cell &cell) const
{
    // An invalid selection matches no cell.
    return m_selection.isValid() && columnOf(cell) == m_selection;
}

void DisplayPreview::setSelection(const ColumnRef &column)
{
    // Selecting the same column again repaints nothing and sends no notice.
    if (column == m_selection)
        return;
    const QRect before = m_layoutValid ? selectionFrame(m_layout) : QRect();
    m_selection = column;
    if (m_layoutValid) {
        const QRect after = selectionFrame(m_layout);
        // Both the old and new frame areas, grown by 2 pixels, are repainted. The canvas is told
        // of the new selection even while the layout is stale.
        m_canvas->update(QRegion(before.adjusted(-2, -2, 2, 2)) + QRegion(after.adjusted(-2, -2, 2, 2)));
    }
    m_canvas->selectionChanged();
}

QRect DisplayPreview::selectionFrame(const DisplayLayout &l) const
{
    if (!m_selection.isValid())
        return QRect();
    // The union of the boxes of every cell of that column across all rows, cut to the screen. A
    // column with no drawn cell gives an empty rect.
    QRectF frame;
    for (const DisplayLayout::Cell &cell : l.cells)
        if (ColumnOfCell(l, cell) == m_selection)
            frame |= cell.box;
    return frame.toAlignedRect() & l.screen.toAlignedRect();
}

// A frame on the screen only: render() and what the display shows never
// have it.
void DisplayPreview::paintSelection(QPainter &p, const DisplayLayout &l) const
{
    const QRect frame = selectionFrame(l);
    if (frame.isEmpty())
        return;
    p.save();
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    // Solid lines: a dotted pen costs more than the cells under it.
    p.setPen(QPen(QColor(0x1E, 0x90, 0xFF), 2));
    p.drawRect(QRectF(frame).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRectF(frame).adjusted(2.5, 2.5, -2.5, -2.5));
    p.restore();
}

// ---------------------------------------------------------------- editing on the picture

int DisplayPreview::charactersShown(int row) const
{
    // Read through RowReader, so values a panel holds but has not written count. Above
    // MaxCharacters is capped (12000 gives 9999); 0 or missing gives the layouter's default.
    const int stored = RowReader(m_state, Key::InfoZeileFormat).integer(row, Field::Anzahlzeichen);
    return stored > 0 ? std::min(stored, MaxCharacters) : DisplayLayouter::DefaultCharacters;
}

void DisplayPreview::mousePressed(QMouseEvent *event)
{
    // Cleared on every press, so a click only counts when press and release both land on the same
    // column.
    m_pressed = {};
    if (event->button() != Qt::LeftButton || !m_edits || !m_layoutValid)
        return;
    const QPointF pos = event->position();
    const int edge = m_layout.columnEdgeAt(pos, kEdgeReach);
    if (edge >= 0) {
        // stepDone before the drag begins, so cancelStep puts back only what this drag changes.
        // The drag starts from the characters the column currently shows.
        m_edits->stepDone();
        m_drag = {edge, charactersShown(edge)};
        m_edits->select({Key::InfoZeileFormat, edge}, false);
        return;
    }
    // Outside an edge, a press on a cell selects its column without moving the keyboard focus. The
    // release decides whether the panel gets the keyboard.
    if (const DisplayLayout::Cell *cell = m_layout.cellAt(pos)) {
        m_pressed = columnOf(*cell);
        m_edits->select(m_pressed, false);
    }
}

void DisplayPreview::mouseMoved(QMouseEvent *event)
{
    // While dragging, moves count only with the left button held. Outside a drag, the resize
    // cursor is shown only when no button is held.
    if (dragging()) {
        if (event->buttons() & Qt::LeftButton)
            dragTo(event->position());
        return;
    }
    if (event->buttons() != Qt::NoButton || !m_edits || !m_layoutValid)
        return;
    if (m_layout.columnEdgeAt(event->position(), kEdgeReach) >= 0)
        m_canvas->setCursor(Qt::SplitHCursor);
    else
        m_canvas->unsetCursor();
}

// Whole characters of the column's font, as far as the pointer reaches.
void DisplayPreview::dragTo(const QPointF &pos)
{
    // Ignored if the column is not in the layout or its character width is unknown.
    if (m_drag.column >= int(m_layout.columns.size()))
        return;
    const DisplayLayout::ColumnSpan &span = m_layout.columns[size_t(m_drag.column)];
    if (span.charWidth <= 0)
        return;
    // Characters are the rounded distance from the column's left edge, in character widths,
    // clamped to 1..MaxCharacters. Example: x 100, width 10, pointer at 247 gives 14.7, which
    // rounds to 15. Only a changed count is sent.
    const qreal reach = (m_layout.screenX(pos) - span.x) / span.charWidth;
    const int characters = int(std::clamp<qreal>(std::round(reach), 1, MaxCharacters));
    if (characters == m_drag.characters)
        return;
    m_drag.characters = characters;
    m_edits->setCharacters(m_drag.column, characters);
}

void DisplayPreview::mouseReleased(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_edits)
        return;
    if (dragging()) {
        const int column = m_drag.column;
        // A release outside the canvas puts back everything the drag changed. The column is then
        // selected with the keyboard moved to its panel.
        endDrag(!m_canvas->rect().contains(event->position().toPoint()));
        m_edits->select({Key::InfoZeileFormat, column}, true);
        return;
    }
    const DisplayLayout::Cell *cell = m_layoutValid ? m_layout.cellAt(event->position()) : nullptr;
    // A plain click selects with the keyboard only if the release lands on the same column as the
    // press.
    if (m_pressed.isValid() && cell && columnOf(*cell) == m_pressed)
        m_edits->select(m_pressed, true);
    m_pressed = {};
}

void DisplayPreview::endDrag(bool putBack)
{
    if (!dragging())
        return;
    // The drag is cleared before the calls, so dragging() is already false while they run.
    m_drag = {};
    if (putBack)
        m_edits->cancelStep();
    m_edits->stepDone();
}

bool DisplayPreview::keyPressed(QKeyEvent *event)
{
    if (!m_edits)
        return false;
    // Escape during a drag puts back its changes, the same as releasing outside the canvas.
    if (event->key() == Qt::Key_Escape && dragging()) {
        endDrag(true);
        return true;
    }
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // The keypad modifier is ignored, so keypad arrows behave like the main arrows.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (step == 0 || dragging() || !m_selection.isValid())
        return false;
    // Alt+Left/Right makes the selected column one character narrower or wider, within
    // 1..MaxCharacters, as one step. For tables other than the detection line the key is consumed
    // with no effect.
    if (mods == Qt::AltModifier) {
        // One character narrower or wider: detection-line columns only.
        if (m_selection.formatKey != Key::InfoZeileFormat)
            return true;
        const int characters = std::clamp(charactersShown(m_selection.row) + step, 1, MaxCharacters);
        m_edits->setCharacters(m_selection.row, characters);
        m_edits->stepDone();
        return true;
    }
    if (mods != Qt::NoModifier)
        return false;
    // Moves the selection to the neighbouring row of the same table, counted over posted rows. At
    // either end the row stays the same: with 5 rows, Right on row 4 stays at 4.
    const int rows = int(m_state.table(m_selection.formatKey).rows().size());
    const int row = std::clamp(m_selection.row + step, 0, std::max(0, rows - 1));
    if (row != m_selection.row)
        m_edits->select({m_selection.formatKey, row}, false);
    return true;
}

void DisplayPreview::contextMenu(QContextMenuEvent *event)
{
    // With no edits, a stale layout, a drag in progress, or no cell under the pointer, no menu
    // opens.
    const DisplayLayout::Cell *cell =
        m_edits && m_layoutValid && !dragging() ? m_layout.cellAt(event->pos()) : nullptr;
    if (!cell)
        return;
    const ColumnRef column = columnOf(*cell);
    // The step is closed before the menu opens, so each entry chosen is a step of its own. The
    // menu is deleted when exec returns.
    m_edits->stepDone();
    m_edits->select(column, false);
    std::unique_ptr<QMenu> menu(contextMenuFor(*cell, m_canvas));
    menu->exec(event->globalPos());
}

// The caller owns the returned menu.
QMenu *DisplayPreview::contextMenuFor(const DisplayLayout::Cell &cell, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("vorschau_menue"));
    addMenuEntries(*menu, columnOf(cell));
    return menu;
}

// "Ausrichtung" (where the column's table has it), "Fett", one step of the
// size list up or down, "Farbe…"; each entry is one step.
void DisplayPreview::addMenuEntries(QMenu &menu, const ColumnRef &column)
{
    const FormatFields &fields = FormatFields::of(FormatKindOf(column.formatKey));
    const RowReader rows(m_state, column.formatKey);
    // Each entry does nothing if the edits object has been removed by the time it fires. Otherwise
    // it applies its edit and closes the step.
    const auto entry = [this](QAction *action, std::function<void()> edit) {
        connect(action, &QAction::triggered, this, [this, edit = std::move(edit)] {
            if (!m_edits)
                return;
            edit();
            m_edits->stepDone();
        });
    };
    if (fields.has(Field::Ausrichtung)) {
        QMenu *alignment = menu.addMenu(tr("Ausrichtung"));
        const QString current = rows.text(column.row, Field::Ausrichtung);
        for (const QString &choice : fields.at(fields.pos(Field::Ausrichtung)).choices) {
            QAction *action = alignment->addAction(ChoiceText(choice));
            action->setCheckable(true);
            // The current alignment is matched against the choices without regard to case.
            action->setChecked(choice.compare(current, Qt::CaseInsensitive) == 0);
            entry(action, [this, column, choice] { m_edits->setAlignment(column, choice); });
        }
    }
    QAction *bold = menu.addAction(tr("Fett"));
    bold->setCheckable(true);
    const FieldValue fett = rows.at(column.row, Field::Fett);
    // Whether the column is bold is read when the menu is built, so the entry sets the opposite of
    // that value.
    const bool isBold = !fett.isNull && fett.flag;
    bold->setChecked(isBold);
    entry(bold, [this, column, isBold] { m_edits->setBold(column, !isBold); });
    entry(menu.addAction(tr("Schrift größer")), [this, column] { m_edits->stepFontSize(column, 1); });
    entry(menu.addAction(tr("Schrift kleiner")), [this, column] { m_edits->stepFontSize(column, -1); });
    entry(menu.addAction(tr("Farbe…")), [this, column] { m_edits->chooseColour(column); });
}
