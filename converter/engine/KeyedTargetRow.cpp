/*
 * Finds, for one record of a job that updates by key, the target row the record changes, and
 * checks after the record's script that the row it wrote is still the record's. search() builds a
 * match from the key and, for a table or view source, from the source's primary-key columns,
 * leaving out those the script is known to write. choose() then decides from the opened rows
 * between the found row, a new row, a reopened search or a failure, and check() compares what the
 * script left against that match. Column types, the source's key, how the script treats each
 * column and whether a set of columns may repeat are looked up once and cached. One counter
 * recordset serves the type query and every row count, and it is closed before and after each use.
 */
#include "converter/engine/KeyedTargetRow.h"

#include "common/ErrorText.h"
#include "converter/engine/RowCount.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/QuietAdoCalls.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/CatalogTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Operators.h"

namespace converter::engine {

namespace {

// Null and Empty both count as missing, so sameValue treats any two missing values as equal.
bool isMissing(const vb::Variant &value)
{
    return value.isNull() || value.isEmpty();
}

// Used by choose to take the untried columns out of a match; names compare without case, as the
// lowercased keys of heldColumns and writing do.
void removeColumns(QList<ComparedColumn> &columns, const QStringList &names)
{
    columns.removeIf([&](const ComparedColumn &c) { return names.contains(c.name, Qt::CaseInsensitive); });
}

} // namespace

KeyedTargetRow::KeyedTargetRow(CJob &job, CDatabase &target, const StoreSyntax &syntax, ado::Recordset &counter,
                               std::function<void(const QString &)> notice)
    : m_job(job), m_target(target), m_syntax(syntax), m_counter(counter), m_notice(std::move(notice))
{
}

// Built on the first call and kept for the object's life, whether or not the lookups failed: each
// column's type from the provider, then, where the dialect has a query for it, the cast type the
// store reports.
const QHash<QString, HeldColumn> &KeyedTargetRow::heldColumns()
{
    if (m_held)
        return *m_held;
    // Emplaced before the try, so a provider that throws leaves an empty or partial map that is
    // cached and not asked again.
    m_held.emplace();
    const QString table = m_job.JobDest()->ItemObjectName();
    try {
        for (const ado::ColumnDefinition &column : m_target.Connection()->provider().columns(table))
            m_held->insert(column.name.toLower(), HeldColumn{column.type, QString()});
    } catch (const vb::Error &) {
        // A table whose columns the store does not describe is compared in the job's types.
        vb::PendingError::clear();
    }
    // An empty query means the dialect reads no cast types; every column then keeps an empty
    // castType.
    const QString query = ado::SqlDialect(m_syntax.dialect).heldTypesQuery();
    if (query.isEmpty())
        return *m_held;
    // The table name goes in as a wide-text parameter and is not spliced into the query text.
    const BoundStatement statement{query, {ado::Parameter{vb::Variant(table), ado::adVarWChar}}, query, {}};
    // The counter is shared with count(); it is closed here first and again after the read, so
    // neither use finds the other's rows still open.
    CloseRecordsetQuiet(&m_counter);
    QString failure = m_target.RecordSetOpen(&m_counter, statement, table, 0, ado::adOpenForwardOnly,
                                             ado::adLockReadOnly);
    if (failure.isEmpty()) {
        try {
            // Column 0 names the column and column 1 its cast type; operator[] gives a name the
            // provider did not list an entry of its own with a default type.
            for (; !m_counter.isEof(); m_counter.MoveNext())
                (*m_held)[vb::CStr(m_counter.value(0)).toLower()].castType = vb::CStr(m_counter.value(1));
        } catch (const vb::Error &e) {
            // A read that breaks partway clears every cast type, so no column keeps a cast type
            // while the others have none.
            failure = e.description();
            for (HeldColumn &column : *m_held)
                column.castType.clear();
        }
    }
    vb::PendingError::clear();
    CloseRecordsetQuiet(&m_counter);
    // The failure reaches only the notice, and only once, because the map stays cached; the map is
    // returned either way.
    if (!failure.isEmpty() && m_notice) {
        m_notice(QStringLiteral("Hinweis: Die Spaltentypen der Tabelle „%1“ ließen sich nicht lesen; Werte werden so "
                                "verglichen, wie der Datensatz sie gibt, nicht wie die Spalten sie halten (etwa mit "
                                "weniger Nachkommastellen): eine Zeile kann so unauffindbar sein. Grund: %2")
                     .arg(table, failure.trimmed()));
    }
    return *m_held;
}

// A column not in the map yields a default-constructed HeldColumn.
HeldColumn KeyedTargetRow::heldColumn(const QString &column)
{
    return heldColumns().value(column.toLower());
}

ComparedColumn KeyedTargetRow::compared(ComparedColumn column)
{
    column.held = heldColumn(column.name);
    return column;
}

// Cached after the first call; it is empty for a source that is not a table or view, that has no
// database, whose connection is not open, or whose key lookup throws. An empty identity makes
// search use the key alone and makes check accept the row at once.
const QStringList &KeyedTargetRow::identity()
{
    if (m_identity)
        return *m_identity;
    m_identity.emplace();
    const CJobItem &source = *m_job.JobSource();
    // The rows of a table or view are read as they stand; those of a query or a file carry no
    // key that the store tells.
    CDatabase *store = source.Database();
    if (source.JobType() != jitTableView || !store)
        return *m_identity;
    try {
        ado::Connection *connection = store->Connection();
        if (connection && connection->state() == ado::adStateOpen)
            m_identity = m_job.identityColumns(connection->provider().cachedPrimaryKey(source.ItemObjectName()));
    } catch (const vb::Error &) {
        // A source whose keys the store does not tell names its rows by their values.
        vb::PendingError::clear();
    }
    return *m_identity;
}

// Kept per lowercased column across records: check turns Unknown into Writes or Keeps from what
// the script left, so the searches of later records of the job follow it.
KeyedTargetRow::Writing &KeyedTargetRow::writing(const QString &column)
{
    const QString name = column.toLower();
    auto it = m_writing.find(name);
    if (it == m_writing.end()) {
        // A generated script writes what the mapping gives; the job's own may write its own.
        it = m_writing.insert(name, m_job.ScriptUserDefined ? Writing::Unknown : Writing::Keeps);
    }
    return *it;
}

// Counts the target rows the match names on the shared counter. A failed open is thrown as a
// vb::Error, which the catch blocks of choose and check turn into the record's failure.
qint64 KeyedTargetRow::count(const RowMatch &match)
{
    CloseRecordsetQuiet(&m_counter);
    const QString failure = m_target.RecordSetOpen(&m_counter, m_job.JobDest()->rowCount(match, m_syntax),
                                                   m_job.JobDest()->ItemObjectName(), 0, ado::adOpenForwardOnly,
                                                   ado::adLockReadOnly);
    if (!failure.isEmpty())
        throw vb::Error(1000, failure, QStringLiteral("CEngine"));
    const qint64 rows = countOf(m_counter);
    CloseRecordsetQuiet(&m_counter);
    return rows;
}

// The answer is cached per column list compared as given, so the same columns in another order or
// case are looked up anew. Example: for columns {A, B} and a unique index on A, madeOf({A}) holds,
// so the columns cannot repeat.
bool KeyedTargetRow::mayRepeat(const QStringList &columns)
{
    if (const auto known = m_mayRepeat.constFind(columns); known != m_mayRepeat.constEnd())
        return *known;
    // Whether a key of these key columns holds the same values in two rows only where the
    // rows hold the same values in all the columns.
    const auto madeOf = [&](const QStringList &keyColumns) {
        if (keyColumns.isEmpty())
            return false;
        for (const QString &column : keyColumns) {
            if (!columns.contains(column, Qt::CaseInsensitive))
                return false;
        }
        return true;
    };
    // Stays true unless a primary key or a unique index lies wholly within the columns; an empty
    // key list counts as none.
    bool repeats = true;
    const QString table = m_job.JobDest()->ItemObjectName();
    try {
        ado::Provider &provider = m_target.Connection()->provider();
        repeats = !madeOf(provider.cachedPrimaryKey(table));
        for (const ado::IndexDefinition &index : provider.indexes(table)) {
            if ((index.unique || index.primaryKey) && madeOf(index.columns))
                repeats = false;
        }
    } catch (const vb::Error &) {
        // A table whose keys the store does not tell may hold any row twice.
        vb::PendingError::clear();
        repeats = true;
    }
    m_mayRepeat.insert(columns, repeats);
    return repeats;
}

void KeyedTargetRow::setStatement(Search &search)
{
    search.statement = m_job.JobDest()->rowSearch(search.match, m_syntax);
    // A unique index holds Null in as many rows as it likes.
    search.rows = search.match.holdsNull() || mayRepeat(search.match.columns()) ? 2 : 1;
}

KeyedTargetRow::Search KeyedTargetRow::search()
{
    Search search;
    ado::Recordset *sourceRows = m_job.JobSource()->Recordset();
    // The source's key columns, which the target's rows carry too; what they name is handed to
    // check in search.identity.
    const QStringList &carried = identity();
    // Where the key column is the whole primary key, the key alone names the record's row.
    const bool keyOnly = carried.size() == 1 && carried.first().compare(m_job.JobDest()->KeyField, Qt::CaseInsensitive) == 0;
    if (carried.isEmpty() || keyOnly) {
        search.match = m_job.recordKey(sourceRows);
        search.match.key = compared(search.match.key);
        setStatement(search);
        return search;
    }
    const RowMatch mapped = m_job.recordMatch(sourceRows, carried);
    search.match.key = compared(mapped.key);
    // A column whose writing is Keeps goes into the match; Unknown goes in and is listed in
    // untried; Writes stays out and is listed in unsettled, because its mapped value says nothing
    // about the row the script writes.
    for (const ComparedColumn &column : mapped.others) {
        const ComparedColumn held = compared(column);
        search.identity << held;
        const Writing how = writing(column.name);
        if (how == Writing::Writes) {
            search.unsettled << column.name;
            continue;
        }
        if (how == Writing::Unknown)
            search.untried << column.name;
        search.match.others << held;
    }
    setStatement(search);
    return search;
}

// found holds the target rows opened on search.statement. An empty Choice means the current row is
// the record's; reopen carries a statement on which the rows are to be opened anew; newRow adds a
// row; failure fails the record, and search may be changed along the way.
KeyedTargetRow::Choice KeyedTargetRow::choose(Search &search, ado::Recordset &found)
{
    Choice choice;
    try {
        if (found.isEof()) {
            // Only severalHoldTheKey sets counted, after exactly one row held all of the record's
            // values; an empty result on that reopened search means the row went away in between.
            if (search.counted) {
                // Another session took the row away since it was counted.
                choice.failure = QStringLiteral("seine Zeile ist nicht mehr da.");
                return choice;
            }
            if (!search.untried.isEmpty()) {
                // No row holds the mapped values; where the script writes values of its own
                // into those columns, the record's row holds those: it is looked for without.
                removeColumns(search.match.others, search.untried);
                // Moved to unsettled, so that check later tests the found row against the values
                // the script writes there.
                search.unsettled += search.untried;
                search.untried.clear();
                setStatement(search);
                choice.reopen = search.statement;
                return choice;
            }
            choice.newRow = true;
            return choice;
        }
        // With one row found, or a search that cannot match two rows, the current row is the
        // record's.
        if (search.rows < 2 || !found.rowFollows())
            return choice;
        // Several rows: with no identity only the key was searched; with no unsettled column the
        // whole identity was searched; otherwise some columns were left out because the script
        // writes them.
        if (identity().isEmpty())
            return severalHoldTheKey(search);
        if (search.unsettled.isEmpty())
            return severalHoldTheIdentity(search);
        return severalAsTheScriptWrites(search);
    } catch (...) {
        CloseRecordsetQuiet(&m_counter);
        choice.failure = common::CaughtErrorText(QString());
        vb::PendingError::clear();
    }
    return choice;
}

// Example: 3 rows hold the key and 1 of them holds all the record's values as well: the search
// narrows to those values, marked counted, and is returned for reopening; with 0 or 2 such rows
// the record fails, and the text names both counts.
KeyedTargetRow::Choice KeyedTargetRow::severalHoldTheKey(Search &search)
{
    Choice choice;
    const qint64 holding = count(search.match);
    RowMatch named = m_job.recordMatch(m_job.JobSource()->Recordset(), {});
    named.key = compared(named.key);
    for (ComparedColumn &column : named.others)
        column = compared(column);
    const qint64 matching = count(named);
    if (matching == 1) {
        search.match = named;
        search.counted = true;
        setStatement(search);
        choice.reopen = search.statement;
        return choice;
    }
    const QString which =
        matching == 0 ? QStringLiteral("keine von ihnen hält die übrigen Werte des Datensatzes")
                      : QStringLiteral("%1 von ihnen halten auch alle übrigen Werte des Datensatzes").arg(matching);
    choice.failure = QStringLiteral("%1 Zeilen der Tabelle „%2“ haben im Schlüssel %3, und %4: welche Zeile er ändern "
                                    "soll, ist nicht bestimmt. Es wurde keine Zeile geändert.")
                         .arg(holding)
                         .arg(m_job.JobDest()->ItemObjectName(), keyText(named), which);
    return choice;
}

// The whole identity was searched and several rows still hold it, so nothing can narrow the search
// further; the rows are counted only for the failure text. Without identity columns (key-only
// search) the key's value is named instead.
KeyedTargetRow::Choice KeyedTargetRow::severalHoldTheIdentity(Search &search)
{
    Choice choice;
    const qint64 holding = count(search.match);
    choice.failure = QStringLiteral("%1 Zeilen der Tabelle „%2“ haben im Schlüssel %3 und den Primärschlüssel des "
                                    "Datensatzes (%4): welche Zeile er ändern soll, ist nicht bestimmt. Es wurde keine "
                                    "Zeile geändert.")
                         .arg(holding)
                         .arg(m_job.JobDest()->ItemObjectName(), keyText(search.match),
                              valuesText(search.identity.isEmpty() ? QList<ComparedColumn>{search.match.key}
                                                                   : search.identity));
    return choice;
}

// An unsettled column that is still Unknown came from the untried columns that choose dropped, so
// the record goes in as a new row and check decides after the script. The record fails here only
// when every unsettled column is known to be written.
KeyedTargetRow::Choice KeyedTargetRow::severalAsTheScriptWrites(Search &search)
{
    Choice choice;
    for (const QString &column : search.unsettled) {
        if (writing(column) == Writing::Unknown) {
            // Whether the script keeps the mapped values, which no row holds, shows after it:
            // until then the record is a new row, checked against those rows afterwards.
            choice.newRow = true;
            return choice;
        }
    }
    const qint64 holding = count(search.match);
    choice.failure = QStringLiteral("%1 Zeilen der Tabelle „%2“ haben im Schlüssel %3; das Skript der Aufgabe schreibt %4 "
                                    "des Primärschlüssels selbst, so dass vor dem Skript nicht zu bestimmen ist, welche "
                                    "von ihnen die Zeile des Datensatzes ist. Es wurde keine Zeile geändert.")
                         .arg(holding)
                         .arg(m_job.JobDest()->ItemObjectName(), keyText(search.match), columnsText(search.unsettled));
    return choice;
}

// Returns the failure text, or "" where the row may be saved; a failure of the store itself is
// returned as its error text.
QString KeyedTargetRow::check(const Search &search, bool newRow, ado::Recordset &target)
{
    // A row found by all that names it is the record's, whatever the script writes into it.
    if (identity().isEmpty() || (!newRow && search.unsettled.isEmpty() && search.untried.isEmpty()))
        return QString();
    try {
        // What the script left in the columns of the primary key, compared as they are kept.
        RowMatch written;
        written.key = search.match.key;
        written.key.value.value = fieldValue(target, search.match.key.name);
        // differs starts with the key and takes in any identity column whose value the script
        // changed.
        bool differs = !sameValue(written.key.value.value, search.match.key.value.value);
        QStringList writtenColumns;
        for (const ComparedColumn &mapped : search.identity) {
            ComparedColumn column = mapped;
            column.value.value = fieldValue(target, mapped.name);
            Writing &how = writing(mapped.name);
            if (!sameValue(column.value.value, mapped.value.value)) {
                // The Writes or Keeps found here stays in m_writing and shapes the searches of the
                // job's later records.
                how = Writing::Writes;
                differs = true;
                writtenColumns << mapped.name;
            } else if (how == Writing::Unknown) {
                how = Writing::Keeps;
            }
            written.others << column;
        }
        // own is the match that found the row plus the values the script wrote into the unsettled
        // columns; exactly one row must hold them all. The mid() in the failure text names only
        // those appended columns, because own starts with the match's others.
        if (!newRow && !search.unsettled.isEmpty()) {
            // The row was found without the columns the script writes: it is the record's
            // where it holds what the script wrote there.
            RowMatch own = search.match;
            for (const ComparedColumn &column : written.others) {
                if (search.unsettled.contains(column.name, Qt::CaseInsensitive))
                    own.others << column;
            }
            if (count(own) != 1) {
                return QStringLiteral("Das Skript der Aufgabe schreibt in %1 des Primärschlüssels %2, die Zeile der "
                                      "Tabelle „%3“ mit %4 hält dort andere Werte: welche Zeile der Datensatz ändern "
                                      "soll, ist vor dem Skript nicht zu bestimmen. Es wurde keine Zeile geändert.")
                    .arg(columnsText(search.unsettled), valuesText(own.others.mid(search.match.others.size())),
                         m_job.JobDest()->ItemObjectName(), keyText(search.match));
            }
            return QString();
        }
        // A new row whose written key values already name a stored row clashes with a row the
        // search could not see; a missing key value skips the count. If only the key differed, the
        // key's column is named.
        if (newRow && differs && !isMissing(written.key.value.value) && count(written) > 0) {
            if (writtenColumns.isEmpty())
                writtenColumns << written.key.name;
            return QStringLiteral("Das Skript der Aufgabe schreibt %1 des Primärschlüssels selbst (%2): die Tabelle "
                                  "„%3“ hält schon eine Zeile mit %4 und diesem Primärschlüssel, die vor dem Skript "
                                  "nicht zu finden war. Welche Zeile der Datensatz ändern soll, ist nicht bestimmt. Es "
                                  "wurde keine Zeile hinzugefügt oder geändert.")
                .arg(columnsText(writtenColumns), valuesText(written.others), m_job.JobDest()->ItemObjectName(),
                     keyText(written));
        }
    } catch (...) {
        CloseRecordsetQuiet(&m_counter);
        const QString failure = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        return failure;
    }
    return QString();
}

// A column the target rows lack reads as Null, which sameValue counts as missing.
vb::Variant KeyedTargetRow::fieldValue(ado::Recordset &target, const QString &column)
{
    const ado::Fields &fields = *target.fields();
    const int index = fields.indexOf(column);
    return index < 0 ? vb::Variant::null() : vb::valueOf(fields.at(index)->value());
}

// Missing values equal only each other; Booleans compare as Booleans; a Single on either side
// compares both as Single, so 0.1 as a Double equals 0.1 kept in a Single column; other numbers
// compare exactly; the rest compares as text. A conversion that throws counts as unequal.
bool KeyedTargetRow::sameValue(const vb::Variant &a, const vb::Variant &b)
{
    const vb::Variant x = vb::valueOf(a);
    const vb::Variant y = vb::valueOf(b);
    if (isMissing(x) || isMissing(y))
        return isMissing(x) == isMissing(y);
    try {
        if (x.type() == vb::vbBoolean || y.type() == vb::vbBoolean)
            return vb::CBool(x) == vb::CBool(y);
        // A column of single precision keeps a Double as its Single.
        if (x.type() == vb::vbSingle || y.type() == vb::vbSingle)
            return float(vb::CDbl(x)) == float(vb::CDbl(y));
        // Every digit of an exact number counts.
        if (x.isNumber() && y.isNumber())
            return vb::compare(x, y) == vb::Comparison::Equal;
        return vb::CStr(x) == vb::CStr(y);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        return false;
    }
}

// The key's value is written in the target store's syntax for its type, as the failure texts quote
// it.
QString KeyedTargetRow::keyText(const RowMatch &match) const
{
    return QStringLiteral("„%1“ den Wert %2")
        .arg(match.key.name, m_syntax.valueName(match.key.value.value, match.key.value.type));
}

QString KeyedTargetRow::valuesText(const QList<ComparedColumn> &columns) const
{
    QStringList values;
    for (const ComparedColumn &column : columns)
        values << QStringLiteral("„%1“ = %2").arg(column.name, m_syntax.valueName(column.value.value, column.value.type));
    return values.join(QStringLiteral(", "));
}

// Chooses the singular wording for one column and the plural for more, quoting each name.
QString KeyedTargetRow::columnsText(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << QStringLiteral("„%1“").arg(column);
    return (columns.size() == 1 ? QStringLiteral("die Spalte ") : QStringLiteral("die Spalten "))
           + quoted.join(QStringLiteral(", "));
}

} // namespace converter::engine
