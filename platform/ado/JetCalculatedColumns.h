#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace ado {

// The calculated columns of a Jet (ACE) file's tables, as the file declares them. The file
// keeps no values for such a column, only its expression (the column property
// "Expression"), and the MDBTools driver answers it with values that it makes up; the ODBC
// interface does not tell it from a stored column. So the file's own description is read,
// through libmdb, once for each table asked about, while the file stays open.
class JetCalculatedColumns
{
public:
    struct Column
    {
        QString name;
        bool text = false;   // of the file's Text type
        int size = 0;        // as the file declares it (for a text, its bytes); 0: none
    };

    explicit JetCalculatedColumns(const QString &file);
    ~JetCalculatedColumns();
    JetCalculatedColumns(const JetCalculatedColumns &) = delete;
    JetCalculatedColumns &operator=(const JetCalculatedColumns &) = delete;

    // The table's calculated columns; none for a table or file that libmdb cannot read.
    QList<Column> of(const QString &table);

private:
    struct File;
    QString m_fileName;
    std::unique_ptr<File> m_file;
    bool m_opened = false;
    QHash<QString, QList<Column>> m_tables;
};

} // namespace ado
