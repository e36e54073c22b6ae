#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace script::vbs::builtins {

// A hash index over a constant table of ASCII names, built by the compiler. Lookups take a
// name in lower case and neither allocate nor convert it; names are compared without
// regard to case, since the tables keep VBScript's own spelling.
template<std::size_t N>
class NameIndex
{
public:
    template<typename Entry, typename NameOf>
    constexpr NameIndex(const Entry (&entries)[N], NameOf nameOf)
    {
        for (auto &slot : m_slots)
            slot = Empty;
        for (std::size_t i = 0; i < N; ++i) {
            const char *name = nameOf(entries[i]);
            std::uint32_t slot = hash(name) & Mask;
            while (m_slots[slot] != Empty) {
                // Evaluated by the compiler: a name listed twice stops the build here.
                if (equalNames(m_names[std::size_t(m_slots[slot])], name))
                    throw "name listed twice";
                slot = (slot + 1) & Mask;
            }
            m_slots[slot] = std::int16_t(i);
            m_names[i] = name;
        }
    }

    // The entry's position in the table, or -1.
    int find(const QString &lowerCaseName) const
    {
        const QChar *chars = lowerCaseName.constData();
        const qsizetype length = lowerCaseName.size();
        std::uint32_t h = Offset;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = chars[i].unicode();
            if (c > 0x7F)
                return -1;
            h = (h ^ c) * Prime;
        }
        for (std::uint32_t slot = h & Mask;; slot = (slot + 1) & Mask) {
            const int entry = m_slots[slot];
            if (entry == Empty)
                return -1;
            if (sameName(m_names[entry], chars, length))
                return entry;
        }
    }

private:
    static constexpr std::uint32_t Offset = 2166136261u;
    static constexpr std::uint32_t Prime = 16777619u;
    static constexpr std::int16_t Empty = -1;

    // At most half full, so that probe runs stay short.
    static constexpr std::size_t slotCount()
    {
        std::size_t size = 1;
        while (size < 2 * N)
            size *= 2;
        return size;
    }
    static constexpr std::uint32_t Mask = std::uint32_t(slotCount() - 1);

    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

    static constexpr bool equalNames(const char *a, const char *b)
    {
        for (; *a && *b; ++a, ++b) {
            if (lower(*a) != lower(*b))
                return false;
        }
        return *a == *b;
    }

    static constexpr std::uint32_t hash(const char *name)
    {
        std::uint32_t h = Offset;
        for (; *name; ++name)
            h = (h ^ std::uint32_t(std::uint8_t(lower(*name)))) * Prime;
        return h;
    }

    static bool sameName(const char *name, const QChar *chars, qsizetype length)
    {
        qsizetype i = 0;
        for (; i < length && name[i]; ++i) {
            if (char16_t(lower(name[i])) != chars[i].unicode())
                return false;
        }
        return i == length && name[i] == '\0';
    }

    std::array<std::int16_t, slotCount()> m_slots {};
    std::array<const char *, N> m_names {};
};

} // namespace script::vbs::builtins
