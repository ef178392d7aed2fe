/*
 * An in-memory table of rows of FieldValue with a cursor and four states: Browse, Edit, Insert and
 * Inactive. Edits go into a buffer, copied from the current row or blank for a new row, and reach
 * the rows only on Post. Moves and most operations first run commitStep, which lets observers push
 * pending input and then posts or cancels. Views attach through ViewLink, whose observers hear of
 * changes while the table is active. A table can follow another table's link as its master,
 * committing its own row before that link's other observers and going to First when the link goes
 * on or off. Errors are thrown as Failure.
 */
#include "columns/FormatTable.h"

#include "base/Failure.h"
#include "base/NumberText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace
{

// Translated where they are thrown, in the language chosen by then.
const char kNotEditing[] =
    QT_TRANSLATE_NOOP("FormatTable", "Datenmenge weder im Editier- noch im Einfügemodus");
const char kEmpty[] = QT_TRANSLATE_NOOP("FormatTable", "Operation bei leerer Datenmenge nicht ausführbar");
const char kClosed[] =
    QT_TRANSLATE_NOOP("FormatTable", "Operation bei geschlossener Datenmenge nicht ausführbar");

// Optional sign and decimal digits, nothing else.
bool isWholeDecimal(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Empty text and a sign alone are no number: "" and "-" give false, "-12" gives true, "1.0"
    // false.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// Used for text going into a Flag field: "000" and "-0" give false, "007" gives true.
bool hasNonZeroDigit(const QString &text)
{
    for (QChar c : text)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

QString numberText(double number)
{
    // The shortest text that reads back as the same double: 0.1 gives "0.1", not
    // "0.10000000000000001".
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// Nearest whole number, halves to the even neighbour; nothing outside 32 bits.
std::optional<int32_t> roundToInt32(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    double r = std::round(number); // halves away from zero
    // 2.5 rounds to 3, which is odd, so it becomes 3 - 1 = 2; -2.5 rounds to -3 and becomes -2;
    // 3.5 gives 4 and stays.
    if (std::fabs(number - std::trunc(number)) == 0.5 && std::fmod(r, 2.0) != 0.0)
        r -= std::copysign(1.0, number);
    // Checked after rounding, so 2147483647.4 still fits but 2147483647.5 rounds to 2147483648 and
    // is refused.
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return int32_t(r);
}

FieldValue unsetValue()
{
    return FieldValue();
}

} // namespace

// ---------------------------------------------------------------- ViewLink

ViewLink::ViewLink(FormatTable *table)
{
    setTable(table);
}

ViewLink::~ViewLink()
{
    // Each detail table forgets its master, so its own destructor does not reach this link once it
    // is gone.
    for (FormatTable *detail : std::vector<FormatTable *>(m_details))
        detail->masterLinkGone();
    // Detaching keeps the table from notifying a destroyed link.
    if (m_table)
        m_table->detachLink(this);
}

void ViewLink::setTable(FormatTable *table)
{
    if (table == m_table)
        return;
    // Observers hear linkChanged only when being active flips: moving between two open tables
    // tells them nothing.
    const bool wasActive = isActive();
    if (m_table)
        m_table->detachLink(this);
    m_table = table;
    if (m_table)
        m_table->attachLink(this);
    const bool active = isActive();
    if (active != wasActive)
        for (FormatTableObserver *o : std::vector<FormatTableObserver *>(m_observers))
            o->linkChanged(active);
}

bool ViewLink::isActive() const
{
    // A link with no table, or with a closed one, is inactive and hears no notifications.
    return m_table && m_table->State() != TableState::Inactive;
}

void ViewLink::addObserver(FormatTableObserver *o)
{
    // A null observer and a second add of the same one are ignored, so each observer is told once
    // per event.
    if (o && std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end())
        m_observers.push_back(o);
}

void ViewLink::removeObserver(FormatTableObserver *o)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

void ViewLink::notify(void (FormatTableObserver::*event)())
{
    // An observer may detach itself or others while being told.
    for (FormatTableObserver *o : std::vector<FormatTableObserver *>(m_observers))
        (o->*event)();
}

// ---------------------------------------------------------------- FormatTable

// The heading table watches the detection table's view link: commits there
// commit the heading row first, and the link going on or off rewinds it.
class MasterFollower : public FormatTableObserver
{
  public:
    explicit MasterFollower(FormatTable &detail) : m_detail(detail) {}
    void commitPendingEdit() override;
    // A master link going on or off puts this table back on its first row.
    void linkChanged(bool) override { m_detail.First(); }

  private:
    FormatTable &m_detail;
};

struct FormatTable::Impl {
    // Browse from the start, so a new table can be used without Open.
    TableState state = TableState::Browse;
    std::vector<std::vector<FieldValue>> rows;
    int cur = -1; // index of the current row, -1 for none
    // bof and eof are only meaningful together with cur; placeCursor keeps the three consistent.
    bool bof = true;
    bool eof = true;
    // The row being edited or inserted; only meaningful while the state is Edit or Insert.
    std::vector<FieldValue> buffer;
    // Set by every field write; commitStep posts a modified buffer and discards an unmodified one.
    bool modified = false;
    int insertAt = 0; // where a new row in insert state goes when posted
    std::function<void()> afterScroll;
    std::vector<ViewLink *> links;
    ViewLink *master = nullptr;
    // Created once on the first setMasterSource and kept for later masters.
    std::unique_ptr<MasterFollower> follower;
};

void MasterFollower::commitPendingEdit()
{
    m_detail.commitStep();
}

FormatTable::FormatTable(QString name, std::vector<FieldDef> fields)
    : m_name(std::move(name)), m_fields(std::move(fields)), d(std::make_unique<Impl>())
{
}

FormatTable::~FormatTable()
{
    // Leaving the master first takes this table's follower out of that link's observers.
    setMasterSource(nullptr);
    for (ViewLink *link : std::vector<ViewLink *>(d->links))
        link->m_table = nullptr;
}

// ---------------------------------------------------------------- notifications

void FormatTable::fail(const char *message) const
{
    // Translated at the throw, so the message uses the language in force then: "NAME: text".
    throw Failure(QStringLiteral("%1: %2").arg(m_name, QCoreApplication::translate("FormatTable", message)));
}

void FormatTable::notify(void (FormatTableObserver::*event)())
{
    // Only active links hear it; the copy lets a link detach while the loop runs.
    for (ViewLink *link : std::vector<ViewLink *>(d->links))
        if (link->isActive())
            link->notify(event);
}

void FormatTable::fireAfterScroll()
{
    if (d->afterScroll) {
        // A copy, so the handler may replace or clear itself through setAfterScroll while it runs.
        const std::function<void()> handler = d->afterScroll;
        handler();
    }
}

void FormatTable::setState(TableState state)
{
    // Setting the same state again sends no stateChanged.
    if (d->state == state)
        return;
    d->state = state;
    notify(&FormatTableObserver::stateChanged);
}

bool FormatTable::editing() const
{
    return d->state == TableState::Edit || d->state == TableState::Insert;
}

void FormatTable::checkOpen() const
{
    if (d->state == TableState::Inactive)
        fail(kClosed);
}

void FormatTable::commitStep()
{
    // Observers commit first; on a master link that includes MasterFollower, which commits the
    // detail table before any panel commits.
    notify(&FormatTableObserver::commitPendingEdit);
    if (editing()) {
        // Views write what is still in their inputs into the buffer before the choice below.
        notify(&FormatTableObserver::writePendingInput);
        // An edit with no field written is cancelled, so simply leaving a row never writes it
        // back.
        if (d->modified)
            Post();
        else
            Cancel();
    }
}

void FormatTable::placeCursor(int index)
{
    const int n = int(d->rows.size());
    // No rows: cur is -1 and both bof and eof are true.
    if (n == 0) {
        d->cur = -1;
        d->bof = d->eof = true;
        return;
    }
    // Out of range is clamped: with 5 rows, index 9 gives row 4 and -1 gives row 0; eof is always
    // cleared.
    d->cur = std::clamp(index, 0, n - 1);
    d->bof = d->cur == 0;
    d->eof = false;
}

// ---------------------------------------------------------------- operations

void FormatTable::Open()
{
    if (d->state != TableState::Inactive)
        return;
    // Rows are kept across Close and Open; only the buffer was dropped.
    d->state = TableState::Browse;
    placeCursor(0);
    for (ViewLink *link : std::vector<ViewLink *>(d->links))
        for (FormatTableObserver *o : std::vector<FormatTableObserver *>(link->m_observers))
            o->linkChanged(true);
    notify(&FormatTableObserver::dataChanged);
}

void FormatTable::Close()
{
    if (d->state == TableState::Inactive)
        return;
    d->buffer.clear();
    d->modified = false;
    // Set directly, so observers get linkChanged(false) below and no stateChanged.
    d->state = TableState::Inactive;
    for (ViewLink *link : std::vector<ViewLink *>(d->links))
        for (FormatTableObserver *o : std::vector<FormatTableObserver *>(link->m_observers))
            o->linkChanged(false);
}

void FormatTable::First()
{
    checkOpen();
    commitStep();
    placeCursor(0);
    d->bof = true;
    notify(&FormatTableObserver::dataChanged);
    fireAfterScroll();
}

void FormatTable::Next()
{
    checkOpen();
    commitStep();
    // Once at the end, Next neither moves nor notifies.
    if (d->eof)
        return;
    if (d->cur + 1 < int(d->rows.size())) {
        ++d->cur;
        d->bof = false;
    } else {
        // On the last row eof is set and the cursor stays: with 3 rows at index 2, cur stays 2.
        d->eof = true;
    }
    notify(&FormatTableObserver::dataChanged);
    fireAfterScroll();
}

void FormatTable::Last()
{
    checkOpen();
    commitStep();
    // An empty table gives -1, so cur is -1 and eof was already true.
    placeCursor(int(d->rows.size()) - 1);
    d->eof = true;
    notify(&FormatTableObserver::dataChanged);
    fireAfterScroll();
}

bool FormatTable::Eof() const
{
    return d->eof;
}

bool FormatTable::Bof() const
{
    return d->bof;
}

int FormatTable::RecNo() const
{
    // Numbers are one-based; a row still being inserted, or no row at all, gives -1.
    if (d->state == TableState::Insert || d->cur < 0)
        return -1;
    return d->cur + 1;
}

int FormatTable::RecordCount() const
{
    checkOpen();
    return int(d->rows.size());
}

void FormatTable::Append()
{
    checkOpen();
    commitStep();
    d->buffer.assign(m_fields.size(), unsetValue());
    d->modified = false;
    // The new row is appended at the end when posted, whatever the cursor's row is.
    d->insertAt = int(d->rows.size());
    setState(TableState::Insert);
    // The buffer is all unset and unmodified, so a move before any field is written drops the new
    // row.
    notify(&FormatTableObserver::dataChanged);
    fireAfterScroll();
}

void FormatTable::InsertRecord(const QStringList &values)
{
    checkOpen();
    commitStep();
    // Fill the new row in a scratch buffer first: a value that does not
    // convert leaves the table as it was.
    std::vector<FieldValue> row(m_fields.size(), unsetValue());
    // Extra values are ignored and missing ones stay unset.
    for (int i = 0; i < values.size() && i < int(m_fields.size()); ++i)
        assignText(row[i], m_fields[i], values[i]);
    // The row goes in before the current one, or at index 0 on an empty table, and is stored
    // directly with no Insert state or Post.
    const int at = std::max(d->cur, 0);
    d->rows.insert(d->rows.begin() + at, std::move(row));
    placeCursor(at);
    notify(&FormatTableObserver::dataChanged);
}

bool FormatTable::CopyRecord(int source, int destination)
{
    const int n = int(d->rows.size());
    // Positions are one-based; destination -1 appends and 0 counts as 1.
    if (source == destination || source < 1 || source > n || destination < -1 || destination > n)
        return false;
    // With 3 rows, destination 3 gives index 2, before the last row; only -1 puts the copy after
    // it.
    const int at = destination == -1 ? n : std::max(destination, 1) - 1;
    std::vector<FieldValue> copy = d->rows[source - 1];
    d->rows.insert(d->rows.begin() + at, std::move(copy));
    // The cursor keeps its row; a copy inserted before it pushes it down.
    if (d->cur >= 0 && at <= d->cur)
        ++d->cur;
    // A pending new row keeps its place after the copy, as the cursor does.
    if (d->state == TableState::Insert && at <= d->insertAt)
        ++d->insertAt;
    // Neither state nor observers are told; callers refresh the views themselves.
    return true;
}

void FormatTable::Delete()
{
    checkOpen();
    if (d->state == TableState::Insert) {
        // Deleting the row being inserted just drops it; no stored row is removed.
        Cancel();
        return;
    }
    if (d->rows.empty() || d->cur < 0)
        fail(kEmpty);
    // Observers may commit, but pending input is not written: a pending edit of the deleted row is
    // discarded.
    notify(&FormatTableObserver::commitPendingEdit);
    const int at = d->cur;
    d->rows.erase(d->rows.begin() + at);
    d->buffer.clear();
    d->modified = false;
    setState(TableState::Browse);
    // The cursor keeps its index, landing on the next row, or on the new last row when the last
    // one was deleted.
    placeCursor(at);
    notify(&FormatTableObserver::dataChanged);
    fireAfterScroll();
}

void FormatTable::Edit()
{
    checkOpen();
    if (editing())
        return;
    commitStep();
    // An empty table has no row to edit, so Edit opens a new row at index 0 instead.
    if (d->rows.empty()) {
        d->buffer.assign(m_fields.size(), unsetValue());
        d->modified = false;
        d->insertAt = 0;
        setState(TableState::Insert);
        notify(&FormatTableObserver::dataChanged);
        fireAfterScroll();
        return;
    }
    // With no current row the first row is edited and the cursor moves to it.
    d->buffer = d->rows[d->cur < 0 ? 0 : d->cur];
    if (d->cur < 0)
        placeCursor(0);
    d->modified = false;
    setState(TableState::Edit);
}

void FormatTable::Post()
{
    if (!editing())
        fail(kNotEditing);
    // Observers push their input and commit before the buffer is stored.
    notify(&FormatTableObserver::writePendingInput);
    notify(&FormatTableObserver::commitPendingEdit);
    if (!editing()) // an observer's commit already finished the edit
        return;
    if (d->state == TableState::Edit) {
        d->rows[d->cur] = d->buffer;
    } else {
        // Clamped because rows may have been removed since Append or Edit chose the place.
        const int at = std::clamp(d->insertAt, 0, int(d->rows.size()));
        d->rows.insert(d->rows.begin() + at, d->buffer);
        // The cursor follows the row just posted.
        placeCursor(at);
    }
    d->buffer.clear();
    d->modified = false;
    setState(TableState::Browse);
    notify(&FormatTableObserver::dataChanged);
}

void FormatTable::EditCurrent(const std::function<void()> &write)
{
    checkOpen();
    commitStep();
    if (d->rows.empty() || d->cur < 0)
        fail(kEmpty);
    d->buffer = d->rows[size_t(d->cur)];
    d->modified = false;
    // Set directly, without stateChanged, so views hear nothing of this short edit except
    // rowChanged from field writes.
    d->state = TableState::Edit;
    // Whatever write() does, even a throw, the state returns to Browse and the buffer is dropped.
    const auto back = qScopeGuard([this] {
        d->buffer.clear();
        d->modified = false;
        d->state = TableState::Browse;
    });
    write();
    // Reached only when write() returns, so a throwing write leaves the row as it was.
    d->rows[size_t(d->cur)] = d->buffer;
}

void FormatTable::Cancel()
{
    if (!editing())
        return;
    const bool wasInsert = d->state == TableState::Insert;
    d->buffer.clear();
    d->modified = false;
    setState(TableState::Browse);
    notify(&FormatTableObserver::dataChanged);
    // The view moves from the new row back to the current one, so the after-scroll handler runs;
    // cancelling an edit keeps the row.
    if (wasInsert)
        fireAfterScroll();
}

void FormatTable::Refresh()
{
    checkOpen();
    commitStep();
    notify(&FormatTableObserver::dataChanged);
}

void FormatTable::EmptyTable()
{
    checkOpen();
    commitStep();
    d->rows.clear();
    // With the rows gone this gives cur -1 and both ends true.
    placeCursor(-1);
    notify(&FormatTableObserver::dataChanged);
}

// The rows as the views see them: the pending buffer in place of the edited row, or in the insert
// position.
std::vector<std::vector<FieldValue>> FormatTable::effectiveRows() const
{
    std::vector<std::vector<FieldValue>> rows = d->rows;
    if (d->state == TableState::Edit && d->cur >= 0 && d->cur < int(rows.size()))
        rows[size_t(d->cur)] = d->buffer;
    else if (d->state == TableState::Insert)
        rows.insert(rows.begin() + std::clamp(d->insertAt, 0, int(rows.size())), d->buffer);
    return rows;
}

int FormatTable::currentIndex() const
{
    // During an insert, the index the new row will get when posted.
    if (d->state == TableState::Insert)
        return std::clamp(d->insertAt, 0, int(d->rows.size()));
    return d->cur;
}

void FormatTable::RestoreRows(std::vector<std::vector<FieldValue>> rows, int current)
{
    checkOpen();
    const int n = int(rows.size());
    // The cursor is clamped into the new rows; no rows gives -1.
    const int cur = n == 0 ? -1 : std::clamp(current, 0, n - 1);
    const bool wasEditing = editing();
    // A pending edit is dropped without posting; the restored rows replace it.
    if (wasEditing) {
        d->buffer.clear();
        d->modified = false;
        setState(TableState::Browse);
    }
    const bool sameShape = d->cur == cur && int(d->rows.size()) == n;
    // Where only the current row differs (the undo of a field's edit), the
    // panels hear what a field written tells them.
    bool onlyCurrent = sameShape && cur >= 0;
    // True only when every row but the current one is equal and the row count and cursor are
    // unchanged.
    for (int r = 0; onlyCurrent && r < n; ++r)
        onlyCurrent = r == cur || d->rows[size_t(r)] == rows[size_t(r)];
    if (onlyCurrent) {
        const std::vector<FieldValue> &before = d->rows[size_t(cur)];
        const std::vector<FieldValue> &after = rows[size_t(cur)];
        if (before == after) {
            // The restored rows equal the stored ones; only a dropped edit needs the views to
            // reload.
            if (wasEditing)
                notify(&FormatTableObserver::dataChanged);
            return;
        }
        // The font lists follow the row's font, so they hear of a new one.
        const bool fontChanged =
            before[size_t(FontField::Schriftname)] != after[size_t(FontField::Schriftname)] ||
            before[size_t(FontField::Schriftgroesse)] != after[size_t(FontField::Schriftgroesse)];
        d->rows = std::move(rows);
        // A dropped edit makes the views reload; otherwise they hear the same rowChanged a field
        // write sends.
        notify(wasEditing ? &FormatTableObserver::dataChanged : &FormatTableObserver::rowChanged);
        if (fontChanged)
            fireAfterScroll();
        return;
    }
    const bool sameCurrentRow =
        d->cur == cur &&
        (cur < 0 || (cur < int(d->rows.size()) && d->rows[size_t(cur)] == rows[size_t(cur)]));
    d->rows = std::move(rows);
    placeCursor(cur);
    notify(&FormatTableObserver::dataChanged);
    if (!sameCurrentRow)
        fireAfterScroll();
}

TableState FormatTable::State() const
{
    return d->state;
}

bool FormatTable::isModified() const
{
    // Edits through EditCurrent do not count once it returns, as the state is back to Browse.
    return editing() && d->modified;
}

// ---------------------------------------------------------------- fields

int FormatTable::fieldCount() const
{
    return int(m_fields.size());
}

const FieldDef &FormatTable::field(int pos) const
{
    return m_fields.at(size_t(pos));
}

int FormatTable::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int FormatTable::fieldIndex(Field meaning) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].meaning == meaning)
            return int(i);
    return -1;
}

