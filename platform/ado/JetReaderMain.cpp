// drcJetReader: reads the catalogue of a Jet (Access) file through libmdb, and each table's
// description as the MDBTools driver reads it before it reads the table's rows, and writes
// the columns that the driver cannot read, or reads otherwise than the file declares them,
// in the form of JetReaderProtocol_p.h; asked for a table, it reads the table's rows for the
// Binary values that the driver would give cut short. libmdb
// loops without end on some damaged catalogues, its memory growing all the while; so the
// reading runs as a process of its own, started by JetFileCatalogue, which a damaged file
// stops or which is stopped, never the program that opens the file.

#include <cstring>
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

// A column that the driver cannot read, or reads otherwise than the file declares it.
struct Noted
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
        std::vector<Noted> noted;
        for (guint i = 0; i < table->columns->len; ++i) {
            const auto *column = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
            const std::uint32_t size = std::uint32_t(column->col_size > 0 ? column->col_size : 0);
            if (mdb_col_get_prop(column, "Expression"))
                noted.push_back({column->name, Calculated, column->col_type == MDB_TEXT, size});
            else if (!readableType(column->col_type))
                noted.push_back({column->name, UnknownType, false, 0});
            else if (column->col_type == MDB_BINARY)
                noted.push_back({column->name, Binary, false, size});
        }
        if (!noted.empty()) {
            out.putByte(Table);
            out.putText(entry->object_name, MaxTextBytes);
            out.putU32(std::uint32_t(noted.size()));
            for (const Noted &column : noted) {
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

// The driver gives a Binary value as a C string: up to its first zero byte, and one that
// begins with it as no value at all. Names each Binary column of the table that holds such a
// value. libmdb leaves each value of the row it fetched where the row stands in its page.
void writeBinaryCutShort(MdbCatalogEntry *entry)
{
    MdbTableDef *table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table))
        out.fail(Failure, NoTable);
    std::vector<MdbColumn *> binary;
    for (guint i = 0; i < table->columns->len; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (column->col_type == MDB_BINARY && !mdb_col_get_prop(column, "Expression"))
            binary.push_back(column);
    }
    std::vector<MdbColumn *> cut;
    mdb_rewind_table(table);
    for (unsigned rows = 1; !binary.empty() && mdb_fetch_row(table); ++rows) {
        for (auto it = binary.begin(); it != binary.end();) {
            const MdbColumn *column = *it;
            const auto *bytes = static_cast<const unsigned char *>(entry->mdb->pg_buf) + column->cur_value_start;
            if (column->cur_value_len > 0 && std::memchr(bytes, 0, std::size_t(column->cur_value_len))) {
                cut.push_back(*it);
                it = binary.erase(it);
            } else {
                ++it;
            }
        }
        if (rows % RowsPerProgress == 0) {
            out.putByte(Progress);
            out.send();
        }
    }
    for (const MdbColumn *column : cut) {
        out.putByte(ZeroByte);
        out.putText(column->name, MaxTextBytes);
    }
    out.send();
    mdb_free_tabledef(table);
}

// The table of that name in the catalogue; nullptr when there is none.
MdbCatalogEntry *tableNamed(GPtrArray *catalog, const char *name)
{
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && std::strcmp(entry->object_name, name) == 0)
            return entry;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    ado::helper::limitResources(MaxMemoryBytes, MaxCpuSeconds);
    MdbHandle *mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb)
        out.fail(Failure, NotOpened);
    // As the driver reads it when it lists the tables.
    GPtrArray *catalog = mdb_read_catalog(mdb, MDB_ANY);
    if (!catalog || catalog->len == 0)
        out.fail(Failure, NoCatalogue);
    if (argc == 3) {
        MdbCatalogEntry *entry = tableNamed(catalog, argv[2]);
        if (!entry)
            out.fail(Failure, NoTable);
        out.putByte(Catalogue);
        out.send();
        writeBinaryCutShort(entry);
    } else {
        out.putByte(Catalogue);
        out.send();
        for (guint i = 0; i < catalog->len; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
            if (entry->object_type == MDB_TABLE)
                writeTable(entry);
        }
    }
    out.putByte(End);
    out.send();
    mdb_close(mdb);
    return out.close() ? 0 : 3;
}
