/*
 * Lists of installed font families and of their sizes, as drop-downs for the window's font
 * settings. One FontNameModel is filled once with the family names, sorted and each listed once,
 * and is shared by FontNameList and FontSizeList. FontNameList draws entries through a delegate
 * made on first opening and shows a sample window beside the open list. FontSizeList takes its
 * sizes from the model's scalable flag or from the font database; it turns typed text into a size
 * when focus leaves, and setFontName must come before setFontSize, since an empty font name clears
 * the size.
 */
#include "FontLists.h"

#include "base/Failure.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{

// Appended as its own row in the system constructor and always marked scalable.
const QString kDefaultFont = QStringLiteral("Default");

// Optional sign and decimal digits within 32 bits.
std::optional<int> WholeNumber(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Entries in the list's own font, with a small "TT" in front of scalable
// fonts.
class FontNameDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Left space reserved for the mark; sizeHint widens each entry by the same amount so the name
    // is not cut.
    static constexpr int MarkWidth = 16;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString name = opt.text;
        // The text is cleared so the style draws only the background and selection, and the name
        // is drawn below, shifted past the mark.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = opt.rect.adjusted(2, 0, -2, 0);
        if (index.data(FontNameModel::ScalableRole).toBool()) {
            QFont mark = opt.font;
            // Half the row's height, at least 7 pixels: a 20-pixel row gives a 10-pixel mark, a
            // 10-pixel row gives 7.
            mark.setPixelSize(std::max(7, opt.rect.height() / 2));
            mark.setBold(true);
            painter->setFont(mark);
            painter->drawText(QRect(r.left(), r.top(), MarkWidth - 2, r.height()), Qt::AlignCenter,
                              QStringLiteral("TT"));
        }
        painter->setFont(opt.font);
        painter->drawText(r.adjusted(MarkWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(s.width() + MarkWidth, s.height());
    }
};

} // namespace

// ---------------------------------------------------------------- FontNameModel

FontNameModel::FontNameModel(QObject *parent) : QAbstractListModel(parent)
{
    std::vector<std::pair<QString, bool>> fonts;
    const QStringList families = QFontDatabase::families(QFontDatabase::Any);
    fonts.reserve(size_t(families.size()) + 1);
    for (const QString &family : families) {
        // A family offered by several foundries is listed once, by its name.
        QString name = family;
        // "Family [Foundry]" becomes "Family"; open > 0 keeps a name that starts with " [" whole.
        // The duplicates this makes are dropped in build.
        if (name.endsWith(u']')) {
            const qsizetype open = name.lastIndexOf(QStringLiteral(" ["));
            if (open > 0)
                name.truncate(open);
        }
        fonts.emplace_back(name, QFontDatabase::isScalable(family));
    }
    // "Default" stands for the system's default font, which scales.
    fonts.emplace_back(kDefaultFont, true);
    // build keeps only the first of equal names, so when an installed family folds to the same key
    // as "Default", the installed family keeps the row and its scalable flag.
    build(std::move(fonts));
}

FontNameModel::FontNameModel(const std::vector<std::pair<QString, bool>> &fonts, QObject *parent)
    : QAbstractListModel(parent)
{
    build(fonts);
}

void FontNameModel::build(std::vector<std::pair<QString, bool>> fonts)
{
    // Stable, so names equal but for case keep their input order, and the first of them is the one
    // kept below.
    std::stable_sort(fonts.begin(), fonts.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &[name, scalable] : fonts) {
        const QString key = name.toCaseFolded();
        // Empty names are skipped, and a later name whose case-folded key is already listed is
        // dropped, so m_names, m_scalable and m_index stay row-aligned.
        if (name.isEmpty() || m_index.contains(key))
            continue;
        m_index.insert(key, int(m_names.size()));
        m_names.append(name);
        m_scalable.push_back(scalable);
    }
}

int FontNameModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant FontNameModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows give an empty value rather than reaching m_scalable, which is indexed
    // without a check.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_names.at(index.row());
    if (role == ScalableRole)
        return bool(m_scalable[size_t(index.row())]);
    return {};
}

