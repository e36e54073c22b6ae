#pragma once

#include <cstdint>

// What the Jet catalogue reading program (drcJetReader, beside the libraries) writes on its
// standard output for JetFileCatalogue, in the form of HelperProgram_p.h.
//
//   drcJetReader <file>   'C' once the catalogue is read; then per table with columns that
//                         the MDBTools driver cannot read, or reads otherwise than the file
//                         declares them, 'T', the table's name, u32 the number of such
//                         columns and for each its name, the reason (u8), 1 for the file's
//                         Text type or 0 (u8) and its declared size (u32); at the end 'E'
//   drcJetReader <file> <table>
//                         reads the rows of the table (named as its 'T' names it): 'P' now
//                         and then while it reads, then per Binary column that holds a
//                         value with a zero byte 'Z' and the column's name; at the end 'E'
//   on a failure          'X' u32 the failure's code
namespace ado::jetreader {

constexpr char Catalogue = 'C', Table = 'T', End = 'E', Failure = 'X', Progress = 'P', ZeroByte = 'Z';

enum Reason : std::uint8_t {
    Calculated = 1,    // the file keeps its expression, not its values
    UnknownType = 2,   // of a type the file library does not read
    Binary = 3         // of the Binary type: the driver calls it a text, and gives a value only
                       // up to its first zero byte
};

enum Code : std::uint32_t { NotOpened = 1, NoCatalogue = 2, NoTable = 3 };

// Rows read between two 'P' of the reading of a table's rows.
constexpr unsigned RowsPerProgress = 4096;

// A name of a Jet object is at most 64 characters.
constexpr std::uint32_t MaxTextBytes = 4096;
// What the program may take: memory, and processor time as a last resort against a loop.
constexpr unsigned long MaxMemoryBytes = 512ul << 20;
constexpr unsigned MaxCpuSeconds = 60;

} // namespace ado::jetreader
