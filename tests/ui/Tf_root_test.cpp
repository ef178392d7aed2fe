/*
 * GoogleTest cases drive the settings window Tf_root through Qt Test and check what a user would
 * see and what reaches a FakeDialogs object, which records colour-chooser start values and failure
 * messages and hands out queued colour choices. The WindowTest fixture builds one window around
 * that object, stops its start timer and shows it before each test. Small helpers render widgets,
 * count cue-grey pixels, count Show events and print the Tab focus chain. The WindowPages tests
 * build their own windows to check when the four pages are made and shown under Pages::Now and
 * Pages::AfterFirstShow.
 */
#include "base/Failure.h"
#include "support/FakeDialogs.h"
#include "ui/CueLineEdit.h"
#include "ui/DarstellungPage.h"
#include "ui/PageWidgets.h"
#include "ui/Shape.h"
#include "ui/StartnummernInfoPage.h"
#include "ui/Tf_root.h"
#include "ui/UeberschriftPage.h"
#include "ui/VerbindungPage.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

class WindowTest : public ::testing::Test
{
  protected:
    // The start timer is stopped before showing so the start work it would trigger does not run
    // during the test; waiting for exposure makes the later focus and visibility checks reliable.
    void SetUp() override
    {
        w.ti_start->stop();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void; callers still get nullptr for an unknown object name and must check it.
    template <typename T = QWidget> T *find(const char *name)
    {
        T *widget = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Declared before w so it is built first and destroyed last, since the window is given its
    // address.
    FakeDialogs dialogs;
    Tf_root w{&dialogs};
};

TEST_F(WindowTest, OpensWithCaptionFocusAndHiddenPages)
{
    EXPECT_EQ(w.windowTitle(), "VADaroradarAdadad V1.3");
    EXPECT_FALSE(w.P_Einstellungen->isVisible());
    EXPECT_TRUE(w.b_ende->hasFocus());
    EXPECT_EQ(w.b_ende->text(), "speichern + schliessen");
    // Equal minimum and maximum sizes are how a fixed-size window shows up in Qt.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()); // fixed size
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0, 0, 0x80));
    const QStringList captions = {"Verbindung", "Darstellung", "Überschrift", "Startnummern Info"};
    // ASSERT rather than EXPECT so the caption loop never indexes a tab that does not exist.
    ASSERT_EQ(w.P_Einstellungen->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.P_Einstellungen->tabText(i), captions[i]);
}

TEST_F(WindowTest, AccessibleNamesForEveryControl)
{
    // Pairs of object name and expected accessible name; a text field and its colour swatch may
    // share one name, as e_hintergrund and sh_hintergrund do.
    const std::pair<const char *, const char *> names[] = {
        {"e_server", "Server"},
        {"rb_lokal", "lokal"},
        {"e_kundennummer", "Kundennummer"},
        {"e_kdpasswort", "Passwort"},
        {"e_vapasswort", "Veranstaltungs Passwort"},
        {"e_vanr", "Veranstaltungs ID"},
        {"cb_vollbild", "Vollbild"},
        {"e_hintergrund", "Hintergrundfarbe"},
        {"sh_hintergrund", "Hintergrundfarbe"},
        {"tb_trans", "Transparenz Logo"},
        {"e_zweitezeile", "Hintergrundfarbe zweite Zeile"},
        {"sh_zweitezeile", "Hintergrundfarbe zweite Zeile"},
        {"e_erstesEF", "erstes Ergebnisfeld"},
        {"e_letztesEF", "letztes Ergebnisfeld"},
        {"e_anzahlzeilen", "Anzahl der Zeilen"},
        {"e_InfoZeile", "Daten für Detektions Zeile"},
        {"e_timeoutleereZeile", "Sekunden bis zur leeren Zeile"},
        {"e_timeoutlogo", "Sekunden bis zum Logo"},
        {"cb_mitueberschrift", "Überschrift anzeigen"},
        {"cb_startnummerninfo", "mit Startnummern Info"},
        {"e_SNRInfoFelder", "Daten für Startnummern Info"},
        {"e_StartNrInFeld", "suche StartNr in Feld"},
        {"b_ende", "speichern + schliessen"},
        {"b_vorschau", "Vorschau"},
    };
    for (const auto &[object, name] : names) {
        QWidget *widget = find(object);
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(a, nullptr) << object;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(name)) << object;
    }
    // A labelled field's label is its buddy.
    EXPECT_EQ(FieldLabel(w.TabSheet1->e_server)->buddy(), w.TabSheet1->e_server);
}