const FieldValue &FormatTable::current(int pos) const
{
    static const FieldValue unset;
    if (pos < 0 || pos >= int(m_fields.size()))
        return unset;
    // While editing, reads see the buffer, so views show values not yet posted.
    if (editing())
        return d->buffer[size_t(pos)];
    if (d->cur >= 0 && d->cur < int(d->rows.size()))
        return d->rows[size_t(d->cur)][size_t(pos)];
    // Bad positions and a missing row share one static unset value, never a reference into the
    // rows.
    return unset;
}

bool FormatTable::isNull(int pos) const
{
    return current(pos).isNull;
}

QString FormatTable::asText(int pos) const
{
    if (pos < 0 || pos >= int(m_fields.size()))
        return QString();
    return m_fields[size_t(pos)].toText(current(pos));
}

int32_t FormatTable::asInteger(int pos) const
{
    const FieldValue &v = current(pos);
    // A null value reads as 0 whatever the field's type.
    if (v.isNull)
        return 0;
    switch (field(pos).type) {
    case FieldType::Text:
        // Text that does not parse gives 0.
        return ParseIntOrDefault(v.text, 0);
    case FieldType::Integer:
        return v.integer;
    case FieldType::Flag:
        return v.flag ? 1 : 0;
    }
    return 0;
}

