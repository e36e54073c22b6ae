#pragma once

// What the data layer's helper programs share (drcXlsReader, drcJetReader): the bounds they
// set themselves and the way they answer on their standard output, read by HelperProcess.
// Numbers go out little-endian; a text as its length (u32) and its UTF-8 bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace ado::helper {

// A crash leaves no core file behind and nothing is written but the output; the program may
// take the memory given and, as a last resort against a loop that outlives whoever waits
// on it, the processor time given.
inline void limitResources(unsigned long maxMemoryBytes, unsigned maxCpuSeconds)
{
    const auto limit = [](int resource, rlim_t value) {
        rlimit r{value, value};
        setrlimit(resource, &r);
    };
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_FSIZE, 0);
    limit(RLIMIT_CPU, maxCpuSeconds);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The address and thread sanitizers reserve far more address space than they use.
    limit(RLIMIT_AS, maxMemoryBytes);
#else
    (void)maxMemoryBytes;
#endif
}

// The answer being written: a part of it (a row, a list) goes out whole with send(), so
// that a failure inside it is reported where the reader expects the next part. The answer
// goes out on a descriptor of its own, and the standard output goes nowhere: what a library
// writes there (libmdb writes some of its warnings there) must not mix with the answer.
// One per program.
class Output
{
public:
    Output()
    {
        const int answer = ::dup(STDOUT_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (answer < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0)
            std::exit(3);
        ::close(nowhere);
        m_answer = ::fdopen(answer, "wb");
        if (!m_answer)
            std::exit(3);
    }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void put(const void *data, std::size_t size) { m_pending.append(static_cast<const char *>(data), size); }
    void putByte(char c) { put(&c, 1); }
    void putU16(std::uint16_t v)
    {
        const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        put(b, 2);
    }
    void putU32(std::uint32_t v)
    {
        const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                    std::uint8_t(v >> 24)};
        put(b, 4);
    }
    // A text longer than maxBytes ends the program: its reader would refuse it.
    void putText(const char *text, std::uint32_t maxBytes)
    {
        const std::size_t length = text ? std::strlen(text) : 0;
        if (length > maxBytes)
            std::exit(4);
        putU32(std::uint32_t(length));
        put(text, length);
    }
    void send()
    {
        if (std::fwrite(m_pending.data(), 1, m_pending.size(), m_answer) != m_pending.size())
            std::exit(3);
        m_pending.clear();
    }
    // Sends what is pending and ends the answer: false when it did not all go out.
    bool close()
    {
        send();
        return std::fclose(m_answer) == 0;
    }
    // Drops what is pending and answers the failure with its code alone, then ends.
    [[noreturn]] void fail(char tag, std::uint32_t code)
    {
        m_pending.clear();
        putByte(tag);
        putU32(code);
        std::exit(close() ? 0 : 3);
    }

private:
    std::FILE *m_answer = nullptr;
    std::string m_pending;
};

} // namespace ado::helper