TEST_F(WindowTest, ConnectionSwitchKeepsHiddenTexts)
{
    VerbindungPage &v = *w.TabSheet1;
    // The page control starts hidden, so it must be shown with this page current before isVisible
    // can report true for any field on it.
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(&v);
    v.e_server->setText("host");
    // Choosing the internet connection swaps the visible fields: customer fields appear, the
    // server field and its label hide.
    QTest::mouseClick(v.rb_imInet, Qt::LeftButton);
    EXPECT_TRUE(v.e_kundennummer->isVisible());
    EXPECT_TRUE(v.e_kdpasswort->isVisible());
    EXPECT_TRUE(FieldLabel(v.e_kdpasswort)->isVisible());
    EXPECT_FALSE(v.e_server->isVisible());
    EXPECT_FALSE(FieldLabel(v.e_server)->isVisible());
    v.e_kundennummer->setText("4711");
    QTest::mouseClick(v.rb_lokal, Qt::LeftButton);
    EXPECT_TRUE(v.e_server->isVisible());
    EXPECT_EQ(v.e_server->text(), "host");
    EXPECT_FALSE(v.e_kundennummer->isVisible());
    QTest::mouseClick(v.rb_lokal, Qt::LeftButton); // already checked: nothing changes
    EXPECT_TRUE(v.rb_lokal->isChecked());
    QTest::mouseClick(v.rb_imInet, Qt::LeftButton);
    // Hidden fields keep their text across switches, so the customer number typed before returning
    // to local mode is still there.
    EXPECT_EQ(v.e_kundennummer->text(), "4711");
    EXPECT_TRUE(v.e_vanr->isVisible());
    EXPECT_TRUE(v.e_vapasswort->isVisible());
}

TEST_F(WindowTest, MaskedFieldsShowTildes)
{
    CueLineEdit *f = w.TabSheet1->e_kdpasswort;
    EXPECT_EQ(f->echoMode(), QLineEdit::Password);
    // The style is asked for the mask character, so the check holds whatever style the platform
    // supplies.
    EXPECT_EQ(f->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f), u'~');
    EXPECT_EQ(w.TabSheet1->e_vapasswort->echoMode(), QLineEdit::Password);
}

TEST_F(WindowTest, DigitFieldsRefuseLettersButShowProgramText)
{
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(w.TabSheet2);
    CueLineEdit *f = w.TabSheet2->e_anzahlzeilen;
    f->setFocus();
    f->clear();
    // Typed keys are filtered to digits: "1a-2x3" leaves "123".
    QTest::keyClicks(f, "1a-2x3");
    EXPECT_EQ(f->text(), "123");
    // Text set by the program bypasses the filter, so "-1" survives with its minus sign.
    f->setProgramText("-1");
    EXPECT_EQ(f->text(), "-1");
}

struct LimitCase {
    const char *field;
    int limit;
};

TEST_F(WindowTest, TypingLimits)
{
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(w.TabSheet2);
    // Field names with their typing limits; twelve typed digits must leave exactly the limit, e.g.
    // 7 characters in e_hintergrund.
    const LimitCase cases[] = {{"e_hintergrund", 7},       {"e_zweitezeile", 7},  {"e_timeoutlogo", 3},
                               {"e_timeoutleereZeile", 3}, {"e_anzahlzeilen", 4}, {"e_erstesEF", 4},
                               {"e_letztesEF", 4}};
    for (const LimitCase &c : cases) {
        auto *f = find<CueLineEdit>(c.field);
        f->setFocus();
        f->clear();
        QTest::keyClicks(f, "123456789012");
        EXPECT_EQ(f->text().size(), c.limit) << c.field;
    }
}

// Program text may exceed the typing limit: nine characters stay in a field whose typed limit is
// 7.
TEST_F(WindowTest, ProgramTextIsNotCutToTheLimit)
{
    CueLineEdit *f = w.TabSheet2->e_hintergrund;
    f->setProgramText("#12345678");
    EXPECT_EQ(f->text(), "#12345678");
    // Typing cannot make it longer.
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(w.TabSheet2);
    f->setFocus();
    // Moves the cursor to the end without selecting, so the typed "9" would be appended rather
    // than replace the text.
    f->end(false);
    QTest::keyClicks(f, "9");
    EXPECT_EQ(f->text(), "#12345678");
}

