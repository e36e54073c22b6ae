// drcXlsReader: reads a workbook of the older binary format through libfreexl and writes
// what it read in the form of XlsReaderProtocol_p.h. It runs as a process of its own,
// started by XlsWorkbook, so that a damaged file that makes the library crash or loop ends
// this process, never the program that reads the workbook.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <freexl.h>
#include <string>
#include <sys/resource.h>

#include "platform/ado/files/XlsReaderProtocol_p.h"

using namespace ado::files::xlsreader;

namespace {

// What is being read: a row (or the sheet list) goes out whole, so that a failure inside
// it is reported where the reader expects the next row.
std::string pending;

void put(const void *data, std::size_t size)
{
    pending.append(static_cast<const char *>(data), size);
}

void send()
{
    if (std::fwrite(pending.data(), 1, pending.size(), stdout) != pending.size())
        std::exit(3);
    pending.clear();
}

void putByte(char c) { put(&c, 1); }

void putU16(std::uint16_t v)
{
    const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    put(b, 2);
}

void putU32(std::uint32_t v)
{
    const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    put(b, 4);
}

void putText(const char *text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length > MaxTextBytes)
        std::exit(4);
    putU32(std::uint32_t(length));
    put(text, length);
}

[[noreturn]] void fail(int code)
{
    pending.clear();
    putByte(Failure);
    putU32(std::uint32_t(code));
    send();
    std::fflush(stdout);
    std::exit(0);
}

void limitResources()
{
    const auto limit = [](int resource, rlim_t value) {
        rlimit r{value, value};
        setrlimit(resource, &r);
    };
    // A crash leaves no core file behind; nothing is written but the output.
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_FSIZE, 0);
    limit(RLIMIT_CPU, MaxCpuSeconds);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The address and thread sanitizers reserve far more address space than they use.
    limit(RLIMIT_AS, MaxMemoryBytes);
#endif
}

void writeSheet(const void *xls, unsigned short index)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    int rc = freexl_select_active_worksheet(xls, index);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls, &rows, &columns);
    if (rc != FREEXL_OK)
        fail(rc);
    if (rows > MaxRows || columns > MaxColumns)
        fail(FREEXL_ILLEGAL_CELL_ROW_COL);
    for (unsigned int row = 0; row < rows; ++row) {
        putByte(Row);
        putU16(columns);
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            rc = freexl_get_cell_value(xls, row, column, &cell);
            if (rc != FREEXL_OK)
                fail(rc);
            switch (cell.type) {
            case FREEXL_CELL_INT:
                putByte(Integer);
                putU32(std::uint32_t(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE: {
                putByte(Number);
                std::uint64_t bits;
                std::memcpy(&bits, &cell.value.double_value, sizeof bits);
                putU32(std::uint32_t(bits));
                putU32(std::uint32_t(bits >> 32));
                break;
            }
            case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                putByte(cell.type == FREEXL_CELL_DATE       ? Date
                        : cell.type == FREEXL_CELL_DATETIME ? DateTime
                        : cell.type == FREEXL_CELL_TIME     ? Time
                                                            : Text);
                putText(cell.value.text_value);
                break;
            default:
                putByte(Null);
                break;
            }
        }
        send();
    }
    putByte(End);
    send();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3)
        return 2;
    limitResources();
    const void *xls = nullptr;
    const int rc = freexl_open(argv[1], &xls);
    if (rc != FREEXL_OK)
        fail(rc);
    if (argc == 2) {
        unsigned int protection = 0, count = 0;
        if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED) {
            putByte(Protected);
        } else {
            if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 0xFFFF)
                fail(FREEXL_INVALID_HANDLE);
            putByte(Workbook);
            putU32(count);
            for (unsigned int i = 0; i < count; ++i) {
                const char *name = nullptr;
                if (freexl_get_worksheet_name(xls, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
                    fail(FREEXL_INVALID_HANDLE);
                putText(name);
            }
        }
        send();
    } else {
        const long index = std::strtol(argv[2], nullptr, 10);
        if (index < 0 || index > 0xFFFF)
            return 2;
        writeSheet(xls, static_cast<unsigned short>(index));
    }
    freexl_close(xls);
    return std::fflush(stdout) == 0 ? 0 : 3;
}
