#pragma once

#include <cstdint>

// What the .xls reading program (drcXlsReader, beside the libraries) writes on its standard
// output for XlsWorkbook. Numbers are little-endian; a text is its length (u32) and its
// UTF-8 bytes.
//
//   drcXlsReader <file>            'W' u32 sheet count, the sheet names as texts;
//                                  or 'K' when the workbook is protected by a password
//   drcXlsReader <file> <sheet>    per row 'R' u16 cell count, then each cell as a type byte
//                                  and its value; at the end 'E'
//   either, on a reading error     'X' i32 the library's error code
namespace ado::files::xlsreader {

constexpr char Workbook = 'W', Protected = 'K', Row = 'R', End = 'E', Failure = 'X';

// Cell types: Null has no value, Integer an i32, Number an f64, the others a text (dates
// and times in ISO form).
enum CellType : std::uint8_t { Null = 0, Integer = 1, Number = 2, Text = 3, Date = 4, DateTime = 5, Time = 6 };

// The largest sheet of the format: the program refuses larger dimensions as damage.
constexpr unsigned MaxRows = 65536, MaxColumns = 256;
// The longest text the program sends (a cell holds at most 32767 characters).
constexpr std::uint32_t MaxTextBytes = 1u << 20;
// What the program may take: memory, and processor time as a last resort against a loop.
constexpr unsigned long MaxMemoryBytes = 2ul << 30;
constexpr unsigned MaxCpuSeconds = 600;

} // namespace ado::files::xlsreader
