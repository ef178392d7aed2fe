/*
 * Builds and sizes the widgets of the window's pages, which are placed at fixed pixel positions
 * designed for Tahoma. PageFont gives that font at a pixel height, and SubstituteTahoma names
 * fonts used where it is missing. FitCaptions widens or shrinks a page's captions so that text in
 * another font fits, and FitCaptionsWhenShown postpones that to the page's first Show event
 * through a one-shot event filter. The field helpers create line edits, and MakeLabelledField
 * links each field to its caption through a dynamic property that FieldLabel reads.
 */
#include "PageWidgets.h"

#include "CueLineEdit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QVariant>

QFont PageFont(int pixelHeight, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    // Sized in pixels, not points, so the height holds whatever the screen's resolution;
    // FitCaptions relies on pixelSize() being set.
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

void SubstituteTahoma()
{
    // Tried in the order given when Tahoma is not installed.
    QFont::insertSubstitutions(
        QStringLiteral("Tahoma"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
}

namespace
{

// The width the caption's text needs, and whether it may only shrink.
int neededWidth(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->wordWrap()) {
            // Word-wrapped: the widest word must fit, and all lines the height.
            int widest = 0;
            for (const QString &word :
                 label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
            const int frame = label->width() - label->contentsRect().width();
            // When the wrapped text at its current width needs more height than the label has,
            // width + 1 is returned, so FitCaptions sees it as too wide and shrinks the font;
            // otherwise the widest word plus the frame.
            return label->heightForWidth(label->width()) > label->height() ? label->width() + 1
                                                                           : widest + frame;
        }
        // An empty label needs no width, so it is never widened or shrunk.
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->sizeHint().width();
    return 0;
}

bool mayOnlyShrink(QWidget *w)
{
    auto *label = qobject_cast<QLabel *>(w);
    // Wrapped, multi-line and centred labels keep their designed width and only get a smaller
    // font.
    return label &&
           (label->wordWrap() || label->text().contains(u'\n') || (label->alignment() & Qt::AlignHCenter));
}

} // namespace

void FitCaptions(QWidget *page, const QSize &pageSize)
{
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w))
            continue;
        QRect r = w->geometry();
        // Only the page's direct children; captions inside panels are skipped.
        if (w->parentWidget() != page)
            continue; // inside panels: laid out by the panel
        // A caption at x = 700 on a 773-wide page may be at most 73 wide; a wider one is cut to
        // that first.
        const int room = pageSize.width() - r.x();
        if (r.width() > room)
            r.setWidth(room);
        if (!mayOnlyShrink(w) && neededWidth(w) > r.width())
            r.setWidth(std::min(neededWidth(w), room));
        w->setGeometry(r);
        // One pixel at a time down to 6; a font with no pixel size reports -1, so the loop does
        // not run.
        for (QFont f = w->font(); neededWidth(w) > w->width() && f.pixelSize() > 6;) {
            f.setPixelSize(f.pixelSize() - 1);
            w->setFont(f);
        }
    }
}

namespace
{

class CaptionFitter : public QObject
{
  public:
    CaptionFitter(QWidget *page, const QSize &pageSize) : QObject(page), m_pageSize(pageSize)
    {
        // Parented to the page, so it is deleted with the page if the page is never shown.
        page->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // Removed first so the fitting runs only once, on the first Show; returning false lets
            // the Show event reach the page.
            watched->removeEventFilter(this);
            FitCaptions(static_cast<QWidget *>(watched), m_pageSize);
            deleteLater();
        }
        return false;
    }

  private:
    QSize m_pageSize;
};

} // namespace

void FitCaptionsWhenShown(QWidget *page, const QSize &pageSize)
{
    new CaptionFitter(page, pageSize);
}

QLabel *MakeLabel(QWidget *parent, const QString &text, int x, int y, int w, int h, int pixelHeight)
{
    auto *label = new QLabel(text, parent);
    label->setFont(PageFont(pixelHeight));
    // Designed widths are for Tahoma; FitCaptions widens what a substitute
    // font needs once the page is complete.
    label->setGeometry(x, y, w, h);
    return label;
}

CueLineEdit *MakeLabelledField(QWidget *parent, const QString &objectName, const QString &label,
                               const QString &cue, int x, int y, int w, int h, int gap)
{
    auto *field = new CueLineEdit(parent);
    field->setObjectName(objectName);
    field->setGeometry(x, y, w, h);
    field->setCueText(cue);
    // Placed 16 pixels, the label's default height, plus gap above the field, at the same x.
    QLabel *caption = MakeLabel(parent, label, x, y - 16 - gap);
    caption->setObjectName(objectName + QStringLiteral("_label"));
    caption->setBuddy(field);
    field->setAccessibleName(label);
    // Kept as a property so FieldLabel can find the caption from the field alone.
    field->setProperty("captionLabel", QVariant::fromValue<QObject *>(caption));
    return field;
}

CueLineEdit *MakeField(QWidget *parent, const QString &objectName, const QString &accessibleName, int x,
                       int y, int w, int h)
{
    auto *field = new CueLineEdit(parent);
    field->setObjectName(objectName);
    field->setGeometry(x, y, w, h);
    field->setAccessibleName(accessibleName);
    return field;
}

QLabel *FieldLabel(const QWidget *field)
{
    // A field made without a caption, e.g. by MakeField, has no such property and gives null.
    return qobject_cast<QLabel *>(field->property("captionLabel").value<QObject *>());
}