int FontNameModel::indexOf(const QString &name) const
{
    return m_index.value(name.toCaseFolded(), -1);
}

// ---------------------------------------------------------------- FontNameList

FontNameList::FontNameList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(12);
    // Only activated, which comes from the operator's choice, emits changed; setCurrentIndex by
    // the program does not.
    connect(this, &QComboBox::activated, this, [this] { emit changed(); });
    connect(this, &QComboBox::highlighted, this, [this](int row) { showSample(row); });
}

void FontNameList::setFontModel(FontNameModel *model)
{
    m_model = model;
    setModel(model);
    setCurrentIndex(-1);
}

void FontNameList::selectName(const QString &name)
{
    // Both the name and the shown row must match, so a row changed by the operator since the last
    // call is still put back.
    if (name == m_selectedName && currentIndex() == m_selectedRow)
        return; // the common case while a walk visits rows of one font
    // Without a model every name maps to row -1, which shows no entry.
    const int row = m_model ? m_model->indexOf(name) : -1;
    m_selectedName = name;
    m_selectedRow = row;
    if (currentIndex() != row)
        setCurrentIndex(row);
}

void FontNameList::showPopup()
{
    // The list's view is made with its first opening: three of these lists
    // are made with the window, and none is opened before it is shown.
    if (!m_delegate) {
        m_delegate = new FontNameDelegate(this);
        setItemDelegate(m_delegate);
    }
    QComboBox::showPopup();
    // The view's highlighted row is preferred; when it has none, the current entry is used, which
    // may be -1 and then shows no sample.
    showSample(view()->currentIndex().isValid() ? view()->currentIndex().row() : currentIndex());
}

void FontNameList::hidePopup()
{
    if (m_sample)
        m_sample->hide();
    QComboBox::hidePopup();
}

void FontNameList::showSample(int row)
{
    QWidget *popup = view() ? view()->window() : nullptr;
    // The highlighted signal also arrives while the list is closed; the sample is shown only for a
    // visible popup and a valid row.
    if (!popup || !popup->isVisible() || row < 0 || row >= count())
        return;
    if (!m_sample) {
        // A frameless tool-tip window owned by the list, made once and moved, refilled and hidden
        // from then on.
        m_sample = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_sample->setObjectName(objectName() + QStringLiteral("_sample"));
        m_sample->setText(ExampleText());
        m_sample->setMargin(6);
        m_sample->setAutoFillBackground(true);
        m_sample->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette pal = m_sample->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        m_sample->setPalette(pal);
    }
    QFont font(itemText(row));
    font.setPointSize(ExampleFontSize);
    m_sample->setFont(font);
    m_sample->adjustSize();
    // Beside the open list; on the left when the screen ends on the right.
    const QRect list = popup->geometry();
    // With the popup's right edge at x = 400 the sample starts at 402; when its width would pass
    // the screen's available right edge, it ends 2 pixels left of the popup instead.
    QPoint at(list.right() + 2, list.top());
    if (const QScreen *screen = popup->screen())
        if (at.x() + m_sample->width() > screen->availableGeometry().right())
            at.setX(list.left() - 2 - m_sample->width());
    m_sample->move(at);
    m_sample->show();
    m_sample->raise();
}

// ---------------------------------------------------------------- FontSizeList

const std::vector<int> &FontSizeList::ScalableSizes()
{
    static const std::vector<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

FontSizeList::FontSizeList(QWidget *parent) : QComboBox(parent)
{
    // Editable through its own line edit, as setEditable(true) would make
    // it, without building the drop-down's view ahead: Qt makes that when
    // the list is first opened.
    auto *edit = new QLineEdit(this);
    // Set before setLineEdit so the edit has the combo box's palette.
    edit->setPalette(palette());
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    // The line edit gets the key presses while it has focus, so typed keys are checked in
    // eventFilter as well as in keyPressEvent.
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit changed(); });
    connect(this, &QComboBox::activated, this, [this] { emit changed(); });
}

void FontSizeList::setFontName(const QString &name)
{
    if (name == m_fontName)
        return;
    // The shown size is read before refill and put back after it, so a size typed for one font
    // carries over to the next, or DefaultSize when there was none.
    const int previous = FontSize();
    m_fontName = name;
    refill();
    setFontSize(previous);
}