QImage render(QWidget *widget)
{
    // Paints the widget into a pixmap, so it works on whatever is on screen without reading the
    // display.
    return widget->grab().toImage();
}

// Pixels of the cue's grey (#808080, give or take antialiasing).
int cuePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts only with all three channels equal and red strictly between 0x70 and
            // 0x90, so pure #808080 counts but tinted antialiased edges do not.
            if (c.red() > 0x70 && c.red() < 0x90 && c.red() == c.green() && c.green() == c.blue())
                ++n;
        }
    return n;
}

TEST_F(WindowTest, CueTextOnlyWhileEmptyAndUnfocused)
{
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(w.TabSheet1);
    CueLineEdit *f = w.TabSheet1->e_vanr;
    EXPECT_EQ(f->cueText(), "VA ID (wenn leer dann auto)");
    const int unfocused = cuePixels(render(f));
    // More than 20 grey pixels means the cue is drawn at all; the later checks compare against
    // this count.
    EXPECT_GT(unfocused, 20);
    f->setFocus();
    // Lets the focus change and the repaint it causes take effect before the field is grabbed.
    QApplication::processEvents();
    // Under a fifth of the unfocused count allows for grey pixels that are not cue text, such as
    // frame shading.
    EXPECT_LT(cuePixels(render(f)), unfocused / 5);
    w.b_ende->setFocus();
    QApplication::processEvents();
    // With focus back elsewhere and the field still empty, the cue returns pixel for pixel.
    EXPECT_EQ(cuePixels(render(f)), unfocused);
    f->setText("7");
    EXPECT_LT(cuePixels(render(f)), unfocused / 5);
    EXPECT_EQ(
        w.TabSheet2->e_InfoZeile->cueText(),
        "Daten, es können alle Formeln aus Zeitquell verwendet werden (z.Bsp. Startnr,\"Team \"&&[Verein])");
    EXPECT_TRUE(w.TabSheet4->e_SNRInfoFelder->cueText().endsWith("[Verein]) \\n für neue Zeile"));
}

TEST_F(WindowTest, BackgroundSwatchesFollowTheText)
{
    DarstellungPage &d = *w.TabSheet2;
    // An empty background field shows a white swatch, while the logo swatch checked below turns
    // black for empty text.
    EXPECT_EQ(d.sh_hintergrund->fill(), QColor(Qt::white));
    d.e_hintergrund->setProgramText("#FF8000");
    for (Shape *s : {d.sh_hintergrund, d.sh_logo, d.sh_logo_trans})
        EXPECT_EQ(s->fill(), QColor(255, 128, 0));
    d.e_hintergrund->setProgramText("");
    EXPECT_EQ(d.sh_logo->fill(), QColor(Qt::black));
    // Text that is not a colour leaves the transparent-logo swatch white.
    d.e_hintergrund->setProgramText("blau");
    EXPECT_EQ(d.sh_logo_trans->fill(), QColor(Qt::white));
    d.e_zweitezeile->setProgramText("#12345");
    // "#12345" has only five hex digits and is expected to give the colour (0x12, 0x34, 0x05).
    EXPECT_EQ(d.sh_zweitezeile->fill(), QColor(0x12, 0x34, 0x05));
}

