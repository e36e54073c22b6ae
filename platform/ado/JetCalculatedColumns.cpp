/*
 * Finds, through libmdb, which columns of a table carry an "Expression" property, and keeps each
 * table's answer under its lower-case name. The file is opened on the first call to of() and never
 * again, even when opening fails. A failed open leaves m_file null, so every table then yields an
 * empty list. File owns the libmdb handle and closes it when destroyed.
 */
#include "platform/ado/JetCalculatedColumns.h"

#include <QFile>
#include <mdbtools.h>

namespace ado {

struct JetCalculatedColumns::File
{
    MdbHandle *handle = nullptr;
    ~File()
    {
        if (handle)
            mdb_close(handle);
    }
};

JetCalculatedColumns::JetCalculatedColumns(const QString &file) : m_fileName(file) {}

JetCalculatedColumns::~JetCalculatedColumns() = default;

QList<JetCalculatedColumns::Column> JetCalculatedColumns::of(const QString &table)
{
    const QString key = table.toLower();
    if (const auto known = m_tables.constFind(key); known != m_tables.constEnd())
        return *known;
    if (!m_opened) {
        // Set before opening, so a file that fails to open is not tried again for each table.
        m_opened = true;
        auto file = std::make_unique<File>();
        file->handle = mdb_open(QFile::encodeName(m_fileName).constData(), MDB_NOFLAGS);
        // A file whose table catalogue cannot be read is dropped here, and its handle is closed
        // with it.
        if (file->handle && mdb_read_catalog(file->handle, MDB_TABLE))
            m_file = std::move(file);
    }
    QList<Column> columns;
    if (m_file) {
        QByteArray name = table.toUtf8();
        if (MdbTableDef *def = mdb_read_table_by_name(m_file->handle, name.data(), MDB_TABLE)) {
            if (mdb_read_columns(def)) {
                for (guint i = 0; i < def->columns->len; ++i) {
                    const auto *column = static_cast<const MdbColumn *>(g_ptr_array_index(def->columns, i));
                    if (!mdb_col_get_prop(column, "Expression"))
                        continue;
                    columns.append({QString::fromUtf8(column->name), column->col_type == MDB_TEXT, column->col_size});
                }
            }
            mdb_free_tabledef(def);
        }
    }
    // Empty lists are kept as well, so an unreadable table is not looked up again.
    m_tables.insert(key, columns);
    return columns;
}

} // namespace ado
