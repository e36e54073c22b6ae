// Stands in for the .xls reading program: it answers in that program's protocol as the
// workbook it is given tells it to, so that tests can show a program that is slow, silent
// or sends more than a sheet can hold. The workbook is the format's signature and one line
// "<rows> <pause in ms> <rows before it falls silent>" (-1 for no end and for never).
// The sheet "Tabelle1" has a header row "Nr", "Text" and then a row per number.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/ado/files/XlsReaderProtocol_p.h"

using namespace ado::files::xlsreader;

namespace {

std::string out;

void putU32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i));
}

void putText(const std::string &text)
{
    putU32(std::uint32_t(text.size()));
    out += text;
}

void send()
{
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(1, out.data() + done, out.size() - done);
        if (n <= 0)
            std::_Exit(3);
        done += std::size_t(n);
    }
    out.clear();
}

void putRow(const std::string &first, const std::string &second, bool header)
{
    out += Row;
    out += char(2);
    out += char(0);
    if (header) {
        out += char(Text);
        putText(first);
    } else {
        out += char(Integer);
        putU32(std::uint32_t(std::stol(first)));
    }
    out += char(Text);
    putText(second);
    send();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    std::ifstream workbook(argv[1], std::ios::binary);
    std::string line;
    workbook.ignore(8);
    std::getline(workbook, line);
    long rows = 0, pauseMs = 0, silentAfter = -1;
    if (std::sscanf(line.c_str(), "%ld %ld %ld", &rows, &pauseMs, &silentAfter) != 3)
        return 2;
    if (argc == 2) {
        out += Workbook;
        putU32(1);
        putText("Tabelle1");
        send();
        return 0;
    }
    putRow("Nr", "Text", true);
    for (long row = 1; rows < 0 || row <= rows; ++row) {
        if (row - 1 == silentAfter)
            std::this_thread::sleep_for(std::chrono::hours(1));
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        putRow(std::to_string(row), "Zeile " + std::to_string(row), false);
    }
    out += End;
    send();
    return 0;
}