TEST_F(WindowTest, ChoosersStartAtTheFillAndWriteTheText)
{
    DarstellungPage &d = *w.TabSheet2;
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(&d);
    d.e_hintergrund->setProgramText("#00FF00");
    // Chooser values put red in the lowest byte, so 0x0000FF is red and is written back to the
    // field as "#FF0000"; green 0x00FF00 reads the same in either order.
    dialogs.choices.push_back(0x0000FFu); // red
    // A right click on Shape2 opens the background chooser, which starts from the field's current
    // colour.
    QTest::mouseClick(d.Shape2, Qt::RightButton, {}, QPoint(62, 62));
    ASSERT_EQ(dialogs.chooserStarts.size(), 1u);
    EXPECT_EQ(dialogs.chooserStarts[0], 0x00FF00u);
    EXPECT_EQ(d.e_hintergrund->text(), "#FF0000");
    EXPECT_EQ(d.sh_logo->fill(), QColor(255, 0, 0));

    // The choice queue is empty here, which FakeDialogs treats as a cancelled chooser; the chooser
    // start and the field text are both expected to be white.
    QTest::mouseClick(d.Shape8, Qt::LeftButton, {}, QPoint(63, 25)); // cancelled
    EXPECT_EQ(dialogs.chooserStarts.back(), 0xFFFFFFu);
    EXPECT_EQ(d.e_zweitezeile->text(), "#FFFFFF");
    dialogs.choices.push_back(0x0000FFu);
    QTest::mouseClick(d.sh_zweitezeile, Qt::LeftButton);
    EXPECT_EQ(d.e_zweitezeile->text(), "#FF0000");
}

TEST_F(WindowTest, FailuresOfTheWorkGoToTheFailureHandler)
{
    // The save work throws a Failure, so clicking the button must report it through the dialogs
    // and keep the window open.
    w.setSaveWork([] { throw Failure("Datei x kann nicht geöffnet werden. Permission denied"); });
    QTest::mouseClick(w.b_ende, Qt::LeftButton);
    ASSERT_EQ(dialogs.failures.size(), 1);
    // The reported message gains a final dot when it ends in a letter.
    EXPECT_EQ(dialogs.failures[0], "Datei x kann nicht geöffnet werden. Permission denied.");
    EXPECT_TRUE(w.isVisible());
    // Text ending in a dot, a comma or a closing parenthesis is shown unchanged.
    EXPECT_EQ(FailureDisplayText("ends with a dot."), "ends with a dot.");
    EXPECT_EQ(FailureDisplayText("ends with a comma,"), "ends with a comma,");
    EXPECT_EQ(FailureDisplayText("(CRC-Fehler)"), "(CRC-Fehler)");
}

TEST_F(WindowTest, LeavingThePagesRunsTheirExitReactions)
{
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(w.TabSheet3);

    // Pending panel edits are committed when the focus leaves the page
    // "Überschrift" (heading table) and the page control (detection table).
    w.TabSheet2->e_InfoZeile->setProgramText("A,B");
    ASSERT_EQ(w.state().mt_ueberschrift.RecordCount(), 2);
    // (editing mt_spalten commits the heading table first, so it goes first)
    w.state().mt_spalten.Edit();
    w.state().mt_spalten.setText(w.state().mt_spalten.fieldIndex("farbe"), "#00FF00");
    w.state().mt_ueberschrift.Edit();
    w.state().mt_ueberschrift.setText(w.state().mt_ueberschrift.fieldIndex("text"), "Kopf");
    // Focus still inside the heading page, so its pending edit must remain open.
    w.TabSheet3->cb_mitueberschrift->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.state().mt_ueberschrift.State(), TableState::Edit);
    // Focus leaving both the page and the page control commits both tables back to Browse with
    // their new values.
    w.b_ende->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.state().mt_ueberschrift.State(), TableState::Browse);
    EXPECT_EQ(w.state().mt_ueberschrift.asText(w.state().mt_ueberschrift.fieldIndex("text")), "Kopf");
    EXPECT_EQ(w.state().mt_spalten.State(), TableState::Browse);
    EXPECT_EQ(w.state().mt_spalten.asText(w.state().mt_spalten.fieldIndex("farbe")), "#00FF00");
    EXPECT_TRUE(dialogs.failures.isEmpty());
}