bool FormatTable::asFlag(int pos) const
{
    const FieldValue &v = current(pos);
    if (v.isNull)
        return false;
    switch (field(pos).type) {
    case FieldType::Text:
        // A word TrueFalseWord knows decides; any other text goes to IsTrueFlag.
        return TrueFalseWord(v.text).value_or(IsTrueFlag(v.text));
    case FieldType::Integer:
        return v.integer != 0;
    case FieldType::Flag:
        return v.flag;
    }
    return false;
}

FieldValue FormatTable::value(int pos) const
{
    return current(pos);
}

FieldValue &FormatTable::writable(int pos)
{
    // Writes outside Edit or Insert fail, so no stored row is changed directly.
    if (!editing())
        fail(kNotEditing);
    if (pos < 0 || pos >= int(m_fields.size()))
        throw Failure(QCoreApplication::translate("FormatTable", "Feld %1 nicht gefunden").arg(pos));
    return d->buffer[size_t(pos)];
}

void FormatTable::fieldWritten()
{
    d->modified = true;
    // Every setter ends here, so each write marks the buffer modified and tells the views of the
    // row.
    notify(&FormatTableObserver::rowChanged);
}

void FormatTable::assignText(FieldValue &target, const FieldDef &def, const QString &text)
{
    std::optional<FieldValue> v = def.fromText(text);
    if (!v) {
        // Integer fields name the rejected text; other types give only the field's name.
        if (def.type == FieldType::Integer)
            throw Failure(
                QCoreApplication::translate("FormatTable", "'%1' ist kein gültiger Integerwert für Feld '%2'")
                    .arg(text, def.name));
        throw Failure(
            QCoreApplication::translate("FormatTable", "Ungültiger Wert für Feld '%1'").arg(def.name));
    }
    target = std::move(*v);
}

