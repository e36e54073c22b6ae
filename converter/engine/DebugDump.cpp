// The dump of a failed record in the run log: the statements and fields of both sides
// and the job's column assignments.

#include "converter/engine/CEngine.h"

#include "common/NullHelpers.h"
#include "common/StringHelpers.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/ConverterTypes.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// Ends each line of the dump.
const QString CrLf = QStringLiteral("\r\n");
const QChar Tab = u'\t';

// Each part of the dump stands alone: a part that cannot be read is left out.
template<typename Part>
void tolerant(Part part)
{
    // Only vb::Error and std::exception are absorbed, and the pending error is cleared; any other
    // exception passes on to the caller.
    try {
        part();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    } catch (const std::exception &) {
        vb::PendingError::clear();
    }
}

QString queryOf(const CJobItem *item, ado::Recordset *rows)
{
    CDatabase *store = item ? item->Database() : nullptr;
    // An Outlook store has no query text, so a placeholder takes its place. Missing rows give an
    // empty string.
    if (store && store->DatabaseTypeNative(QString()) == dbtOutlook)
        return QStringLiteral("<OUTLOOK>");
    return rows ? rows->source() : QString();
}

// Rows that were never opened (a search that failed) tell nothing of the fields they lack.
bool isOpen(ado::Recordset *rows)
{
    return rows && rows->state() != ado::adStateClosed;
}

bool hasField(ado::Recordset *rows, const QString &name)
{
    if (!isOpen(rows))
        return false;
    ado::Fields *fields = rows->fields();
    for (int i = 0; i < fields->count(); ++i) {
        // Names are compared without regard to case.
        if (fields->Item(vb::Variant(i))->name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString fieldLines(ado::Recordset *rows, ado::Recordset *other, const QString &missingNote)
{
    // Writes one line per field: the padded name, then the value. Closed rows give an empty
    // string.
    QString text;
    if (!isOpen(rows))
        return text;
    ado::Fields *fields = rows->fields();
    for (int i = 0; i < fields->count(); ++i) {
        tolerant([&] {
            ado::Field *field = fields->Item(vb::Variant(i));
            const QString name = field->name();
            // A name of 40 characters or more leaves the name part out of its line.
            const int width = 40 - int(name.size());
            if (width > 0)
                tolerant([&] { text += Tab + common::PadRight(QStringLiteral(" Name : ") + name, width, QStringLiteral(" ")); });
            tolerant([&] {
                const vb::Variant value = field->value();
                QString shown;
                if (value.isNull()) {
                    shown = QStringLiteral("<NULL>");
                } else {
                    shown = vb::CStr(common::NzTrimSafe(value, vb::Variant(QString())));
                    // For example, a 45-character value shows its first 30 characters followed by
                    // " ...".
                    if (shown.size() > 30)
                        shown = shown.left(30) + QStringLiteral(" ...");
                }
                text += Tab + QStringLiteral(" Wert : ") + shown;
            });
            // The note is added only when the other side is open and has no field of that name.
            if (isOpen(other) && !hasField(other, name))
                text += CrLf + Tab + missingNote;
            text += CrLf;
        });
    }
    return text;
}

} // namespace

void CEngine::PrintDebugInfo(CJob *objJob, ado::Recordset *rsSource, ado::Recordset *rsDest)
{
    const CJobItem *source = objJob ? objJob->JobSource() : nullptr;
    const CJobItem *target = objJob ? objJob->JobDest() : nullptr;
    // Each part is written on its own, so a part that fails to write does not stop the rest.
    auto write = [&](const QString &text) { tolerant([&] { WriteLog(text); }); };

    write(QStringLiteral("Quellabfrage:") + CrLf + queryOf(source, rsSource) + CrLf);
    write(QStringLiteral("Quellfelder:") + CrLf
          + fieldLines(rsSource, rsDest, QStringLiteral(" (Dieses Feld konnte in der Zieltabelle nicht gefunden werden.)")));
    write(QStringLiteral("Zielabfrage:") + CrLf + queryOf(target, rsDest) + CrLf);
    write(QStringLiteral("Zielfelder:") + CrLf
          + fieldLines(rsDest, rsSource, QStringLiteral(" (Dieses Feld konnte in der Quelltabelle nicht gefunden werden.)")));

    QString assignments = QStringLiteral("Feldzuweisungen:") + CrLf;
    if (target) {
        for (const CJobItemColumn *column : target->Columns()->Columns()) {
            // Only columns that name both a target and a source appear.
            if (column->TargetColumn.isEmpty() || column->SourceColumn.isEmpty())
                continue;
            const int targetWidth = 50 - int(column->TargetColumn.size());
            const int sourceWidth = 50 - int(column->SourceColumn.size());
            // If either name has 50 characters or more, the column contributes an empty line.
            if (targetWidth > 0 && sourceWidth > 0)
                assignments += Tab + common::PadRight(QStringLiteral(" Ziel.") + column->TargetColumn, targetWidth, QStringLiteral(" "))
                               + QStringLiteral(" = ")
                               + common::PadRight(QStringLiteral(" Quelle.") + column->SourceColumn, sourceWidth, QStringLiteral(" "));
            assignments += CrLf;
        }
    }
    write(assignments);
}
