// drcXlsReader: reads a workbook of the older binary format through libfreexl and writes
// what it read in the form of XlsReaderProtocol_p.h. It runs as a process of its own,
// started by XlsWorkbook, so that a damaged file that makes the library crash or loop ends
// this process, never the program that reads the workbook.

#include <cstdlib>
#include <cstring>
#include <freexl.h>

#include "platform/ado/HelperProgram_p.h"
#include "platform/ado/files/XlsReaderProtocol_p.h"

using namespace ado::files::xlsreader;

namespace {

// One output for the whole process: writeSheet and main write their messages through it, and fail
// sends the library's error code as a Failure through it without returning.
ado::helper::Output out;

[[noreturn]] void fail(int code)
{
    out.fail(Failure, std::uint32_t(code));
}

void writeSheet(const void *xls, unsigned short index)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Selecting the sheet and reading its size are both checked before any row goes out, so a bad
    // index fails without a partial sheet.
    int rc = freexl_select_active_worksheet(xls, index);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls, &rows, &columns);
    if (rc != FREEXL_OK)
        fail(rc);
    // A size beyond the limits is refused with the library's cell-range error before any cell is
    // read.
    if (rows > MaxRows || columns > MaxColumns)
        fail(FREEXL_ILLEGAL_CELL_ROW_COL);
    for (unsigned int row = 0; row < rows; ++row) {
        // Each row is sent on its own: a Row tag, the column count, then one tagged value per
        // column, so the reader receives rows while the sheet is still being read.
        out.putByte(Row);
        out.putU16(columns);
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            rc = freexl_get_cell_value(xls, row, column, &cell);
            if (rc != FREEXL_OK)
                fail(rc);
            switch (cell.type) {
            case FREEXL_CELL_INT:
                out.putByte(Integer);
                // Integers are sent as the bits of their 32-bit two's complement.
                out.putU32(std::uint32_t(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE: {
                out.putByte(Number);
                // The double goes as its bit pattern in two 32-bit halves, low half first, so the
                // reader can rebuild the exact value.
                std::uint64_t bits;
                std::memcpy(&bits, &cell.value.double_value, sizeof bits);
                out.putU32(std::uint32_t(bits));
                out.putU32(std::uint32_t(bits >> 32));
                break;
            }
            case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Dates and times come from the library as text, so they share the text payload
                // and only the tag tells them apart.
                out.putByte(cell.type == FREEXL_CELL_DATE       ? Date
                            : cell.type == FREEXL_CELL_DATETIME ? DateTime
                            : cell.type == FREEXL_CELL_TIME     ? Time
                                                                : Text);
                out.putText(cell.value.text_value, MaxTextBytes);
                break;
            default:
                // Empty cells and every other cell type are sent as Null.
                out.putByte(Null);
                break;
            }
        }
        out.send();
    }
    out.putByte(End);
    out.send();
}

} // namespace

int main(int argc, char **argv)
{
    // One argument asks for the workbook's sheet names, a second one for the rows of the sheet at
    // that index; any other count exits with 2.
    if (argc < 2 || argc > 3)
        return 2;
    // Memory and CPU time are limited before the library touches the file, so a file that makes it
    // loop or grow ends only this process.
    ado::helper::limitResources(MaxMemoryBytes, MaxCpuSeconds);
    const void *xls = nullptr;
    const int rc = freexl_open(argv[1], &xls);
    if (rc != FREEXL_OK)
        fail(rc);
    if (argc == 2) {
        unsigned int protection = 0, count = 0;
        if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED) {
            out.putByte(Protected);
        } else {
            // The count is sent in 32 bits, but sheet indexes are 16-bit, so more than 0xFFFF
            // sheets is a failure.
            if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 0xFFFF)
                fail(FREEXL_INVALID_HANDLE);
            out.putByte(Workbook);
            out.putU32(count);
            for (unsigned int i = 0; i < count; ++i) {
                const char *name = nullptr;
                if (freexl_get_worksheet_name(xls, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
                    fail(FREEXL_INVALID_HANDLE);
                out.putText(name, MaxTextBytes);
            }
        }
        out.send();
    } else {
        const long index = std::strtol(argv[2], nullptr, 10);
        // An index outside the 16-bit range exits with 2, like a wrong number of arguments.
        if (index < 0 || index > 0xFFFF)
            return 2;
        writeSheet(xls, static_cast<unsigned short>(index));
    }
    freexl_close(xls);
    // Exit code 3 when closing the output fails, 0 otherwise.
    return out.close() ? 0 : 3;
}