void FormatTable::setText(int pos, const QString &text)
{
    FieldValue &target = writable(pos);
    // writable has already checked pos, so the index into m_fields is valid here.
    assignText(target, m_fields[size_t(pos)], text);
    fieldWritten();
}

void FormatTable::setInteger(int pos, int32_t value)
{
    FieldValue &target = writable(pos);
    const FieldDef &def = m_fields[size_t(pos)];
    FieldValue v;
    v.isNull = false;
    switch (def.type) {
    case FieldType::Text:
        // The number becomes decimal text, passed through CutToSize with the field's size.
        v.text = CutToSize(QString::number(value), def.size);
        break;
    case FieldType::Integer:
        v.integer = value;
        break;
    case FieldType::Flag:
        // Any non-zero value sets the flag: 5 and -1 both give true.
        v.flag = value != 0;
        break;
    }
    target = v;
    fieldWritten();
}

void FormatTable::setFlag(int pos, bool value)
{
    FieldValue &target = writable(pos);
    const FieldDef &def = m_fields[size_t(pos)];
    FieldValue v;
    v.isNull = false;
    switch (def.type) {
    case FieldType::Text:
        // Text fields get the words "true" or "false", passed through CutToSize with the field's
        // size.
        v.text = CutToSize(value ? QStringLiteral("true") : QStringLiteral("false"), def.size);
        break;
    case FieldType::Integer:
        v.integer = value ? 1 : 0;
        break;
    case FieldType::Flag:
        v.flag = value;
        break;
    }
    target = v;
    fieldWritten();
}