void FontSizeList::refill()
{
    m_sizes.clear();
    const int row = m_model ? m_model->indexOf(m_fontName) : -1;
    if (!m_fontName.isEmpty() && row >= 0) {
        const QString family = m_model->names().at(row);
        if (m_model->isScalable(row)) {
            m_sizes = ScalableSizes();
        } else {
            for (int points : QFontDatabase::pointSizes(family))
                m_sizes.push_back(points);
            std::sort(m_sizes.begin(), m_sizes.end());
            // pointSizes may repeat values; sorted and made unique, e.g. 8, 10, 8 becomes 8, 10.
            m_sizes.erase(std::unique(m_sizes.begin(), m_sizes.end()), m_sizes.end());
        }
    }
    // clear() empties the edit too, so the typed text is kept and put back, with no entry chosen,
    // and signals blocked.
    const QString text = currentText();
    const QSignalBlocker quiet(this);
    clear();
    QStringList items;
    items.reserve(qsizetype(m_sizes.size()));
    for (int s : m_sizes)
        items.append(QString::number(s));
    addItems(items);
    setCurrentIndex(-1);
    lineEdit()->setText(text);
}

int FontSizeList::FontSize() const
{
    return WholeNumber(currentText()).value_or(-1);
}

void FontSizeList::setFontSize(int size)
{
    if (m_fontName.isEmpty()) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(-1);
        lineEdit()->clear();
        return;
    }
    // Sizes outside 1..999, including the -1 for no number, become DefaultSize: setFontSize(-1)
    // shows 10.
    if (size < 1 || size > 999)
        size = DefaultSize;
    const auto found = std::find(m_sizes.begin(), m_sizes.end(), size);
    // A size that is not listed, e.g. 13 against the scalable sizes, shows no entry with the text
    // "13".
    const int row = found == m_sizes.end() ? -1 : int(found - m_sizes.begin());
    const QString text = QString::number(size);
    {
        const QSignalBlocker quiet(this);
        if (currentIndex() != row)
            setCurrentIndex(row);
        if (lineEdit()->text() != text)
            lineEdit()->setText(text);
    }
    // Emitted after the blocker's scope, once per call, even when nothing changed.
    emit changed();
}

bool FontSizeList::refuseKey(QKeyEvent *event) const
{
    switch (event->key()) {
    // Focus, cancel and modifier keys always pass, even with no font chosen.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    if (m_fontName.isEmpty())
        return true;
    const QString text = event->text();
    // Editing and control keys (Backspace, arrows, Ctrl+V) pass; only printable text is checked.
    if (text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier))
        return false;
    // Any character other than a digit or sign is refused, so "1a" is refused whole.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return !c.isDigit() && c != u'+' && c != u'-'; });
}

void FontSizeList::keyPressEvent(QKeyEvent *event)
{
    if (refuseKey(event)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool FontSizeList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (refuseKey(key)) {
            QApplication::beep();
            return true;
        }
    }
    if (watched == lineEdit() && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus going to the list's popup or to another window is not a leave; focus moving from
        // the edit to the combo box itself is not one either.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !hasFocus())
            leave();
    }
    return QComboBox::eventFilter(watched, event);
}

void FontSizeList::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // The combo box's own focus-out calls leave too, so one departure may run it twice; the second
    // run sets the same size again.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        leave();
}

void FontSizeList::leave()
{
    if (m_fontName.isEmpty())
        return;
    // Empty text resets to DefaultSize; text that is not a whole number throws Failure with a
    // message that names the text.
    const auto work = [this] {
        const QString text = currentText();
        if (text.isEmpty()) {
            setFontSize(-1);
            return;
        }
        const std::optional<int> n = WholeNumber(text);
        if (!n)
            throw Failure(tr("''%1'' ist kein gültiger Integer-Wert").arg(text));
        setFontSize(*n);
    };
    // With a guard the Failure is handled by it; without one it leaves leave() to the caller.
    if (m_guard)
        m_guard(work);
    else
        work();
}