TEST_F(WindowTest, FontListsEndOnTheRowTheFormulaWalkStopsOn)
{
    w.P_Einstellungen->show();
    w.P_Einstellungen->setCurrentWidget(w.TabSheet2);
    w.TabSheet2->e_InfoZeile->setProgramText("A,B");
    // The detection formula "A,B" gives two rows, one per column.
    ASSERT_EQ(w.state().mt_spalten.RecordCount(), 2);
    w.state().mt_spalten.First();
    w.state().mt_spalten.Edit();
    w.state().mt_spalten.setText(0, "DejaVu Serif");
    w.state().mt_spalten.setInteger(1, 17);
    w.state().mt_spalten.Next();
    w.state().mt_spalten.Edit();
    w.state().mt_spalten.setText(0, "DejaVu Sans");
    w.state().mt_spalten.setInteger(1, 12);
    // Back on the first row, the font lists show that row's font name and size.
    w.state().mt_spalten.First();
    auto *name = find<QComboBox>("cb_fontname");
    auto *size = find<QComboBox>("cb_fontgroesse");
    ASSERT_TRUE(name && size);
    EXPECT_EQ(name->currentText(), "DejaVu Serif");
    EXPECT_EQ(size->currentText(), "17");
    // Typing walks the rows with the views detached; the lists follow the
    // last row, and the rows are not changed by it.
    w.TabSheet2->e_InfoZeile->setFocus();
    w.TabSheet2->e_InfoZeile->end(false);
    QTest::keyClicks(w.TabSheet2->e_InfoZeile, "X");
    EXPECT_EQ(w.state().mt_spalten.RecNo(), 2);
    EXPECT_EQ(w.state().mt_spalten.asText(6), "BX");
    // The font lists follow row 2 after the walk, and row 2's size stays 12, so the walk did not
    // overwrite it.
    EXPECT_EQ(name->currentText(), "DejaVu Sans");
    EXPECT_EQ(size->currentText(), "12");
    EXPECT_EQ(w.state().mt_spalten.asInteger(1), 12);
    EXPECT_EQ(w.state().mt_spalten.State(), TableState::Browse);
}

TEST_F(WindowTest, FormulaLinesSizeTheTablesAndShowTheCount)
{
    // A comma inside quotes does not split: Startnr, "a, b" and [Name] make 3 columns, sizing both
    // tables to 3 rows.
    w.TabSheet2->e_InfoZeile->setProgramText("Startnr,\"a, b\",[Name]");
    EXPECT_EQ(w.TabSheet2->l_anzahlspalten->text(), "(Anzahl Spalten = 3)");
    EXPECT_EQ(w.state().mt_spalten.RecordCount(), 3);
    EXPECT_EQ(w.state().mt_ueberschrift.RecordCount(), 3);
    // The start-number info formula sizes only its own table; the detection table keeps its 3
    // rows.
    w.TabSheet4->e_SNRInfoFelder->setProgramText("A,B");
    EXPECT_EQ(w.TabSheet4->l_anzahlspalten_snri->text(), "(Anzahl Spalten = 2)");
    EXPECT_EQ(w.state().mt_snrInfo.RecordCount(), 2);
    EXPECT_EQ(w.state().mt_spalten.RecordCount(), 3);
}

// Counts the Show events a widget receives.
class ShowCounter : public QObject
{
  public:
    // Parenting the counter to the watched widget deletes it with that widget, so the tests can
    // allocate it with new and never free it.
    explicit ShowCounter(QWidget *watched) : QObject(watched) { watched->installEventFilter(this); }
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false lets every event reach the widget unchanged; the filter only counts.
        return false;
    }
};

// The window's widgets that Tab reaches, in the order of the focus chain,
// one line each: its class, object name, place in the window and the page it
// is on.
std::string TabChain(Tf_root &w)
{
    std::string chain;
    // The focus chain is a ring through the window, so the walk starts after the window and stops
    // on reaching it again.
    for (QWidget *i = w.nextInFocusChain(); i != &w; i = i->nextInFocusChain()) {
        if (!(i->focusPolicy() & Qt::TabFocus))
            continue;
        QString page = QStringLiteral("-");
        // A widget outside all four pages keeps "-" as its page; inside one, the page's class name
        // is used.
        for (QWidget *p : {static_cast<QWidget *>(w.TabSheet1), static_cast<QWidget *>(w.TabSheet2),
                           static_cast<QWidget *>(w.TabSheet3), static_cast<QWidget *>(w.TabSheet4)})
            if (p->isAncestorOf(i))
                page = QString::fromLatin1(p->metaObject()->className());
        // The widget's origin in window coordinates, which gives lines such as "ScrollRightButton
        // 8,7 -".
        const QPoint at = i->mapTo(&w, QPoint());
        chain += QStringLiteral("%1 %2 %3,%4 %5\n")
                     .arg(QString::fromLatin1(i->metaObject()->className()), i->objectName())
                     .arg(at.x())
                     .arg(at.y())
                     .arg(page)
                     .toStdString();
    }
    return chain;
}