void FormatTable::setNull(int pos)
{
    writable(pos) = FieldValue();
    fieldWritten();
}

void FormatTable::setGeneric(int pos, const GenericValue &value)
{
    FieldValue &target = writable(pos);
    const FieldDef &def = m_fields[size_t(pos)];
    const auto invalid = [&def]() {
        return Failure(
            QCoreApplication::translate("FormatTable", "Ungültiger Wert für Feld '%1'").arg(def.name));
    };
    // A Null value leaves v as a default FieldValue, the same as setNull writes.
    FieldValue v;
    if (value.kind != GenericValue::Kind::Null) {
        v.isNull = false;
        switch (def.type) {
        case FieldType::Text:
            if (value.kind == GenericValue::Kind::Text)
                v.text = value.text;
            else if (value.kind == GenericValue::Kind::Number)
                v.text = numberText(value.number);
            else
                v.text = value.boolean ? QStringLiteral("true") : QStringLiteral("false");
            v.text = CutToSize(v.text, def.size);
            break;
        case FieldType::Integer:
            if (value.kind == GenericValue::Kind::Text) {
                if (isWholeDecimal(value.text)) {
                    bool ok = false;
                    // toInt fails for decimals outside int: "99999999999" passes the digit check
                    // but is still refused here.
                    const int n = value.text.toInt(&ok);
                    if (!ok)
                        throw invalid();
                    v.integer = n;
                } else if (const std::optional<bool> b = TrueFalseWord(value.text)) {
                    v.integer = *b ? 1 : 0;
                } else {
                    throw invalid();
                }
            } else if (value.kind == GenericValue::Kind::Number) {
                // Numbers round half to even, so 2.5 gives 2; NaN, infinities and values outside
                // 32 bits are refused.
                const std::optional<int32_t> n = roundToInt32(value.number);
                if (!n)
                    throw invalid();
                v.integer = *n;
            } else {
                // A boolean true becomes -1 here, unlike setFlag and text words, which give 1.
                v.integer = value.boolean ? -1 : 0;
            }
            break;
        case FieldType::Flag:
            if (value.kind == GenericValue::Kind::Text) {
                if (isWholeDecimal(value.text))
                    v.flag = hasNonZeroDigit(value.text);
                else if (const std::optional<bool> b = TrueFalseWord(value.text))
                    v.flag = *b;
                else
                    throw invalid();
            } else if (value.kind == GenericValue::Kind::Number) {
                if (std::isnan(value.number))
                    throw invalid();
                // Any number but zero is true, infinities included.
                v.flag = value.number != 0;
            } else {
                v.flag = value.boolean;
            }
            break;
        }
    }
    // The field changes only after every check, so a refused value leaves the buffer as it was.
    target = v;
    fieldWritten();
}

