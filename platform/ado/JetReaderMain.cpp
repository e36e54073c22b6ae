// drcJetReader: reads the catalogue of a Jet (Access) file through libmdb, and each table's
// description as the MDBTools driver reads it before it reads the table's rows, and writes
// the columns that the driver cannot read in the form of JetReaderProtocol_p.h. libmdb
// loops without end on some damaged catalogues, its memory growing all the while; so the
// reading runs as a process of its own, started by JetFileCatalogue, which a damaged file
// stops or which is stopped, never the program that opens the file.

#include <vector>
// mdbtools.h includes glib inside its extern "C", where glib's C++ parts do not compile.
#include <glib.h>
#include <mdbtools.h>

#include "platform/ado/HelperProgram_p.h"
#include "platform/ado/JetReaderProtocol_p.h"

using namespace ado::jetreader;

namespace {

ado::helper::Output out;

// The types whose values libmdb reads; it reads no value of any other type.
bool readableType(int type)
{
    switch (type) {
    case MDB_BOOL: case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE:
    case MDB_DATETIME: case MDB_BINARY: case MDB_TEXT: case MDB_OLE: case MDB_MEMO: case MDB_REPID: case MDB_NUMERIC:
    case MDB_COMPLEX:
        return true;
    default:
        return false;
    }
}

struct Unread
{
    const char *name;
    Reason reason;
    bool text;
    std::uint32_t size;
};

void writeTable(MdbCatalogEntry *entry)
{
    MdbTableDef *table = mdb_read_table(entry);
    if (!table)
        return;
    if (mdb_read_columns(table)) {
        mdb_read_indices(table);
        std::vector<Unread> unread;
        for (guint i = 0; i < table->columns->len; ++i) {
            const auto *column = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
            if (mdb_col_get_prop(column, "Expression"))
                unread.push_back({column->name, Calculated, column->col_type == MDB_TEXT, std::uint32_t(column->col_size > 0 ? column->col_size : 0)});
            else if (!readableType(column->col_type))
                unread.push_back({column->name, UnknownType, false, 0});
        }
        if (!unread.empty()) {
            out.putByte(Table);
            out.putText(entry->object_name, MaxTextBytes);
            out.putU32(std::uint32_t(unread.size()));
            for (const Unread &column : unread) {
                out.putText(column.name, MaxTextBytes);
                out.putByte(char(column.reason));
                out.putByte(column.text ? 1 : 0);
                out.putU32(column.size);
            }
            out.send();
        }
    }
    mdb_free_tabledef(table);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    ado::helper::limitResources(MaxMemoryBytes, MaxCpuSeconds);
    MdbHandle *mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb)
        out.fail(Failure, NotOpened);
    // As the driver reads it when it lists the tables.
    GPtrArray *catalog = mdb_read_catalog(mdb, MDB_ANY);
    if (!catalog || catalog->len == 0)
        out.fail(Failure, NoCatalogue);
    out.putByte(Catalogue);
    out.send();
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE)
            writeTable(entry);
    }
    out.putByte(End);
    out.send();
    mdb_close(mdb);
    return out.close() ? 0 : 3;
}
