// The data preview below the pages: the first rows of the job's source object.

#include "converter/dialogs/frmJob.h"

#include <QCheckBox>

#include "common/NullHelpers.h"
#include "common/WindowControls.h"
#include "converter/dialogs/JobGrid_p.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/StoreSyntax.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

using namespace converter;

namespace {

// The dialog grows by this height when the preview is shown and shrinks by the same height when it
// is hidden, so the two steps balance.
constexpr int PreviewHeight = 120;

// The value of the record's field named name as trimmed text; "" when the record has no
// such field or the value cannot be read.
QString fieldText(ado::Recordset *rows, const QString &name)
{
    try {
        // A missing field gives an empty string, and a null value is turned into an empty string
        // before it is trimmed.
        const ado::Field *field = rows->fields()->Item(vb::Variant(name));
        return field ? vb::CStr(common::NzTrimSafe(field->value(), vb::Variant(QString()))) : QString();
    } catch (const vb::Error &) {
        // The pending error is cleared, so that a field that cannot be read does not show up as an
        // error later on.
        vb::PendingError::clear();
        return QString();
    }
}

} // namespace

void frmJob::connectPreview()
{
    connect(m_ui->CheckDemoData, &QCheckBox::toggled, this,
            [this] { guarded(QStringLiteral("Demodaten"), [this] { onDemoDataClick(); }); });
}

void frmJob::onDemoDataClick()
{
    JobEditorUi &u = *m_ui;
    if (u.CheckDemoData->isChecked()) {
        u.panelDemoData->show();
        // The height changes by the same amount as in the other branch, so toggling the preview on
        // and off brings the dialog back to its former size.
        resize(width(), height() + PreviewHeight);
        GetDemoData();
    } else {
        u.panelDemoData->hide();
        resize(width(), height() - PreviewHeight);
    }
}

void frmJob::GetDemoData()
{
    JobEditorUi &u = *m_ui;
    JobGrid *grid = u.GridDemoData;
    // The stored filters stay as they are: the preview shows the object's first rows.
    struct Restore
    {
        frmJob *dialog;
        JobGrid *grid;
        ~Restore()
        {
            dialog->SetInfo(QString());
            grid->setUpdatesEnabled(true);
            common::SetHourglass(false);
        }
    } restore{this, grid};
    common::SetHourglass(true);
    grid->setUpdatesEnabled(false);
    grid->clearColumns();
    SetInfo(QStringLiteral("Demodaten werden eingelesen ..."));
    passMessageLoop();

    CDatabase *store = source()->Database();
    // Without a converter, at most 20 rows are read.
    const int limit = m_converter ? m_converter->MaxDemoData() : 20;
    QString statement;
    if (store) {
        // The object name is written in the store's own syntax. Without a store the statement
        // stays empty.
        statement = QStringLiteral("SELECT * FROM ") + StoreSyntax::of(store).name(source()->ItemObjectName());
    }
    source()->OpenRecordSet(limit, false, vb::Variant(statement));
    // On a failed open the error is shown and the grid stays without columns, because clearColumns
    // has already run.
    if (!source()->ValidRecordset()) {
        SetLastError(source()->LastErrorMessage);
        return;
    }
    SetLastError(QString());
    ado::Recordset *rows = source()->Recordset();
    // Moving to the last record and back leaves the cursor on the first record before the loop.
    rows->MoveLast();
    rows->MoveFirst();
    QList<const CJobItemColumn *> shown;
    for (const CJobItemColumn *column : source()->Columns()->Columns()) {
        if (column->Visible)
            shown.append(column);
    }
    // Headers are added only once a first record exists, so an empty result shows no columns. With
    // a limit of 20 and 5 records, rows 1 to 5 are filled.
    for (int row = 1; row <= limit && !rows->isEof(); ++row) {
        if (row == 1) {
            for (const CJobItemColumn *column : shown)
                grid->addColumn(column->DisplayName, 100);
        }
        // Grid columns count only the visible item columns, in the same order as the headers.
        int gridColumn = 0;
        for (const CJobItemColumn *column : shown)
            grid->setCellText(row, ++gridColumn, fieldText(rows, column->Name));
        rows->MoveNext();
    }
}