// ---------------------------------------------------------------- links

void FormatTable::setAfterScroll(std::function<void()> handler)
{
    d->afterScroll = std::move(handler);
}

bool FormatTable::hasAfterScroll() const
{
    return bool(d->afterScroll);
}

void FormatTable::setMasterSource(ViewLink *master)
{
    if (master == d->master)
        return;
    // Leaving the old master removes the follower and this table from its details.
    if (d->master) {
        d->master->removeObserver(d->follower.get());
        auto &details = d->master->m_details;
        details.erase(std::remove(details.begin(), details.end(), this), details.end());
    }
    d->master = master;
    if (master) {
        if (!d->follower)
            d->follower = std::make_unique<MasterFollower>(*this);
        // In front of the panels: the heading row is committed before anything else.
        master->m_observers.insert(master->m_observers.begin(), d->follower.get());
        master->m_details.push_back(this);
    }
}

void FormatTable::masterLinkGone()
{
    // Only the pointer is cleared; the follower stays owned here and is reused if a new master is
    // set.
    d->master = nullptr;
}

const std::vector<std::vector<FieldValue>> &FormatTable::rows() const
{
    return d->rows;
}

void FormatTable::attachLink(ViewLink *link)
{
    // Attaching the same link twice keeps one entry, so each link is notified once.
    if (std::find(d->links.begin(), d->links.end(), link) == d->links.end())
        d->links.push_back(link);
}

void FormatTable::detachLink(ViewLink *link)
{
    d->links.erase(std::remove(d->links.begin(), d->links.end(), link), d->links.end());
}