TEST(WindowPages, NoPageIsShownBeforeTheLoadShowsThePages)
{
    // Both page modes are run: after explicit makePages and show, no page and not the page control
    // may have received a Show event.
    for (const Tf_root::Pages pages : {Tf_root::Pages::Now, Tf_root::Pages::AfterFirstShow}) {
        FakeDialogs dialogs;
        Tf_root w(&dialogs, nullptr, pages);
        w.ti_start->stop();
        w.makePages();
        auto *control = new ShowCounter(w.P_Einstellungen);
        auto *verbindung = new ShowCounter(w.TabSheet1);
        auto *darstellung = new ShowCounter(w.TabSheet2);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        EXPECT_EQ(control->shows, 0);
        EXPECT_EQ(verbindung->shows, 0);
        EXPECT_EQ(darstellung->shows, 0);
        // showPages shows the page control and the "Darstellung" page once; the "Verbindung" page
        // gets no Show, since "Darstellung" becomes current.
        w.showPages();
        EXPECT_EQ(control->shows, 1);
        EXPECT_EQ(verbindung->shows, 0);
        EXPECT_EQ(darstellung->shows, 1);
        EXPECT_TRUE(w.TabSheet2->isVisible());
    }
}

TEST(WindowPages, PagesMadeAfterTheFirstShowComeOnceTheWindowIsShown)
{
    FakeDialogs dialogs;
    Tf_root w(&dialogs, nullptr, Tf_root::Pages::AfterFirstShow);
    w.ti_start->stop();
    EXPECT_FALSE(w.pagesMade());
    EXPECT_EQ(w.TabSheet1, nullptr);
    EXPECT_EQ(w.P_Einstellungen->count(), 0);
    // Showing the window does not make the pages at once; they come only after the event loop
    // runs.
    w.show();
    // The window is shown without its pages; they are made right after.
    EXPECT_FALSE(w.pagesMade());
    // Waits up to 10000 ms for the pages to be made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pagesMade(); }, 10000));
    ASSERT_EQ(w.P_Einstellungen->count(), 4);
    EXPECT_EQ(w.P_Einstellungen->widget(1), w.TabSheet2);
    EXPECT_FALSE(w.P_Einstellungen->isVisible());
    EXPECT_NE(w.fontNames(), nullptr);
    // Made once only.
    const VerbindungPage *verbindung = w.TabSheet1;
    // A second makePages is expected to change nothing: same first page, still 4 tabs.
    w.makePages();
    EXPECT_EQ(w.TabSheet1, verbindung);
    EXPECT_EQ(w.P_Einstellungen->count(), 4);
}

TEST(WindowPages, TheLoadMakesThePagesWhenTheyAreNotMadeYet)
{
    FakeDialogs dialogs;
    Tf_root w(&dialogs, nullptr, Tf_root::Pages::AfterFirstShow);
    w.ti_start->stop();
    bool loaded = false;
    // The start work records whether the pages exist when it runs, then shows them.
    w.setStartWork([&] {
        loaded = w.pagesMade();
        w.showPages();
    });
    // Calling the timer slot directly runs the start work without waiting for the stopped timer.
    w.ti_startTimer();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(w.P_Einstellungen->currentWidget(), w.TabSheet2);
}

TEST(WindowPages, PagesMadeLaterHaveTheTabOrderOfPagesMadeAtOnce)
{
    FakeDialogs dialogs;
    Tf_root now(&dialogs, nullptr, Tf_root::Pages::Now);
    Tf_root later(&dialogs, nullptr, Tf_root::Pages::AfterFirstShow);
    // Both windows are shown and given time to make their pages before their focus chains are
    // compared.
    for (Tf_root *w : {&now, &later}) {
        w->ti_start->stop();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->pagesMade(); }, 10000));
        w->showPages();
    }
    const std::string expected = TabChain(now);
    EXPECT_EQ(TabChain(later), expected);
    // "Vorschau" follows the last control of the last page, the tab bar
    // comes before the first control of the first page.
    EXPECT_NE(expected.find("StartnummernInfoPage\nQPushButton b_vorschau "), std::string::npos) << expected;
    EXPECT_NE(expected.find("ScrollRightButton 8,7 -\nCueLineEdit e_server "), std::string::npos) << expected;
}

} // namespace
