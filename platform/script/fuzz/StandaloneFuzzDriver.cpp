// Runs a fuzz target without libFuzzer: every file of the seed corpus, then random
// mutations of them for a bounded time. An input that takes too long is written out and
// the run aborts, so that hangs are caught as well as crashes.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The fuzz target, defined elsewhere in the build; it is called once for each input, and its
// return value is ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Words that steer mutations into the grammar's corners.
const char *const dictionary[] = {
    "If ", " Then", "Else", "ElseIf ", "End If", "Select Case ", "Case Else", "End Select", "Do While ",
    "Loop", "Loop Until ", "For ", " To ", " Step ", "Next", "For Each ", " In ", "While ", "Wend",
    "Function ", "End Function", "Sub ", "End Sub", "Class ", "End Class", "Property Get ", "Property Let ",
    "End Property", "With ", "End With", "Dim ", "ReDim Preserve ", "Const ", "Set ", " = ", "(", ")",
    ",", ".", "\"", "\"\"", "&H", "#1/1/2000#", "_\r\n", ":", "\r\n", "'", "Rem ", "On Error Resume Next",
    "Exit Do", "Exit For", "Exit Function", "Call ", " And ", " Or ", " Not ", " Mod ", " & ", " Is ",
    "Nothing", "Null", "Empty", "Me", "ByRef ", "ByVal ", "Public ", "Private ", "Default ", "[a b]", "1E308",
    "2147483648", "32768", "Destination.Fields(\"T\") = Left(Source.Fields(\"S\"),50)",
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty input and not an
// error.
Bytes readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Applies one to four random edits, each of seven kinds, then cuts the result to 64 KiB. Every
// choice comes from the one generator, so the same seed over the same corpus repeats the same
// sequence of inputs.
void mutate(Bytes &input, const std::vector<Bytes> &seeds, std::mt19937_64 &random)
{
    // pick(bound) gives an index in [0, bound); a zero bound gives 0, so no modulo by zero happens
    // on an empty vector.
    auto pick = [&](std::size_t bound) { return bound == 0 ? 0 : std::size_t(random() % bound); };
    const int steps = 1 + int(random() % 4);
    for (int s = 0; s < steps; ++s) {
        // Values 0 to 5 each select one case, and only 6 reaches default, so every kind of edit is
        // equally likely.
        switch (random() % 7) {
        case 0:   // flip a bit
            if (!input.empty())
                input[pick(input.size())] ^= std::uint8_t(1u << (random() % 8));
            break;
        case 1:   // a random byte
            // The position is drawn from [0, size], so the byte may also go after the last one,
            // and an empty input still grows.
            input.insert(input.begin() + std::ptrdiff_t(pick(input.size() + 1)), std::uint8_t(random()));
            break;
        case 2: {  // drop a range
            if (input.empty())
                break;
            const std::size_t from = pick(input.size());
            // The length runs from 1 to min(16, size - from), so the range never passes the end:
            // with size 5 and from 3, pick(2) gives 0 or 1, and 1 or 2 bytes go.
            const std::size_t length = 1 + pick(std::min<std::size_t>(16, input.size() - from));
            input.erase(input.begin() + std::ptrdiff_t(from), input.begin() + std::ptrdiff_t(from + length));
            break;
        }
        case 3: {  // a dictionary word
            const std::string word = dictionary[pick(std::size(dictionary))];
            input.insert(input.begin() + std::ptrdiff_t(pick(input.size() + 1)), word.begin(), word.end());
            break;
        }
        case 4: {  // splice in a piece of another seed
            // seeds is never empty, because main adds an empty seed when the corpus has none, so
            // the index is valid.
            const Bytes &other = seeds[pick(seeds.size())];
            if (other.empty())
                break;
            const std::size_t from = pick(other.size());
            // The same bound as a dropped range, but up to 64 bytes, taken from the other seed.
            const std::size_t length = 1 + pick(std::min<std::size_t>(64, other.size() - from));
            input.insert(input.begin() + std::ptrdiff_t(pick(input.size() + 1)), other.begin() + std::ptrdiff_t(from),
                         other.begin() + std::ptrdiff_t(from + length));
            break;
        }
        case 5: {  // repeat a range: deep nesting and long lines
            // Inputs above 20000 bytes are not repeated further, so they cannot grow far past the
            // final cut.
            if (input.empty() || input.size() > 20000)
                break;
            const std::size_t from = pick(input.size());
            const std::size_t length = 1 + pick(std::min<std::size_t>(8, input.size() - from));
            const Bytes piece(input.begin() + std::ptrdiff_t(from), input.begin() + std::ptrdiff_t(from + length));
            // The piece goes in 1 to 200 times at its own start: an 8-byte piece repeated 200
            // times adds 1600 bytes.
            const int times = 1 + int(random() % 200);
            for (int t = 0; t < times; ++t)
                input.insert(input.begin() + std::ptrdiff_t(from), piece.begin(), piece.end());
            break;
        }
        default:   // an interesting byte
            if (!input.empty()) {
                static const std::uint8_t special[] = {0, '"', '\r', '\n', '_', '(', ')', '#', '[', ']', 0x80, 0xC3, 0xFF};
                input[pick(input.size())] = special[pick(std::size(special))];
            }
            break;
        }
    }
    // The cut comes after all steps, so one step may exceed 64 KiB in between.
    if (input.size() > 64 * 1024)
        input.resize(64 * 1024);
}

// Aborts the process when one input runs longer than the limit, after saving it.
class HangGuard
{
public:
    // m_thread is declared last, so every other member is constructed before watch() can read it.
    HangGuard(std::chrono::seconds limit, std::filesystem::path crashFile)
        : m_limit(limit), m_crashFile(std::move(crashFile)), m_thread([this] { watch(); }) {}

    // m_quit is set under the lock and the watcher is woken, so it leaves its wait at once instead
    // of after up to 200 ms; the join finishes before any member is destroyed.
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // The input is copied so the watcher can save it while the target runs. Input, start and busy
    // flag change under one lock, so the watcher never sees one without the others.
    void begin(const Bytes &input)
    {
        std::lock_guard lock(m_mutex);
        m_current = input;
        m_started = Clock::now();
        m_busy = true;
    }

    // Time counts only between begin() and end(); between inputs the watcher finds nothing to
    // check.
    void end()
    {
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }

private:
    // Checks at least every 200 ms, so a hang is noticed within about the limit plus 200 ms.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            if (m_busy && Clock::now() - m_started > m_limit) {
                std::ofstream(m_crashFile, std::ios::binary)
                    .write(reinterpret_cast<const char *>(m_current.data()), std::streamsize(m_current.size()));
                std::cerr << "fuzz: an input ran longer than " << m_limit.count() << " s; saved to "
                          << m_crashFile << std::endl;
                // Aborts instead of returning, so a hang ends the run with a failing status, as a
                // crash does.
                std::abort();
            }
        }
    }

    std::chrono::seconds m_limit;
    std::filesystem::path m_crashFile;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Bytes m_current;
    Clock::time_point m_started;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace

// Usage: driver CORPUS_DIR [SECONDS] [SEED]
int main(int argc, char **argv)
{
    const auto usage = [&](std::ostream &out) {
        out << "usage: " << argv[0] << " CORPUS_DIR [SECONDS] [SEED]\n"
            << "Runs every file of CORPUS_DIR, then random mutations of them for SECONDS (default 5).\n";
    };
    // A help flag prints the usage to standard output and succeeds; a missing folder argument is
    // an error with exit code 2.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(std::cout);
        return 0;
    }
    if (argc < 2) {
        usage(std::cerr);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    std::error_code error;
    // The error_code overload makes a missing or unreadable path count as no folder, without
    // throwing.
    if (!std::filesystem::is_directory(corpus, error)) {
        std::cerr << "fuzz: " << corpus << " is no folder\n";
        usage(std::cerr);
        return 2;
    }
    // atof gives 0 for unreadable text, so the deadline has already passed and only the seeds run;
    // an unreadable SEED becomes 0.
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : std::random_device()();

    // The seed is printed so that a failing run can be repeated by passing it as SEED.
    std::cout << "fuzz: seed " << seed << std::endl;
    std::vector<std::filesystem::path> files;
    // Only regular files directly inside the folder are read; subfolders are not entered.
    for (const auto &entry : std::filesystem::directory_iterator(corpus, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Sorting makes the order of the seeds, and with it every random choice, independent of the
    // order the directory lists its files in.
    std::sort(files.begin(), files.end());
    std::vector<Bytes> seeds;
    for (const auto &file : files)
        seeds.push_back(readFile(file));
    // An empty corpus fuzzes from an empty input, and the modulo on seeds.size() below never
    // divides by zero.
    if (seeds.empty())
        seeds.emplace_back();

    // Every hang writes to the same file in the temporary folder, so a later hang would overwrite
    // it.
    HangGuard guard(std::chrono::seconds(10), std::filesystem::temp_directory_path() / "fuzz-hang-input");
    auto runOne = [&](const Bytes &input) {
        guard.begin(input);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        guard.end();
    };

    for (const Bytes &input : seeds)
        runOne(input);

    std::mt19937_64 random(seed);
    // The seconds are a double, converted to the clock's duration, so fractions such as 0.5 work.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::size_t runs = 0;
    while (Clock::now() < deadline) {
        // Each mutation starts from a fresh copy of a seed, so edits do not pile up from one run
        // to the next.
        Bytes input = seeds[std::size_t(random() % seeds.size())];
        mutate(input, seeds, random);
        runOne(input);
        ++runs;
    }
    // Reached only when no input crashed or hung, since both end the process.
    std::cout << "fuzz: " << seeds.size() << " seeds and " << runs << " mutations, no failure\n";
    return 0;
}
